#include "driver/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fd_io.h"

namespace diagrix {

namespace {

// How much of an old log's end is read to find its last line.
constexpr off_t kTailLimit = 64;

// Reads the last bytes of a regular file of `size` bytes; errno on failure.
int read_tail(int fd, off_t size, std::string& tail) {
  off_t start = size > kTailLimit ? size - kTailLimit : 0;
  if (::lseek(fd, start, SEEK_SET) < 0) return errno;
  char block[kTailLimit];
  for (;;) {
    const ssize_t n = read_some(fd, block, sizeof block);
    if (n < 0) return errno;
    if (n == 0) return 0;
    tail.append(block, static_cast<std::size_t>(n));
  }
}

// Writes the refusal or failure of the log.
bool log_failure(Messages& messages, const std::string& name, bool refused, int err) {
  if (refused) {
    report_refusal(messages, name);
  } else {
    report_failure(messages, {"diagrix error : can't write log file ", name}, err);
  }
  return false;
}

}  // namespace

bool ends_with_exit_line(std::string_view tail) {
  if (tail.empty() || tail.back() != '\n') return false;
  tail.remove_suffix(1);
  std::size_t start = tail.rfind('\n');
  std::string_view line = start == std::string_view::npos ? tail : tail.substr(start + 1);
  if (line.substr(0, 5) != "exit " || line.size() == 5) return false;
  for (char c : line.substr(5)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool open_log(LogFile& log, const std::string& name, bool force, Messages& messages) {
  log.name = name;
  FileDescriptor file(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0)
    return log_failure(messages, name, false, errno);
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (!force) {
      std::string tail;
      if (int err = read_tail(file.get(), st.st_size, tail))
        return log_failure(messages, name, false, err);
      if (!ends_with_exit_line(tail)) return log_failure(messages, name, true, 0);
    }
    if (::ftruncate(file.get(), 0) != 0 || ::lseek(file.get(), 0, SEEK_SET) < 0) {
      return log_failure(messages, name, false, errno);
    }
  }
  log.file = std::move(file);
  // A failure to write the messages so far is reported with the exit line.
  log.error = messages.start_log(log.file.get());
  return true;
}

int finish_log(LogFile& log, Messages& messages, int status) {
  messages.flush();
  if (log.file.get() < 0) return status;
  int err = messages.stop_log();
  if (log.error != 0) err = log.error;
  if (err == 0) {
    OutputBuffer out(log.file.get(), 1 << 12);
    out.write("exit ");
    out.write_unsigned(static_cast<unsigned>(status));
    out.put('\n');
    out.flush();
    err = out.error();
  }
  int close_error = log.file.reset();
  if (err == 0) err = close_error;
  if (err == 0) return status;
  return report_failure(messages, {"diagrix error : can't write log file ", log.name}, err);
}

}  // namespace diagrix

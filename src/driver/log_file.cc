#include "driver/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fd_io.h"
#include "base/version.h"

namespace diagrix {

namespace {

// A log's header line up to its version.
constexpr std::string_view kLogHeader = "# diagrix log ";

// How much of an old log's start is read to find its header line.
constexpr std::size_t kHeadLimit = 256;

// Reads the start of `fd` until it holds a line (or kHeadLimit bytes);
// errno on failure.
int read_head(int fd, std::string& head) {
  char block[kHeadLimit];
  while (head.size() < kHeadLimit && head.find('\n') == std::string::npos) {
    const ssize_t n = read_some(fd, block, kHeadLimit - head.size());
    if (n < 0) return errno;
    if (n == 0) break;
    head.append(block, static_cast<std::size_t>(n));
  }
  return 0;
}

// The header line a new log begins with.
std::string log_header() {
  return std::string(kLogHeader) + std::string(kVersion) + "\n";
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

bool begins_with_log_header(std::string_view head) {
  if (head.substr(0, kLogHeader.size()) != kLogHeader) return false;
  const std::size_t end = head.find('\n');
  return end != std::string_view::npos && end > kLogHeader.size();
}

bool open_log(LogFile& log, const std::string& name, bool force, Messages& messages) {
  log.name = name;
  FileDescriptor file(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0)
    return log_failure(messages, name, false, errno);
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (!force) {
      std::string head;
      if (int err = read_head(file.get(), head)) return log_failure(messages, name, false, err);
      if (!begins_with_log_header(head)) return log_failure(messages, name, true, 0);
    }
    if (::ftruncate(file.get(), 0) != 0 || ::lseek(file.get(), 0, SEEK_SET) < 0) {
      return log_failure(messages, name, false, errno);
    }
  }
  log.file = std::move(file);
  // A failure to write the header or the messages so far is reported with
  // the exit line.
  const std::string header = log_header();
  log.error = write_all(log.file.get(), header.data(), header.size());
  const int early_error = messages.start_log(log.file.get());
  if (log.error == 0) log.error = early_error;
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

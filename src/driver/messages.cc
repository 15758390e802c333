/*
 * Messages wait in memory until a log opens, yet each flush still sends their unsent part to
 * standard error. start_log writes the whole kept text to the log, then switches to the copying
 * buffer. The report functions write through buffer(), so they work in both phases.
 */
#include "driver/messages.h"

#include <unistd.h>

#include <cstring>

#include "base/fd_io.h"

namespace diagrix {

Messages::Messages(bool log_to_come) : keep_(log_to_come), to_stderr_(STDERR_FILENO, 1 << 12) {}

void Messages::flush() {
  if (keep_) {
    std::string_view text = kept_.text();
    // With 10 bytes kept and 6 sent, only the last 4 go out; kept_ stays whole for the log.
    to_stderr_.write(text.substr(sent_));
    sent_ = text.size();
  }
  to_stderr_.flush();
}

int Messages::start_log(int fd) {
  // What standard error has not had yet goes out first, so that from here
  // on both take the same bytes.
  flush();
  const std::string_view early = kept_.text();
  const int err = write_all(fd, early.data(), early.size());
  keep_ = false;
  // `early` points into kept_, so clearing must follow the write.
  kept_.clear();
  sent_ = 0;
  // After a failed write, later messages go to standard error alone.
  if (err == 0) to_stderr_.copy_to(fd);
  return err;
}

int Messages::stop_log() {
  // Pending bytes must leave while copying is on, or the log would miss them.
  to_stderr_.flush();
  const int err = to_stderr_.copy_error();
  to_stderr_.copy_to(-1);
  return err;
}

int report_failure(Messages& messages, std::initializer_list<std::string_view> words, int err) {
  OutputBuffer& out = messages.buffer();
  for (std::string_view word : words) out.write(word);
  if (err != 0) {
    out.write(": ");
    out.write(std::strerror(err));
  }
  out.put('\n');
  messages.flush();
  return 1;
}

int report_refusal(Messages& messages, std::string_view name) {
  return report_failure(
      messages,
      {"diagrix error : ", name, " was not written by diagrix; not replaced (use --force)"}, 0);
}

}  // namespace diagrix

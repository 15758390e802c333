// The run's messages: standard error, and the log file when there is one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Where every message of the run is written. Messages reach standard error
// whenever `flush` is called (and whenever the buffer fills). With a log to
// come, the messages before it is open are kept in memory; once it is open
// they go into it, and every later message goes to both as it goes out.
class Messages {
 public:
  explicit Messages(bool log_to_come);

  // The buffer messages are written into.
  OutputBuffer& buffer() { return keep_ ? kept_ : to_stderr_; }
  // Sends everything written so far to standard error (and to the log).
  void flush();
  // Writes the messages so far into the open log `fd` and copies every later
  // one there too; errno of a failed write, 0 if it worked.
  int start_log(int fd);
  // Sends what is pending and stops copying messages to the log; errno of
  // the first failed write to it, 0 if none.
  int stop_log();

 private:
  bool keep_;
  OutputBuffer to_stderr_;
  OutputBuffer kept_;
  // Bytes of `kept_` already sent to standard error.
  std::size_t sent_ = 0;
};

// Writes one failure line, the pieces of `words` followed by ": REASON"
// (strerror of `err`) unless `err` is 0, and sends it out. Returns 1, the
// exit status of a failure.
int report_failure(Messages& messages, std::initializer_list<std::string_view> words, int err);

// Reports that the file `name` holds something diagrix did not write and
// stays as it is. Returns 1.
int report_refusal(Messages& messages, std::string_view name);

}  // namespace diagrix

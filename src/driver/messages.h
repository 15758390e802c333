// The run's messages: standard error, and a copy for the log file.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Where every message of the run is written. Messages reach standard error
// whenever `flush` is called (and whenever the buffer fills); with `keep`,
// all of them are also kept in memory for the log file.
class Messages {
 public:
  explicit Messages(bool keep);

  // The buffer messages are written into.
  OutputBuffer& buffer() { return keep_ ? kept_ : to_stderr_; }
  // Sends everything written so far to standard error.
  void flush();
  // Every message of the run (only when kept).
  std::string_view kept() const { return kept_.text(); }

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

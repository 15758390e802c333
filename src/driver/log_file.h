// The --log file: a header line "# diagrix log VERSION", every line the run
// wrote to standard error, then one line "exit STATUS". A LaTeX package
// reads it, so its form stays exactly that; the header tells a log from any
// other file that might be named as one.
#pragma once

#include <string>
#include <string_view>

#include "driver/descriptors.h"
#include "driver/messages.h"

namespace diagrix {

// The log file, open from the start of the run to its end.
struct LogFile {
  std::string name;
  FileDescriptor file;
  // errno of a failed write of the messages from before it was open.
  int error = 0;
};

// True when `head`, the start of a file, begins with a log's header line
// (any version).
bool begins_with_log_header(std::string_view head);

// Opens the log and empties it, so no earlier run's log can be taken for
// this one's, writes its header line, and has every message from now on
// written into it as well as to standard error. A non-empty regular file
// that does not begin with a log's header line is refused unless `force`.
// Reports a failure and returns false.
bool open_log(LogFile& log, const std::string& name, bool force, Messages& messages);

// Sends the last messages and writes "exit STATUS" into an open log.
// Returns the exit status: `status`, or 1 (with a message on standard
// error, not in the log) when the log could not be written.
int finish_log(LogFile& log, Messages& messages, int status);

}  // namespace diagrix

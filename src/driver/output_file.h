// The chart's output file: never lost. A regular file is replaced at once
// by renaming a finished hidden file over it; only standard output, other
// kinds of file and files in directories that allow no new file are written
// in place.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "driver/descriptors.h"

namespace diagrix {

// What stood at the output's name when it was checked, so that a file put
// there during the run is never replaced unseen.
struct FileIdentity {
  // Nothing, a regular file (known by the fields below), or anything else:
  // a kind that is written in place, or a name that was not checked (--force).
  enum class Kind { Nothing, Regular, Unchecked };
  Kind kind = Kind::Unchecked;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified = {};
};

// Where the chart is being written.
struct OutputTarget {
  // The output file as named; empty for standard output.
  std::string name;
  // The open output file (none for standard output).
  FileDescriptor file;
  // Descriptor the chart is written to.
  int fd = 1;
  // The file a temporary replaces, symbolic links followed; empty when the
  // chart is written in place.
  std::string final_path;
  // The hidden temporary beside `final_path` that holds the new chart.
  std::string temporary_path;
  // What the name held when it was checked; what is there must still be
  // that when the chart is put in place.
  FileIdentity expected;
  // Set with a failure when the name holds another file than `expected`.
  bool changed = false;
};

// Whether a named output may be replaced, learnt before anything is read.
struct OutputCheck {
  // The file holds something diagrix did not write (and no --force).
  bool refused = false;
  // The name leads through a symbolic link that another user may have put
  // in a shared directory, which is not followed (even with --force).
  bool protected_link = false;
  // errno when the file can't be written at all (a directory, say).
  int error = 0;
  // What stood at the name.
  FileIdentity found;
};

// Checks a named output: a protected symbolic link is not followed; a
// directory can't be written; a non-empty regular file whose second line is
// not one of diagrix's header comments is refused unless `force`. A file
// that does not exist yet, or is empty, is fine.
OutputCheck check_output(const std::string& name, bool force);

// True when `head`, the start of a file, has one of the header comments
// diagrix writes as its second line.
bool has_diagrix_header(std::string_view head);

// True when the open file `fd` is a regular file that begins as a chart
// diagrix wrote: a first line no command starts (a backslash or '<' first)
// and one of diagrix's header comments as its second line. Read from its
// start, its offset left where it was.
bool holds_diagrix_chart(int fd);

// The descriptor that `name` stands for when it, or a symbolic link it
// leads through, is an entry of the process's own descriptor directory (such
// as /dev/stdout, /dev/stderr or /dev/fd/3) that is open; -1 for any other
// name. Such an output is written to the descriptor itself, as "-" is.
int named_descriptor(const std::string& name);

// Opens `target.name` for writing the chart: a hidden temporary in the
// directory of the file it names (mode, owner and extended attributes of
// the old file where the system allows, or 0666 less the umask for a new
// one), or the file itself when it is not a regular file or
// its directory allows no new file. Returns errno on failure, and sets
// `target.changed` when the name no longer holds `target.expected`.
int open_output(OutputTarget& target);

// Closes the output and puts a temporary in the old file's place, once the
// name is seen to hold `target.expected` still (else sets `target.changed`).
// Returns errno on failure, after which the temporary is gone and the old
// file is as it was.
int commit_output(OutputTarget& target);

// Removes the temporary after a failure; the old file stays as it was.
void abandon_output(OutputTarget& target);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary before they end the
// process as they would have; a signal that was ignored stays ignored.
void install_cleanup_handlers();

}  // namespace diagrix

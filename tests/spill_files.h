// What the tests of the stores that spill into nameless files share: the
// files they are given, and a conversion run as the executable runs one.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "layout/command_frame.h"
#include "writers/writers.h"

namespace diagrix {

// Files a test's stores spill into, closed when the test ends.
struct SpillFiles {
  // What the next file is opened as: a file of the system's temporary
  // directory open for reading and writing, or only for one of them.
  int flags = O_RDWR;
  // errno of a file that cannot be made, 0 to make it.
  int refuse = 0;
  std::vector<int> fds;
  ~SpillFiles() {
    for (int fd : fds) ::close(fd);
  }
};

// One way a spill file fails: how it is opened, or the errno that refuses
// it, and what its store then says (create_failed, error, read_error).
struct FailingSpillFile {
  const char* what;
  int flags;
  int refuse;
  bool create_failed;
  int error;
  int read_error;
};

// The ways a store's file fails: it cannot be made, written or read back.
inline constexpr FailingSpillFile kFailingSpillFiles[] = {
    {"it cannot be made", O_RDWR, ENOSPC, true, ENOSPC, 0},
    {"it cannot be written", O_RDONLY, 0, false, EBADF, 0},
    {"it cannot be read back", O_WRONLY, 0, false, 0, EBADF},
};

// Makes a spill file for `context`, a SpillFiles.
inline int make_spill_file(void* context) {
  SpillFiles& files = *static_cast<SpillFiles*>(context);
  if (files.refuse != 0) {
    errno = files.refuse;
    return -1;
  }
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  // Reopened through /proc with the flags asked for.
  const std::string path = "/proc/self/fd/" + std::to_string(::fileno(file));
  const int fd = ::open(path.c_str(), files.flags);
  std::fclose(file);
  if (fd >= 0) files.fds.push_back(fd);
  return fd;
}

// Converts `description` as the executable does, after `prepare` has set
// up the conversion (its stores' bounds and files); the chart and then the
// messages, or "(not complete)".
inline std::string converted_after(const std::string& description, const ConversionOptions& options,
                                   const std::function<void(Conversion&)>& prepare) {
  OutputBuffer body, messages, chart;
  std::unique_ptr<Writer> writer = make_writer(options.format, body, writer_options(options));
  Conversion c(*writer, messages);
  c.checks.settings = node_check_settings(options);
  prepare(c);
  reader_from_text(c.reader, description);
  c.reader.hashing = needs_description_hash(options.format);
  const RunStatus status = run_description(c, body);
  if (status != RunStatus::Complete) return "(not complete)";
  writer->write_prologue(chart, {c.layout.box, description_hash(c.reader)});
  chart.write(body.text());
  writer->write_epilogue(chart);
  return std::string(chart.text()) + std::string(messages.text());
}

}  // namespace diagrix

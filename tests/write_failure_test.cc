// A conversion whose body cannot be written stops after the command during
// which the write failed: its messages are those of a whole run up to there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "layout/command_frame.h"
#include "writers/writers.h"

namespace diagrix {
namespace {

// The chart and the messages of one conversion.
struct Result {
  std::string chart;
  std::string messages;
};

// Converts `description` into memory with a unit of 10pt.
Result convert_with(const std::string& description, OutputFormat format) {
  OutputBuffer body, messages;
  std::unique_ptr<Writer> writer = make_writer(format, body, WriterOptions{10});
  Conversion c(*writer, messages);
  c.checks.settings.unit_pt = 10;
  reader_from_text(c.reader, description);
  EXPECT_EQ(run_description(c, body), RunStatus::Complete);
  return {std::string(body.text()), std::string(messages.text())};
}

// A chart of `blocks` blocks whose every block has messages of every kind:
// from the checks (text too wide, a node drawn over the one before, LaTeX
// mistakes in node text) and from the conversion itself (a word for a
// number, ToTag on an empty stack, a Choice whose slope the picture cannot
// draw).
std::string mixed_messages(int blocks) {
  const std::string block =
      "Box 3 1\n  a line far too wide for a box of three units\n"
      "Box x 2\n  x\n"
      "ToTag\n"
      "Up 3\n"
      "Oval 2 1\n  y\n"
      "Choice . . . . 7 4\n  z_1 & 50%\n"
      "Down 2\n";
  std::string text;
  for (int i = 0; i < blocks; ++i) text += block;
  return text;
}

// How a conversion whose intermediate file cannot grow past a size ended.
struct Stopped {
  RunStatus status = RunStatus::Complete;
  std::string messages;
};

// Converts `description` (unit 10pt, picture) with its body kept in 64 KiB
// of memory and then drained through 4 KiB blocks into a new unnamed file.
Stopped convert_into_a_file(const std::string& description) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {RunStatus::ReadFailed, "no temporary file"};
  auto create = [](void* context) { return fileno(static_cast<std::FILE*>(context)); };
  Stopped stopped;
  {
    OutputBuffer body(1 << 16, SpillFile{create, file, 4096});
    OutputBuffer messages;
    std::unique_ptr<Writer> writer = make_writer(OutputFormat::Picture, body, WriterOptions{10});
    Conversion c(*writer, messages);
    c.checks.settings.unit_pt = 10;
    reader_from_text(c.reader, description);
    stopped.status = run_description(c, body);
    if (stopped.status == RunStatus::Complete && !body.flush()) {
      stopped.status = RunStatus::WriteFailed;
    }
    stopped.messages = std::string(messages.text());
  }
  std::fclose(file);
  return stopped;
}

// convert_into_a_file() in a child process whose files cannot grow past
// `limit` bytes (so the write that reaches it fails with EFBIG); nullopt
// when the child did not report.
std::optional<Stopped> convert_with_file_limit(const std::string& description,
                                               std::uint64_t limit) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit file_size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &file_size);
    const Stopped s = convert_into_a_file(description);
    const std::string report = std::to_string(static_cast<int>(s.status)) + "\n" + s.messages;
    for (std::size_t at = 0; at < report.size();) {
      const ssize_t n = write(pipe_ends[1], report.data() + at, report.size() - at);
      if (n <= 0) _exit(1);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string report;
  char block[65536];
  for (ssize_t n; (n = read(pipe_ends[0], block, sizeof block)) > 0;) report.append(block, n);
  close(pipe_ends[0]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return std::nullopt;
  const std::size_t line_end = report.find('\n');
  if (line_end == std::string::npos) return std::nullopt;
  return Stopped{static_cast<RunStatus>(std::stoi(report.substr(0, line_end))),
                 report.substr(line_end + 1)};
}

TEST(WriteFailure, StopsTheMessagesWhereTheConversionStops) {
  // About 1.1 MB of body: the first failing write is in the memory's own
  // drain or in one block or another after it.
  const std::string description = mixed_messages(3000);
  const Result whole = convert_with(description, OutputFormat::Picture);
  ASSERT_GT(whole.chart.size(), 1000000u);
  // Every kind of message is there, so their order is put to the test.
  for (const char* kind :
       {"the text needs", "overlaps the", "is not a number", "Tag stack empty",
        "illegal Choice aspect ratio", ", column 4: '_'", ", column 7: '&'", ", column 11: '%'"}) {
    EXPECT_NE(whole.messages.find(kind), std::string::npos) << kind;
  }
  std::size_t shortest = whole.messages.size();
  std::size_t longest = 0;
  for (std::uint64_t limit : {1000u, 65536u, 70000u, 200000u, 200001u, 555555u, 1000000u}) {
    SCOPED_TRACE(limit);
    const std::optional<Stopped> stopped = convert_with_file_limit(description, limit);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->status, RunStatus::WriteFailed);
    EXPECT_LT(stopped->messages.size(), whole.messages.size());
    EXPECT_EQ(whole.messages.compare(0, stopped->messages.size(), stopped->messages), 0);
    // Every message ends its line: the conversion stopped between commands.
    EXPECT_TRUE(stopped->messages.empty() || stopped->messages.back() == '\n');
    shortest = std::min(shortest, stopped->messages.size());
    longest = std::max(longest, stopped->messages.size());
  }
  // A larger file gets further.
  EXPECT_LT(shortest, longest);
}

}  // namespace
}  // namespace diagrix

// Node checks on a thread of their own: the same warnings, in the same
// place among the conversion's other messages, as checks run in line.
#include "layout/check_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "layout/command_frame.h"
#include "writers/writers.h"

namespace diagrix {
namespace {

// The chart and the messages of one conversion.
struct Result {
  std::string chart;
  std::string messages;
};

// Converts `description` with a unit of 10pt. `nodes_in_line` as the checks'
// setting; with `staged` false the messages are not staged, so the checks
// never leave this thread.
Result convert_with(const std::string& description, OutputFormat format,
                    std::uint64_t nodes_in_line, bool staged = true) {
  OutputBuffer body, staging, messages;
  std::unique_ptr<Writer> writer =
      make_writer(format, body, staged ? staging : messages, WriterOptions{10});
  Conversion c = staged ? Conversion(*writer, staging, messages) : Conversion(*writer, messages);
  c.checks.settings.unit_pt = 10;
  c.checks.settings.nodes_in_line = nodes_in_line;
  reader_from_text(c.reader, description);
  EXPECT_EQ(run_description(c, body), RunStatus::Complete);
  EXPECT_EQ(staging.bytes_taken(), 0u) << "staged messages left behind";
  return {std::string(body.text()), std::string(messages.text())};
}

// A chart of `blocks` blocks whose every block has messages of both kinds:
// from the checks (text too wide, a node drawn over the one before) and
// from the conversion itself (a word for a number, ToTag on an empty stack,
// a Choice whose slope the picture cannot draw).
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

TEST(CheckWorker, KeepsEveryMessageInItsPlace) {
  const std::string description = mixed_messages(600);  // 2400 nodes
  for (OutputFormat format : {OutputFormat::Picture, OutputFormat::Svg}) {
    const Result in_line = convert_with(description, format, UINT64_MAX);
    const Result unstaged = convert_with(description, format, 0, false);
    EXPECT_EQ(unstaged.messages, in_line.messages);
    for (std::uint64_t moves_after : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1024}}) {
      const Result worker = convert_with(description, format, moves_after);
      EXPECT_EQ(worker.messages, in_line.messages) << "moved after " << moves_after;
      EXPECT_EQ(worker.chart, in_line.chart) << "moved after " << moves_after;
    }
  }
  // Every kind of message is there, so their order was put to the test.
  const std::string messages = convert_with(description, OutputFormat::Picture, 0).messages;
  for (const char* kind :
       {"the text needs", "overlaps the", "is not a number", "Tag stack empty",
        "illegal Choice aspect ratio", ", column 4: '_'", ", column 7: '&'", ", column 11: '%'"}) {
    EXPECT_NE(messages.find(kind), std::string::npos) << kind;
  }
}

TEST(CheckWorker, TakesRowsLongerThanABlock) {
  // One row past a block is measured on the conversion's thread, between
  // the steps before and after it.
  const std::string wide(CheckWorker::kBlockBytes + 100, 'm');
  std::string description;
  for (int i = 0; i < 3; ++i) description += "Box 3 1\n  " + wide + "\nBox\n  x\n";
  const Result in_line = convert_with(description, OutputFormat::Picture, UINT64_MAX);
  const Result worker = convert_with(description, OutputFormat::Picture, 0);
  EXPECT_EQ(worker.messages, in_line.messages);
  EXPECT_NE(worker.messages.find("line 5: the text needs"), std::string::npos);
}

TEST(CheckWorker, PassesMessagesLongerThanABlockWhole) {
  NodeChecks checks;
  OutputBuffer messages;
  std::string text;
  for (int i = 0; text.size() < 3 * CheckWorker::kBlockBytes; ++i) {
    text += "message " + std::to_string(i) + "\n";
  }
  std::unique_ptr<CheckWorker> worker = CheckWorker::start(checks, messages);
  ASSERT_NE(worker, nullptr);
  worker->pass_messages("first\n");
  worker->pass_messages(text);
  worker->pass_messages("last\n");
  worker->finish();
  EXPECT_EQ(messages.text(), "first\n" + text + "last\n");
}

TEST(CheckWorker, StopsAfterTheStepsBeforeAFailedWrite) {
  NodeChecks checks;
  OutputBuffer messages;
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  std::unique_ptr<BackgroundWrites> fails = BackgroundWrites::start(full);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::unique_ptr<BackgroundWrites> works = BackgroundWrites::start(fileno(file));
  ASSERT_NE(fails, nullptr);
  ASSERT_NE(works, nullptr);
  const char block[] = "block";
  ASSERT_EQ(fails->hand_over(block, sizeof block), 0);
  ASSERT_EQ(works->hand_over(block, sizeof block), 0);
  {
    std::unique_ptr<CheckWorker> worker = CheckWorker::start(checks, messages);
    ASSERT_NE(worker, nullptr);
    worker->pass_messages("before\n");
    worker->stop_if_write_fails(*works, 1);
    worker->pass_messages("after a write that went well\n");
    worker->stop_if_write_fails(*fails, 1);
    worker->pass_messages("after the failed one\n");
    worker->finish();
  }
  EXPECT_EQ(messages.text(), "before\nafter a write that went well\n");
  std::fclose(file);
  close(full);
}

// How a conversion whose intermediate file cannot grow past a size ended.
struct Stopped {
  RunStatus status = RunStatus::Complete;
  std::string messages;
  bool operator==(const Stopped&) const = default;
};

// Converts `description` (unit 10pt, picture) with its body kept in 64 KiB
// of memory and then drained through 4 KiB blocks into a new unnamed file,
// written on a helper thread when `background`. `nodes_in_line` as the
// checks' setting. Run where files cannot grow past a limit.
Stopped convert_into_a_file(const std::string& description, std::uint64_t nodes_in_line,
                            bool background) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {RunStatus::ReadFailed, "no temporary file"};
  auto create = [](void* context) { return fileno(static_cast<std::FILE*>(context)); };
  Stopped stopped;
  {
    OutputBuffer body(1 << 16, SpillFile{create, file, 4096, background});
    OutputBuffer staging, messages;
    std::unique_ptr<Writer> writer =
        make_writer(OutputFormat::Picture, body, staging, WriterOptions{10});
    Conversion c(*writer, staging, messages);
    c.checks.settings.unit_pt = 10;
    c.checks.settings.nodes_in_line = nodes_in_line;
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

// The conversions of convert_into_a_file() for each way of running the
// checks and writing the body, in a child process whose files cannot grow
// past `limit` bytes (so the write that reaches it fails with EFBIG).
std::vector<Stopped> convert_with_file_limit(const std::string& description, std::uint64_t limit) {
  struct Way {
    std::uint64_t nodes_in_line;
    bool background;
  };
  const Way ways[] = {{UINT64_MAX, false}, {UINT64_MAX, true}, {0, false}, {0, true}, {1024, true}};
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit file_size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &file_size);
    std::string report;
    for (const Way& way : ways) {
      const Stopped s = convert_into_a_file(description, way.nodes_in_line, way.background);
      report += std::to_string(static_cast<int>(s.status)) + " " +
                std::to_string(s.messages.size()) + "\n" + s.messages;
    }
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
  std::vector<Stopped> results;
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return results;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t line_end = report.find('\n', at);
    int status = 0;
    std::size_t size = 0;
    std::sscanf(report.c_str() + at, "%d %zu", &status, &size);
    results.push_back({static_cast<RunStatus>(status), report.substr(line_end + 1, size)});
    at = line_end + 1 + size;
  }
  return results;
}

TEST(CheckWorker, AFailedWriteStopsTheMessagesWhereTheConversionStops) {
  // About 1.1 MB of body: the first failing write is in the memory's own
  // drain, or in one block or another of the helper thread's.
  const std::string description = mixed_messages(3000);
  const Result whole = convert_with(description, OutputFormat::Picture, UINT64_MAX);
  ASSERT_GT(whole.chart.size(), 1000000u);
  for (std::uint64_t limit : {1000u, 65536u, 70000u, 200000u, 200001u, 555555u, 1000000u}) {
    SCOPED_TRACE(limit);
    const std::vector<Stopped> ways = convert_with_file_limit(description, limit);
    ASSERT_EQ(ways.size(), 5u);
    // Checks in line, blocks written in line: how the conversion stops.
    const Stopped& in_line = ways[0];
    EXPECT_EQ(in_line.status, RunStatus::WriteFailed);
    EXPECT_LT(in_line.messages.size(), whole.messages.size());
    EXPECT_EQ(whole.messages.compare(0, in_line.messages.size(), in_line.messages), 0);
    for (std::size_t i = 1; i < ways.size(); ++i) {
      EXPECT_EQ(ways[i].status, in_line.status) << "way " << i;
      EXPECT_EQ(ways[i].messages, in_line.messages) << "way " << i;
    }
  }
}

}  // namespace
}  // namespace diagrix

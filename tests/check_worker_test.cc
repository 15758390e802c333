// Node checks on a thread of their own: the same warnings, in the same
// place among the conversion's other messages, as checks run in line.
#include "layout/check_worker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
      "Choice . . . . 7 4\n  z\n"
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
  for (const char* kind : {"the text needs", "overlaps the", "is not a number", "Tag stack empty",
                           "illegal Choice aspect ratio"}) {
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

}  // namespace
}  // namespace diagrix

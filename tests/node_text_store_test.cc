// A node's text lines kept for replay: in memory up to a bound, in a
// nameless file past it, and the same chart either way.
#include "layout/node_text_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "layout/command_frame.h"
#include "spill_files.h"

namespace diagrix {
namespace {

// Every line a store gives back, from its first.
std::vector<std::string> kept_lines(NodeTextStore& store) {
  std::vector<std::string> lines;
  std::uint64_t at = 0;
  std::string_view line;
  while (kept_node_text_line(store, at, line)) lines.emplace_back(line);
  return lines;
}

// Lines of many lengths, `bytes` of them in all at least: empty ones,
// short ones, ones about a block long and one of a mebibyte.
std::vector<std::string> lines_of(std::size_t bytes) {
  const std::size_t lengths[] = {
      0, 1, 17, kNodeTextBlock - 5, kNodeTextBlock, 3000, std::size_t{1} << 20};
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (std::size_t i = 0; total < bytes; ++i) {
    const std::size_t length = lengths[i % std::size(lengths)];
    lines.emplace_back(length, static_cast<char>('a' + i % 26));
    total += length;
  }
  return lines;
}

TEST(NodeTextStore, SpillsPastItsMemoryBoundAndGivesBackEveryLine) {
  SpillFiles files;
  NodeTextStore store;
  store.spill = SpillFile{make_spill_file, &files};
  struct Case {
    const char* what;
    std::size_t bytes;
    bool in_file;
  };
  // The same store, one node after the other: the file is written from
  // its start again.
  const Case cases[] = {
      {"a few lines", 100, false},
      {"three times the memory", 3 * kNodeTextInMemory, true},
      {"just past the memory", kNodeTextInMemory + kNodeTextBlock, true},
      {"a few lines again", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_node_text(store);
    const std::vector<std::string> lines = lines_of(c.bytes);
    for (const std::string& line : lines) EXPECT_TRUE(keep_node_text_line(store, line));
    EXPECT_EQ(store.in_file > 0, c.in_file);
    EXPECT_LE(store.head.size(), kNodeTextInMemory);
    EXPECT_TRUE(kept_lines(store) == lines);
    // A second replay gives the same.
    EXPECT_TRUE(kept_lines(store) == lines);
  }
  EXPECT_EQ(files.fds.size(), 1u);
  EXPECT_EQ(store.error, 0);
  EXPECT_EQ(store.read_error, 0);
}

TEST(NodeTextStore, AFileThatFailsEndsTheKeepingWithItsErrno) {
  const std::vector<std::string> lines = lines_of(2 * kNodeTextInMemory);
  for (const FailingSpillFile& c : kFailingSpillFiles) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    files.flags = c.flags;
    files.refuse = c.refuse;
    NodeTextStore store;
    store.spill = SpillFile{make_spill_file, &files};
    std::size_t kept = 0;
    while (kept < lines.size() && keep_node_text_line(store, lines[kept])) ++kept;
    EXPECT_EQ(kept < lines.size(), c.error != 0);
    EXPECT_EQ(store.create_failed, c.create_failed);
    EXPECT_EQ(store.error, c.error);
    // What was kept comes back, up to what could not be read.
    const std::vector<std::string> back = kept_lines(store);
    EXPECT_EQ(back.size() == kept, c.read_error == 0);
    EXPECT_LE(back.size(), kept);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), lines.begin()));
    EXPECT_EQ(store.read_error, c.read_error);
    EXPECT_EQ(keep_node_text_line(store, "more"), c.error == 0);
  }
}

// Converts `description` as the executable does, a node's lines past the
// memory bound going to a file when `files` is not null.
std::string converted(const std::string& description, const ConversionOptions& options,
                      SpillFiles* files) {
  return converted_after(description, options, [files](Conversion& c) {
    if (files != nullptr) c.node_text.store.spill = SpillFile{make_spill_file, files};
  });
}

TEST(NodeTextReplay, SpillsPastItsMemoryBoundAndDrawsTheSameChart) {
  // A node of lines past the bound, a line too long to hold among them,
  // and nodes before and after. Most lines are plain words, every
  // sixteenth holds math and a command.
  std::string many;
  for (int i = 0; many.size() < kNodeTextInMemory + kNodeTextInMemory / 2; ++i) {
    many += "  line " + std::to_string(i);
    many += i % 16 == 0 ? " $x_{" + std::to_string(i % 97) + "}$ \\textbf{b}\n" : " of words\n";
  }
  const std::string long_line = "  " + std::string((std::size_t{3} << 19), 'w') + "\n";
  const std::string description =
      "Box\n  first\nOval\n" + many + long_line + many + "Choice\n  q\nBox\n  last\n";
  struct Case {
    const char* what;
    ConversionOptions options;
  };
  const Case cases[] = {
      {"picture, --fit", ConversionOptions{.fit = true}},
      {"SVG", ConversionOptions{.format = OutputFormat::Svg}},
      {"SVG, --fit", ConversionOptions{.format = OutputFormat::Svg, .fit = true}},
      {"TikZ, a unit, --fit",
       ConversionOptions{.format = OutputFormat::Tikz, .unit_pt = 10, .fit = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    const std::string in_file = converted(description, c.options, &files);
    const std::string in_memory = converted(description, c.options, nullptr);
    EXPECT_EQ(files.fds.size(), 1u);
    EXPECT_GT(in_file.size(), 2 * many.size());
    EXPECT_TRUE(in_file == in_memory);
  }
}

// The SVG writer keeps the first lines of a text box typeset while it
// measures them, and typesets the rest again as it draws them: both are
// written alike, each line the same distance below the one before.
TEST(SvgTextBlock, LinesPastWhatItKeepsAreWrittenAsTheKeptOnes) {
  const int kLines = 20000;
  std::string description = "Box 40 2000\n";
  for (int i = 0; i < kLines; ++i) description += "  a $x$ \\textbf{b}\n";
  const ConversionText out =
      convert_text(description, ConversionOptions{.format = OutputFormat::Svg});
  std::vector<std::string> texts;
  std::vector<double> ys;
  for (std::size_t at = out.picture.find("\n<text"); at != std::string::npos;
       at = out.picture.find("\n<text", at + 1)) {
    std::string line = out.picture.substr(at + 1, out.picture.find('\n', at + 1) - at - 1);
    double y = 0;
    const std::size_t y_at = line.find(" y=\"");
    if (y_at != std::string::npos) {
      const std::size_t end = line.find('"', y_at + 4);
      y = std::stod(line.substr(y_at + 4, end - y_at - 4));
      line.erase(y_at, end + 1 - y_at);
    }
    texts.push_back(line);
    ys.push_back(y);
  }
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), texts[0]), kLines);
  const double step = ys[1] - ys[0];
  EXPECT_GT(step, 5);
  double worst = 0;
  for (int i = 1; i < kLines; ++i) worst = std::max(worst, std::abs(ys[i] - ys[i - 1] - step));
  EXPECT_LT(worst, 0.001);
}

}  // namespace
}  // namespace diagrix

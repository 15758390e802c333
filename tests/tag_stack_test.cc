// The Tag stack: its older records in a nameless file past a bound, given
// back in the order they were saved, and the same chart either way.
#include "layout/tag_stack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "layout/command_frame.h"
#include "spill_files.h"

namespace diagrix {
namespace {

// Record `i` of a test: every field differs from its neighbours'.
TagRecord record_of(int i) {
  return {static_cast<float>(i) * 0.5f,
          -static_cast<float>(i),
          static_cast<float>(i % 7),
          static_cast<float>(i % 5) + 0.25f,
          static_cast<Outline>(i % 4),
          {static_cast<std::uint32_t>(i * 3), i % 3 == 0, static_cast<Direction>(i % 4)}};
}

// True when two records hold the same fields.
bool same_record(const TagRecord& a, const TagRecord& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.outline == b.outline && a.flow.step == b.flow.step && a.flow.at_node == b.flow.at_node &&
         a.flow.exit == b.flow.exit;
}

TEST(TagStack, GivesBackWhatWasSavedLastFirstThroughTheFile) {
  // Pushes (a positive count) and pops (a negative one), one after the
  // other, on one stack of blocks of 3 records.
  struct Case {
    const char* what;
    std::vector<int> moves;
    bool in_file;
  };
  const Case cases[] = {
      {"within memory", {6, -6}, false},
      {"one past memory", {7, -7}, true},
      {"far into the file and back", {50, -50}, true},
      {"up and down across blocks", {20, -4, 9, -17, 30, -38}, true},
      {"popping more than was pushed", {10, -12}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    TagStack stack;
    stack.block = 3;
    stack.spill = SpillFile{make_spill_file, &files};
    std::vector<TagRecord> model;
    int next = 0;
    bool reached_file = false;
    for (int move : c.moves) {
      for (int i = 0; i < move; ++i) {
        model.push_back(record_of(next));
        push_tag(stack, record_of(next++));
        reached_file = reached_file || stack.in_file > 0;
        EXPECT_LE(stack.top.size(), 2 * stack.block + 1);
      }
      for (int i = 0; i < -move; ++i) {
        TagRecord got{};
        const bool popped = pop_tag(stack, got);
        EXPECT_EQ(popped, !model.empty());
        if (popped && !model.empty()) {
          EXPECT_TRUE(same_record(got, model.back()));
          model.pop_back();
        }
      }
      EXPECT_EQ(tag_count(stack), model.size());
    }
    EXPECT_EQ(reached_file, c.in_file);
    EXPECT_EQ(files.fds.size(), c.in_file ? 1u : 0u);
    EXPECT_FALSE(tag_stack_failed(stack));
  }
}

TEST(TagStack, WithoutAWayToMakeFilesKeepsEveryRecordInMemory) {
  TagStack stack;
  stack.block = 3;
  for (int i = 0; i < 20; ++i) push_tag(stack, record_of(i));
  EXPECT_EQ(stack.in_file, 0u);
  EXPECT_EQ(stack.top.size(), 20u);
  TagRecord got{};
  for (int i = 19; i >= 0; --i) {
    ASSERT_TRUE(pop_tag(stack, got));
    EXPECT_TRUE(same_record(got, record_of(i)));
  }
  EXPECT_FALSE(pop_tag(stack, got));
}

TEST(TagStack, AFileThatFailsSaysWhyAndKeepsWhatItCould) {
  for (const FailingSpillFile& c : kFailingSpillFiles) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    files.flags = c.flags;
    files.refuse = c.refuse;
    TagStack stack;
    stack.block = 3;
    stack.spill = SpillFile{make_spill_file, &files};
    for (int i = 0; i < 12; ++i) push_tag(stack, record_of(i));
    EXPECT_EQ(stack.create_failed, c.create_failed);
    EXPECT_EQ(stack.error, c.error);
    EXPECT_EQ(tag_count(stack), 12u);
    // The records in memory come back; those in a file that cannot be
    // read do not.
    TagRecord got{};
    int popped = 0;
    while (pop_tag(stack, got)) {
      EXPECT_TRUE(same_record(got, record_of(11 - popped)));
      ++popped;
    }
    EXPECT_EQ(popped == 12, c.read_error == 0);
    EXPECT_EQ(stack.read_error, c.read_error);
    EXPECT_TRUE(tag_stack_failed(stack));
  }
}

// Converts `description` as the executable does, the stack's records past
// blocks of `block` going to a file when `files` is not null.
std::string converted(const std::string& description, const ConversionOptions& options,
                      std::size_t block, SpillFiles* files) {
  return converted_after(description, options, [block, files](Conversion& c) {
    c.layout.tags.block = block;
    if (files != nullptr) c.layout.tags.spill = SpillFile{make_spill_file, files};
  });
}

TEST(TagStackReplay, SpillsPastItsMemoryBoundAndDrawsTheSameChart) {
  // Branches of several depths off a spine of nodes of every outline,
  // named Tags and Joins among them, and one ToTag too many.
  std::string description;
  const char* nodes[] = {"Box\n  b\n", "Oval\n  o\n", "Choice\n  c\n", "Tilt\n  t\n"};
  for (int i = 0; i < 40; ++i) {
    description += nodes[i % 4];
    description += "Tag n" + std::to_string(i % 9) + "\n";
    if (i % 3 == 0) description += "Tag\nRight 1\nBox\n  side\nTag\nDown 1\n";
    if (i % 5 == 4) description += "ToTag\nRight 2\nText\n  back\nToTag\n";
    if (i % 7 == 6) description += "Join n" + std::to_string(i % 4) + "\n";
    description += i % 2 == 0 ? "Down 1\n" : "Right 1\n";
  }
  for (int i = 0; i < 60; ++i) description += "ToTag\nLeft 1\nBox\n  l\n";
  struct Case {
    const char* what;
    ConversionOptions options;
  };
  const Case cases[] = {
      {"picture", ConversionOptions{}},
      {"SVG", ConversionOptions{.format = OutputFormat::Svg}},
      {"TikZ, a unit, --fit",
       ConversionOptions{.format = OutputFormat::Tikz, .unit_pt = 10, .fit = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    const std::string in_file = converted(description, c.options, 2, &files);
    const std::string in_memory = converted(description, c.options, kTagBlock, nullptr);
    EXPECT_EQ(files.fds.size(), 1u);
    EXPECT_NE(in_file.find("Tag stack empty"), std::string::npos);
    EXPECT_TRUE(in_file == in_memory);
  }
}

}  // namespace
}  // namespace diagrix

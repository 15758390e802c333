// Tag names: the later ones in files past a bound, found, replaced and
// walked in the order a sorted map of them gives, and the same chart
// either way.
#include "layout/tag_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "layout/command_frame.h"
#include "spill_files.h"

namespace diagrix {
namespace {

// A record told apart by `i`.
TagRecord record_of(int i) {
  return {static_cast<float>(i),
          -static_cast<float>(i) / 4,
          static_cast<float>(i % 9),
          2,
          static_cast<Outline>(i % 4),
          {static_cast<std::uint32_t>(i), i % 2 == 0, static_cast<Direction>(i % 4)}};
}

// Name `i` of a test: of many lengths, with bytes past 127 and a prefix of
// another among them, so their order is not their numbers'.
std::string name_of(int i) {
  std::string name = std::to_string(i * 7919 % 1009);
  if (i % 5 == 0) name += std::string(static_cast<std::size_t>(i % 300), 'z');
  if (i % 7 == 0) name += "\xc3\xa9";
  return name;
}

// Names a TagNames walks over, in its order.
std::vector<std::string> walked(TagNames& names) {
  std::vector<std::string> out;
  NameWalk walk;
  EXPECT_TRUE(start_name_walk(names, walk));
  while (next_name(names, walk)) out.emplace_back(walk.name);
  return out;
}

TEST(TagNames, PastTheMemoryBoundFindReplaceAndWalkAsASortedMap) {
  struct Case {
    const char* what;
    std::size_t memory_names;
    unsigned table_bits;
    std::size_t sort_chunk_bytes;
    bool in_file;
  };
  const Case cases[] = {
      {"all in memory", 100000, 12, 1 << 20, false},
      {"a few in memory, a table that doubles often, many runs", 5, 2, 300, true},
      {"none but one in memory, one run", 1, 12, 1 << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    TagNames names;
    names.spill = SpillFile{make_spill_file, &files};
    names.memory_names = c.memory_names;
    names.table_bits = c.table_bits;
    names.sort_chunk_bytes = c.sort_chunk_bytes;
    std::map<std::string, TagRecord, std::less<>> model;
    for (int i = 0; i < 3000; ++i) {
      const std::string name = name_of(i);
      const bool is_new = model.find(name) == model.end();
      model[name] = record_of(i);
      EXPECT_EQ(keep_tag_name(names, name, record_of(i)), is_new);
      // Now and then, the walk in between the Tags.
      if (i % 1000 == 999) {
        std::vector<std::string> order;
        for (const auto& [key, record] : model) order.push_back(key);
        EXPECT_TRUE(walked(names) == order);
      }
    }
    EXPECT_EQ(name_count(names), model.size());
    EXPECT_EQ(names.in_file > 0, c.in_file);
    EXPECT_LE(names.memory.size(), c.memory_names);
    for (const auto& [key, record] : model) {
      TagRecord got{};
      ASSERT_TRUE(find_tag_name(names, key, got));
      EXPECT_EQ(got.x, record.x);
      EXPECT_EQ(got.flow.step, record.flow.step);
      EXPECT_EQ(got.outline, record.outline);
      EXPECT_EQ(got.flow.exit, record.flow.exit);
    }
    TagRecord none{};
    EXPECT_FALSE(find_tag_name(names, "never given", none));
    EXPECT_FALSE(find_tag_name(names, name_of(3) + "x", none));
    std::vector<std::string> order;
    for (const auto& [key, record] : model) order.push_back(key);
    EXPECT_TRUE(walked(names) == order);
    // A second walk gives the same.
    EXPECT_TRUE(walked(names) == order);
    EXPECT_FALSE(name_table_failed(names));
  }
}

// A value told apart by `i`.
NameValue value_of(int i) {
  NameValue value{};
  std::snprintf(value.bytes, sizeof value.bytes, "value %d", i);
  return value;
}

// Name `i` of a table's test: long enough now and then that the log goes
// to its file.
std::string long_name_of(int i) {
  return "name " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), 'p');
}

TEST(NameTable, APlaceKeptReadsAndChangesTheNameAndItsValue) {
  const std::size_t bounds[] = {100000, 5};
  for (std::size_t memory_names : bounds) {
    SCOPED_TRACE(memory_names);
    SpillFiles files;
    NameTable names;
    names.spill = SpillFile{make_spill_file, &files};
    names.memory_names = memory_names;
    names.table_bits = 2;
    // Kept twice: the second time, the place of the first.
    const int count = 1000;
    std::vector<NameRef> refs;
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < count; ++i) {
        NameRef ref = 0;
        EXPECT_EQ(keep_name(names, long_name_of(i), value_of(i), ref), round == 0);
        if (round == 0) refs.push_back(ref);
        EXPECT_EQ(ref, refs[static_cast<std::size_t>(i)]);
      }
    }
    // Each third value changed right after it was read.
    NameValue value{};
    for (int i = 0; i < count; i += 3) {
      ASSERT_TRUE(read_name_value(names, refs[static_cast<std::size_t>(i)], value));
      EXPECT_EQ(std::string(value.bytes), value_of(i).bytes);
      EXPECT_TRUE(change_name_value(names, refs[static_cast<std::size_t>(i)], value_of(-i)));
      ASSERT_TRUE(read_name_value(names, refs[static_cast<std::size_t>(i)], value));
      EXPECT_EQ(std::string(value.bytes), value_of(-i).bytes);
    }
    for (int i = 0; i < count; ++i) {
      const NameRef ref = refs[static_cast<std::size_t>(i)];
      std::string scratch;
      std::string_view name;
      ASSERT_TRUE(read_name_at(names, ref, scratch, name));
      EXPECT_EQ(name, long_name_of(i));
      const std::string expected = value_of(i % 3 == 0 ? -i : i).bytes;
      ASSERT_TRUE(read_name_value(names, ref, value));
      EXPECT_EQ(std::string(value.bytes), expected);
      NameRef found = 0;
      ASSERT_TRUE(find_name(names, long_name_of(i), found, value));
      EXPECT_EQ(found, ref);
      EXPECT_EQ(std::string(value.bytes), expected);
    }
    EXPECT_EQ(names.log.size > 0, memory_names < count);
    // Cleared (after a read of the log's first page), nothing is found, and
    // the files take new names again.
    ASSERT_TRUE(read_name_value(names, refs[memory_names < count ? memory_names : 0], value));
    clear_name_table(names);
    EXPECT_EQ(name_count(names), 0u);
    NameRef ref = 0;
    EXPECT_FALSE(find_name(names, long_name_of(1), ref, value));
    // As many names again, at the places of the first ones in the files.
    for (int i = 0; i < count; ++i) keep_name(names, "again " + long_name_of(i), value_of(i), ref);
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(find_name(names, "again " + long_name_of(i), ref, value));
      EXPECT_EQ(std::string(value.bytes), value_of(i).bytes);
      std::string scratch;
      std::string_view name;
      ASSERT_TRUE(read_name_at(names, ref, scratch, name));
      EXPECT_EQ(name, "again " + long_name_of(i));
    }
    EXPECT_FALSE(find_name(names, long_name_of(19), ref, value));
    EXPECT_EQ(name_count(names), static_cast<std::size_t>(count));
    EXPECT_FALSE(name_table_failed(names));
  }
}

TEST(TagNames, AFileThatFailsSaysWhy) {
  for (const FailingSpillFile& c : kFailingSpillFiles) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    files.flags = c.flags;
    files.refuse = c.refuse;
    TagNames names;
    names.spill = SpillFile{make_spill_file, &files};
    names.memory_names = 3;
    for (int i = 0; i < 50; ++i) keep_tag_name(names, name_of(i), record_of(i));
    EXPECT_EQ(names.create_failed, c.create_failed);
    EXPECT_EQ(names.error != 0, c.error != 0);
    EXPECT_EQ(names.read_error != 0, c.read_error != 0);
    EXPECT_TRUE(name_table_failed(names));
    // The names in memory are still found.
    TagRecord got{};
    EXPECT_TRUE(find_tag_name(names, name_of(0), got));
    EXPECT_EQ(got.x, 0.0f);
  }
}

// Converts `description` as the executable does, the names past
// `memory_names` (of Tags and of Joins waiting for them) going to files
// when `files` is not null: the waiting Joins' to `wait_files` when that is
// not null too.
std::string converted(const std::string& description, const ConversionOptions& options,
                      std::size_t memory_names, SpillFiles* files,
                      SpillFiles* wait_files = nullptr) {
  return converted_after(description, options, [=](Conversion& c) {
    for (NameTable* names : {&c.layout.named_tags, &c.layout.pending_joins.names}) {
      names->memory_names = memory_names;
      names->table_bits = 3;
      names->sort_chunk_bytes = 100;
      SpillFiles* own = names == &c.layout.pending_joins.names && wait_files ? wait_files : files;
      if (own != nullptr) names->spill = SpillFile{make_spill_file, own};
    }
  });
}

TEST(TagNamesReplay, PastTheMemoryBoundTheSameChartAndTheSameHints) {
  // Names given again at other places, Joins back to them and ahead to
  // names given later, and Joins to misspelt names, a hint for each.
  std::string description = "Box\n  start\n";
  const char* words[] = {"fetch", "store", "Load", "parse", "emit"};
  for (int i = 0; i < 120; ++i) {
    const std::string name = std::string(words[i % 5]) + std::to_string(i % 37);
    description += "Tag " + name + "\n";
    description += i % 2 == 0 ? "Down 1\nBox\n  d\n" : "Right 1\nOval\n  r\n";
    if (i % 4 == 1) description += "Up\nJoin " + std::string(words[(i + 1) % 5]) + "3\nDown\n";
    if (i % 9 == 4) description += "Join " + std::string(words[i % 5]) + "99\n";
    if (i % 11 == 3) description += "Left\nJoin " + std::string(words[i % 5]).substr(1) + "7\n";
    if (i % 13 == 5) description += "Join " + name + "x\nJoin lOad1\n";
  }
  description += "Tag fetch99\nTag emit99\n";
  struct Case {
    const char* what;
    ConversionOptions options;
  };
  const Case cases[] = {
      {"picture", ConversionOptions{}},
      {"SVG", ConversionOptions{.format = OutputFormat::Svg}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpillFiles files;
    const std::string in_file = converted(description, c.options, 4, &files);
    const std::string in_memory = converted(description, c.options, kNamesInMemory, nullptr);
    EXPECT_GE(files.fds.size(), 5u);
    EXPECT_NE(in_file.find("did you mean"), std::string::npos);
    EXPECT_TRUE(in_file == in_memory);
  }
}

// A random description of the generator that compares builds, by seed.
std::string random_description(int seed) {
  const std::string command =
      std::string(DIAGRIX_RANDOM_DESCRIPTION) + " " + std::to_string(seed) + " 300 whole";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string description;
  char block[4096];
  for (std::size_t n; pipe && (n = std::fread(block, 1, sizeof block, pipe.get())) > 0;) {
    description.append(block, n);
  }
  return description;
}

TEST(TagNamesReplay, RandomDescriptionsGiveTheSameChartWithBothTablesInFiles) {
  // Every command, named Tags and Joins back and ahead, misspelt names:
  // the Tags' and the waiting Joins' names past the second go to files.
  std::size_t tags_spilled = 0;
  std::size_t waits_spilled = 0;
  for (int seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    const std::string description = random_description(seed);
    ASSERT_FALSE(description.empty());
    for (const OutputFormat format : {OutputFormat::Picture, OutputFormat::Svg}) {
      const ConversionOptions options{.format = format, .unit_pt = 10};
      SpillFiles tag_files;
      SpillFiles wait_files;
      const std::string in_files = converted(description, options, 2, &tag_files, &wait_files);
      const std::string in_memory = converted(description, options, kNamesInMemory, nullptr);
      EXPECT_TRUE(in_files == in_memory);
      if (!tag_files.fds.empty()) ++tags_spilled;
      if (!wait_files.fds.empty()) ++waits_spilled;
    }
  }
  // Most of them give enough names to reach the files, and many wait for
  // enough.
  EXPECT_GT(tags_spilled, 200u);
  EXPECT_GT(waits_spilled, 60u);
}

}  // namespace
}  // namespace diagrix

// Reading description lines and finding their command.
#include <gtest/gtest.h>

#include <string>

#include "base/output_buffer.h"
#include "reader/command_table.h"
#include "reader/input_reader.h"

namespace diagrix {
namespace {

// Looks up the first line of `text`.
struct Lookup {
  CommandId id;
  std::string args;
  std::string messages;
};

Lookup lookup_first(const std::string& text) {
  InputReader reader;
  reader_from_text(reader, text);
  read_next_line(reader);
  CommandTable table = initial_command_table();
  OutputBuffer messages;
  Lookup result;
  result.id = lookup_command(table, reader, result.args, messages);
  result.messages = messages.text();
  return result;
}

TEST(LookupCommand, MatchesByPrefixInTableOrder) {
  struct Case {
    std::string line;
    CommandId id;
    std::string args;
  } cases[] = {
      {"Box\n", kBox, "\n"},
      {"Box 6 3\n", kBox, " 6 3\n"},
      {"Box6 3\n", kBox, "6 3\n"},
      {"Upper 3\n", kUp, "per 3\n"},
      {"Tags\n", kTag, "s\n"},
      {"ToTag\n", kToTag, "\n"},
      {"TxtPos [l]\n", kTxtPos, " [l]\n"},
      {"Text\n", kText, "\n"},
      {"Tilt\n", kTilt, "\n"},
      {"SetTrack none\n", kSetTrack, " none\n"},
      {"Scale 2 2\n", kScale, " 2 2\n"},
      {"Skip 1 1 1 1\n", kSkip, " 1 1 1 1\n"},
      {"Choice a b c d\n", kChoice, " a b c d\n"},
      {"Right", kRight, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Lookup got = lookup_first(c.line);
    EXPECT_EQ(got.id, c.id);
    EXPECT_EQ(got.args, c.args);
    EXPECT_EQ(got.messages, "");
  }
}

TEST(LookupCommand, EndsSilentlyAtEmptyLineOrEndOfInput) {
  for (std::string text : {"", "\n", "\r\n", "\nBox\n"}) {
    Lookup got = lookup_first(text);
    EXPECT_EQ(got.id, kNoCommand);
    EXPECT_EQ(got.messages, "");
  }
}

TEST(LookupCommand, ReportsUninterpretableLines) {
  const std::string lines[] = {" Box\n",   "box\n", "Bo\n",
                               "% note\n", "Bo",    std::string("\0Box\n", 5)};
  for (const std::string& text : lines) {
    SCOPED_TRACE(text);
    Lookup got = lookup_first(text);
    EXPECT_EQ(got.id, kNoCommand);
    EXPECT_EQ(got.messages, "diagrix error : can't interpret line 1\n");
  }
}

TEST(ReadNextLine, CountsPhysicalLinesOfAnyLength) {
  std::string long_line(5000, 'x');
  std::string text = "a\n" + long_line + "\nb\r\nc";
  InputReader reader;
  reader_from_text(reader, text);
  const std::string expected[] = {"a\n", long_line + "\n", "b\n", "c"};
  for (std::size_t i = 0; i < 4; ++i) {
    read_next_line(reader);
    EXPECT_EQ(reader.current_line, expected[i]);
    EXPECT_EQ(reader.line_number, i + 1);
    EXPECT_FALSE(reader.at_end);
  }
  read_next_line(reader);
  EXPECT_TRUE(reader.at_end);
  EXPECT_EQ(reader.current_line, "");
}

TEST(ReadNextLine, DropsOnlyTheCarriageReturnBeforeANewline) {
  std::string text = std::string("a\rb\r\r\n\0\r", 8);
  InputReader reader;
  reader_from_text(reader, text);
  read_next_line(reader);
  EXPECT_EQ(reader.current_line, "a\rb\r\n");
  read_next_line(reader);
  EXPECT_EQ(reader.current_line, std::string("\0\r", 2));
}

}  // namespace
}  // namespace diagrix

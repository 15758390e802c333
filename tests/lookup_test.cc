// Reading description lines and finding their command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "layout/commands.h"
#include "reader/command_table.h"
#include "reader/input_reader.h"

namespace diagrix {
namespace {

// What the first line of a text holds: its kind, and for a command its
// word and argument text.
struct FirstLine {
  LineKind kind;
  // Stays empty unless the line is a command. It views the word in kCommandRows, so it does not
  // depend on the reader.
  std::string_view word;
  // An owning copy, since the reader that held the line is gone once lookup_first returns.
  std::string args;
};

// Reads one line only and looks it up by the overload without the index, so the tests below that
// use it check the plain lookup; IndexGivesTheTableAnswer ties the indexed one to it.
FirstLine lookup_first(const std::string& text) {
  InputReader reader;
  reader_from_text(reader, text);
  read_next_line(reader);
  FirstLine result;
  std::string_view args;
  Lookup found = lookup_command(kCommandTable, reader, args);
  result.kind = found.kind;
  result.args = args;
  // The row is used as an index only for a command; for the other kinds no row of the table is
  // meant.
  if (found.kind == LineKind::Command) result.word = kCommandRows[found.row].word;
  return result;
}

// The lookup through the index of first bytes gives the plain lookup's
// answer: each word alone, with arguments, cut short, run on, in the wrong
// case, and lines of no command.
TEST(LookupCommand, IndexGivesTheTableAnswer) {
  std::vector<std::string> lines = {"",      "\n",     "% note\n", "%",
                                    "x\n",   "Tags\n", "ToTa\n",   "T\n",
                                    "tag\n", " Box\n", "Joining",  "Skipper 1\n"};
  // Five lines from each word. Box gives "Box\n", "Box 1 2\n", "Box" at the end of input, "Bo\n"
  // and "Boxs\n". No kind is expected of them here, only that both lookups agree.
  for (const CommandRow& row : kCommandRows) {
    const std::string word(row.word);
    lines.push_back(word + "\n");
    lines.push_back(word + " 1 2\n");
    lines.push_back(word);
    lines.push_back(word.substr(0, word.size() - 1) + "\n");
    lines.push_back(word + "s\n");
  }
  for (const std::string& text : lines) {
    InputReader reader;
    reader_from_text(reader, text);
    read_next_line(reader);
    std::string_view plain_args, indexed_args;
    const Lookup plain = lookup_command(kCommandTable, reader, plain_args);
    // Runs on the line the plain lookup has just seen, without another read, so a lookup must
    // leave the reader's current line as it was.
    const Lookup indexed = lookup_command(kCommandTable, kCommandIndex, reader, indexed_args);
    EXPECT_EQ(plain.kind, indexed.kind) << text;
    // Compared for lines of no command too, so both overloads must also leave the same row value
    // there.
    EXPECT_EQ(plain.row, indexed.row) << text;
    EXPECT_EQ(plain_args, indexed_args) << text;
  }
}

TEST(LookupCommand, MatchesByPrefixInTableOrder) {
  // A word matches as a prefix and needs no blank after it: "Upper 3\n" is Up with the arguments
  // "per 3\n". The argument text starts right after the word and keeps its blank and its newline,
  // so it is empty only for "Right", which ends the input.
  struct Case {
    std::string line;
    std::string_view word;
    std::string args;
  } cases[] = {
      {"Box\n", "Box", "\n"},
      {"Box 6 3\n", "Box", " 6 3\n"},
      {"Box6 3\n", "Box", "6 3\n"},
      {"Upper 3\n", "Up", "per 3\n"},
      {"Tags\n", "Tag", "s\n"},
      {"ToTag\n", "ToTag", "\n"},
      {"TxtPos [l]\n", "TxtPos", " [l]\n"},
      {"Text\n", "Text", "\n"},
      {"Tilt\n", "Tilt", "\n"},
      {"SetTrack none\n", "SetTrack", " none\n"},
      {"Scale 2 2\n", "Scale", " 2 2\n"},
      {"Skip 1 1 1 1\n", "Skip", " 1 1 1 1\n"},
      {"Choice a b c d\n", "Choice", " a b c d\n"},
      {"Right", "Right", ""},
      {"Join fetch\n", "Join", " fetch\n"},
      {"Joining\n", "Join", "ing\n"},
      {"Tag fetch\n", "Tag", " fetch\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FirstLine got = lookup_first(c.line);
    EXPECT_EQ(got.kind, LineKind::Command);
    EXPECT_EQ(got.word, c.word);
    EXPECT_EQ(got.args, c.args);
  }
}

TEST(LookupCommand, EndsSilentlyAtEmptyLineOrEndOfInput) {
  // The last text still has a Box after its empty line: the empty line itself ends the
  // description. "\r\n" counts as empty because the reader has dropped the carriage return.
  for (std::string text : {"", "\n", "\r\n", "\nBox\n"}) {
    EXPECT_EQ(lookup_first(text).kind, LineKind::End);
  }
}

TEST(LookupCommand, ReportsUninterpretableLines) {
  // The length is given for the last text because a literal turned into a string without one would
  // stop at its leading zero byte.
  const std::string lines[] = {" Box\n", "box\n", "Bo\n", "Bo", std::string("\0Box\n", 5)};
  for (const std::string& text : lines) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lookup_first(text).kind, LineKind::Uninterpretable);
  }
}

TEST(LookupCommand, TakesALineStartingWithPercentAsAComment) {
  for (std::string text : {"% note\n", "%", "%Box\n", "%\r\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lookup_first(text).kind, LineKind::Comment);
  }
  // A percent sign is a comment only as the first byte; after a command word it is handed on as
  // argument text.
  EXPECT_EQ(lookup_first("Box% note\n").args, "% note\n");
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
    // The fourth line, "c", has no newline, yet at_end is still false for it. Only the read after
    // it, which finds no line, sets at_end, so a loop must test the flag after each read.
    EXPECT_FALSE(reader.at_end);
  }
  read_next_line(reader);
  EXPECT_TRUE(reader.at_end);
  EXPECT_EQ(reader.current_line, "");
}

TEST(ReadNextLine, DropsOnlyTheCarriageReturnBeforeANewline) {
  // Eight bytes, counted out because of the zero byte. The first line loses one of its two
  // carriage returns before the newline; the second ends with the input, not a newline, and keeps
  // its own.
  std::string text = std::string("a\rb\r\r\n\0\r", 8);
  InputReader reader;
  reader_from_text(reader, text);
  read_next_line(reader);
  EXPECT_EQ(reader.current_line, "a\rb\r\n");
  read_next_line(reader);
  EXPECT_EQ(reader.current_line, std::string("\0\r", 2));
}

// A reader over `text` from memory or, through an unlinked temporary file,
// from a file descriptor: both go through the same splitter.
struct ReaderOver {
  ReaderOver(std::string description, bool from_fd) : text(std::move(description)) {
    if (!from_fd) {
      reader_from_text(reader, text);
      // Leaves fd at -1, which tells the destructor that there is nothing to close.
      return;
    }
    // An array, not a pointer to a literal, because mkstemp writes the chosen name over the X's.
    char path[] = "/tmp/diagrix-reader-XXXXXX";
    fd = mkstemp(path);
    // The file stays readable through fd until that is closed, so no file is left behind even if a
    // test stops early.
    unlink(path);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Writing left the offset at the end of the file; without this the reader would find no input
    // at all.
    lseek(fd, 0, SEEK_SET);
    reader_from_fd(reader, fd);
  }
  ~ReaderOver() {
    if (fd >= 0) close(fd);
  }
  // Kept as a member, and before the reader, so that text read from memory exists for as long as
  // the reader does.
  std::string text;
  InputReader reader;
  int fd = -1;
};

// Every line of `text` as the reader delivers it.
std::vector<std::string> lines_of(const std::string& text, bool from_fd) {
  ReaderOver over(text, from_fd);
  InputReader& reader = over.reader;
  std::vector<std::string> lines;
  for (read_next_line(reader); !reader.at_end; read_next_line(reader)) {
    // Copied, because the next read replaces the current line.
    lines.emplace_back(reader.current_line);
  }
  return lines;
}

TEST(ReadNextLine, FoldsACrlfThatStraddlesTheReadBlock) {
  // The carriage return is the last byte of the first 64 KiB block, the
  // newline the first byte of the next.
  std::string first(65535, 'x');
  // 65535 bytes and the carriage return make 65536, so a splitter that looked for "\r\n" within
  // one block would miss this pair.
  std::string text = first + "\r\nBox\r\n";
  for (bool from_fd : {false, true}) {
    SCOPED_TRACE(from_fd ? "file descriptor" : "memory");
    std::vector<std::string> lines = lines_of(text, from_fd);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first + "\n");
    EXPECT_EQ(lines[1], "Box\n");
  }
}

TEST(ReadNextLine, SkipsAByteOrderMarkBeforeTheFirstLineOnly) {
  const std::string bom = "\xEF\xBB\xBF";
  for (bool from_fd : {false, true}) {
    SCOPED_TRACE(from_fd ? "file descriptor" : "memory");
    // The second line starts with the same three bytes and keeps them as text.
    EXPECT_EQ(lines_of(bom + "Box\r\n" + bom + "x", from_fd),
              (std::vector<std::string>{"Box\n", bom + "x"}));
    EXPECT_EQ(lines_of(bom + "\n", from_fd), std::vector<std::string>{"\n"});
    // A mark alone is no line, while a mark and a newline are one empty line. Two of its three
    // bytes are ordinary text.
    EXPECT_EQ(lines_of(bom, from_fd), std::vector<std::string>{});
    EXPECT_EQ(lines_of("\xEF\xBB", from_fd), std::vector<std::string>{"\xEF\xBB"});
  }
}

// A line as the reader hands it out: the held start, then the pieces of
// its rest, put back together.
struct LongLine {
  std::string held;
  std::string rest;
  bool continued = false;
};

// Every line of `text`, each with its start and the rest read piece by piece.
std::vector<LongLine> long_lines_of(const std::string& text, bool from_fd) {
  ReaderOver over(text, from_fd);
  InputReader& reader = over.reader;
  std::vector<LongLine> lines;
  for (read_next_line(reader); !reader.at_end; read_next_line(reader)) {
    // line_continues is taken before any piece is read, so it tells what read_next_line found.
    LongLine line{std::string(reader.current_line), "", reader.line_continues};
    std::string_view piece;
    while (read_line_piece(reader, piece)) {
      // An empty piece would be no progress; the end of the rest is told by the return value
      // alone.
      EXPECT_FALSE(piece.empty());
      line.rest.append(piece);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(ReadLinePiece, HoldsOnlyTheStartOfALineOverAMebibyte) {
  const std::string mib(kLongLineBytes, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::vector<LongLine> lines;
  };
  // mib.substr(1) is one byte short of the limit, so a carriage return after it is the last byte
  // that could be held. Whether it is text depends on the next byte: before a newline it is
  // dropped and the line is whole, before "y" it moves to the rest, giving "\ry\n". With two of
  // them before "y" the first is surely text and is held, and the second opens the rest.
  const Case cases[] = {
      {"a mebibyte and its newline are held whole",
       mib + "\nBox\n",
       {{mib + "\n", "", false}, {"Box\n", "", false}}},
      {"a mebibyte and a CRLF too", mib + "\r\nBox", {{mib + "\n", "", false}, {"Box", "", false}}},
      {"one byte more comes as the rest",
       mib + "y\nBox\n",
       {{mib, "y\n", true}, {"Box\n", "", false}}},
      {"a CRLF after the held start is dropped",
       mib.substr(1) + "\r\nz",
       {{mib.substr(1) + "\n", "", false}, {"z", "", false}}},
      {"a CR that ends the held start but no line is kept",
       mib.substr(1) + "\ry\n",
       {{mib.substr(1), "\ry\n", true}}},
      {"two CRs at the held start's end, one before the newline",
       mib.substr(1) + "\r\r\nz",
       {{mib.substr(1) + "\r\n", "", false}, {"z", "", false}}},
      {"two CRs at the held start's end, both text",
       mib.substr(1) + "\r\ry\n",
       {{mib.substr(1) + "\r", "\ry\n", true}}},
      {"a CR past the held start, then the end of input", mib + "\r", {{mib, "\r", true}}},
      {"a CRLF across read blocks in the rest is dropped",
       mib + std::string(65535, 'y') + "\r\nz",
       {{mib, std::string(65535, 'y') + "\n", true}, {"z", "", false}}},
      {"other CRs in the rest are kept, the last line without a newline",
       mib + "a\rb\r\r\nc\r",
       {{mib, "a\rb\r\n", true}, {"c\r", "", false}}},
      {"a rest of three mebibytes ends at the end of input",
       mib + mib + mib + mib,
       {{mib, mib + mib + mib, true}}},
  };
  for (const Case& c : cases) {
    for (bool from_fd : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (from_fd ? ", file descriptor" : ", memory"));
      const std::vector<LongLine> lines = long_lines_of(c.text, from_fd);
      // Stops here on a wrong count, since the loop below indexes both lists by it.
      ASSERT_EQ(lines.size(), c.lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print texts of a mebibyte and more on
        // a failure.
        EXPECT_TRUE(lines[i].held == c.lines[i].held) << "line " << i << " held";
        EXPECT_TRUE(lines[i].rest == c.lines[i].rest) << "line " << i << " rest";
        EXPECT_EQ(lines[i].continued, c.lines[i].continued) << "line " << i;
      }
    }
  }
}

TEST(ReadLinePiece, NextLineAndCountsReadOverTheRest) {
  const std::string long_line = std::string(3 * kLongLineBytes, 'x') + "\n";
  for (bool from_fd : {false, true}) {
    SCOPED_TRACE(from_fd ? "file descriptor" : "memory");
    // lines_of never asks for pieces, so read_next_line itself has to pass over the two mebibytes
    // left of the first line.
    EXPECT_EQ(lines_of(long_line + "Box\n", from_fd),
              (std::vector<std::string>{std::string(kLongLineBytes, 'x'), "Box\n"}));
    ReaderOver over(long_line + "a\n\nb\n", from_fd);
    read_next_line(over.reader);
    // The unread rest of the long line is not counted, nor is the empty line: only "a" and "b"
    // are.
    EXPECT_EQ(count_lines_left(over.reader), 2u);
    EXPECT_EQ(over.reader.line_number, 1u);
  }
}

TEST(CountLinesLeft, CountsLinesWithTextAcrossReadBlocks) {
  // The long line fills more than one 64 KiB block.
  std::string text = "\n" + std::string(70000, 'x') + "\n \t\r\n\n% note\n\f\ny";
  for (bool from_fd : {false, true}) {
    SCOPED_TRACE(from_fd ? "file descriptor" : "memory");
    ReaderOver over(text, from_fd);
    read_next_line(over.reader);
    // The three are the long line, the comment and the "y" without a newline. Blanks, tabs,
    // carriage returns and form feeds do not make text.
    EXPECT_EQ(count_lines_left(over.reader), 3u);
    EXPECT_TRUE(over.reader.at_end);
    EXPECT_EQ(over.reader.current_line, "");
    // Counting uses up the input but leaves the line number at the last line read, so a message
    // can still name that line.
    EXPECT_EQ(over.reader.line_number, 1u);
    EXPECT_EQ(count_lines_left(over.reader), 0u);
  }
}

TEST(CountLinesLeft, FindsNothingInBlankLines) {
  ReaderOver over("Box\n\n  \n\t\r\n", false);
  read_next_line(over.reader);
  EXPECT_EQ(count_lines_left(over.reader), 0u);
}

}  // namespace
}  // namespace diagrix

// What diagrix tells an author about a description: comments and byte
// order marks it skips, lines it cannot interpret, text after the end, and
// numbers it does not read. None of it changes the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "driver/conversion.h"

namespace diagrix {
namespace {

// A description, and another one that must draw the same picture.
struct SameDrawing {
  std::string description;
  std::string same_as;
  std::string messages;
};

// Checks each case: the same picture as its twin, and exactly its messages.
void expect_same_drawings(const std::vector<SameDrawing>& cases) {
  for (const SameDrawing& c : cases) {
    SCOPED_TRACE(c.description);
    ConversionText got = convert_text(c.description);
    EXPECT_EQ(got.picture, convert_text(c.same_as).picture);
    EXPECT_EQ(got.messages, c.messages);
  }
}

TEST(ByteOrderMark, IsSkippedAtTheStartOnly) {
  const std::string bom = "\xEF\xBB\xBF";
  expect_same_drawings({
      {bom + "Box\n  a\n", "Box\n  a\n", ""},
      {bom + "Box\r\n  a\r\n", "Box\n  a\n", ""},
      {bom + "% note\nBox\n", "Box\n", ""},
      {bom, "", ""},
      {bom + "\n", "", ""},
      // Anywhere else it is part of a line like any other bytes.
      {"Box\n" + bom + "Box\n", "Box\n",
       "diagrix error : can't interpret line 2\n  2 | " + bom + "Box\n"},
      {bom + bom + "Box\n", "", "diagrix error : can't interpret line 1\n  1 | " + bom + "Box\n"},
  });
}

TEST(Comment, IsSkippedWhereACommandMayStand) {
  expect_same_drawings({
      {"% first\nBox\n  a\n%between\nBox\n  b\n%", "Box\n  a\nBox\n  b\n", ""},
      {"%\r\nBox\n", "Box\n", ""},
      // A comment is no command: the one-shot scale survives it.
      {"Scale 2 2\n% note\nBox\n", "Scale 2 2\nBox\n", ""},
      {"Right 2\n% note\nBox\n", "Right 2\nBox\n", ""},
      // Line numbers still count the comment.
      {"Box\n% note\nfrob\n", "Box\n", "diagrix error : can't interpret line 3\n  3 | frob\n"},
      // Only a % in the first column makes a comment.
      {"Tag\n %note\n", "", "diagrix error : can't interpret line 2\n  2 |  %note\n"},
  });
}

TEST(Comment, EndsTheTextOfANode) {
  Converted box("Box\n  a\n% note\n  b\n");
  EXPECT_EQ(box.body(),
            "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\na\n}}}\n");
  EXPECT_EQ(box.messages_text(), "diagrix error : can't interpret line 4\n  4 |   b\n");

  expect_same_drawings({
      {"Choice yes no . .\n  ok?\n% the other branch\nBox\n  b\n",
       "Choice yes no . .\n  ok?\nBox\n  b\n", ""},
      {"Text\n  one\n%\nRight 2\n", "Text\n  one\nRight 2\n", ""},
  });
}

TEST(EmptyLine, WarnsAboutTheLinesWithTextAfterIt) {
  const std::string long_line(200000, 'x');
  expect_same_drawings({
      {"Box\n\nBox\n", "Box\n",
       "diagrix warning : the description ends at the empty line 2; the 1 line after it is not "
       "drawn\n"},
      // Empty and blank lines after it are not counted; a comment and a
      // last line without a newline are.
      {"Box\n  a\n\n\n  \nBox\n\t\r\n% note\nRight 1", "Box\n  a\n",
       "diagrix warning : the description ends at the empty line 3; the 3 lines after it are not "
       "drawn\n"},
      {"Box\r\n\r\nBox\r\n" + long_line + "\n" + long_line, "Box\n",
       "diagrix warning : the description ends at the empty line 2; the 3 lines after it are not "
       "drawn\n"},
      // Nothing but empty or blank lines after it: nothing is lost.
      {"Box\n\n", "Box\n", ""},
      {"Box\n\n\n \t\n\r\n", "Box\n", ""},
      // The warning comes after the messages about the lines before.
      {"Box 3\n\nBox\n", "Box\n",
       "diagrix warning : line 1: Box takes a width and a height; '3' alone changes nothing\n"
       "diagrix warning : the description ends at the empty line 2; the 1 line after it is not "
       "drawn\n"},
  });
}

TEST(EmptyLine, LeavesTheErrorCountAlone) {
  EXPECT_EQ(convert_text("Box\n\nBox\n").description_errors, 0u);
  EXPECT_EQ(convert_text("frob\n").description_errors, 1u);
}

TEST(UninterpretableLine, QuotesTheLineWithControlBytesShown) {
  expect_same_drawings({
      {"\tBox\n", "", "diagrix error : can't interpret line 1\n  1 | \\x09Box\n"},
      {"Box\n  a\nq\x01\x1f\x7fz\rw\n", "Box\n  a\n",
       "diagrix error : can't interpret line 3\n  3 | q\\x01\\x1f\\x7fz\\x0dw\n"},
      {std::string("\0frob\n", 6), "", "diagrix error : can't interpret line 1\n  1 | \\x00frob\n"},
      // Bytes of other scripts are shown as they are.
      {"Bö 1\n", "", "diagrix error : can't interpret line 1\n  1 | Bö 1\n"},
      // The last line without its newline.
      {"Box\nzz", "Box\n", "diagrix error : can't interpret line 2\n  2 | zz\n"},
  });
}

TEST(UninterpretableLine, CutsTheQuoteAfterSixtyCharacters) {
  const std::string x56(56, 'x'), x57(57, 'x'), x60(60, 'x');
  std::string e60;
  for (int i = 0; i < 60; ++i) e60 += "é";
  const std::string head = "diagrix error : can't interpret line 1\n  1 | ";
  expect_same_drawings({
      {x60 + "\n", "", head + x60 + "\n"},
      {x60 + "y\n", "", head + x60 + "...\n"},
      {std::string(100000, 'x'), "", head + x60 + "...\n"},
      // A UTF-8 character counts as one, an escape as its four; neither is
      // ever cut.
      {e60 + "\n", "", head + e60 + "\n"},
      {e60 + "é\n", "", head + e60 + "...\n"},
      {x57 + "\tz\n", "", head + x57 + "...\n"},
      {x56 + "\t\n", "", head + x56 + "\\x09\n"},
  });
}

// A Join's name is outside text: quoted as a line is, so terminal escapes
// are shown rather than sent, and a huge name gives a short message.
TEST(JoinMessage, QuotesTheNameAsALineIsQuoted) {
  // A 10 MB name stands on a line too long to hold, and is cut; its Tag
  // still finds it.
  const std::string huge(10 << 20, 'n');
  const auto cut_warning = [](int line) {
    return "diagrix warning : line " + std::to_string(line) +
           ": the line is longer than 1 MiB: it is read as its first 8 words, each cut to 64 KiB\n";
  };
  struct Case {
    std::string description;
    std::string messages;
  };
  const std::vector<Case> cases = {
      {"Box\nJoin \x1b]0;pwned\a\n", "diagrix error : line 2: no Tag named '\\x1b]0;pwned\\x07'\n"},
      {"Box\nJoin \x1b[2J\n", "diagrix error : line 2: no Tag named '\\x1b[2J'\n"},
      {"Box\nJoin " + huge + "\n",
       cut_warning(2) + "diagrix error : line 2: no Tag named '" + std::string(60, 'n') + "...'\n"},
      {"Box\nTag \x1b[2J\nJoin \x1b[2J\n",
       "diagrix error : line 3: Join \\x1b[2J: the target is not ahead; turn toward it first\n"},
      {"Box\nTag " + huge + "\nJoin " + huge + "\n",
       cut_warning(2) + cut_warning(3) + "diagrix error : line 3: Join " + std::string(60, 'n') +
           "...: the target is not ahead; turn toward it first\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messages);
    EXPECT_EQ(convert_text(c.description).messages, c.messages);
  }
}

TEST(UninterpretableLine, SuggestsTheCommandAFirstWordIsOneSlipFrom) {
  struct Case {
    std::string line;
    std::string hint;  // "" for none
  } cases[] = {
      {"box 1 2", "Box"},      // letter case
      {"RIGHT 2 *", "Right"},  // letter case
      {"Rght 2", "Right"},     // a letter left out
      {"Riight 2", "Right"},   // a letter too many
      {"Rught 2", "Right"},    // a letter replaced
      {"Rigth 2", "Right"},    // neighbours swapped
      {"Oavl", "Oval"},        // neighbours swapped
      {"Chioce a b c d", "Choice"},
      {"rigth", "Right"},  // case and one slip together
      {"U", "Up"},
      {"Tixt", "Tilt"},  // as near to Text: the first in table order wins
      {"Txet", "Text"},
      {"Rgith 2", ""},        // two swaps
      {"Chose a b c d", ""},  // a deletion and a replacement
      {"Frobnicate", ""},
      {" Box", ""},  // the first word is empty: the line is indented
      {"Bo_x", "Box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string expected = "diagrix error : can't interpret line 2\n  2 | " + c.line + "\n";
    if (!c.hint.empty()) expected += "  did you mean '" + c.hint + "'?\n";
    EXPECT_EQ(convert_text("Tag\n" + c.line + "\nBox\n").messages, expected);
  }
}

// A word where a number belongs: the command acts as without it, and the
// warning says what it does instead.
TEST(NumberWarning, NamesTheWordAndWhatTheCommandDoesInstead) {
  const std::string head = "diagrix warning : line 1: '";
  const std::string tail = "' is not a number from 0 to 1000000; ";
  expect_same_drawings({
      {"Up x\nBox\n", "Up\nBox\n", head + "x" + tail + "Up only turns\n"},
      {"Down -1\nBox\n", "Down\nBox\n", head + "-1" + tail + "Down only turns\n"},
      {"Left nan 2\nBox\n", "Left\nBox\n", head + "nan" + tail + "Left only turns\n"},
      {"Right * 2\nBox\n", "Right\nBox\n", head + "*" + tail + "Right only turns\n"},
      {"Upward 3\nBox\n", "Up\nBox\n", head + "ward" + tail + "Up only turns\n"},
      {"Box x 2\n", "Box\n", head + "x" + tail + "the Box keeps its size\n"},
      // A number is read up to where strtof stops, so "2cm" is the width 2
      // and "cm" stands where the height belongs.
      {"Box 2cm 1cm\nBox\n", "Box\nBox\n", head + "cm" + tail + "the Box keeps its size\n"},
      {"Boxes\n", "Box\n", head + "es" + tail + "the Box keeps its size\n"},
      {"Oval 3 1e39\n", "Oval\n", head + "1e39" + tail + "the Oval keeps its size\n"},
      {"Tilt inf 2\n", "Tilt\n", head + "inf" + tail + "the Tilt keeps its size\n"},
      {"Text 1000001 2\n", "Text\n", head + "1000001" + tail + "the Text keeps its size\n"},
      {"Choice a b c d e\n", "Choice a b c d\n", head + "e" + tail + "the Choice keeps its size\n"},
      {"Choice . . . . 6 y\n", "Choice . . . .\n",
       head + "y" + tail + "the Choice keeps its size\n"},
      {"Scale x 2\nBox\n", "Box\n", head + "x" + tail + "Scale changes nothing\n"},
      {"Scale 2 y\nBox\n", "Scale 2\nBox\n",
       head + "y" + tail + "Scale changes only the width factor\n"},
      {"Skip 2 2 x 2\nBox\nBox\n", "Box\nBox\n", head + "x" + tail + "Skip changes nothing\n"},
      {"Skip q\nBox\nBox\n", "Box\nBox\n", head + "q" + tail + "Skip changes nothing\n"},
      // A long word is cut like a quoted line.
      {"Box " + std::string(100, 'w') + "\n", "Box\n",
       head + std::string(60, 'w') + "..." + tail + "the Box keeps its size\n"},
  });
}

TEST(NumberWarning, NamesASizeOrSkipGivenInPart) {
  const std::string head = "diagrix warning : line 1: ";
  expect_same_drawings({
      {"Box 6\nBox\n", "Box\nBox\n",
       head + "Box takes a width and a height; '6' alone changes nothing\n"},
      {"Oval 2.5\t\n", "Oval\n",
       head + "Oval takes a width and a height; '2.5' alone changes nothing\n"},
      {"Tilt 1e1\n", "Tilt\n",
       head + "Tilt takes a width and a height; '1e1' alone changes nothing\n"},
      {"Text 0\n", "Text\n", head + "Text takes a width and a height; '0' alone changes nothing\n"},
      {"Choice a b c d 6\n", "Choice a b c d\n",
       head + "Choice takes a width and a height; '6' alone changes nothing\n"},
      {"Skip 2 2 2\nBox\nBox\n", "Box\nBox\n",
       head + "Skip takes four numbers; '2 2 2' alone changes nothing\n"},
      {"Skip 1 \t 0x1p1\nBox\nBox\n", "Box\nBox\n",
       head + "Skip takes four numbers; '1 0x1p1' alone changes nothing\n"},
  });
}

TEST(NumberWarning, StaysQuietWhenTheArgumentsAreAsTheCommandTakesThem) {
  const char* quiet[] = {
      "Right\n",           "Right 2\n",
      "Right 2 *\n",       "Right 2 x\n",
      "Right 2 3\n",       "Box\n",
      "Box 6 3\n",         "Box 6 3 9\n",
      "Box6 3\n",          "Choice\n",
      "Choice a b\n",      "Choice 6 3\n",
      "Choice a b c d\n",  "Choice a b c d 6 3 x\n",
      "Scale\n",           "Scale 2\n",
      "Scale 2 3\n",       "Skip\n",
      "Skip 1 2 3 4\n",    "Skip 1 2 3 4 x\n",
      "SetTrack dotted\n", "Tagged\n",
      "Tag\nToTag 3\n",    "TxtPos 1 2\n",
  };
  for (const char* description : quiet) {
    SCOPED_TRACE(description);
    EXPECT_EQ(convert_text(description).messages, "");
  }
}

TEST(NumberWarning, CountsTheLinesBeforeIt) {
  EXPECT_EQ(convert_text("Box\n  a\n  b\n% c\nRight up\n").messages,
            "diagrix warning : line 5: 'up' is not a number from 0 to 1000000; Right only turns\n");
  // The size warning comes before what the node itself reports.
  EXPECT_EQ(convert_text("Choice . . . . 14 4\nChoice . . . . 14\n").messages,
            "Diagrix warning - illegal Choice aspect ratio\n"
            "diagrix warning : line 2: Choice takes a width and a height; '14' alone changes "
            "nothing\n"
            "Diagrix warning - illegal Choice aspect ratio\n");
}

}  // namespace
}  // namespace diagrix

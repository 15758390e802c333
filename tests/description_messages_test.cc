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
       "diagrix error : can't interpret line 2\n  2 | " + bom +
           "Box\n  text lines of a node begin with a blank or a tab\n"},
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

TEST(EmptyLine, IsAnErrorWhenLinesWithTextFollowIt) {
  const std::string long_line(200000, 'x');
  expect_same_drawings({
      {"Box\n\nBox\n", "Box\n",
       "diagrix error : the description ends at the empty line 2; the 1 line after it is not "
       "drawn\n"},
      // Empty and blank lines after it are not counted; a comment and a
      // last line without a newline are.
      {"Box\n  a\n\n\n  \nBox\n\t\r\n% note\nRight 1", "Box\n  a\n",
       "diagrix error : the description ends at the empty line 3; the 3 lines after it are not "
       "drawn\n"},
      {"Box\r\n\r\nBox\r\n" + long_line + "\n" + long_line, "Box\n",
       "diagrix error : the description ends at the empty line 2; the 3 lines after it are not "
       "drawn\n"},
      // Nothing but empty or blank lines after it: nothing is lost.
      {"Box\n\n", "Box\n", ""},
      {"Box\n\n\n \t\n\r\n", "Box\n", ""},
      // The warning comes after the messages about the lines before.
      {"Box 3\n\nBox\n", "Box\n",
       "diagrix warning : line 1: Box takes a width and a height; '3' alone changes nothing\n"
       "diagrix error : the description ends at the empty line 2; the 1 line after it is not "
       "drawn\n"},
  });
}

TEST(EmptyLine, CountsAsAnErrorOnlyWhenTextFollowsIt) {
  EXPECT_EQ(convert_text("Box\n\nBox\n").description_errors, 1u);
  EXPECT_EQ(convert_text("Box\n\n \t\n\n").description_errors, 0u);
  EXPECT_EQ(convert_text("frob\n").description_errors, 1u);
}

TEST(UninterpretableLine, QuotesTheLineWithControlBytesShown) {
  std::string fifteen_blanks;
  for (int i = 0; i < 15; ++i) fifteen_blanks += "\\x20";
  expect_same_drawings({
      {"\tBox\n", "", "diagrix error : can't interpret line 1\n  1 | \\x09Box\n"},
      {"Box\n  a\nq\x01\x1f\x7fz\rw\n", "Box\n  a\n",
       "diagrix error : can't interpret line 3\n  3 | q\\x01\\x1f\\x7fz\\x0dw\n"},
      {std::string("\0frob\n", 6), "", "diagrix error : can't interpret line 1\n  1 | \\x00frob\n"},
      // Bytes of other scripts are shown as they are.
      {"Bö 1\n", "", "diagrix error : can't interpret line 1\n  1 | Bö 1\n"},
      // The last line without its newline.
      {"Tag\nzz", "", "diagrix error : can't interpret line 2\n  2 | zz\n"},
      // A line of blanks is shown blank by blank.
      {"Tag\n   \n", "", "diagrix error : can't interpret line 2\n  2 | \\x20\\x20\\x20\n"},
      {"Tag\n \t\n", "", "diagrix error : can't interpret line 2\n  2 | \\x20\\x09\n"},
      {"Tag\n" + std::string(16, ' ') + "\n", "",
       "diagrix error : can't interpret line 2\n  2 | " + fifteen_blanks + "...\n"},
  });
}

// Right after a node's command, a line that is no command was meant as its
// text; anywhere else it was not.
TEST(UninterpretableLine, SaysHowTextLinesBeginRightAfterANodesCommand) {
  const std::string hint = "  text lines of a node begin with a blank or a tab\n";
  expect_same_drawings({
      {"Box\nStart\n", "Box\n", "diagrix error : can't interpret line 2\n  2 | Start\n" + hint},
      {"Choice . . no yes\nok?\n", "Choice . . no yes\n",
       "diagrix error : can't interpret line 2\n  2 | ok?\n" + hint},
      // With a slip suggestion, both are given.
      {"Oval\nrigth\n", "Oval\n",
       "diagrix error : can't interpret line 2\n  2 | rigth\n  did you mean 'Right'?\n" + hint},
      {"Box\n  a\nStart\n", "Box\n  a\n", "diagrix error : can't interpret line 3\n  3 | Start\n"},
      {"Box\nRight 1\nStart\n", "Box\nRight 1\n",
       "diagrix error : can't interpret line 3\n  3 | Start\n"},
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
      {"Box x 2\n  a\n", "Box\n  a\n", head + "x" + tail + "the Box keeps its size\n"},
      // A number is read up to where strtof stops, so "2cm" is the width 2
      // and "cm" stands where the height belongs.
      {"Box 2cm 1cm\nBox\n", "Box\nBox\n", head + "cm" + tail + "the Box keeps its size\n"},
      {"Boxes\n", "Box\n", head + "es" + tail + "the Box keeps its size\n"},
      {"Oval 3 1e39\n", "Oval\n", head + "1e39" + tail + "the Oval keeps its size\n"},
      {"Tilt inf 2\n", "Tilt\n", head + "inf" + tail + "the Tilt keeps its size\n"},
      {"Tilt INFINITY\n", "Tilt\n", head + "INFINITY" + tail + "the Tilt keeps its size\n"},
      {"Text 1000001 2\n", "Text\n", head + "1000001" + tail + "the Text keeps its size\n"},
      {"Choice a b c d e\n  f\n", "Choice a b c d\n  f\n",
       head + "e" + tail + "the Choice keeps its size\n"},
      {"Choice . . . . 6 y\n", "Choice . . . .\n",
       head + "y" + tail + "the Choice keeps its size\n"},
      {"Scale x 2\nBox\n", "Box\n", head + "x" + tail + "Scale changes nothing\n"},
      {"Scale 2 y\nBox\n", "Scale 2\nBox\n",
       head + "y" + tail + "Scale changes only the width factor\n"},
      {"Skip 2 2 x 2\nBox\nBox\n", "Box\nBox\n", head + "x" + tail + "Skip changes nothing\n"},
      {"Skip q\nBox\nBox\n", "Box\nBox\n", head + "q" + tail + "Skip changes nothing\n"},
      // A long word is cut like a quoted line.
      {"Box " + std::string(100, 'w') + "\n  a\n", "Box\n  a\n",
       head + std::string(60, 'w') + "..." + tail + "the Box keeps its size\n"},
  });
}

// Words where a node's size belongs, and no text line after the command:
// they were meant as the text.
TEST(NumberWarning, SuggestsTheTextWhenWordsStandForTheSizeOfANodeWithoutText) {
  const std::string tail = "' is not a number from 0 to 1000000; ";
  const auto hint = [](const std::string& words) {
    return "  did you mean the text '" + words + "' on its own indented line?\n";
  };
  expect_same_drawings({
      {"Box Start the engine\n", "Box\n",
       "diagrix warning : line 1: 'Start" + tail + "the Box keeps its size\n" +
           hint("Start the engine")},
      {"Box\nOval   Stop \t\r\n", "Box\nOval\n",
       "diagrix warning : line 2: 'Stop" + tail + "the Oval keeps its size\n" + hint("Stop")},
      {"Choice . . no yes Done?\n", "Choice . . no yes\n",
       "diagrix warning : line 1: 'Done?" + tail + "the Choice keeps its size\n" + hint("Done?")},
      {"Text \xc3\xa9t\xc3\xa9 2\n", "Text\n",
       "diagrix warning : line 1: '\xc3\xa9t\xc3\xa9" + tail + "the Text keeps its size\n" +
           hint("\xc3\xa9t\xc3\xa9 2")},
      {"Box " + std::string(100, 'w') + "\n", "Box\n",
       "diagrix warning : line 1: '" + std::string(60, 'w') + "..." + tail +
           "the Box keeps its size\n" + hint(std::string(60, 'w') + "...")},
      // With the text on its own line, or a word that is no text, nothing more.
      {"Box Start\n  Start\n", "Box\n  Start\n",
       "diagrix warning : line 1: 'Start" + tail + "the Box keeps its size\n"},
      {"Box -2 3\n", "Box\n", "diagrix warning : line 1: '-2" + tail + "the Box keeps its size\n"},
      {"Box nan\n", "Box\n", "diagrix warning : line 1: 'nan" + tail + "the Box keeps its size\n"},
      {"Boxes\n", "Box\n", "diagrix warning : line 1: 'es" + tail + "the Box keeps its size\n"},
      {"Box 2 x\n", "Box\n", "diagrix warning : line 1: 'x" + tail + "the Box keeps its size\n"},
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
      "Right\n",          "Right 2\n",
      "Right 2 *\n",      "Right 2 x\n",
      "Right 2 3\n",      "Box\n",
      "Box 6 3\n",        "Box 6 3 9\n",
      "Box6 3\n",         "Choice\n",
      "Choice a b\n",     "Choice 6 3\n",
      "Choice a b c d\n", "Choice a b c d 6 3 x\n",
      "Scale\n",          "Scale 2\n",
      "Scale 2 3\n",      "Skip\n",
      "Skip 1 2 3 4\n",   "Skip 1 2 3 4 x\n",
      "SetTrack line\n",  "Tagged\n",
      "Tag\nToTag 3\n",   "TxtPos 1 2\n",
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
            "  1 | Choice . . . . 14 4\n"
            "diagrix warning : line 2: Choice takes a width and a height; '14' alone changes "
            "nothing\n"
            "Diagrix warning - illegal Choice aspect ratio\n"
            "  2 | Choice . . . . 14\n");
}

// The two messages that name no line show it on the line after them.
TEST(MessageWithoutLineNumber, IsFollowedByTheLineItIsAbout) {
  const std::string long_line = "Choice . . . . 14 4 " + std::string(300, 'x');
  expect_same_drawings({
      {"Box\n  a\nToTag extra\n", "Box\n  a\n",
       "diagrix error - Tag stack empty \n  3 | ToTag extra\n"},
      {"ToTag\t\x1b\n", "", "diagrix error - Tag stack empty \n  1 | ToTag\\x09\\x1b\n"},
      // The Choice's line is shown although its text lines were read (--fit
      // reads them before the node is drawn).
      {"Choice . . . . 7 4\n  a\n  b\n", "Choice . . . . 7 4\n  a\n  b\n",
       "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 7 4\n"},
      {long_line + "\n", long_line + "\n",
       "Diagrix warning - illegal Choice aspect ratio\n  1 | " + long_line.substr(0, 60) + "...\n"},
  });
  ConversionOptions fit;
  fit.fit = true;
  EXPECT_EQ(convert_text("Choice . . . . 7 4\n  a\n", fit).messages,
            "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 7 4\n");
}

// SetTrack knows three words; any other changes nothing and is named, with
// the word it may be a slip of.
TEST(SetTrackWarning, NamesTheThreeWordsAndSuggestsASlip) {
  const std::string head = "diagrix warning : line 1: SetTrack takes arrow, line or none; '";
  expect_same_drawings({
      {"SetTrack Line\nBox\nBox\n", "Box\nBox\n",
       head + "Line' changes nothing\n  did you mean 'line'?\n"},
      {"SetTrack lines\nBox\nBox\n", "Box\nBox\n",
       head + "lines' changes nothing\n  did you mean 'line'?\n"},
      {"SetTrack arow\nBox\nBox\n", "Box\nBox\n",
       head + "arow' changes nothing\n  did you mean 'arrow'?\n"},
      {"SetTrack nome\nBox\nBox\n", "Box\nBox\n",
       head + "nome' changes nothing\n  did you mean 'none'?\n"},
      {"SetTrack dotted\nBox\nBox\n", "Box\nBox\n", head + "dotted' changes nothing\n"},
      // The style before the unknown word stays.
      {"SetTrack none\nSetTrack dashed\nBox\nBox\n", "SetTrack none\nBox\nBox\n",
       "diagrix warning : line 2: SetTrack takes arrow, line or none; 'dashed' changes nothing\n"},
      {"SetTrack\nBox\nBox\n", "Box\nBox\n", ""},
  });
}

// Node text is UTF-8 or LaTeX stops on it: each line that is not is named
// once, at the column of its first stray byte.
TEST(NotUtf8, NamesEachLineAtItsFirstStrayByte) {
  const std::string tail =
      " is not UTF-8: LaTeX stops on it and the SVG shows U+FFFD; save the description as UTF-8\n";
  struct Case {
    std::string description;
    std::string messages;
  } cases[] = {
      {"Box\n  caf\xe9\n", "diagrix warning : line 2, column 6: byte 0xE9" + tail},
      {"Box\n\t\xc3\xa9\xff \xfe\n  ok\n  \xc3\n",
       "diagrix warning : line 2, column 3: byte 0xFF" + tail +
           "diagrix warning : line 4, column 3: byte 0xC3" + tail},
      // Past a long run of ASCII, and after valid characters.
      {"Box 9 2\n  " + std::string(21, 'a') + "\xc3\xa9" + std::string(9, 'b') + "\x80\n",
       "diagrix warning : line 2, column 34: byte 0x80" + tail},
      // Overlong forms and surrogates are no UTF-8 either.
      {"Text\n  \xc0\xaf\n", "diagrix warning : line 2, column 3: byte 0xC0" + tail},
      {"Text\n  a\xed\xa0\x80\n", "diagrix warning : line 2, column 4: byte 0xED" + tail},
      // Valid text of every length, U+FFFD itself included, says nothing.
      {"Box\n  \xc3\xa9\xe2\x82\xac\xef\xbf\xbd\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(convert_text(c.description).messages, c.messages);
    ConversionOptions svg;
    svg.format = OutputFormat::Svg;
    EXPECT_EQ(convert_text(c.description, svg).messages, c.messages);
  }
}

// Every warning is counted where it is written, so --strict sees them all.
TEST(WarningCount, CountsEveryKindOfWarning) {
  struct Case {
    std::string description;
    std::uint64_t warnings;
  } cases[] = {
      {"Box\n  a\n", 0},        {"Box x\n  a\n", 1},
      {"Box 6\n", 1},           {"Choice . . . . 7 4\n", 1},
      {"SetTrack dotted\n", 1}, {"Box\n  50%\n  caf\xe9\n", 2},
      {"Box\n\nBox\n", 0},      {"frob\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    OutputBuffer chart, messages;
    ConversionResult r =
        convert(c.description, ConversionOptions{}, ChartOut{chart}, MessagesOut{messages});
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// UTF-16 text holds no command: refused whole, with nothing drawn.
TEST(Utf16Input, IsRefusedWithNothingDrawn) {
  for (const std::string& text : {std::string("\xff\xfe"
                                              "B\0o\0x\0\n\0",
                                              10),
                                  std::string("\xfe\xff\0B\0o\0x", 8), std::string("B\0o\0x\0", 6),
                                  std::string("\0B\0o\0x", 6)}) {
    SCOPED_TRACE(text);
    ConversionText got = convert_text(text);
    EXPECT_EQ(got.picture, "");
    EXPECT_EQ(got.messages, "diagrix error : the description is UTF-16 text; save it as UTF-8\n");
  }
  // A zero byte elsewhere is an uninterpretable line, as before.
  EXPECT_EQ(convert_text(std::string("Box\n\0B\n", 7)).messages,
            "diagrix error : can't interpret line 2\n  2 | \\x00B\n"
            "  text lines of a node begin with a blank or a tab\n");
}

}  // namespace
}  // namespace diagrix

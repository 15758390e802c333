// The command frame and the setting commands.
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "layout/commands.h"

namespace diagrix {
namespace {

// The first box spans y 0 to -3, the gap of 1 leads to -4, and the second box, 3 high again
// without numbers of its own, ends at -7.
TEST(CommandFrame, SizeArgumentsStickForTheRestOfTheRun) {
  Converted run("Box 6 3\n  a\nBox\n  b\n");
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Box")].width, 6.0f);
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Box")].height, 3.0f);
  EXPECT_TRUE(run.has_line("\\put(0.0000,-3.0000){\\framebox(6.0000,3.0000)[c]{\\shortstack[c]{"));
  EXPECT_TRUE(run.has_line("\\put(0.0000,-7.0000){\\framebox(6.0000,3.0000)[c]{\\shortstack[c]{"));
  // Other node kinds keep their own sizes.
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Oval")].width, 4.0f);
}

// The 6 after Box and the 7 after Choice's four words are each a lone number, so width and height
// both stay at 4 by 2.
TEST(CommandFrame, OneNumberChangesNoSize) {
  Converted run("Box 6\nChoice a b c d 7\n");
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Box")].width, 4.0f);
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Box")].height, 2.0f);
  EXPECT_EQ(run.c.layout.node_sizes[command_index("Choice")].width, 4.0f);
}

TEST(CommandFrame, ChoiceSizeComesAfterFourWords) {
  Converted with_dots("Choice . . . . 6 3\n");
  EXPECT_EQ(with_dots.c.layout.node_sizes[command_index("Choice")].width, 6.0f);
  EXPECT_EQ(with_dots.c.layout.node_sizes[command_index("Choice")].height, 3.0f);
  // With no four words before them, 6 and 3 count as words themselves, so they are drawn as
  // labels.
  Converted numbers_only("Choice 6 3\n");
  EXPECT_EQ(numbers_only.c.layout.node_sizes[command_index("Choice")].width, 4.0f);
  EXPECT_TRUE(numbers_only.has_line("\\put(2.6000,0.0000){\\makebox(0,0)[lt]{6}}"));
  EXPECT_TRUE(numbers_only.has_line("\\put(0.0000,-1.4000){\\makebox(0,0)[rt]{3}}"));
}

TEST(CommandFrame, ScaleActsOnTheNextCommandOnly) {
  // Tag uses up the pending factors, so the box after it is still 4 by 2.
  Converted consumed_by_tag("Scale 2 2\nTag\nBox\n");
  EXPECT_TRUE(consumed_by_tag.has_line(
      "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{"));
  // Factors 2 and 3 turn the 4 by 2 box into 8 by 6. The next box is centred under it, (8 - 4) / 2
  // = 2 from the left, and ends at -6 - 1 - 2 = -9.
  Converted scaled("Scale 2 3\nBox\nBox\n");
  EXPECT_TRUE(
      scaled.has_line("\\put(0.0000,-6.0000){\\framebox(8.0000,6.0000)[c]{\\shortstack[c]{"));
  // The next box is back to the row's size, which Scale never changed.
  EXPECT_TRUE(
      scaled.has_line("\\put(2.0000,-9.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{"));
  EXPECT_EQ(scaled.c.layout.node_sizes[command_index("Box")].width, 4.0f);
  EXPECT_EQ(scaled.c.layout.scale_x, 1.0f);
}

// No command follows, so the factors are still pending and can be read here.
TEST(CommandFrame, ScaleWithOneNumberKeepsTheOtherFactor) {
  Converted run("Scale 2\n");
  EXPECT_EQ(run.c.layout.scale_x, 2.0f);
  EXPECT_EQ(run.c.layout.scale_y, 1.0f);
}

// The segment runs from x 0 to 2 and the arrow adds the gap of 1, so the box starts at 3. It is
// entered at the middle of its left side, which puts its lower edge at -1.
TEST(CommandFrame, FirstSegmentStartsTheChainWithoutANode) {
  Converted run("Right 2\nBox\n");
  EXPECT_TRUE(run.has_line("\\put(0.0000,0.0000){\\line(1,0){2.0000}}"));
  EXPECT_TRUE(run.has_line("\\put(2.0000,0.0000){\\vector(1,0){1.0000}}"));
  EXPECT_TRUE(run.has_line("\\put(3.0000,-1.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{"));
}

// The second box takes over the zero size and lands on the same point. Comparing the whole body
// shows that neither an arrow nor the gap of 1 comes between them.
TEST(CommandFrame, ZeroSizedNodeGetsNoConnector) {
  Converted run("Box 0 0\nBox\n");
  EXPECT_EQ(run.body(),
            "\\put(0.0000,0.0000){\\framebox(0.0000,0.0000)[c]{\\shortstack[c]{\n}}}\n"
            "\\put(0.0000,0.0000){\\framebox(0.0000,0.0000)[c]{\\shortstack[c]{\n}}}\n");
}

// An unknown or missing word keeps the style in force: "dotted" leaves the line set just before,
// and "lines" leaves the initial arrow, so a word that merely begins like a valid one does not
// count.
TEST(SetTrack, TakesOnlyItsThreeWords) {
  struct Case {
    std::string description;
    LineStyle style;
  } cases[] = {
      {"SetTrack line\n", LineStyle::Line},
      {"SetTrack none\n", LineStyle::None},
      {"SetTrack none\nSetTrack arrow\n", LineStyle::Arrow},
      {"SetTrack line\nSetTrack dotted\n", LineStyle::Line},
      {"SetTrack line\nSetTrack\n", LineStyle::Line},
      {"SetTrack lines\n", LineStyle::Arrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(Converted(c.description).c.layout.line_style, c.style);
  }
}

// The numbers fill the horizontal gap, the vertical gap and then the two segment factors. With
// only three, even the leading 3 is dropped and the gap stays 1.
TEST(Skip, ChangesAllFourOrNothing) {
  Converted three("Skip 3 0.5 2\n");
  EXPECT_EQ(three.c.layout.gap_horizontal, 1.0f);
  EXPECT_EQ(three.c.layout.gap_vertical, 1.0f);
  EXPECT_EQ(three.c.layout.segment_factor_x, 1.0f);
  Converted four("Skip 3 0.5 2 1\n");
  EXPECT_EQ(four.c.layout.gap_horizontal, 3.0f);
  EXPECT_EQ(four.c.layout.gap_vertical, 0.5f);
  EXPECT_EQ(four.c.layout.segment_factor_x, 2.0f);
  EXPECT_EQ(four.c.layout.segment_factor_y, 1.0f);
}

TEST(TxtPos, FillsFieldsInOrderAndEmptiesTheRest) {
  Converted none("TxtPos\n");
  EXPECT_EQ(none.c.layout.stack_align, "");
  EXPECT_EQ(none.c.layout.box_pos, "");
  // The second TxtPos gives two words, so the braces stored by the first one must be cleared
  // rather than linger.
  Converted two("TxtPos [l] [t] { }\nTxtPos [r] [b]\n");
  EXPECT_EQ(two.c.layout.stack_align, "[r]");
  EXPECT_EQ(two.c.layout.box_pos, "[b]");
  EXPECT_EQ(two.c.layout.text_prefix, "");
  EXPECT_EQ(two.c.layout.text_suffix, "");
  // A 300-character word has to come back whole, which rules out silent truncation at a shorter
  // length.
  std::string long_word(300, 'p');
  Converted long_prefix("TxtPos [l] [t] " + long_word + "\n");
  EXPECT_EQ(long_prefix.c.layout.text_prefix, long_word);
}

// Right 2 and the 6 by 3 box change both position and size after the tag, so the values checked
// can only come from the tagged box. The count of 0 shows that returning also removes the tag.
TEST(ToTag, RestoresTheTaggedElementInPlace) {
  Converted run("Box\nTag\nRight 2\nBox 6 3\nToTag\n");
  EXPECT_EQ(run.c.layout.position.x, 0.0f);
  EXPECT_EQ(run.c.layout.position.y, 0.0f);
  EXPECT_EQ(run.c.layout.cur_width, 4.0f);
  EXPECT_EQ(run.c.layout.cur_height, 2.0f);
  EXPECT_EQ(tag_count(run.c.layout.tags), 0u);
  EXPECT_EQ(run.messages_text(), "");
}

// The first ToTag uses up the only tag. Right 2 then goes from the box's right middle (4, -1) to
// (6, -1) and leaves a width of 0, which the two failing ToTags must not disturb.
TEST(ToTag, ReportsAnEmptyStackAndChangesNothing) {
  Converted run("Box\nTag\nToTag\nRight 2\nToTag\nToTag\n");
  EXPECT_EQ(run.messages_text(),
            "diagrix error - Tag stack empty \n  5 | ToTag\n"
            "diagrix error - Tag stack empty \n  6 | ToTag\n");
  EXPECT_EQ(run.c.layout.position.x, 6.0f);
  EXPECT_EQ(run.c.layout.position.y, -1.0f);
  EXPECT_EQ(run.c.layout.cur_width, 0.0f);
}

// The first run stays alive with two tags and changed settings while the second one runs, so
// shared state would show up as a found tag or a 6 by 3 box.
TEST(Conversion, TwoConversionsShareNothing) {
  Converted first("Box 6 3\nTag\nTag\nSetTrack none\nTxtPos\n");
  Converted second("ToTag\nBox\n");
  EXPECT_EQ(second.messages_text(), "diagrix error - Tag stack empty \n  1 | ToTag\n");
  EXPECT_EQ(second.body(),
            "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\n}}}\n");
  EXPECT_EQ(tag_count(first.c.layout.tags), 2u);
}

TEST(Conversion, DescriptionEndsAtFirstUninterpretableLine) {
  Converted run("Box\n  a\nRight 1\n  stray\nBox\n");
  EXPECT_EQ(run.messages_text(),
            "diagrix error : can't interpret line 4\n"
            "  4 |   stray\n");
  EXPECT_EQ(run.body(),
            "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\na\n}}}\n"
            "\\put(4.0000,-1.0000){\\line(1,0){1.0000}}\n");
}

TEST(Conversion, EmptyLineEndsTheDescription) {
  Converted run("Box\n\nBox\n");
  EXPECT_EQ(run.messages_text(),
            "diagrix error : the description ends at the empty line 2; the 1 line after it is "
            "not drawn\n");
  EXPECT_EQ(run.body(),
            "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\n}}}\n");
}

// The three inputs end without a newline in a command, an unknown word and a node's text line. The
// hint about blanks appears for the unindented word right after a box, but not for the indented
// line after a segment in the test above.
TEST(Conversion, LastLineWithoutNewlineIsExecutedOrReported) {
  EXPECT_TRUE(Converted("Box\nRight 2").has_line("\\put(4.0000,-1.0000){\\line(1,0){2.0000}}"));
  EXPECT_EQ(Converted("Box\nnonsense").messages_text(),
            "diagrix error : can't interpret line 2\n"
            "  2 | nonsense\n"
            "  text lines of a node begin with a blank or a tab\n");
  EXPECT_EQ(Converted("Box\n  last").body(),
            "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\nlast\n}}}\n");
}

// Carriage returns follow a trailing blank, a last argument and an otherwise empty line, the
// places where a leftover one could alter the text, the argument or the end of the description.
TEST(Conversion, CrlfReadsLikePlainNewlines) {
  std::string plain = "Box 6 3\n  a \n  b\nRight 2 *\n\nBox\n";
  std::string crlf = "Box 6 3\r\n  a \r\n  b\r\nRight 2 *\r\n\r\nBox\r\n";
  EXPECT_EQ(convert_text(crlf).picture, convert_text(plain).picture);
}

TEST(Conversion, ErrorLineNumberCountsNodeTextAndLongLines) {
  std::string long_text = "  " + std::string(1000, 't') + "\n";
  Converted run("Box\n" + long_text + long_text + "Down 1\n?\n");
  EXPECT_EQ(run.messages_text(),
            "diagrix error : can't interpret line 5\n"
            "  5 | ?\n");
  // The first text must also arrive uncut, with the line break that separates it from the second.
  EXPECT_TRUE(run.has_line(std::string(1000, 't') + "\\\\"));
}

}  // namespace
}  // namespace diagrix

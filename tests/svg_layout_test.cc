// Where the SVG writer sets node text lines and labels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "writers/svg/markup.h"
#include "writers/svg/text_layout.h"

namespace diagrix {
namespace {

TEST(TextExtent, EstimatesFromComputerModernMetrics) {
  struct Case {
    const char* source;
    double width, height, depth;  // points at 10pt
  } cases[] = {
      {"ab", 10.56, 6.94, 0},
      {"xy", 10.56, 4.31, 1.94},              // x-height letters, one descender
      {"A B", 17.91, 6.83, 0},                // a space between
      {"\\textbf{ab}", 11.616, 6.94, 0},      // bold is a tenth wider
      {"\xC3\xA9\xE2\x86\x92", 10, 6.94, 0},  // two characters beyond ASCII
      {"(x)", 13.06, 7.5, 2.5},
      {"", 0, 0, 0},
      {"   ", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ShownText shown;
    show_markup(c.source, shown);
    LineExtent e = estimate_extent(shown);
    EXPECT_NEAR(e.width, c.width, 1e-9);
    EXPECT_DOUBLE_EQ(e.height, c.height);
    EXPECT_DOUBLE_EQ(e.depth, c.depth);
  }
}

// Lines whose markup, bytes and styles reach every part of the estimate
// that is added up while the line is read.
const char* const kEstimatedLines[] = {
    "plain words, one space apart",
    "  blanks\tand  tabs\t ",
    "\\textbf{Bold} then plain, \\textbf{bold at the end}",
    "\\textit{it} \\emph{em} $x^2_i$ math",
    "a -- b --- c - d ~ tie \\, thin \\quad quad",
    "\\alpha \\le \\beta \\times \\sum",
    "\\small{Read the record} \\foo{bar} \\LaTeX",
    "100\\% \\& \\$ \\{ \\} <&>\"'",
    "caf\xC3\xA9 \xE2\x86\x92 \xFF\x01\x7F",
    "{braces} } { unmatched",
    "",
    "   ",
};

TEST(TextExtent, AddedUpWhileReadingIsTheEstimateOfWhatWasRead) {
  for (const char* source : kEstimatedLines) {
    SCOPED_TRACE(source);
    ShownText shown;
    const LineExtent read = show_markup(source, shown);
    const LineExtent after = estimate_extent(shown);
    EXPECT_EQ(read.width, after.width);
    EXPECT_EQ(read.height, after.height);
    EXPECT_EQ(read.depth, after.depth);
  }
}

TEST(TextExtent, ALineReadAfterOthersIsReadAsOnItsOwn) {
  for (const char* source : kEstimatedLines) {
    SCOPED_TRACE(source);
    ShownText alone;
    const LineExtent alone_extent = show_markup(source, alone);
    // Lines before it, the last one in bold with a group left open.
    ShownText lines;
    show_markup("first line", lines);
    append_markup_line("\\textbf{second {line", lines);
    const std::size_t text_start = lines.text.size();
    const std::size_t first_run = lines.runs.size();
    const LineExtent appended = append_markup_line(source, lines);
    EXPECT_EQ(appended.width, alone_extent.width);
    EXPECT_EQ(appended.height, alone_extent.height);
    EXPECT_EQ(appended.depth, alone_extent.depth);
    EXPECT_EQ(lines.text.substr(text_start), alone.text);
    ASSERT_EQ(lines.runs.size() - first_run, alone.runs.size());
    for (std::size_t i = 0; i < alone.runs.size(); ++i) {
      const TextRun& a = lines.runs[first_run + i];
      EXPECT_EQ(a.begin - text_start, alone.runs[i].begin);
      EXPECT_EQ(a.end - text_start, alone.runs[i].end);
      EXPECT_EQ(a.style, alone.runs[i].style);
      EXPECT_EQ(a.plain_ascii, alone.runs[i].plain_ascii);
    }
  }
}

// Long lines of words with blanks of one to three bytes between them, and
// now and then a token with a rule of its own, so that every kind of byte
// falls at every place in the stretches of plain text read in one piece:
// what is shown is the words one space apart, the estimate is that of what
// is shown, and a run is marked plain only when it is.
TEST(TextExtent, LongLinesShowTheirWordsOneSpaceApart) {
  struct Token {
    const char* source;
    const char* shown;  // empty: shows nothing, a blank on each side
  };
  const Token kTokens[] = {
      {"word", "word"},
      {"x", "x"},
      {"interchangeable", "interchangeable"},
      {"ab", "ab"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a<b", "a<b"},
      {"\\%", "%"},
      {"{", ""},
      {"}", ""},
      {"5-6", "5-6"},
      {"n~m", "n\xC2\xA0m"},
      {"\\,", ""},
  };
  const char* const kBlanks[] = {" ", "  ", "   ", "\t", " \t "};
  std::mt19937 random(16);
  for (int line = 0; line < 2000; ++line) {
    std::string source;
    std::string expected;
    const int tokens = 1 + static_cast<int>(random() % 24);
    for (int t = 0; t < tokens; ++t) {
      if (t > 0 || random() % 4 == 0) source += kBlanks[random() % std::size(kBlanks)];
      // Plain words most of the time, so that long stretches come about.
      const Token& token =
          random() % 3 != 0 ? kTokens[random() % 4] : kTokens[random() % std::size(kTokens)];
      source += token.source;
      if (*token.shown != '\0') {
        if (!expected.empty()) expected += ' ';
        expected += token.shown;
      }
    }
    if (random() % 4 == 0) source += kBlanks[random() % std::size(kBlanks)];
    SCOPED_TRACE(source);
    ShownText shown;
    const LineExtent read = show_markup(source, shown);
    EXPECT_EQ(shown.text, expected);
    const LineExtent after = estimate_extent(shown);
    EXPECT_EQ(read.width, after.width);
    EXPECT_EQ(read.height, after.height);
    EXPECT_EQ(read.depth, after.depth);
    for (const TextRun& run : shown.runs) {
      const std::string_view piece(shown.text.data() + run.begin, run.end - run.begin);
      if (run.plain_ascii) {
        EXPECT_EQ(piece.find_first_of("<\xC3\xC2"), std::string_view::npos);
      }
    }
  }
}

TEST(TextPlacement, ReadsBoxPositionLettersInAnyCombination) {
  struct Case {
    const char* word;
    Horizontal h;
    Vertical v;
  } cases[] = {
      {"[c]", Horizontal::Centre, Vertical::Middle}, {"", Horizontal::Centre, Vertical::Middle},
      {"[t]", Horizontal::Centre, Vertical::Top},    {"[b]", Horizontal::Centre, Vertical::Bottom},
      {"[l]", Horizontal::Left, Vertical::Middle},   {"[r]", Horizontal::Right, Vertical::Middle},
      {"[tr]", Horizontal::Right, Vertical::Top},    {"[rt]", Horizontal::Right, Vertical::Top},
      {"[bl]", Horizontal::Left, Vertical::Bottom},  {"[tb]", Horizontal::Centre, Vertical::Top},
      {"[lr]", Horizontal::Left, Vertical::Middle},  {"[x]", Horizontal::Centre, Vertical::Middle},
      {"tr", Horizontal::Centre, Vertical::Middle},  {"{", Horizontal::Centre, Vertical::Middle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    BoxPlacement p = box_placement_of(c.word);
    EXPECT_EQ(p.horizontal, c.h);
    EXPECT_EQ(p.vertical, c.v);
  }
}

TEST(TextPlacement, StackAlignsOnlyOnExactWords) {
  EXPECT_EQ(stack_alignment_of("[l]"), Horizontal::Left);
  EXPECT_EQ(stack_alignment_of("[r]"), Horizontal::Right);
  for (const char* other : {"[c]", "", "[lr]", "l", "[t]"}) {
    EXPECT_EQ(stack_alignment_of(other), Horizontal::Centre) << other;
  }
}

// Two lines, 5pt tall with 2pt of depth, in a 4 x 2 box at the origin; one
// unit is 10pt, so the stack is 1.7 units from top to bottom.
struct TwoLines {
  Rect box{0, 0, 4, 2};
  std::vector<LineExtent> lines{{20, 5, 2}, {10, 5, 2}};
  TextBlock block;
  void place(const char* pos, Horizontal align) {
    place_lines(box, box_placement_of(pos), align, lines, 10, block);
  }
};

TEST(PlaceLines, StacksLinesThreePointsApartInTheMiddle) {
  TwoLines t;
  t.place("[c]", Horizontal::Centre);
  EXPECT_DOUBLE_EQ(t.block.x, 2);
  ASSERT_EQ(t.block.baselines.size(), 2u);
  EXPECT_DOUBLE_EQ(t.block.baselines[0], -1 + 0.85 - 0.5);
  EXPECT_DOUBLE_EQ(t.block.baselines[1], -1 + 0.85 - 0.5 - 1.0);
}

TEST(PlaceLines, TopAndBottomTouchTheFrame) {
  TwoLines t;
  t.place("[t]", Horizontal::Centre);
  EXPECT_DOUBLE_EQ(t.block.baselines[0], -0.5);
  t.place("[b]", Horizontal::Centre);
  EXPECT_DOUBLE_EQ(t.block.baselines[1], -2 + 0.2);
}

TEST(PlaceLines, AgreeingAlignmentsUseTheEdgeItself) {
  TwoLines t;
  t.place("[l]", Horizontal::Left);
  EXPECT_EQ(t.block.x, 0);
  t.place("[r]", Horizontal::Right);
  EXPECT_EQ(t.block.x, 4);
  t.place("[tr]", Horizontal::Right);
  EXPECT_EQ(t.block.x, 4);
}

TEST(PlaceLines, MixedAlignmentsUseTheWidestLine) {
  TwoLines t;  // the widest line is 2 units
  t.place("[l]", Horizontal::Centre);
  EXPECT_DOUBLE_EQ(t.block.x, 1);
  t.place("[c]", Horizontal::Left);
  EXPECT_DOUBLE_EQ(t.block.x, 1);
  t.place("[r]", Horizontal::Left);
  EXPECT_DOUBLE_EQ(t.block.x, 2);
  EXPECT_EQ(anchor_of(Horizontal::Left), TextAnchor::Start);
  EXPECT_EQ(anchor_of(Horizontal::Right), TextAnchor::End);
}

TEST(PlaceLines, NoLinesNoBaselines) {
  TextBlock block{7, {1, 2}};
  place_lines({0, 0, 4, 2}, {}, Horizontal::Centre, {}, 10, block);
  EXPECT_TRUE(block.baselines.empty());
}

TEST(LabelPlace, TopCornersHangTheTextBelowBottomCornerStandsOnIt) {
  LineExtent word{12, 6, 2};
  EXPECT_DOUBLE_EQ(label_baseline({1, 3}, LabelAnchor::LeftTop, word, 10), 2.4);
  EXPECT_DOUBLE_EQ(label_baseline({1, 3}, LabelAnchor::RightTop, word, 10), 2.4);
  EXPECT_DOUBLE_EQ(label_baseline({1, 3}, LabelAnchor::LeftBottom, word, 10), 3.2);
  EXPECT_EQ(label_text_anchor(LabelAnchor::RightTop), TextAnchor::End);
  EXPECT_EQ(label_text_anchor(LabelAnchor::LeftTop), TextAnchor::Start);
  EXPECT_EQ(label_text_anchor(LabelAnchor::LeftBottom), TextAnchor::Start);
}

}  // namespace
}  // namespace diagrix

// Where the SVG writer sets node text lines and labels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "writers/svg/text_layout.h"

namespace diagrix {
namespace {

// The order of the letters does not matter. Of two that conflict, `t` wins over `b` and `l` over
// `r`; an unknown letter changes nothing, and a word without brackets is centred.
TEST(TextPlacement, ReadsBoxPositionLettersInAnyCombination) {
  struct Case {
    const char* word;
    HorizontalAlign h;
    Vertical v;
  } cases[] = {
      {"[c]", HorizontalAlign::Centre, Vertical::Middle},
      {"", HorizontalAlign::Centre, Vertical::Middle},
      {"[t]", HorizontalAlign::Centre, Vertical::Top},
      {"[b]", HorizontalAlign::Centre, Vertical::Bottom},
      {"[l]", HorizontalAlign::Left, Vertical::Middle},
      {"[r]", HorizontalAlign::Right, Vertical::Middle},
      {"[tr]", HorizontalAlign::Right, Vertical::Top},
      {"[rt]", HorizontalAlign::Right, Vertical::Top},
      {"[bl]", HorizontalAlign::Left, Vertical::Bottom},
      {"[tb]", HorizontalAlign::Centre, Vertical::Top},
      {"[lr]", HorizontalAlign::Left, Vertical::Middle},
      {"[x]", HorizontalAlign::Centre, Vertical::Middle},
      {"tr", HorizontalAlign::Centre, Vertical::Middle},
      {"{", HorizontalAlign::Centre, Vertical::Middle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    BoxPlacement p = box_placement_of(c.word);
    EXPECT_EQ(p.horizontal, c.h);
    EXPECT_EQ(p.vertical, c.v);
  }
}

// Here the whole word must match, unlike the box placement above: "[lr]" places the box to the
// left but leaves the stack centred.
TEST(TextPlacement, StackAlignsOnlyOnExactWords) {
  EXPECT_EQ(stack_alignment_of("[l]"), HorizontalAlign::Left);
  EXPECT_EQ(stack_alignment_of("[r]"), HorizontalAlign::Right);
  for (const char* other : {"[c]", "", "[lr]", "l", "[t]"}) {
    EXPECT_EQ(stack_alignment_of(other), HorizontalAlign::Centre) << other;
  }
}

// Two lines, 5pt tall with 2pt of depth, in a 4 x 2 box at the origin; one
// unit is 10pt, so the stack is 1.7 units from top to bottom.
struct TwoLines {
  // The y axis points up and the box hangs from its top edge, so it covers y from 0 down to -2.
  Rect box{0, 0, 4, 2};
  // Width, height and depth of each line in points.
  std::vector<LineExtent> lines{{20, 5, 2}, {10, 5, 2}};
  TextBlock block;
  void place(const char* pos, HorizontalAlign align) {
    place_lines(box, box_placement_of(pos), align, lines, 10, block);
  }
};

// The middle is at -1 and half the stack is 0.85, so the top lies at -0.15 and the first baseline
// 0.5 lower, at -0.65. The next is 1.0 further down: 2pt depth, 3pt gap and 5pt height.
TEST(PlaceLines, StacksLinesThreePointsApartInTheMiddle) {
  TwoLines t;
  t.place("[c]", HorizontalAlign::Centre);
  EXPECT_DOUBLE_EQ(t.block.x, 2);
  ASSERT_EQ(t.block.baselines.size(), 2u);
  EXPECT_DOUBLE_EQ(t.block.baselines[0], -1 + 0.85 - 0.5);
  EXPECT_DOUBLE_EQ(t.block.baselines[1], -1 + 0.85 - 0.5 - 1.0);
}

// At the top the first baseline is one line height below the edge; at the bottom the last is its
// depth above -2, at -1.8.
TEST(PlaceLines, TopAndBottomTouchTheFrame) {
  TwoLines t;
  t.place("[t]", HorizontalAlign::Centre);
  EXPECT_DOUBLE_EQ(t.block.baselines[0], -0.5);
  t.place("[b]", HorizontalAlign::Centre);
  EXPECT_DOUBLE_EQ(t.block.baselines[1], -2 + 0.2);
}

// When box and stack agree, the line widths play no part, so x is compared exactly.
TEST(PlaceLines, AgreeingAlignmentsUseTheEdgeItself) {
  TwoLines t;
  t.place("[l]", HorizontalAlign::Left);
  EXPECT_EQ(t.block.x, 0);
  t.place("[r]", HorizontalAlign::Right);
  EXPECT_EQ(t.block.x, 4);
  t.place("[tr]", HorizontalAlign::Right);
  EXPECT_EQ(t.block.x, 4);
}

// The widest line sets a block of 2 units, and x is the point in it that the stack aligns on.
// Placed left, its centre is at 1; centred on 2, its left edge is at 1; placed right, its left
// edge is at 4 - 2 = 2.
TEST(PlaceLines, MixedAlignmentsUseTheWidestLine) {
  TwoLines t;  // the widest line is 2 units
  t.place("[l]", HorizontalAlign::Centre);
  EXPECT_DOUBLE_EQ(t.block.x, 1);
  t.place("[c]", HorizontalAlign::Left);
  EXPECT_DOUBLE_EQ(t.block.x, 1);
  t.place("[r]", HorizontalAlign::Left);
  EXPECT_DOUBLE_EQ(t.block.x, 2);
  EXPECT_EQ(anchor_of(HorizontalAlign::Left), TextAnchor::Start);
  EXPECT_EQ(anchor_of(HorizontalAlign::Right), TextAnchor::End);
}

TEST(PlaceLines, NoLinesNoBaselines) {
  // Starts with old baselines to show that they are cleared, not kept.
  TextBlock block{7, {1, 2}};
  place_lines({0, 0, 4, 2}, {}, HorizontalAlign::Centre, {}, 10, block);
  EXPECT_TRUE(block.baselines.empty());
}

// At a top corner the baseline is the word's height below the point, 3 - 0.6 = 2.4; at the bottom
// corner it is the depth above, 3 + 0.2 = 3.2. At the right corner the text ends at the point.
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

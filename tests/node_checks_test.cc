// Text that does not fit its node, nodes drawn over nodes, and --fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checks/overlap_index.h"
#include "driver/conversion.h"

namespace diagrix {
namespace {

// A unit of 10pt: "x" is 5.2778pt wide and 4.30554pt high at 10pt, so with
// 3pt of padding on every side its block is 1.12778 x 1.030554 units.
ConversionOptions ten_point_unit() {
  ConversionOptions o;
  o.unit_pt = 10;
  return o;
}

std::string messages_of(const std::string& description, const ConversionOptions& options) {
  return convert_text(description, options).messages;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A description, and the message its first node gets ("" when it fits).
struct FitCase {
  const char* what;
  std::string description;
  std::string message;
};

void expect_messages(const std::vector<FitCase>& cases, const ConversionOptions& options) {
  for (const FitCase& c : cases) {
    const std::string expected =
        c.message.empty() ? "" : "diagrix warning : line 1: " + c.message + "\n";
    EXPECT_EQ(messages_of(c.description, options), expected) << c.what;
  }
}

TEST(TextFit, EachShapeWarnsJustPastItsUsableInside) {
  expect_messages(
      {
          {"box just fits", "Box 1.13 1.04\n  x\n", ""},
          {"box too narrow", "Box 1.12 1.04\n  x\n",
           "the text needs 1.2 x 1.1 units, the Box is 1.12 x 1.04"},
          {"box too low", "Box 1.13 1.03\n  x\n",
           "the text needs 1.2 x 1.1 units, the Box is 1.13 x 1.03"},
          {"text node like a box", "Text 1.12 1.04\n  x\n",
           "the text needs 1.2 x 1.1 units, the Text is 1.12 x 1.04"},
          {"oval fits between its round ends", "Oval 2.17 1.04\n  x\n", ""},
          {"oval's round ends do not count", "Oval 2.16 1.04\n  x\n",
           "the text needs 2.2 x 1.1 units, the Oval is 2.16 x 1.04"},
          {"a low text in a high oval needs the oval's round ends", "Oval 2.5 1.5\n  x\n",
           "the text needs 2.7 x 1.5 units, the Oval is 2.5 x 1.5"},
          {"tall oval fits between its round ends", "Oval 1.13 2.17\n  x\n", ""},
          {"tall oval too short", "Oval 1.13 2.15\n  x\n",
           "the text needs 1.2 x 2.2 units, the Oval is 1.13 x 2.15"},
          {"slanted box fits beside its slant", "Tilt 1.48 1.04\n  x\n", ""},
          {"slanted box's slant does not count", "Tilt 1.47 1.04\n  x\n",
           "the text needs 1.5 x 1.1 units, the Tilt is 1.47 x 1.04"},
          {"square diamond fits", "Choice . . . . 2.16 2.16\n  x\n", ""},
          {"square diamond too small", "Choice . . . . 2.15 2.15\n  x\n",
           "the text needs 2.2 x 2.2 units, the Choice is 2.15 x 2.15"},
          {"wide diamond fits", "Choice . . . . 3.2 1.6\n  x\n", ""},
          {"wide diamond needs its own ratio", "Choice . . . . 3.18 1.59\n  x\n",
           "the text needs 3.2 x 1.6 units, the Choice is 3.18 x 1.59"},
      },
      ten_point_unit());
}

TEST(TextFit, MultiLineMarkupAndTextPositionCount) {
  expect_messages(
      {
          {"two rows stand 3pt apart", "Box 1.13 1.77\n  x\n  x\n", ""},
          {"two rows too high", "Box 1.13 1.76\n  x\n  x\n",
           "the text needs 1.2 x 1.8 units, the Box is 1.13 x 1.76"},
          {"bold is wider", "Box 1.2 1.05\n  \\textbf{x}\n",
           "the text needs 1.3 x 1.1 units, the Box is 1.2 x 1.05"},
          {"math with a superscript", "Box 1.62 1.42\n  $x^2$\n",
           "the text needs 1.7 x 1.5 units, the Box is 1.62 x 1.42"},
          {"a node without text is not checked", "Box 0.1 0.1\n", ""},
      },
      ten_point_unit());
  // The text position's prefix names the node's line, not the TxtPos line.
  EXPECT_EQ(messages_of("TxtPos [c] [c] \\textbf{ }\nBox 1.2 1.05\n  x\n", ten_point_unit()),
            "diagrix warning : line 2: the text needs 1.3 x 1.1 units, the Box is 1.2 x 1.05\n");
}

TEST(TextFit, RunsOnlyWhenAUnitIsKnown) {
  const std::string small = "Box 0.4 0.4\n  x\n";
  EXPECT_EQ(messages_of(small, ConversionOptions{}), "");
  // The SVG writer's unit, 8mm, is known without --unit.
  ConversionOptions svg;
  svg.format = OutputFormat::Svg;
  EXPECT_EQ(messages_of(small, svg),
            "diagrix warning : line 1: the text needs 0.5 x 0.5 units, the Box is 0.4 x 0.4\n");
  // A larger font needs a larger box.
  ConversionOptions twelve = ten_point_unit();
  twelve.font_size = 12;
  EXPECT_EQ(messages_of("Box 1.13 1.04\n  x\n", twelve),
            "diagrix warning : line 1: the text needs 1.3 x 1.2 units, the Box is 1.13 x 1.04\n");
}

TEST(TextFit, NamesACharacterLatexLacksOnceForEachLineWithIt) {
  // Two missing characters on line 2, none on line 3, a refused one on line
  // 4 (Ą needs an ogonek OT1 has not), bytes that are no UTF-8 on line 7.
  const std::string description =
      "Box 9 5\n  Größe Ħ and ħ\n  plain\n  Ą\nDown\nBox 4 2\n  ok \xff\n";
  const ConversionText checked = convert_text(description, ten_point_unit());
  EXPECT_EQ(checked.messages,
            "diagrix warning : line 2: 'Ħ' (U+0126) is not in LaTeX's default fonts; it is "
            "measured as a quad\n"
            "diagrix warning : line 4: 'Ą' (U+0104) is not in LaTeX's default fonts; it is "
            "measured as a quad\n"
            "diagrix warning : line 7, column 6: byte 0xFF is not UTF-8: LaTeX stops on it and the "
            "SVG shows U+FFFD; save the description as UTF-8\n");
  // The letters LaTeX sets get no word, and without a unit nothing is
  // measured (bytes that are not UTF-8 are named all the same).
  EXPECT_EQ(messages_of("Box 9 3\n  Größe Ärger\n", ten_point_unit()), "");
  EXPECT_EQ(convert_text(description).messages,
            "diagrix warning : line 7, column 6: byte 0xFF is not UTF-8: LaTeX stops on it and the "
            "SVG shows U+FFFD; save the description as UTF-8\n");
}

// A description, and a part of the warnings every format gives it ("" when
// it gets none).
struct SameWarningsCase {
  const char* what;
  std::string description;
  std::string warned;
};

TEST(TextFit, SvgWarnsOfTextAsThePictureDoesWithTheRowsItTypeset) {
  // SVG checks a node's text by the extents its writer typeset, and bounds
  // or measures the rows itself only when those leave a warning open.
  const std::vector<SameWarningsCase> cases = {
      {"fits", "Box 9 3\n  plain words\n  and more\n", ""},
      {"too narrow", "Box 2 3\n  plain words\n  and more\n", "the text needs"},
      {"fits with a character LaTeX lacks", "Box 20 4\n  plain\n  H\xc4\xa6llo\n",
       "line 3: '\xc4\xa6' (U+0126)"},
      {"too small with a character LaTeX lacks", "Box 1 1\n  H\xc4\xa6llo\n", "the text needs"},
      {"bytes that are no UTF-8 in a fitting box", "Box 9 3\n  ok \xff\n", "column 6"},
      {"markup the bound cannot follow", "Box 2 2\n  $x^2 + y^2$ and \\alpha\n", "the text needs"},
      {"rows past what is held back",
       "Text 3 3\n  x\n  " + std::string(40000, 'a') + "\n  " + std::string(40000, 'b') + "\n",
       "the text needs"},
      {"rows past what is held back with a character LaTeX lacks",
       "Text 900000 9\n  " + std::string(70000, 'a') + "\n  \xc4\xa6\n", "line 3: '"},
      {"a line too long to hold", "Box 4 4\n  " + std::string((1 << 20) + 10, 'w') + "\n  after\n",
       "the text needs"},
  };
  ConversionOptions svg = ten_point_unit();
  svg.format = OutputFormat::Svg;
  for (const SameWarningsCase& c : cases) {
    const std::string picture_messages = messages_of(c.description, ten_point_unit());
    EXPECT_EQ(messages_of(c.description, svg), picture_messages) << c.what;
    if (c.warned.empty()) {
      EXPECT_EQ(picture_messages, "") << c.what;
    } else {
      EXPECT_NE(picture_messages.find(c.warned), std::string::npos) << c.what;
    }
  }
}

TEST(TextFit, WarningsChangeNeitherThePictureNorTheExitStatus) {
  const std::string description = "Box 1 1\n  far too long a line\nOval 1 1\n  again\n";
  const ConversionText plain = convert_text(description);
  const ConversionText checked = convert_text(description, ten_point_unit());
  EXPECT_EQ(checked.picture, plain.picture);
  EXPECT_EQ(checked.description_errors, 0u);
  EXPECT_NE(checked.messages, "");
}

TEST(Overlap, NodesDrawnOverEarlierNodesAreNamed) {
  const ConversionOptions none;
  // ToTag without a new direction puts the next box where the first one went.
  EXPECT_EQ(messages_of("Box\nTag\nBox\nToTag\nBox\n", none),
            "diagrix warning : line 5: this Box overlaps the Box of line 3\n");
  // A small node inside a large one, and a large one drawn around a small one.
  EXPECT_EQ(messages_of("Box 8 8\nUp 5\nDown 7\nTilt 2 2\n", none),
            "diagrix warning : line 4: this Tilt overlaps the Box of line 1\n");
  EXPECT_EQ(messages_of("Oval 2 2\nUp 5\nDown\nChoice . . . . 8 8\n", none),
            "diagrix warning : line 4: this Choice overlaps the Oval of line 1\n");
  // Nodes that only touch are fine, and so is an ordinary chain.
  EXPECT_EQ(messages_of("Skip 0 0 1 1\nBox\nBox\nRight\nText\n", none), "");
  EXPECT_EQ(messages_of("Box\nOval\nRight 2\nChoice . . . .\nTilt\n", none), "");
}

TEST(Overlap, EveryBoxOfTwoAlternatingPilesIsNamed) {
  // Box, Up 0, Box, Down 0, ...: 10,001 boxes on two places, each but the
  // first two over the box two before it.
  std::string description;
  for (int n = 0; n < 10001; ++n) description += n % 2 == 0 ? "Box\n" : "Up 0\nBox\nDown 0\n";
  const std::string messages = messages_of(description, ConversionOptions{});
  std::istringstream lines(messages);
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    ASSERT_NE(line.find(" overlaps the Box of line "), std::string::npos) << line;
    ++count;
  }
  EXPECT_EQ(count, 9999u);
  EXPECT_EQ(messages.substr(0, 62),
            "diagrix warning : line 5: this Box overlaps the Box of line 1\n");
}

TEST(Overlap, SaysWhereItsChecksBecamePartial) {
  // 5,000 slivers side by side in one cell: the box of line 8192 is the
  // first whose check cannot look at all of them before it.
  std::string description = "Skip 0 0 0 0\nBox 0.001 1\n";
  for (int n = 0; n < 4999; ++n) description += "Right 0.0005\nBox\n";
  EXPECT_EQ(messages_of(description, ConversionOptions{}),
            "diagrix warning : line 8192: too many nodes crowd this Box for a full overlap check; "
            "from here on overlaps may be missed\n");
}

TEST(OverlapIndex, IntersectionsAboveTheThresholdOnly) {
  struct PairCase {
    const char* what;
    NodeBounds first;
    NodeBounds second;
    bool overlap;
  };
  const PairCase cases[] = {
      {"side by side, touching", {0, 0, 4, 2}, {4, 0, 8, 2}, false},
      {"corner to corner", {0, 0, 4, 2}, {4, 2, 8, 4}, false},
      {"overlapping by 2e-4", {0, 0, 4, 2}, {3.9998, 0, 8, 2}, true},
      {"overlapping by 5e-5", {0, 0, 4, 2}, {3.99995, 0, 8, 2}, false},
      {"tiny inside huge", {-500, -500, 500, 500}, {0.01, 0.01, 0.02, 0.02}, true},
      {"huge around tiny", {0.01, 0.01, 0.02, 0.02}, {-500, -500, 500, 500}, true},
      {"far apart", {0, 0, 4, 2}, {1000, 1000, 1004, 1002}, false},
      {"touching far from the origin", {1e6, 0, 1e6 + 4, 2}, {1e6 + 4, 0, 1e6 + 8, 2}, false},
  };
  for (const PairCase& c : cases) {
    OverlapIndex index;
    EXPECT_FALSE(add_node(index, c.first, 1, NodeKind::Box).hit.found) << c.what;
    const OverlapResult r = add_node(index, c.second, 2, NodeKind::Oval);
    EXPECT_EQ(r.hit.found, c.overlap) << c.what;
    if (c.overlap) {
      EXPECT_EQ(r.hit.line, 1u) << c.what;
      EXPECT_EQ(r.hit.kind, NodeKind::Box) << c.what;
    }
  }
}

TEST(OverlapIndex, NodesAsLargeAsTheirSizeAllowsReachTheFarEdge) {
  // A node as tall or wide as its size allows reaches the far edge of the
  // other; past the largest size any size does.
  struct PairCase {
    const char* what;
    NodeBounds first;
    NodeBounds second;
  };
  const PairCase cases[] = {
      {"tall over the bottom of a short one", {0, 0, 1, 8}, {0, 0, 1, 0.5}},
      {"wide over the left of a narrow one", {0, 0, 8, 1}, {7.5, 0, 8, 1}},
      {"huge over the bottom of a huge one", {0, 0, 1e15, 1e15}, {0, 0, 1e15, 1e14}},
      {"huge over the left of a huge one", {0, 0, 1e15, 1e15}, {9e14, 0, 1e15, 1e15}},
  };
  for (const PairCase& c : cases) {
    OverlapIndex index;
    // Nodes far away first, so that the cells near the pair are fewer than
    // the nodes stored and are looked at one by one.
    for (std::uint64_t i = 0; i < 16; ++i) {
      const double x = -1e17 - static_cast<double>(i) * 1e16;
      ASSERT_FALSE(add_node(index, {x, 0, x + 1, 1}, i + 1, NodeKind::Box).hit.found) << c.what;
    }
    EXPECT_FALSE(add_node(index, c.first, 20, NodeKind::Oval).hit.found) << c.what;
    const OverlapResult r = add_node(index, c.second, 21, NodeKind::Box);
    EXPECT_TRUE(r.hit.found) << c.what;
    EXPECT_EQ(r.hit.line, 20u) << c.what;
  }
}

// A node as the pairwise comparison keeps it.
struct DrawnNode {
  NodeBounds bounds;
  std::uint64_t line;
  NodeKind kind;
};

// The newest of `drawn` that `b` overlaps, as comparing every pair finds it.
OverlapHit newest_overlapped(const std::vector<DrawnNode>& drawn, const NodeBounds& b) {
  for (auto d = drawn.rbegin(); d != drawn.rend(); ++d) {
    const double iw = std::min(d->bounds.right, b.right) - std::max(d->bounds.left, b.left);
    const double ih = std::min(d->bounds.top, b.top) - std::max(d->bounds.bottom, b.bottom);
    if (iw > 1e-4 && ih > 1e-4) return {true, d->line, d->kind};
  }
  return {};
}

TEST(OverlapIndex, NamesTheNewestNodeComparingEveryPairWould) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> position(-50, 50);
  std::uniform_int_distribution<int> exponent(-6, 6);
  // Mostly a few lines between nodes, now and then more than a byte holds.
  const std::uint64_t gaps[] = {1, 1, 2, 5, 254, 255, 300, 70000};
  std::uniform_int_distribution<std::size_t> gap(0, std::size(gaps) - 1);
  const NodeKind kinds[] = {NodeKind::Box, NodeKind::Oval, NodeKind::Choice, NodeKind::Tilt};
  for (int round = 0; round < 50; ++round) {
    OverlapIndex index;
    std::vector<DrawnNode> drawn;
    std::uint64_t line = 0;
    for (int n = 0; n < 200; ++n) {
      // Sizes over four orders of magnitude, on a coarse grid so that some
      // nodes touch exactly.
      const double w = std::ldexp(1.0, exponent(random)), h = std::ldexp(1.0, exponent(random));
      const double x = std::round(position(random)), y = std::round(position(random));
      const NodeBounds b{x, y, x + w, y + h};
      line += gaps[gap(random)];
      const NodeKind kind = kinds[static_cast<std::size_t>(n) % std::size(kinds)];
      const OverlapHit expected = newest_overlapped(drawn, b);
      const OverlapHit hit = add_node(index, b, line, kind).hit;
      EXPECT_EQ(hit.found, expected.found) << "round " << round << ", node " << n;
      EXPECT_EQ(hit.line, expected.line) << "round " << round << ", node " << n;
      EXPECT_EQ(hit.kind, expected.kind) << "round " << round << ", node " << n;
      drawn.push_back({b, line, kind});
    }
  }
}

TEST(OverlapIndex, PilesOnAFewPlacesFindWhatComparingEveryPairWould) {
  // Thousands of nodes on four places, each a little off its place now and
  // then, so that piles cover older nodes, partly overlap them and sit
  // inside them.
  std::mt19937 random(29);
  std::uniform_int_distribution<int> place(0, 3), nudge(-2, 2), size(1, 3);
  OverlapIndex index;
  std::vector<DrawnNode> drawn;
  for (std::uint64_t n = 0; n < 3000; ++n) {
    const int p = place(random);
    const double x = p % 2 * 10 + nudge(random) * 0.25, y = p / 2 * 10 + nudge(random) * 0.25;
    const NodeBounds b{x, y, x + size(random), y + size(random)};
    const OverlapHit expected = newest_overlapped(drawn, b);
    const OverlapResult r = add_node(index, b, n + 1, NodeKind::Box);
    ASSERT_EQ(r.hit.found, expected.found) << "node " << n;
    ASSERT_EQ(r.hit.line, expected.line) << "node " << n;
    ASSERT_FALSE(r.partial_now) << "node " << n;
    drawn.push_back({b, n + 1, NodeKind::Box});
  }
}

TEST(OverlapIndex, TwoAlternatingPilesReportEveryOverlap) {
  // 10,001 boxes alternating between two places three units apart, and
  // between them a chain that opens new cells, so the cell table grows
  // while the piles are covered: each box of a pile overlaps the one of
  // the same place before it.
  OverlapIndex index;
  std::uint64_t hits = 0;
  for (std::uint64_t n = 0; n < 10001; ++n) {
    const double y = n % 2 == 0 ? -2 : 1;
    const OverlapResult r = add_node(index, {0, y, 4, y + 2}, 4 * n + 1, NodeKind::Box);
    EXPECT_FALSE(r.partial_now);
    if (n >= 2) {
      EXPECT_TRUE(r.hit.found) << "box " << n;
      EXPECT_EQ(r.hit.line, 4 * n - 7) << "box " << n;
      hits += r.hit.found ? 1 : 0;
    }
    const double x = 100 + static_cast<double>(n) * 40;
    EXPECT_FALSE(add_node(index, {x, 0, x + 4, 2}, 4 * n + 3, NodeKind::Oval).hit.found);
  }
  EXPECT_EQ(hits, 9999u);
  EXPECT_FALSE(index.partial);
}

TEST(OverlapIndex, SaysOnceWhereItsChecksBecamePartial) {
  // 5,000 slivers side by side in one cell, none over another: once the
  // cell holds more of them than a check may look at, that check says so,
  // and no later one.
  OverlapIndex index;
  std::vector<std::uint64_t> partial_at;
  for (std::uint64_t n = 0; n < 5000; ++n) {
    const double x = static_cast<double>(n) * 0.0015;
    const OverlapResult r = add_node(index, {x, 0, x + 0.001, 1}, n + 1, NodeKind::Box);
    ASSERT_FALSE(r.hit.found) << n;
    if (r.partial_now) partial_at.push_back(n);
  }
  ASSERT_EQ(partial_at.size(), 1u);
  EXPECT_GT(partial_at[0], 4000u);
  EXPECT_LE(partial_at[0], static_cast<std::uint64_t>(kOverlapQueryBudget));
  EXPECT_TRUE(index.partial);
  // From there on the oldest slivers are out of reach, the newest are not.
  const OverlapResult old = add_node(index, {-1, 0.25, 0.0005, 0.75}, 5001, NodeKind::Oval);
  EXPECT_FALSE(old.hit.found);
  EXPECT_FALSE(old.partial_now);
  const OverlapResult recent = add_node(index, {7.4, 0.25, 8, 0.75}, 5002, NodeKind::Box);
  EXPECT_TRUE(recent.hit.found);
  EXPECT_EQ(recent.hit.line, 5000u);
}

TEST(OverlapIndex, NodesOfManySizesKeepTheirOwnShapes) {
  // 40,000 sizes, more than the shape table holds: the later ones are kept
  // with their nodes, and are found as exactly.
  OverlapIndex index;
  for (std::uint64_t i = 0; i < 40000; ++i) {
    const double x = static_cast<double>(i) * 4, w = 1 + static_cast<double>(i) / 65536;
    ASSERT_FALSE(add_node(index, {x, 0, x + w, 1}, i + 1, NodeKind::Oval).hit.found) << i;
  }
  // A node reaching half a unit into node 39,999 (its left edge at 159,996),
  // and one just touching the right edge of node 35,000.
  const double w39999 = 1 + 39999.0 / 65536, w35000 = 1 + 35000.0 / 65536;
  const OverlapResult into =
      add_node(index, {159996 + w39999 - 0.5, 0, 160000, 1}, 50001, NodeKind::Box);
  EXPECT_TRUE(into.hit.found);
  EXPECT_EQ(into.hit.line, 40000u);
  EXPECT_EQ(into.hit.kind, NodeKind::Oval);
  EXPECT_FALSE(add_node(index, {140000 + w35000, 0, 140003, 1}, 50002, NodeKind::Box).hit.found);
  // And an early node, whose shape is in the table.
  EXPECT_EQ(add_node(index, {8.5, 0.5, 9, 2}, 50003, NodeKind::Box).hit.line, 3u);
}

TEST(OverlapIndex, StopsOnceAfterItsLimit) {
  OverlapIndex index;
  int stops = 0;
  bool found = false;
  for (std::uint64_t i = 0; i < kOverlapIndexLimit + 10; ++i) {
    const double x = static_cast<double>(i % 1000) * 5, y = static_cast<double>(i / 1000) * 3;
    const OverlapResult r = add_node(index, {x, y, x + 4, y + 2}, i + 1, NodeKind::Box);
    stops += r.stopped_now ? 1 : 0;
    found = found || r.hit.found;
  }
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(found);
  EXPECT_EQ(index.count, 0u);
  // Past the limit nothing is checked, not even a node on top of another.
  EXPECT_FALSE(add_node(index, {0, 0, 4, 2}, 1, NodeKind::Box).hit.found);
}

TEST(OverlapIndex, ChecksAndStoresTheNodeAtItsLimit) {
  OverlapIndex index;
  for (std::uint64_t i = 0; i + 1 < kOverlapIndexLimit; ++i) {
    const double x = static_cast<double>(i % 1000) * 5, y = static_cast<double>(i / 1000) * 3;
    add_node(index, {x, y, x + 4, y + 2}, i + 1, NodeKind::Box);
  }
  // The last node the index takes is checked like the others, and stored.
  const OverlapResult last = add_node(index, {1, 1, 3, 3}, kOverlapIndexLimit, NodeKind::Oval);
  EXPECT_TRUE(last.hit.found);
  EXPECT_EQ(last.hit.line, 1u);
  EXPECT_FALSE(last.stopped_now);
  EXPECT_EQ(index.count, kOverlapIndexLimit);
  // The next one is where the checks stop.
  const OverlapResult past = add_node(index, {1, 1, 3, 3}, kOverlapIndexLimit + 1, NodeKind::Box);
  EXPECT_FALSE(past.hit.found);
  EXPECT_TRUE(past.stopped_now);
}

// The statement that opens a node's text box, found by its frame.
std::string text_box_line(const std::string& picture, std::size_t nth) {
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    at = picture.find("box(", at);
    if (at == std::string::npos) return "";
    const std::size_t start = picture.rfind('\n', at) + 1;
    const std::size_t end = picture.find('\n', at);
    if (i == nth) return picture.substr(start, end - start);
    at = end;
  }
}

ConversionOptions fit_at_ten_points() {
  ConversionOptions o = ten_point_unit();
  o.fit = true;
  return o;
}

TEST(Fit, GrowsOnlyTheNodeThatNeedsItToQuarterUnits) {
  // "Application received" is 89.19461 x (6.94444 + 1.94444) pt: 9.519 x 1.489 units.
  const ConversionText out =
      convert_text("Box 1 1\n  Application received\nBox\nOval\n  a\n", fit_at_ten_points());
  EXPECT_EQ(out.messages, "");
  EXPECT_EQ(text_box_line(out.picture, 0),
            "\\put(0.0000,-1.5000){\\framebox(9.7500,1.5000)[c]{\\shortstack[c]{");
  // The command's size stays the author's, and the connector follows the
  // grown node: the next box hangs from the middle of its bottom side.
  EXPECT_EQ(text_box_line(out.picture, 1),
            "\\put(4.3750,-3.5000){\\framebox(1.0000,1.0000)[c]{\\shortstack[c]{");
  // "a" needs 1.1 x 1.03 units; the 4 x 2 oval's round ends leave 2.
  EXPECT_EQ(text_box_line(out.picture, 2),
            "\\put(2.8750,-6.5000){\\makebox(4.0000,2.0000)[c]{\\shortstack[c]{");
}

TEST(TextFit, MeasuredFiguresDecideWhereTheQuickBoundDoesNot) {
  // "AV" is 13.8889pt wide with its kern, 15pt without it, which is what
  // the checks' quick bound of a row counts; math has no such bound.
  expect_messages(
      {
          {"a kerned pair fits by its measure", "Box 1.99 1.29\n  AV\n", ""},
          {"and warns just past it", "Box 1.98 1.29\n  AV\n",
           "the text needs 2.0 x 1.3 units, the Box is 1.98 x 1.29"},
          {"math fits by its measure", "Box 1.18 1.04\n  $x$\n", ""},
          {"math too wide", "Box 1.17 1.04\n  $x$\n",
           "the text needs 1.2 x 1.1 units, the Box is 1.17 x 1.04"},
          {"one row without a bound measures the stack", "Box 1.99 2.02\n  AV\n  $x$\n", ""},
      },
      ten_point_unit());
  // --fit keeps the node its text fits by the measure, and grows the other.
  const ConversionText kept = convert_text("Box 1.99 1.29\n  AV\n", fit_at_ten_points());
  EXPECT_EQ(text_box_line(kept.picture, 0),
            "\\put(0.0000,-1.2900){\\framebox(1.9900,1.2900)[c]{\\shortstack[c]{");
  const ConversionText grown = convert_text("Box 1.98 1.29\n  AV\n", fit_at_ten_points());
  EXPECT_EQ(text_box_line(grown.picture, 0),
            "\\put(0.0000,-1.5000){\\framebox(2.0000,1.5000)[c]{\\shortstack[c]{");
}

TEST(Fit, EachShapeGrowsItsOwnWay) {
  const std::string text = "  Application received\n";
  struct GrowCase {
    const char* what;
    std::string command;
    std::string box;
  };
  const GrowCase cases[] = {
      // Width and height, each to a quarter unit.
      {"box", "Box 1 1", "\\framebox(9.7500,1.5000)"},
      // The height first, then the width with the round ends.
      {"oval", "Oval 1 1", "\\makebox(11.2500,1.5000)"},
      // The slant over the text's height beside the text.
      {"slanted box", "Tilt 1 1", "\\makebox(10.2500,1.5000)"},
      // One factor at the author's ratio, the width to a quarter unit.
      {"diamond", "Choice . . . . 2 1", "\\makebox(12.5000,6.2500)"},
      // A node that already holds its text keeps its exact size.
      {"roomy box", "Box 10.1 2.3", "\\framebox(10.1000,2.3000)"},
  };
  for (const GrowCase& c : cases) {
    const ConversionText out = convert_text(c.command + "\n" + text, fit_at_ten_points());
    EXPECT_NE(text_box_line(out.picture, 0).find(c.box), std::string::npos)
        << c.what << ": " << text_box_line(out.picture, 0);
    EXPECT_EQ(out.messages, "") << c.what;
  }
}

// --fit reads a decision's text lines before the decision is drawn; its
// labels must survive that, also when its command line and a text line each
// run past a 64 KiB read block and are put together in the reader.
TEST(Fit, DecisionKeepsItsLabelsWhenItsTextIsReadAhead) {
  const std::string command = "Choice yes no . . 6 4\n";
  std::string description = "% " + std::string(65536 - 10 - 3, '.') + "\n";
  description += command + "  " + std::string(70000, 'x') + "\n";
  ASSERT_LT(description.find(command), 65536u);
  ASSERT_GT(description.find(command) + command.size(), 65536u);
  const ConversionText out = convert_text(description, fit_at_ten_points());
  EXPECT_NE(out.picture.find("[lt]{yes}}\n"), std::string::npos);
  EXPECT_NE(out.picture.find("[rt]{no}}\n"), std::string::npos);
}

TEST(Fit, WithoutAUnitUsesEightMillimetres) {
  ConversionOptions fit;
  fit.fit = true;
  // "x" at 8mm a unit: 0.4955 x 0.4527 units, so a quarter unit box.
  EXPECT_NE(convert_text("Box 0.1 0.1\n  x\n", fit).picture.find("\\framebox(0.5000,0.5000)"),
            std::string::npos);
}

TEST(Fit, GoldensRenderedAndReviewed) {
  const std::string dir = DIAGRIX_SOURCE_DIR;
  ConversionOptions fit;
  fit.fit = true;
  EXPECT_EQ(convert_text(file_text(dir + "/tests/data/fit/shapes.flow"), fit).picture,
            file_text(dir + "/tests/data/fit/shapes.fit.tex"));
  // The --fit pair the checks page shows, at 5mm a unit.
  ConversionOptions five_mm;
  five_mm.unit_pt = 5 * (72.27 / 25.4);  // --unit=5mm
  const std::string loan = file_text(dir + "/docs/fit/loan.flow");
  EXPECT_EQ(convert_text(loan, five_mm).messages, file_text(dir + "/docs/fit/fit_before.messages"));
  five_mm.fit = true;
  const ConversionText fitted = convert_text(loan, five_mm);
  EXPECT_EQ(fitted.picture, file_text(dir + "/tests/data/fit/loan.fit.tex"));
  EXPECT_EQ(fitted.messages, "");
}

}  // namespace
}  // namespace diagrix

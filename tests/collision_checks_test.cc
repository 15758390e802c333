// Decision labels on nodes, labels and lines, and lines through nodes: the
// checks as an author meets them, the shapes they test against, and the
// index that keeps their work bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "checks/collision_index.h"
#include "checks/shape_interior.h"
#include "driver/conversion.h"

namespace diagrix {
namespace {

// A unit of 5 mm, as the newcomer's chart had it.
ConversionOptions five_millimetres() {
  ConversionOptions o;
  o.unit_pt = 5 * 72.27 / 25.4;
  return o;
}

// A description and every message it gets at 5 mm a unit.
struct Case {
  const char* what;
  const char* description;
  const char* messages;
};

void expect_messages(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(convert_text(c.description, five_millimetres()).messages, c.messages);
  }
}

TEST(LabelCheck, LabelsOnNodesLabelsAndLines) {
  expect_messages({
      {"the newcomer's 'declined' on the box beside its decision",
       "Choice . . declined .\n  ok?\nRight\nBox\n  Reject\n",
       "diagrix warning : line 1: the label 'declined' of this Choice overlaps the Box of line "
       "4\n"},
      {"'high' with its descender on the connector out of its corner",
       "Choice . . high .\n  level?\nSkip 3 1 1 1\nRight\nBox\n  Up\n",
       "diagrix warning : line 1: the label 'high' of this Choice crosses the connector of line "
       "5\n"},
      {"a segment drawn later under a label with a descender",
       "Choice . high . .\n  level?\nLeft 3\n",
       "diagrix warning : line 1: the label 'high' of this Choice crosses the segment of line 3\n"},
      {"the same without a descender", "Choice . low . .\n  level?\nLeft 3\n", ""},
      {"two decisions whose labels meet between them",
       "Choice . . accepted .\n  a?\nRight\nSkip 0.5 1 1 1\nChoice . declined . .\n  b?\n",
       "diagrix warning : line 1: the label 'accepted' of this Choice crosses the connector of "
       "line 5\n"
       "diagrix warning : line 5: the label 'declined' of this Choice overlaps the Choice of "
       "line 1\n"
       "diagrix warning : line 5: the label 'declined' of this Choice overlaps the label "
       "'accepted' of the Choice of line 1\n"
       "diagrix warning : line 1: the label 'accepted' of this Choice overlaps the Choice of "
       "line 5\n"},
      {"a Join route up through a label",
       "Box 1 1\n  t\nTag top\nDown 3\nChoice . . no .\n  q\nRight 0.1\nDown 1\nUp\nJoin top\n",
       "diagrix warning : line 5: the label 'no' of this Choice crosses the Join route of line "
       "10\n"},
      {"labels beside their own diamond, nothing near", "Choice yes no maybe later\n  q\n", ""},
  });
}

TEST(RouteCheck, LinesThroughNodesOtherThanTheirEnds) {
  expect_messages({
      {"the newcomer's Join through a Text",
       "Box\n  a\nTag top\nDown 1\nText\n  note\nDown 1\nBox\n  c\nUp\nJoin top\n",
       "diagrix warning : line 11: this Join route crosses the Text of line 5\n"},
      {"a segment back up through the box above", "Box\n  a\nDown 1\nBox\n  b\nUp 5\n",
       "diagrix warning : line 6: this segment crosses the Box of line 1\n"},
      {"a long connector through an oval",
       "Box\n  a\nTag\nDown 1\nOval\n  o\nToTag\nSkip 1 6 1 1\nBox\n  c\n",
       "diagrix warning : line 9: this connector crosses the Oval of line 5\n"},
      {"a node drawn later over a segment",
       "Box\n  a\nTag\nRight 1\nDown 6\nToTag\nSkip 0.5 1 1 1\nRight\nBox\n  b\n",
       "diagrix warning : line 5: this segment crosses the Box of line 9\n"},
      {"past a diamond's corner, inside its rectangle only",
       "Choice\n  q\nRight 0\nUp 1\nLeft 0.9\n", ""},
      {"through a diamond", "Choice\n  q\nRight 0\nUp 1\nLeft 2\n",
       "diagrix warning : line 5: this segment crosses the Choice of line 1\n"},
      {"past a Tilt's slanted side, inside its rectangle only",
       "Tilt\n  t\nRight 0\nDown 0.9\nLeft 0.05\n", ""},
      {"into a Tilt's slanted side", "Tilt\n  t\nRight 0\nDown 0.9\nLeft 0.5\n",
       "diagrix warning : line 5: this segment crosses the Tilt of line 1\n"},
  });
}

TEST(RouteCheck, TouchingIsNotCrossing) {
  expect_messages({
      {"up along a box's side", "Box\n  a\nRight 0\nUp 2\n", ""},
      {"ending on a box's corner", "Box\n  a\nTag\nRight 2\nDown 1\nLeft 2\n", ""},
      {"a Join onto a diamond's edge",
       "Choice\n  q\nTag q\nDown 1\nRight 1\nDown 2\nBox 2 2\n  b\nUp\nJoin q\n", ""},
      {"a Join onto an oval's round end",
       "Oval\n  o\nTag o\nDown 1\nRight 4\nUp 2.5\nLeft\nJoin o\n", ""},
      {"a Join onto a Tilt's slanted side",
       "Tilt 4 3\n  t\nTag t\nDown 1\nRight 6\nUp 2.25\nLeft\nJoin t\n", ""},
      {"a forward Join into the end",
       "Box\n  a\nTag\nRight 1\nBox\n  cancel\nDown\nJoin end\n"
       "ToTag\nDown 1\nBox\n  ship\nOval\n  end\nTag end\n",
       ""},
      {"a chain of every node kind",
       "Oval\n  o\nBox\n  b\nChoice . . no yes\n  c\nTilt\n  t\nText\n  x\n", ""},
  });
}

TEST(CollisionChecks, RunOnlyWithAUnitAndChangeNothingDrawn) {
  const char* description = "Choice . . declined .\n  ok?\nRight\nBox\n  Reject\nDown 1\nUp 5\n";
  const ConversionText plain = convert_text(description);
  const ConversionText measured = convert_text(description, five_millimetres());
  EXPECT_EQ(plain.messages, "");
  EXPECT_NE(measured.messages, "");
  EXPECT_EQ(measured.picture, plain.picture);
  EXPECT_EQ(measured.description_errors, 0u);
}

// --fit grows a node into a line the author drew beside it: the check
// names what the growth did.
TEST(CollisionChecks, FitGrowthIntoALineIsReported) {
  const char* description =
      "Box\n  a\nTag\nRight 1\nDown 6\nToTag\nDown 1\nBox\n  a longer line of text to grow the "
      "box\n";
  ConversionOptions fit;
  fit.fit = true;
  EXPECT_EQ(convert_text(description).messages, "");
  EXPECT_EQ(convert_text(description, fit).messages,
            "diagrix warning : line 5: this segment crosses the Box of line 8\n");
}

// Rectangles against each shape, all in the node rectangle (0, -4)-(4, 0)
// (a Tilt's slant of 2/3 beyond it): left, bottom, right, top.
TEST(ShapeInterior, EachShapeAgainstRectanglesAndLines) {
  const CollisionBox node{0, -4, 4, 0};
  struct Row {
    NodeKind kind;
    CollisionBox item;
    bool meets;
  } rows[] = {
      {NodeKind::Box, {1, -3, 3, -1}, true},
      {NodeKind::Box, {4, -3, 5, -1}, false},        // touching its side
      {NodeKind::Box, {3.99995, -3, 5, -1}, false},  // within the margin
      {NodeKind::Box, {3.9, -2, 5, -2}, true},       // a line into it
      {NodeKind::Choice, {3.2, -0.8, 4, 0}, false},  // in the corner outside the diamond
      {NodeKind::Choice, {2.5, -0.8, 4, 0}, true},   // reaching over its edge
      {NodeKind::Choice, {-1, -2, 0, -2}, false},    // a line onto its left corner
      {NodeKind::Choice, {0, -1, 4, -1}, true},      // a line across it
      {NodeKind::Oval, {3.5, -0.5, 4, 0}, false},    // in the round corner's gap
      {NodeKind::Oval, {3, -1, 4, 0}, true},
      {NodeKind::Oval, {2, 0, 2, 1}, false},             // a line onto its top
      {NodeKind::Tilt, {-0.6, -1.1, -0.5, -1}, false},   // beyond the left side at the top
      {NodeKind::Tilt, {-0.6, -3.9, -0.5, -3.8}, true},  // inside the slant at the bottom
      {NodeKind::Tilt, {4.6, -3.9, 4.6, -3.8}, false},   // beyond the right side at the bottom
      {NodeKind::Tilt, {4.6, -0.2, 4.6, -0.1}, true},    // inside the slant at the top
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(kind_name(r.kind)) + " " + std::to_string(r.item.left) + "," +
                 std::to_string(r.item.bottom));
    EXPECT_EQ(meets_interior(r.kind, node, r.item, 1e-4), r.meets);
  }
}

// The index finds what comparing every pair finds, for rectangles and
// lines of many sizes, newest first, from a few items to thousands.
TEST(CollisionIndex, FindsWhatComparingEveryPairFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-200, 200);
  std::uniform_real_distribution<double> size(0, 1);
  CollisionIndex index;
  std::vector<CollisionBox> boxes;
  auto random_box = [&]() {
    const double x = place(random), y = place(random);
    // Mostly small nodes, some lines, a few large ones.
    const double s = size(random);
    const double w = s < 0.1 ? 0 : s < 0.95 ? 5 * size(random) : 100 * size(random);
    const double h = s >= 0.1 && s < 0.2 ? 0 : s < 0.95 ? 5 * size(random) : 60 * size(random);
    return CollisionBox{x, y, x + w, y + h};
  };
  std::uint16_t found[kCollisionQueryBudget];
  // A few items, looked at one by one, then ever more in cells.
  for (const int items : {40, 128, 129, 5000}) {
    SCOPED_TRACE(items);
    while (boxes.size() < static_cast<std::size_t>(items)) {
      const CollisionBox b = random_box();
      EXPECT_FALSE(add_item(index, b, boxes.size() + 1, CollisionKind::Node, 1));
      boxes.push_back(box_of(index.items.back()));
    }
    for (int q = 0; q < 500; ++q) {
      // Every other query wide, so that a few items are met too.
      CollisionBox query = random_box();
      if (q % 2 == 1) {
        query.right += 100;
        query.top += 100;
      }
      std::vector<std::uint16_t> expected;
      for (std::size_t n = boxes.size(); n-- > 0;) {
        const CollisionBox& b = boxes[n];
        if (b.left <= query.right && query.left <= b.right && b.bottom <= query.top &&
            query.bottom <= b.top) {
          expected.push_back(static_cast<std::uint16_t>(n));
        }
      }
      const std::size_t count = find_near(index, query, found);
      EXPECT_EQ(std::vector<std::uint16_t>(found, found + count), expected) << q;
    }
  }
}

TEST(CollisionIndex, StopsOnceWhenFullAndGivesItsMemoryBack) {
  CollisionIndex index;
  for (std::size_t i = 0; i < kCollisionIndexLimit; ++i) {
    const double x = static_cast<double>(i % 128) * 5, y = static_cast<double>(i / 128) * 5;
    ASSERT_FALSE(add_item(index, {x, y, x + 4, y + 2}, i + 1, CollisionKind::Node, 1));
  }
  EXPECT_TRUE(add_item(index, {0, 0, 1, 1}, 1, CollisionKind::Node, 1));
  EXPECT_FALSE(add_item(index, {0, 0, 1, 1}, 1, CollisionKind::Node, 1));
  EXPECT_TRUE(index.stopped);
  EXPECT_EQ(index.items.capacity(), 0u);
  std::uint16_t found[kCollisionQueryBudget];
  EXPECT_EQ(find_near(index, {0, 0, 1, 1}, found), 0u);
}

TEST(CollisionChecks, SayOnceThatTheyStop) {
  std::string description;
  for (int i = 0; i < 9000; ++i) description += "Box 1 1\n  a\n";
  const std::string messages = convert_text(description, five_millimetres()).messages;
  EXPECT_EQ(messages, "diagrix warning : label and route checks stopped after 16384 elements\n");
}

}  // namespace
}  // namespace diagrix

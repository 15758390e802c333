// Named tags and Join: where routes go, which targets are refused, and what
// a Join leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/commands.h"
#include "recording_drawing.h"

namespace diagrix {
namespace {

// A route's corners as the segments drew them: each leg's start and the
// last leg's end.
std::vector<Point> corners_of(const std::vector<Segment>& legs) {
  std::vector<Point> corners;
  for (const Segment& leg : legs) corners.push_back(leg.start);
  if (legs.empty()) return corners;
  Point end = legs.back().start;
  switch (legs.back().direction) {
    case Direction::Up:
      end.y += legs.back().length;
      break;
    case Direction::Down:
      end.y -= legs.back().length;
      break;
    case Direction::Left:
      end.x -= legs.back().length;
      break;
    case Direction::Right:
      end.x += legs.back().length;
      break;
  }
  corners.push_back(end);
  return corners;
}

// Checks the drawn route corner by corner, within `tolerance`; an empty
// `expected` means nothing was drawn.
void expect_corners(const std::vector<Segment>& legs, const std::vector<Point>& expected,
                    double tolerance = 0) {
  std::vector<Point> got = corners_of(legs);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("corner " + std::to_string(i));
    EXPECT_NEAR(got[i].x, expected[i].x, tolerance);
    EXPECT_NEAR(got[i].y, expected[i].y, tolerance);
  }
  for (const Segment& leg : legs) EXPECT_GT(leg.length, 0);
}

// A layout to run `Join t` in: the current element, the direction of travel,
// the element saved as t and the connector length both ways.
struct Scene {
  Rect current;
  Direction travel;
  TagRecord target;
  float gap = 1;
};

// Runs `line` (a Join) in the scene.
void run_in(Recorded& r, const Scene& scene, std::string line = "Join t\n") {
  LayoutState& s = r.c.layout;
  s.position = {static_cast<float>(scene.current.x), static_cast<float>(scene.current.y)};
  s.cur_width = static_cast<float>(scene.current.width);
  s.cur_height = static_cast<float>(scene.current.height);
  s.direction = scene.travel;
  s.chain_started = true;
  s.gap_horizontal = scene.gap;
  s.gap_vertical = scene.gap;
  keep_tag_name(s.named_tags, "t", scene.target);
  r.run(std::move(line));
}

const char* const kNotAhead =
    "diagrix error : line 1: Join t: the target is not ahead; turn toward it first\n";

// The current element is a 4 x 2 box at the origin (centre (2, -1)); the
// target is another 4 x 2 box two units off in one of eight directions,
// named by the compass (N is up).
struct Place {
  const char* name;
  float x, y;
};
const Place kPlaces[] = {{"N", 0, 4},  {"NE", 6, 4},   {"E", 6, 0},  {"SE", 6, -4},
                         {"S", 0, -4}, {"SW", -6, -4}, {"W", -6, 0}, {"NW", -6, 4}};

// A Join travelling one way to one of the places: the route it draws, or
// the turn its refusal names.
struct PlaceCase {
  Direction travel;
  const char* place;
  std::vector<Point> route;  // empty: refused as not ahead
  const char* turn = "";     // the turn a refusal names
};

// Every direction of travel against every place.
std::vector<PlaceCase> place_cases() {
  return {
      {Direction::Right, "N", {}, "Up"},
      {Direction::Right, "NE", {{4, -1}, {8, -1}, {8, 2}}},
      {Direction::Right, "E", {{4, -1}, {6, -1}}},
      {Direction::Right, "SE", {{4, -1}, {8, -1}, {8, -4}}},
      {Direction::Right, "S", {}, "Down"},
      {Direction::Right, "SW", {}, "Left"},
      {Direction::Right, "W", {}, "Left"},
      {Direction::Right, "NW", {}, "Left"},

      {Direction::Left, "N", {}, "Up"},
      {Direction::Left, "NE", {}, "Right"},
      {Direction::Left, "E", {}, "Right"},
      {Direction::Left, "SE", {}, "Right"},
      {Direction::Left, "S", {}, "Down"},
      {Direction::Left, "SW", {{0, -1}, {-4, -1}, {-4, -4}}},
      {Direction::Left, "W", {{0, -1}, {-2, -1}}},
      {Direction::Left, "NW", {{0, -1}, {-4, -1}, {-4, 2}}},

      {Direction::Up, "N", {{2, 0}, {2, 2}}},
      {Direction::Up, "NE", {{2, 0}, {2, 3}, {6, 3}}},
      {Direction::Up, "E", {}, "Right"},
      {Direction::Up, "SE", {}, "Right"},
      {Direction::Up, "S", {}, "Down"},
      {Direction::Up, "SW", {}, "Left"},
      {Direction::Up, "W", {}, "Left"},
      {Direction::Up, "NW", {{2, 0}, {2, 3}, {-2, 3}}},

      {Direction::Down, "N", {}, "Up"},
      {Direction::Down, "NE", {}, "Right"},
      {Direction::Down, "E", {}, "Right"},
      {Direction::Down, "SE", {{2, -2}, {2, -5}, {6, -5}}},
      {Direction::Down, "S", {{2, -2}, {2, -4}}},
      {Direction::Down, "SW", {{2, -2}, {2, -5}, {-2, -5}}},
      {Direction::Down, "W", {}, "Left"},
      {Direction::Down, "NW", {}, "Left"},
  };
}

// The place a case names.
const Place& place_of(const PlaceCase& c) {
  for (const Place& p : kPlaces) {
    if (std::string_view(p.name) == c.place) return p;
  }
  return kPlaces[0];
}

TEST(JoinRoute, TableOfEightPositionsForEachDirection) {
  for (const PlaceCase& c : place_cases()) {
    const Place* place = &place_of(c);
    SCOPED_TRACE(std::string(c.place) + " travelling " +
                 std::to_string(static_cast<int>(c.travel)));
    Recorded r;
    run_in(r, {{0, 0, 4, 2}, c.travel, {place->x, place->y, 4, 2, Outline::Rectangle}});
    expect_corners(r.drawing.segments, c.route);
    if (c.route.empty()) {
      EXPECT_EQ(r.messages_text(),
                "diagrix error : line 1: Join t: the target is not ahead; turn toward it first "
                "with a bare " +
                    std::string(c.turn) + "\n");
      EXPECT_EQ(r.c.description_errors, 1u);
    } else {
      EXPECT_EQ(r.messages_text(), "");
      EXPECT_EQ(r.c.description_errors, 0u);
      // Only the last leg carries the arrow head.
      for (std::size_t i = 0; i < r.drawing.segments.size(); ++i) {
        EXPECT_EQ(r.drawing.segments[i].arrow, i + 1 == r.drawing.segments.size());
      }
    }
  }
}

// The words of the commands that turn the track, by Direction.
const char* const kTurns[] = {"Up", "Down", "Left", "Right"};

// A length and the segment command that moves `delta` units along x (or
// y): Right or Left (Up or Down) by its size.
std::string move_by(double delta, bool horizontal) {
  const char* word = horizontal ? (delta < 0 ? "Left " : "Right ") : (delta < 0 ? "Down " : "Up ");
  return word + std::to_string(std::fabs(delta)) + "\n";
}

// The same table with the Tag after the Join: the Join stands at the box
// at the origin, then the track moves unseen (SetTrack none) to where the
// target box is drawn and tagged, on line 14. Every route is the one the
// Join backwards draws, point for point.
TEST(ForwardJoinRoute, TableOfEightPositionsForEachDirection) {
  for (const PlaceCase& c : place_cases()) {
    const Place& place = place_of(c);
    SCOPED_TRACE(std::string(c.place) + " travelling " + kTurns[static_cast<int>(c.travel)]);
    // The target box is placed upwards from the point two units right of
    // its corner and three below it, by a connector of one unit.
    std::string description =
        "Box\n  current\nTag\n" + std::string(kTurns[static_cast<int>(c.travel)]) +
        "\nJoin t\nToTag\nSetTrack none\nRight 0\n" + move_by(place.x + 2 - 4, true) +
        move_by(place.y - 3 + 1, false) + "Up\nBox\n  target\nTag t\n";
    Recorded r(description);
    expect_corners(r.drawing.segments, c.route);
    if (c.route.empty()) {
      EXPECT_EQ(r.messages_text(),
                "diagrix error : line 5: Join t: the target (the Tag of line 14) is not ahead; "
                "turn toward it first with a bare " +
                    std::string(c.turn) + "\n");
      EXPECT_EQ(r.c.description_errors, 1u);
    } else {
      EXPECT_EQ(r.messages_text(), "");
      for (std::size_t i = 0; i < r.drawing.segments.size(); ++i) {
        EXPECT_EQ(r.drawing.segments[i].arrow, i + 1 == r.drawing.segments.size());
      }
    }
  }
}

// A cancel branch that joins the end: the Join waits, the chain goes on
// from where the Join stood, and the route is drawn into the oval's round
// end once the oval is tagged.
TEST(ForwardJoin, WaitsForItsTagAndLeavesTheChainAsItWas) {
  Recorded r(
      "Box\n  order\nTag\nRight 1\nBox\n  cancel\nDown\nJoin end\nToTag\nDown 1\n"
      "Box\n  ship\nOval\n  end\nTag end\n");
  EXPECT_EQ(r.messages_text(), "");
  // The connector into ship leaves order, not cancel; the route is drawn
  // last: down from cancel's bottom to the level of the oval's centre, then
  // left onto its right end.
  ASSERT_EQ(r.drawing.segments.size(), 7u);
  expect_corners({r.drawing.segments[2]}, {{2, -2}, {2, -3}});
  expect_corners({r.drawing.segments.end() - 2, r.drawing.segments.end()},
                 {{8, -2}, {8, -8}, {4, -8}});
  EXPECT_EQ(r.c.layout.pending_joins.waiting, 0u);
}

// Of several Joins waiting for one Tag, each is drawn in the order of its
// line, with the connector style and length it was read with.
TEST(ForwardJoin, KeepsTheStyleAndConnectorLengthOfItsLine) {
  Recorded r(
      "Box\n  a\nRight\nSkip 8 1 1 1\nJoin t\nSkip 1 1 1 1\nSetTrack line\nJoin t\n"
      "Join t\nSetTrack arrow\nRight 6\nBox 2 2\n  t\nTag t\n");
  // The target's side is 7 units ahead: the first Join wants 8, the others
  // 1, and they are drawn as plain lines, as SetTrack said at their lines.
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 5: Join t: the target (the Tag of line 14) is not ahead; turn "
            "toward it first\n");
  ASSERT_EQ(r.drawing.segments.size(), 4u);
  expect_corners({r.drawing.segments[2]}, {{4, -1}, {11, -1}});
  expect_corners({r.drawing.segments[3]}, {{4, -1}, {11, -1}});
  EXPECT_FALSE(r.drawing.segments[2].arrow);
  EXPECT_FALSE(r.drawing.segments[3].arrow);
}

// Names never given are reported at the end, in the order of the Joins'
// lines whatever their names, each with a name one slip away.
TEST(ForwardJoin, NamesNeverGivenAreReportedAtTheEndInLineOrder) {
  Recorded r("Box\n  a\nJoin zeta\nJoin Review\nJoin zeta\nTag review\nJoin alpha\nDown 1\n");
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 3: no Tag named 'zeta'\n"
            "diagrix error : line 4: no Tag named 'Review'\n"
            "  did you mean 'review'?\n"
            "diagrix error : line 5: no Tag named 'zeta'\n"
            "diagrix error : line 7: no Tag named 'alpha'\n");
  EXPECT_EQ(r.c.description_errors, 4u);
  EXPECT_TRUE(r.drawing.segments.size() == 1u);
  EXPECT_EQ(r.c.layout.pending_joins.waiting, 0u);
  EXPECT_EQ(name_count(r.c.layout.pending_joins.names), 0u);
}

// Joins that wait for a name again once its chain was drawn (the name then
// kept by no Tag): the report names only the later ones.
TEST(ForwardJoin, ANameWaitedForAgainIsReportedForItsLaterJoinsOnly) {
  Recorded r;
  r.c.layout.chain_started = true;
  r.c.reader.line_number = 3;
  action_join(r.c, " y");
  r.c.reader.line_number = 4;
  action_join(r.c, " x");
  draw_waiting_joins(r.c, "x", TagRecord{0, -10, 4, 2, Outline::Rectangle}, 5);
  EXPECT_EQ(r.c.layout.pending_joins.waiting, 1u);
  r.c.reader.line_number = 6;
  action_join(r.c, " x");
  report_waiting_joins(r.c);
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 3: no Tag named 'y'\n"
            "diagrix error : line 6: no Tag named 'x'\n");
  EXPECT_EQ(r.c.layout.pending_joins.waiting, 0u);
}

// Straight routes end on the drawn outline; the routes start from a point,
// as after a segment. Every target's top-left corner is at the origin.
// A Join from a point to a target's outline: the route it draws.
struct OutlineCase {
  const char* what;
  TagRecord target;
  Point from;
  Direction travel;
  std::vector<Point> route;
};

// Straight and turned routes onto every node kind's outline.
std::vector<OutlineCase> outline_cases() {
  const double root = std::sqrt(0.75);  // a unit circle's half chord at 0.5 off its middle
  return {
      {"box, off its middle",
       {0, 0, 4, 2, Outline::Rectangle},
       {-3, -0.5},
       Direction::Right,
       {{-3, -0.5}, {0, -0.5}}},
      {"diamond, through its corner",
       {0, 0, 4, 4, Outline::Diamond},
       {-3, -2},
       Direction::Right,
       {{-3, -2}, {0, -2}}},
      {"diamond, halfway up its edge",
       {0, 0, 4, 4, Outline::Diamond},
       {-3, -1},
       Direction::Right,
       {{-3, -1}, {1, -1}}},
      {"diamond, at its top corner",
       {0, 0, 4, 4, Outline::Diamond},
       {-3, 0},
       Direction::Right,
       {{-3, 0}, {2, 0}}},
      {"diamond, from below",
       {0, 0, 4, 4, Outline::Diamond},
       {3, -8},
       Direction::Up,
       {{3, -8}, {3, -3}}},
      {"oval, through its middle",
       {0, 0, 4, 2, Outline::Oval},
       {-3, -1},
       Direction::Right,
       {{-3, -1}, {0, -1}}},
      {"oval, on its round end",
       {0, 0, 4, 2, Outline::Oval},
       {-3, -0.5},
       Direction::Right,
       {{-3, -0.5}, {1 - root, -0.5}}},
      {"oval, on its flat top",
       {0, 0, 4, 2, Outline::Oval},
       {1.5, 3},
       Direction::Down,
       {{1.5, 3}, {1.5, 0}}},
      {"oval, on a rounded corner",
       {0, 0, 4, 2, Outline::Oval},
       {0.5, 3},
       Direction::Down,
       {{0.5, 3}, {0.5, -1 + root}}},
      {"tilt, on its left edge",
       {0, 0, 4, 3, Outline::Slanted},
       {-3, -2.25},
       Direction::Right,
       {{-3, -2.25}, {-0.25, -2.25}}},
      {"tilt, on its right edge",
       {0, 0, 4, 3, Outline::Slanted},
       {8, -0.75},
       Direction::Left,
       {{8, -0.75}, {4.25, -0.75}}},
      {"tilt, its top edge beyond the rectangle",
       {0, 0, 4, 3, Outline::Slanted},
       {4.25, 3},
       Direction::Down,
       {{4.25, 3}, {4.25, 0}}},
      {"tilt, its left edge from above",
       {0, 0, 4, 3, Outline::Slanted},
       {-0.25, 3},
       Direction::Down,
       {{-0.25, 3}, {-0.25, -2.25}}},
      {"tilt, its left edge over the rectangle",
       {0, 0, 4, 3, Outline::Slanted},
       {0.25, 3},
       Direction::Down,
       {{0.25, 3}, {0.25, -0.75}}},
      {"tilt, its right edge from below",
       {0, 0, 4, 3, Outline::Slanted},
       {4.25, -6},
       Direction::Up,
       {{4.25, -6}, {4.25, -0.75}}},
      {"tilt, turning onto its top",
       {0, 0, 4, 3, Outline::Slanted},
       {-3, 2},
       Direction::Right,
       {{-3, 2}, {2, 2}, {2, 0}}},
      {"point, straight ahead",
       {0, 0, 0, 0, Outline::Rectangle},
       {-3, 0},
       Direction::Right,
       {{-3, 0}, {0, 0}}},
      {"point, off the line",
       {0, 0, 0, 0, Outline::Rectangle},
       {-3, -1},
       Direction::Right,
       {{-3, -1}, {0, -1}, {0, 0}}},
  };
}

TEST(JoinRoute, EndsOnTheOutlineOfEachNodeKind) {
  for (const OutlineCase& c : outline_cases()) {
    SCOPED_TRACE(c.what);
    Recorded r;
    run_in(r, {{c.from.x, c.from.y, 0, 0}, c.travel, c.target});
    EXPECT_EQ(r.messages_text(), "");
    expect_corners(r.drawing.segments, c.route, 1e-12);
  }
}

// The same routes when the Join comes first: it waits, standing at the
// point, and the target's Tag draws it.
TEST(ForwardJoinRoute, EndsOnTheOutlineOfEachNodeKind) {
  for (const OutlineCase& c : outline_cases()) {
    SCOPED_TRACE(c.what);
    Recorded r;
    LayoutState& s = r.c.layout;
    s.position = {static_cast<float>(c.from.x), static_cast<float>(c.from.y)};
    s.direction = c.travel;
    s.chain_started = true;
    action_join(r.c, " t");
    EXPECT_TRUE(r.drawing.segments.empty());
    draw_waiting_joins(r.c, "t", c.target, 2);
    EXPECT_EQ(r.messages_text(), "");
    expect_corners(r.drawing.segments, c.route, 1e-12);
    EXPECT_EQ(s.pending_joins.waiting, 0u);
  }
}

// A target counts as ahead when the leg in the direction of travel is at
// least as long as the automatic connector that way, and longer than zero.
TEST(JoinRoute, TargetCloserThanTheConnectorLengthIsNotAhead) {
  const TagRecord box{0, 0, 4, 2, Outline::Rectangle};
  struct Case {
    const char* what;
    Point from;
    Direction travel;
    float gap;
    bool drawn;
  } cases[] = {
      {"half a unit short of its side", {-0.5, -1}, Direction::Right, 1, false},
      {"as far as a short connector", {-0.5, -1}, Direction::Right, 0.5, true},
      {"exactly the connector length", {-1, -1}, Direction::Right, 1, true},
      {"inside it, its near side behind", {1, -1}, Direction::Right, 1, false},
      {"on its side, with no connector length", {0, -1}, Direction::Right, 0, false},
      {"turning, centre five ahead, connector six", {-3, 2}, Direction::Right, 6, false},
      {"turning, centre five ahead, connector five", {-3, 2}, Direction::Right, 5, true},
      {"from below, half a unit under it", {2, -2.5}, Direction::Up, 1, false},
      {"from below, short vertical connector", {2, -2.5}, Direction::Up, 0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded r;
    run_in(r, {{c.from.x, c.from.y, 0, 0}, c.travel, box, c.gap});
    EXPECT_EQ(r.drawing.segments.empty(), !c.drawn);
    EXPECT_EQ(r.messages_text(), c.drawn ? "" : kNotAhead);
  }
}

TEST(JoinRoute, ConnectorLengthIsTheOneForTheDirectionOfTravel) {
  // Half a unit from the target's side, travelling right: only the
  // horizontal connector length counts.
  Recorded r;
  run_in(r, {{-0.5, -1, 0, 0}, Direction::Right, {0, 0, 4, 2, Outline::Rectangle}},
         "Skip 3 0.5 1 1\nJoin t\nSkip 0.5 3 1 1\nJoin t\n");
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 2: Join t: the target is not ahead; turn toward it first\n");
  expect_corners(r.drawing.segments, {{-0.5, -1}, {0, -1}});
}

TEST(JoinRoute, DrawnAsSetTrackSaysForConnectors) {
  struct Case {
    const char* style;
    std::vector<bool> arrows;
  } cases[] = {
      {"arrow", {false, true}},
      {"line", {false, false}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Recorded r;
    run_in(r, {{0, 0, 4, 2}, Direction::Right, {6, 4, 4, 2, Outline::Rectangle}},
           std::string("SetTrack ") + c.style + "\nJoin t\n");
    ASSERT_EQ(r.drawing.segments.size(), c.arrows.size());
    for (std::size_t i = 0; i < c.arrows.size(); ++i) {
      EXPECT_EQ(r.drawing.segments[i].arrow, c.arrows[i]);
    }
    EXPECT_EQ(r.messages_text(), "");
  }
}

// The loop of a retry: back up beside the chain and into the side of the
// box that was tagged, drawn exactly as the segments Up 3 and Left 4 * draw
// it by hand.
TEST(Join, LoopsBackWithoutLengths) {
  const std::string start =
      "Box\n  fetch\nTag fetch\nChoice . . no yes\n  ok?\nTag\nRight 1\nBox\n  retry\n";
  Recorded joined(start + "Up\nJoin fetch\nToTag\nDown 1\nBox\n  save\n");
  Recorded by_hand(start + "Up 3\nLeft 4 *\nToTag\nDown 1\nBox\n  save\n");
  EXPECT_EQ(joined.messages_text(), "");
  ASSERT_EQ(joined.drawing.segments.size(), by_hand.drawing.segments.size());
  for (std::size_t i = 0; i < joined.drawing.segments.size(); ++i) {
    SCOPED_TRACE(i);
    const Segment& a = joined.drawing.segments[i];
    const Segment& b = by_hand.drawing.segments[i];
    EXPECT_EQ(a.start.x, b.start.x);
    EXPECT_EQ(a.start.y, b.start.y);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.arrow, b.arrow);
  }
  EXPECT_EQ(joined.c.layout.box.max_x, by_hand.c.layout.box.max_x);
  EXPECT_EQ(joined.c.layout.box.min_y, by_hand.c.layout.box.min_y);
}

TEST(Join, LeavesTheCurrentElementAndDirectionAsTheyWere) {
  Recorded r("Box\n  a\nTag a\nDown 1\nRight 6\nBox\n  b\nUp\nJoin a\n");
  const LayoutState& s = r.c.layout;
  EXPECT_EQ(r.messages_text(), "");
  expect_corners({r.drawing.segments.end() - 2, r.drawing.segments.end()},
                 {{11, -2}, {11, -1}, {4, -1}});
  EXPECT_EQ(s.position.x, 9.0f);
  EXPECT_EQ(s.position.y, -2.0f);
  EXPECT_EQ(s.cur_width, 4.0f);
  EXPECT_EQ(s.cur_height, 2.0f);
  EXPECT_EQ(s.cur_outline, Outline::Rectangle);
  EXPECT_EQ(s.direction, Direction::Up);
  // The next node is chained to b, upwards.
  r.run("Box\n  c\n");
  expect_corners({r.drawing.segments.back()}, {{11, -2}, {11, -1}});
}

TEST(Join, RouteStartsAtTheEndOfASegment) {
  Recorded r("Box\n  a\nTag a\nRight 3\nUp 2\nLeft\nJoin a\n");
  expect_corners({r.drawing.segments.begin() + 2, r.drawing.segments.end()},
                 {{7, 1}, {2, 1}, {2, 0}});
}

TEST(Join, TagRemembersTheNodeOutline) {
  // Up into a diamond, one unit right of its bottom corner: the route ends
  // on its edge, a unit above its rectangle's bottom.
  Recorded r("Choice\n  q\nTag q\nDown 1\nRight 1\nDown 2\nBox 2 2\n  b\nUp\nJoin q\n");
  EXPECT_EQ(r.messages_text(), "");
  expect_corners({r.drawing.segments.back()}, {{3, -8}, {3, -3}});
  // ToTag brings the outline back with the element.
  Recorded back("Oval\n  o\nTag\nDown 1\nBox\n  b\nToTag\nTag o\n");
  TagRecord o{};
  ASSERT_TRUE(find_tag_name(back.c.layout.named_tags, "o", o));
  EXPECT_EQ(o.outline, Outline::Oval);
}

// A name no Tag gives is known only at the end, where it is reported with
// the Join's line; a Join without a name is an error at once.
TEST(Join, UnknownNameIsReportedAtTheEndAndTheDescriptionGoesOn) {
  Recorded r("Box\n  a\nTag Fetch\nDown 2\nJoin fetch\nJoin\nBox\n  b\n");
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 6: Join needs the name of a Tag (Join NAME)\n"
            "diagrix error : line 5: no Tag named 'fetch'\n"
            "  did you mean 'Fetch'?\n");
  EXPECT_EQ(r.c.description_errors, 2u);
  // Only the segment and the connector into b are drawn.
  EXPECT_EQ(r.drawing.segments.size(), 2u);
  EXPECT_EQ(r.c.layout.position.y, -5.0f);
}

TEST(Join, NotAheadIsReportedAndTheDescriptionGoesOn) {
  Recorded r("Box\n  a\nTag a\nBox\n  b\nJoin a\nUp\nJoin a\n");
  EXPECT_EQ(r.messages_text(),
            "diagrix error : line 6: Join a: the target is not ahead; turn toward it first with a "
            "bare Up\n");
  EXPECT_EQ(r.c.description_errors, 1u);
  // The connector into b, then the Join after the turn.
  expect_corners({r.drawing.segments.back()}, {{2, -3}, {2, -2}});
}

TEST(NamedTag, PushesAsTagAndLaterTagOfTheNameReplacesIt) {
  Recorded r("Box\n  a\nTag t\nDown 1\nBox\n  b\nTag t\nRight 1\nDown 3\nLeft\nJoin t\n");
  // Two pushes, one name; the route goes to b (its right side), not to a.
  EXPECT_EQ(tag_count(r.c.layout.tags), 2u);
  EXPECT_EQ(name_count(r.c.layout.named_tags), 1u);
  expect_corners({r.drawing.segments.end() - 2, r.drawing.segments.end()},
                 {{5, -8}, {2, -8}, {2, -6}});
  r.run("ToTag some words\nToTag\n");
  EXPECT_EQ(tag_count(r.c.layout.tags), 0u);
  EXPECT_EQ(r.c.layout.position.y, 0.0f);
  // The names outlive the stack.
  EXPECT_EQ(name_count(r.c.layout.named_tags), 1u);
}

TEST(NamedTag, NamesAreWordsOfAnyLengthAndCaseSensitive) {
  std::string long_name(5000, 'n');
  Recorded r("Box\n  a\nTag " + long_name + " and more\nTag \t\\x{}\nTag X\nTag x\n");
  const auto& names = r.c.layout.named_tags.memory;
  EXPECT_EQ(names.size(), 4u);
  EXPECT_TRUE(names.contains(long_name));
  EXPECT_TRUE(names.contains("\\x{}"));
  EXPECT_TRUE(names.contains("X"));
  EXPECT_TRUE(names.contains("x"));
  EXPECT_FALSE(names.contains("and"));
}

TEST(NamedTag, TheMapGrowsWithTheNamesOnly) {
  std::string description = "Box\n  a\n";
  for (int i = 0; i < 100000; ++i)
    description += (i % 3 == 0 ? "Tag x\nToTag\n" : "Tag y\nToTag\n");
  Recorded r(description);
  EXPECT_EQ(name_count(r.c.layout.named_tags), 2u);
  EXPECT_EQ(tag_count(r.c.layout.tags), 0u);
}

}  // namespace
}  // namespace diagrix

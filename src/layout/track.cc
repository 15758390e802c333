// Automatic connectors between nodes and the Up, Down, Left and Right
// segments that route the track.
#include "layout/actions.h"
#include "layout/route.h"
#include "reader/items.h"

namespace diagrix {

// `corner` is the top left one and y grows upwards, so the bottom edge lies at py - h. With corner
// (1, 2), width 3 and height 1, Right gives (4, 1.5) and Down gives (2.5, 1).
Point side_middle(TrackPoint corner, float width, float height, Direction d) {
  double px = corner.x, py = corner.y;
  double w = width, h = height;
  switch (d) {
    case Direction::Up:
      return {px + w / 2, py};
    case Direction::Down:
      return {px + w / 2, py - h};
    case Direction::Left:
      return {px, py - h / 2};
    case Direction::Right:
      break;
  }
  return {px + w, py - h / 2};
}

void check_track(Conversion& c, TrackKind kind, std::uint64_t line, const Segment& piece) {
  const Point end = segment_end(piece);
  check_drawn_track(c.checks, {kind, line, piece.start.x, piece.start.y, end.x, end.y}, c.messages);
}

Point facing_side_middle(const LayoutState& s, Direction d) {
  return side_middle(s.position, s.cur_width, s.cur_height, d);
}

namespace {

// A segment command: turns the track to `d` and, given a length, draws a
// segment that way and moves to its end.
void segment(Conversion& c, Direction d, std::string_view args) {
  LayoutState& s = c.layout;
  // The turn comes before the length is read, so a command without a length still sets the way for
  // the next connector.
  s.direction = d;
  ItemCursor cursor = items_of(args);
  float length;
  if (!read_number(cursor, length)) return;
  std::string_view marker;
  // A segment takes its arrowhead from this word, whereas a connector takes its own from the line
  // style.
  bool arrow = read_word(cursor, marker) && marker[0] == '*';
  s.chain_started = true;
  leave_by_segment(s, d);
  bool vertical = d == Direction::Up || d == Direction::Down;
  // The length counts steps along its own axis: 2 going Up with segment_factor_y at 0.5 gives 1.
  float len = length * (vertical ? s.segment_factor_y : s.segment_factor_x);
  Point start = facing_side_middle(s, d);
  double x = start.x, y = start.y;
  // LineStyle::None leaves out the drawing and its check, but the track still moves and the box
  // still grows below.
  if (s.line_style != LineStyle::None) {
    const Segment drawn{{x, y}, d, len, arrow};
    c.drawing.segment(drawn);
    check_track(c, TrackKind::Segment, c.command_line_number, drawn);
  }
  double end_x = x, end_y = y;
  switch (d) {
    case Direction::Up:
      end_y = y + len;
      break;
    case Direction::Down:
      end_y = y - len;
      break;
    case Direction::Left:
      end_x = x - len;
      break;
    case Direction::Right:
      end_x = x + len;
      break;
  }
  s.position = {static_cast<float>(end_x), static_cast<float>(end_y)};
  // With no width or height, facing_side_middle returns the position itself whatever the
  // direction, so the next segment or connector starts exactly where this one ended.
  s.cur_width = 0;
  s.cur_height = 0;
  s.cur_outline = Outline::Rectangle;
  extend_box_point(s.box, end_x, end_y);
}

}  // namespace

// The position is a top left corner, so each case works back from the connector's far end. Going
// Right from (4, 1.5) with a gap of 1 and nh 2, the corner is (5, 2.5), which puts the middle of
// the new left side at (5, 1.5). Going Up adds nh to the gap, since the corner is at the node's
// top.
void place_connector(Conversion& c, float nw, float nh) {
  LayoutState& s = c.layout;
  // The new node's facing side is centred on the connector's far end.
  Point start = facing_side_middle(s, s.direction);
  double x = start.x, y = start.y, new_x, new_y, length;
  switch (s.direction) {
    case Direction::Up:
      length = s.gap_vertical;
      new_x = x - static_cast<double>(nw) / 2;
      new_y = y + nh + length;
      break;
    case Direction::Down:
      length = s.gap_vertical;
      new_x = x - static_cast<double>(nw) / 2;
      new_y = y - length;
      break;
    case Direction::Left:
      length = s.gap_horizontal;
      new_x = x - nw - length;
      new_y = y + static_cast<double>(nh) / 2;
      break;
    case Direction::Right:
    default:
      length = s.gap_horizontal;
      new_x = x + length;
      new_y = y + static_cast<double>(nh) / 2;
      break;
  }
  if (s.line_style != LineStyle::None) {
    const Segment drawn{{x, y}, s.direction, length, s.line_style == LineStyle::Arrow};
    c.drawing.segment(drawn);
    check_track(c, TrackKind::Connector, c.command_line_number, drawn);
  }
  extend_box_point(s.box, x, y);
  // Overwritten once the start has been taken from the previous node. Position and size must
  // change together, since the next facing_side_middle reads both.
  s.position = {static_cast<float>(new_x), static_cast<float>(new_y)};
  extend_box_point(s.box, new_x, new_y);
  s.cur_width = nw;
  s.cur_height = nh;
}

void action_up(Conversion& c, std::string_view args) {
  segment(c, Direction::Up, args);
}
void action_down(Conversion& c, std::string_view args) {
  segment(c, Direction::Down, args);
}
void action_left(Conversion& c, std::string_view args) {
  segment(c, Direction::Left, args);
}
void action_right(Conversion& c, std::string_view args) {
  segment(c, Direction::Right, args);
}

}  // namespace diagrix

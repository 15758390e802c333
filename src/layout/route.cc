#include "layout/route.h"

#include <algorithm>
#include <cmath>

namespace diagrix {

namespace {

bool is_horizontal(Direction d) {
  return d == Direction::Left || d == Direction::Right;
}

// +1 when travelling `d` increases the coordinate along it, -1 otherwise.
double sign_of(Direction d) {
  return d == Direction::Up || d == Direction::Right ? 1 : -1;
}

// A point's coordinate along the axis of `d`, and across it.
double along(Point p, Direction d) {
  return is_horizontal(d) ? p.x : p.y;
}
double across(Point p, Direction d) {
  return is_horizontal(d) ? p.y : p.x;
}

// The point with the given coordinates along and across the axis of `d`.
Point point_at(Direction d, double along_axis, double across_axis) {
  if (is_horizontal(d)) return {along_axis, across_axis};
  return {across_axis, along_axis};
}

Point centre_of(const TagRecord& t) {
  return {static_cast<double>(t.x) + static_cast<double>(t.width) / 2,
          static_cast<double>(t.y) - static_cast<double>(t.height) / 2};
}

// A closed range of coordinates.
struct Span {
  double low;
  double high;
};

// The coordinates across the axis of `d` that the target's outline covers:
// a line of travel within them meets it, the extreme points included.
Span extent_across(const TagRecord& t, Direction d) {
  double x = t.x, y = t.y, w = t.width, h = t.height;
  if (is_horizontal(d)) return {y - h, y};
  double s = t.outline == Outline::Slanted ? slant_of(h) : 0;
  return {x - s, x + w + s};
}

// Where a line travelling `d`, at `line` across its axis (within the
// target's extent), first meets the target's outline: the coordinate along
// the axis. An oval's ends are rounded with half its shorter side.
double outline_hit(const TagRecord& t, Direction d, double line) {
  double x = t.x, y = t.y, w = t.width, h = t.height;
  Point centre = centre_of(t);
  double middle_along = along(centre, d);
  double half_along = (is_horizontal(d) ? w : h) / 2;
  double half_across = (is_horizontal(d) ? h : w) / 2;
  double offset = std::fabs(line - across(centre, d));
  double sign = sign_of(d);
  switch (t.outline) {
    case Outline::Rectangle:
      break;
    case Outline::Diamond: {
      // The near corner's edges: depth shrinks linearly off the middle.
      double depth = half_across > 0 ? half_along * (1 - offset / half_across) : half_along;
      return middle_along - sign * depth;
    }
    case Outline::Oval: {
      double radius = std::min(half_along, half_across);
      double into_round = offset - (half_across - radius);
      double inset = 0;
      if (into_round > 0) {
        inset = radius - std::sqrt(std::max(0.0, radius * radius - into_round * into_round));
      }
      return middle_along - sign * (half_along - inset);
    }
    case Outline::Slanted: {
      // The slanted sides rise by the height over a third of it.
      double s = slant_of(h);
      switch (d) {
        case Direction::Right:
          return x - s + (line - (y - h)) / 3;
        case Direction::Left:
          return x + w - s + (line - (y - h)) / 3;
        case Direction::Down:
          return line >= x + s ? y : y - h + 3 * (line - (x - s));
        case Direction::Up:
          return line <= x + w - s ? y - h : y - h + 3 * (line - (x + w - s));
      }
      break;
    }
  }
  return middle_along - sign * half_along;
}

// A leg from `from` to `to`, which lie on one line of the grid.
Segment leg_between(Point from, Point to) {
  double dx = to.x - from.x, dy = to.y - from.y;
  if (dx != 0) return {from, dx > 0 ? Direction::Right : Direction::Left, std::fabs(dx), false};
  return {from, dy > 0 ? Direction::Up : Direction::Down, std::fabs(dy), false};
}

}  // namespace

Point segment_end(const Segment& s) {
  switch (s.direction) {
    case Direction::Up:
      return {s.start.x, s.start.y + s.length};
    case Direction::Down:
      return {s.start.x, s.start.y - s.length};
    case Direction::Left:
      return {s.start.x - s.length, s.start.y};
    case Direction::Right:
      break;
  }
  return {s.start.x + s.length, s.start.y};
}

Route plan_route(Point start, Direction d, const TagRecord& target, double shortest_leg) {
  Route route;
  double sign = sign_of(d);
  auto far_enough = [&](double coordinate) {
    double distance = sign * (coordinate - along(start, d));
    return distance > 0 && distance >= shortest_leg;
  };
  Point centre = centre_of(target);
  if (!far_enough(along(centre, d))) return route;

  double line = across(start, d);
  Span extent = extent_across(target, d);
  if (extent.low <= line && line <= extent.high) {
    double end = outline_hit(target, d, line);
    if (!far_enough(end)) return route;
    route.kind = RouteKind::Straight;
    route.legs[0] = leg_between(start, point_at(d, end, line));
    route.leg_count = 1;
    return route;
  }

  // Level with the centre, then toward the target along its centre line.
  Point turn = point_at(d, along(centre, d), line);
  Direction toward;
  if (is_horizontal(d)) {
    toward = centre.y > line ? Direction::Up : Direction::Down;
  } else {
    toward = centre.x > line ? Direction::Right : Direction::Left;
  }
  double centre_line = along(centre, d);
  Point end = point_at(toward, outline_hit(target, toward, centre_line), centre_line);
  route.kind = RouteKind::Turned;
  route.legs[0] = leg_between(start, turn);
  route.legs[1] = leg_between(turn, end);
  route.leg_count = 2;
  return route;
}

}  // namespace diagrix

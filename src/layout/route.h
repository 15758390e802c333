// Routes on the grid from one element to another, for Join: the legs and
// where they end on the target's outline.
#pragma once

#include "draw/primitives.h"
#include "layout/layout_state.h"

namespace diagrix {

// What kind of route reaches the target.
enum class RouteKind {
  // One leg, straight on in the direction of travel.
  Straight,
  // A leg in the direction of travel to the level of the target's centre,
  // then one toward the target.
  Turned,
  // The target is not ahead: no route.
  NotAhead,
};

// A planned route: its legs in drawing order, none with an arrow head.
struct Route {
  RouteKind kind = RouteKind::NotAhead;
  Segment legs[2];
  int leg_count = 0;
};

// Plans the route from `start` travelling `d` to the outline of `target`.
// A leg in the direction of travel must be at least `shortest_leg` long
// (and longer than zero) for the target to count as ahead.
Route plan_route(Point start, Direction d, const TagRecord& target, double shortest_leg);

// Where a segment ends.
Point segment_end(const Segment& s);

}  // namespace diagrix

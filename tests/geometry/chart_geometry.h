// What the geometry comparison needs to know of a chart, taken from the
// layout itself: the extent, and the diamonds whose slope picture mode
// cannot draw, where another format rightly draws something else.
#pragma once

#include <string_view>
#include <vector>

#include "draw/primitives.h"

namespace diagrix {

// A region in picture units: x from left to right, y from bottom to top.
struct UnitBox {
  double left;
  double bottom;
  double right;
  double top;
};

// The chart's extent and its regions that may be left out of a comparison.
struct ChartGeometry {
  BoundingBox box;
  // Each diamond picture mode cannot draw through its corners: the region
  // holding the true diamond and the edges the picture draws instead.
  std::vector<UnitBox> inexact_diamonds;
};

// Lays out a description and collects its geometry.
ChartGeometry chart_geometry(std::string_view description);

// True when picture mode has a slope (p, q), both from 0 to 6, that runs
// from a corner of a width x height diamond exactly through the next one.
bool picture_can_draw_diamond(double width, double height);

}  // namespace diagrix

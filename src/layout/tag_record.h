// The element a Tag saves: where it stands, its size, its outline and its
// place in the chart's flow.
#pragma once

#include <cstdint>

#include "draw/primitives.h"

namespace diagrix {

// The outline of an element, which a Join route ends on: a rectangle (Box,
// Text, and every 0 x 0 element), an oval, a diamond (Choice) or a box
// leaning right (Tilt).
enum class Outline { Rectangle, Oval, Diamond, Slanted };

// Where an element stands in the chart's flow: the step it is, or, at the
// end of segments, the step they left and the side they left it by.
struct FlowPlace {
  // 0 before the first node.
  std::uint32_t step = 0;
  bool at_node = false;
  Direction exit = Direction::Down;
};

// An element saved by Tag, to branch back to with ToTag or to join.
struct TagRecord {
  float x;
  float y;
  float width;
  float height;
  Outline outline;
  FlowPlace flow = {};
};

}  // namespace diagrix

// The slope picture mode draws a decision node's diamond edges with.
#pragma once

#include <cstdint>

namespace diagrix {

// A slope picture mode can draw, and how many of its components had to be
// clamped to get there.
struct ChoiceSlope {
  std::int64_t a;
  std::int64_t b;
  int clamped;
};

// Derives the diamond's slope from the node's size: the sizes truncated to
// integers, reduced, clamped to -6..6 and reduced again if clamped.
ChoiceSlope choice_slope(float width, float height);

}  // namespace diagrix

// The slope picture mode draws a decision node's diamond edges with.
#pragma once

#include <cstdint>

namespace diagrix {

// A slope picture mode can draw for a diamond's upper-left edge, and
// whether it is the diamond's own slope.
struct ChoiceSlope {
  std::int64_t a;
  std::int64_t b;
  // False when no drawable slope is within 1e-6 of the node's ratio, so the
  // diamond's top and bottom corners miss the rectangle's sides a little.
  bool exact;
};

// The drawable slope nearest the diamond of a `width` x `height` node (both
// sizes at least 0): among the pairs (p, q) with 1 <= p <= 6 and
// 0 <= q <= p, the one whose q / p is nearest the smaller size divided by
// the larger, ties to the smaller p + q; (p, q) for a wide node, (q, p) for
// a tall one. Zero by zero is (1, 1).
ChoiceSlope choice_slope(double width, double height);

}  // namespace diagrix

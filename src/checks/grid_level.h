// The level of the grids the checks keep their items in: a power of two
// per level, so an item stands in the grid whose cells fit its size.
#pragma once

#include <algorithm>
#include <cmath>

namespace diagrix {

// The exponent of the smallest power of two >= `side`, kept within
// [lowest, highest]; `lowest` for a side that is not above 0.
inline int grid_level(double side, int lowest, int highest) {
  if (!(side > 0)) return lowest;
  int exponent;
  const double mantissa = std::frexp(side, &exponent);
  const int level = mantissa == 0.5 ? exponent - 1 : exponent;
  return std::clamp(level, lowest, highest);
}

}  // namespace diagrix

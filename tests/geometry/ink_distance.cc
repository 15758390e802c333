/*
 * Measures how far the unmasked ink of one image lies from the nearest ink of another by searching
 * around each ink pixel. The result is one-sided: extra ink in `to` goes unnoticed, so a full
 * comparison needs a second call with the images swapped.
 */
#include "ink_distance.h"

#include <algorithm>
#include <cmath>

namespace diagrix {

namespace {

// Squared distance from (x, y) to the nearest ink of `image` within
// `radius`, or -1 when there is none.
int nearest_ink_squared(const GrayImage& image, int x, int y, const InkRules& rules) {
  int best = -1;
  int r = rules.search_radius;
  for (int dy = -r; dy <= r; ++dy) {
    int yy = y + dy;
    if (yy < 0 || yy >= image.height) continue;
    for (int dx = -r; dx <= r; ++dx) {
      int xx = x + dx;
      if (xx < 0 || xx >= image.width) continue;
      int d = dx * dx + dy * dy;
      // Trims the square window to a circle: with radius 8, the offset (6,6) gives 72 > 64 and is
      // skipped.
      if (d > r * r || (best >= 0 && d >= best)) continue;
      if (image.at(xx, yy) < rules.threshold) best = d;
    }
  }
  return best;
}

}  // namespace

InkDistance ink_distance(const GrayImage& from, const GrayImage& to,
                         const std::vector<bool>& masked, const InkRules& rules) {
  InkDistance result;
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      if (from.at(x, y) >= rules.threshold) continue;
      if (masked[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) +
                 static_cast<std::size_t>(x)]) {
        continue;
      }
      ++result.measured;
      int squared = nearest_ink_squared(to, x, y, rules);
      // Distances found never exceed the radius, so radius + 1 stands apart from them.
      double d = squared < 0 ? rules.search_radius + 1 : std::sqrt(static_cast<double>(squared));
      if (d > rules.tolerance) ++result.beyond_tolerance;
      // Ties keep the first pixel in row order; if every distance is 0, the worst position stays
      // (-1,-1).
      if (d > result.max_distance) {
        result.max_distance = d;
        result.worst_x = x;
        result.worst_y = y;
      }
    }
  }
  return result;
}

}  // namespace diagrix

// How far the ink of one rendered chart lies from the ink of another.
#pragma once

#include <cstdint>
#include <vector>

#include "gray_image.h"

namespace diagrix {

// What is compared: a pixel is ink when darker than `threshold`; pixels set
// in `masked` are left out of the ink measured (they still count as ink to
// be reached); distances are searched up to `search_radius` pixels.
struct InkRules {
  int threshold = 224;
  int search_radius = 8;
  double tolerance = 2;
};

// The distance from every ink pixel of one image to the nearest ink pixel
// of the other.
struct InkDistance {
  // The largest distance found in pixels; search_radius + 1 when some ink
  // has no ink of the other image within the search radius.
  double max_distance = 0;
  // Where the largest distance was found.
  int worst_x = -1;
  int worst_y = -1;
  // Ink pixels measured, and those of them farther than the tolerance.
  std::int64_t measured = 0;
  std::int64_t beyond_tolerance = 0;
};

// Measures the ink of `from` against the ink of `to`; both images have the
// same size, and `masked` one flag a pixel.
InkDistance ink_distance(const GrayImage& from, const GrayImage& to,
                         const std::vector<bool>& masked, const InkRules& rules);

}  // namespace diagrix

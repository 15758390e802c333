/*
 * Widens a bounding box to take in a point or a rectangle; its bounds never move inward.
 */
#include "layout/layout_state.h"

namespace diagrix {

void extend_box_point(BoundingBox& box, double x, double y) {
  if (box.min_x > x) box.min_x = static_cast<float>(x);
  if (box.max_x < x) box.max_x = static_cast<float>(x);
  if (box.min_y > y) box.min_y = static_cast<float>(y);
  if (box.max_y < y) box.max_y = static_cast<float>(y);
}

// Takes the corner with the lowest coordinates, so action_choice passes y - h: its y of 0 and h of
// 4 span -4 to 0.
void extend_box_rect(BoundingBox& box, double x, double y, double w, double h) {
  double far_x = x + w;
  double far_y = y + h;
  if (box.min_x > x) box.min_x = static_cast<float>(x);
  if (box.max_x < far_x) box.max_x = static_cast<float>(far_x);
  if (box.min_y > y) box.min_y = static_cast<float>(y);
  if (box.max_y < far_y) box.max_y = static_cast<float>(far_y);
}

}  // namespace diagrix

// The drawing state of one conversion and the extent of what it drew.
#pragma once

#include <string>
#include <vector>

namespace diagrix {

// Direction of travel of the next automatic connector.
enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

// How connectors are drawn: arrow heads, plain lines, or not at all.
enum class LineStyle { Arrow = 0, Line = 1, None = 2 };

// A position in picture units: x to the right, y upwards.
struct TrackPoint {
  float x = 0;
  float y = 0;
};

// An element saved by Tag, to branch back to with ToTag.
struct TagRecord {
  float x;
  float y;
  float width;
  float height;
};

// Extent of everything drawn; starts at the origin, so it always holds it.
struct BoundingBox {
  float min_x = 0;
  float min_y = 0;
  float max_x = 0;
  float max_y = 0;
};

// Takes a point into the box.
void extend_box_point(BoundingBox& box, double x, double y);

// Takes a rectangle into the box: the origin against the minima, the origin
// plus the size against the maxima (so a negative size never lowers them).
void extend_box_rect(BoundingBox& box, double x, double y, double w, double h);

// Everything the layout engine knows between two commands. Every element is
// referred to by its top-left corner; only the current one is kept.
struct LayoutState {
  // Top-left corner of the current element.
  TrackPoint position;
  // Size of the current element (0 x 0 after a segment).
  float cur_width = 0;
  float cur_height = 0;
  Direction direction = Direction::Down;
  LineStyle line_style = LineStyle::Arrow;
  // One-shot factors on the next node's size.
  float scale_x = 1;
  float scale_y = 1;
  // Lengths of automatic connectors going left/right and up/down.
  float gap_horizontal = 1;
  float gap_vertical = 1;
  // Factors on the lengths of Left/Right and Up/Down segments.
  float segment_factor_x = 1;
  float segment_factor_y = 1;
  // Options and decorations of node text boxes.
  std::string stack_align = "[c]";
  std::string box_pos = "[c]";
  std::string text_prefix;
  std::string text_suffix;
  // Set once a node is drawn or a segment moved: nodes then get connectors.
  bool chain_started = false;
  // Saved elements, the top of the stack last.
  std::vector<TagRecord> tags;
  BoundingBox box;
};

}  // namespace diagrix

// The drawing state of one conversion and the extent of what it drew.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "draw/primitives.h"
#include "layout/pending_joins.h"
#include "layout/tag_names.h"
#include "layout/tag_record.h"
#include "layout/tag_stack.h"

namespace diagrix {

// Number of command words of the language; the command table is checked
// against it when it is compiled.
constexpr std::size_t kCommandCount = 17;

// How connectors are drawn: arrow heads, plain lines, or not at all.
enum class LineStyle { Arrow = 0, Line = 1, None = 2 };

// A position in picture units as the layout stores it: x to the right, y
// upwards.
struct TrackPoint {
  float x = 0;
  float y = 0;
};

// The size a node command currently gives its nodes.
struct NodeSize {
  float width = 0;
  float height = 0;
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
  // Outline of the current element, set by the node that drew it.
  Outline cur_outline = Outline::Rectangle;
  Direction direction = Direction::Down;
  LineStyle line_style = LineStyle::Arrow;
  // Node sizes per command row; size arguments replace them for good.
  std::array<NodeSize, kCommandCount> node_sizes;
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
  // The current element's place in the flow, and the nodes drawn so far.
  FlowPlace flow;
  std::uint32_t step_count = 0;
  // Saved elements, for ToTag: the top in memory, older ones in a file.
  TagStack tags;
  // Elements saved under a name, for Join: one entry per name, replaced by a
  // later Tag of the same name. Looked up by the name's bytes as read; the
  // first names in memory, later ones in files.
  TagNames named_tags;
  // Joins to names no Tag has given yet, drawn when the Tag comes.
  PendingJoins pending_joins;
  BoundingBox box;
  // The styles defined so far: the id of each by its name, the names in
  // the order of their ids (views of the map's keys, which stay where they
  // are) and whether each fills; the writers keep the rest.
  std::map<std::string, int, std::less<>> style_ids;
  std::vector<std::string_view> style_names;
  // Bytes of the styles' names together.
  std::size_t style_name_bytes = 0;
  std::vector<bool> style_fills;
  // Whether each style is dashed or dotted, and whether it was said that
  // its outlines are drawn solid where the drawing cannot dash them.
  std::vector<bool> style_dashes;
  std::vector<bool> style_warned_solid;
  // The style everything is drawn in from now on (kDefaultStyle before any
  // Style line and after a bare one).
  int style = kDefaultStyle;
};

}  // namespace diagrix

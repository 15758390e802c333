/*
 * Warns when a track, a Choice label or a node being drawn reaches into an element drawn before
 * it. Each check builds the element's box in picture units, has find_near pick candidates from the
 * shared index, tests those exactly, and stores the new element last. As every element is compared
 * with the ones already stored, a pair is looked at when its second member arrives, whichever that
 * is. Nodes are not compared with nodes, nor tracks with tracks. Once the index is marked stopped,
 * or without a unit, the checks return at once.
 */
#include "checks/collision_checks.h"

#include <algorithm>
#include <cmath>

#include "base/message_head.h"
#include "base/quoted_text.h"
#include "checks/shape_interior.h"

namespace diagrix {
namespace {

// What counts as reaching in: 1e-4 units, or a few float steps of the
// coordinates where those are coarser (the layout keeps floats).
double margin_for(const CollisionBox& b) {
  // The scaled term takes over at magnitudes above about 210: at 1000 it gives 0.00048, close to
  // eight float steps there, while at 10 the fixed 1e-4 is the larger.
  const double magnitude =
      std::max({std::fabs(b.left), std::fabs(b.right), std::fabs(b.bottom), std::fabs(b.top)});
  // Times 2^-21: exact, as ldexp(magnitude, -21) is.
  return std::max(1e-4, magnitude * 0x1p-21);
}

// The checks run while a unit is known and the index has room.
bool active(const NodeChecks& k) {
  return k.settings.unit_pt > 0 && !k.collisions.stopped;
}

std::string_view track_name(std::uint8_t kind) {
  switch (static_cast<TrackKind>(kind)) {
    case TrackKind::Segment:
      return "segment";
    case TrackKind::Connector:
      return "connector";
    case TrackKind::JoinRoute:
      break;
  }
  return "Join route";
}

// A stored node's shape: its kind and the rectangle it is drawn in (a
// Tilt's slant, stored with it, taken off again).
CollisionBox node_rect(const CollisionItem& item) {
  // Undoes the widening of check_node_collisions, and the two must use the same sixth. A Tilt 1
  // wide and 0.6 high at x = 2 is stored from 1.9 to 3.1; the slant of 0.1 brings it back to 2 to
  // 3. The height is stored unchanged, so the slant can be worked out from it.
  CollisionBox b = box_of(item);
  if (static_cast<NodeKind>(item.detail) == NodeKind::Tilt) {
    const double slant = (b.top - b.bottom) / 6;
    b.left += slant;
    b.right -= slant;
  }
  return b;
}

// True when two rectangles overlap by more than `margin` both ways.
bool boxes_overlap(const CollisionBox& a, const CollisionBox& b, double margin) {
  // The shared width of 0 to 1 and 0.5 to 2 is min(1, 2) - max(0, 0.5) = 0.5. Boxes that touch
  // give 0 and boxes apart a negative number, so neither passes the margin.
  return std::min(a.right, b.right) - std::max(a.left, b.left) > margin &&
         std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > margin;
}

// Writes the start of a warning about a label: "diagrix warning : line N:
// the label 'WORD' of this Choice ".
void write_label_head(OutputBuffer& out, std::uint64_t line, std::string_view word) {
  write_warning_head(out, line);
  out.write("the label '");
  write_quoted(out, word);
  out.write("' of this Choice ");
}

// Writes "... crosses the KIND of line M" for a piece of track.
void write_track_crossing_node(OutputBuffer& out, std::uint64_t track_line, std::uint8_t track,
                               NodeKind node, std::uint64_t node_line) {
  write_warning_head(out, track_line);
  out.write("this ");
  out.write(track_name(track));
  out.write(" crosses the ");
  out.write(kind_name(node));
  out.write(" of line ");
  out.write_unsigned(node_line);
  out.write("\n");
}

// Stores an element, and says so when the index is full.
void store(NodeChecks& k, const CollisionBox& box, std::uint64_t line, CollisionKind kind,
           std::uint8_t detail, std::string_view word, OutputBuffer& out) {
  if (!add_item(k.collisions, box, line, kind, detail, word)) return;
  out.write("diagrix warning : label and route checks stopped after ");
  out.write_unsigned(kCollisionIndexLimit);
  out.write(" elements\n");
}

}  // namespace

void check_drawn_track(NodeChecks& k, const DrawnTrack& t, OutputBuffer& out) {
  // A track without length is neither tested nor stored, so later elements don't meet it either.
  if (!active(k) || (t.x0 == t.x1 && t.y0 == t.y1)) return;
  // The ends come in drawing order, which may run left or down; the box needs its smaller
  // coordinates first.
  const CollisionBox box{std::min(t.x0, t.x1), std::min(t.y0, t.y1), std::max(t.x0, t.x1),
                         std::max(t.y0, t.y1)};
  const double margin = margin_for(box);
  const auto kind = static_cast<std::uint8_t>(t.kind);
  std::uint16_t near[kCollisionQueryBudget];
  const std::size_t count = find_near(k.collisions, box, near);
  // A track gets at most one warning about a node and one about a label, for the first match among
  // the candidates, however many it crosses.
  bool node_found = false, label_found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const CollisionItem& item = k.collisions.items[near[i]];
    if (item.kind == CollisionKind::Node && !node_found &&
        meets_interior(static_cast<NodeKind>(item.detail), node_rect(item), box, margin)) {
      node_found = true;
      write_track_crossing_node(out, t.line, kind, static_cast<NodeKind>(item.detail), item.line);
    } else if (item.kind == CollisionKind::Label && !label_found &&
               meets_interior(NodeKind::Box, box_of(item), box, margin)) {
      label_found = true;
      write_label_head(out, item.line, word_of(k.collisions, item));
      out.write("crosses the ");
      out.write(track_name(kind));
      out.write(" of line ");
      out.write_unsigned(t.line);
      out.write("\n");
    }
  }
  // Stored after the search, so that the track can't find itself; labels and nodes drawn later are
  // tested against it.
  store(k, box, t.line, CollisionKind::Track, kind, {}, out);
}

void check_drawn_label(NodeChecks& k, const DrawnLabel& l, OutputBuffer& out) {
  if (!active(k)) return;
  const TextExtent e = measure_text_line(l.word, k.settings.font_size);
  const double width = e.width_pt / k.settings.unit_pt;
  const double height = (e.height_pt + e.depth_pt) / k.settings.unit_pt;
  // (x, y) is the corner the label grows from. With a unit of 20pt, a word 10pt wide is 0.5 units:
  // at x = 3 it covers 2.5 to 3 when it extends left, else 3 to 3.5.
  const CollisionBox box{l.extends_left ? l.x - width : l.x, l.extends_up ? l.y : l.y - height,
                         l.extends_left ? l.x : l.x + width, l.extends_up ? l.y + height : l.y};
  const double margin = margin_for(box);
  std::uint16_t near[kCollisionQueryBudget];
  const std::size_t count = find_near(k.collisions, box, near);
  bool node_found = false, label_found = false, track_found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const CollisionItem& item = k.collisions.items[near[i]];
    // The detail is a NodeKind just for Node items (a track keeps its TrackKind there, a label 0),
    // so this value is used only once item.kind is known to be Node.
    const NodeKind node = static_cast<NodeKind>(item.detail);
    // A node with the label's own line number is passed over; check_node_collisions leaves out the
    // same pair when the node comes second.
    if (item.kind == CollisionKind::Node && !node_found && item.line != l.line &&
        meets_interior(node, node_rect(item), box, margin)) {
      node_found = true;
      write_label_head(out, l.line, l.word);
      out.write("overlaps the ");
      out.write(kind_name(node));
      out.write(" of line ");
      out.write_unsigned(item.line);
      out.write("\n");
    } else if (item.kind == CollisionKind::Label && !label_found &&
               boxes_overlap(box_of(item), box, margin)) {
      // Line numbers are not compared for two labels, so labels of one line can be reported
      // against each other.
      label_found = true;
      write_label_head(out, l.line, l.word);
      out.write("overlaps the label '");
      write_quoted(out, word_of(k.collisions, item));
      out.write("' of the Choice of line ");
      out.write_unsigned(item.line);
      out.write("\n");
    } else if (item.kind == CollisionKind::Track && !track_found &&
               meets_interior(NodeKind::Box, box, box_of(item), margin)) {
      // The label is the shape and the track the box reaching into it, the same roles as in
      // check_drawn_track, and the warning again starts with the label's line. The drawing order
      // therefore doesn't change its wording.
      track_found = true;
      write_label_head(out, l.line, l.word);
      out.write("crosses the ");
      out.write(track_name(item.detail));
      out.write(" of line ");
      out.write_unsigned(item.line);
      out.write("\n");
    }
  }
  store(k, box, l.line, CollisionKind::Label, 0, l.word, out);
}

void check_node_collisions(NodeChecks& k, const DrawnNode& n, OutputBuffer& out) {
  if (!active(k)) return;
  // y is the node's top edge, so the bottom is y - height. The casts make the sums in double.
  const CollisionBox rect{n.x, static_cast<double>(n.y) - n.height,
                          static_cast<double>(n.x) + n.width, n.y};
  // The search and the index use the extent, which takes in a Tilt's slanted sides, while
  // meets_interior gets the plain rectangle together with the kind. Searching with the rectangle
  // could miss elements that touch just a slanted corner.
  CollisionBox extent = rect;
  if (n.kind == NodeKind::Tilt) {
    const double slant = static_cast<double>(n.height) / 6;
    extent.left -= slant;
    extent.right += slant;
  }
  const double margin = margin_for(extent);
  std::uint16_t near[kCollisionQueryBudget];
  const std::size_t count = find_near(k.collisions, extent, near);
  bool track_found = false, label_found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const CollisionItem& item = k.collisions.items[near[i]];
    if (item.kind == CollisionKind::Track && !track_found &&
        meets_interior(n.kind, rect, box_of(item), margin)) {
      track_found = true;
      // The track's line leads the warning although the node is what is being drawn, as it does
      // when the track comes second.
      write_track_crossing_node(out, item.line, item.detail, n.kind, n.line);
    } else if (item.kind == CollisionKind::Label && !label_found && item.line != n.line &&
               meets_interior(n.kind, rect, box_of(item), margin)) {
      label_found = true;
      write_label_head(out, item.line, word_of(k.collisions, item));
      out.write("overlaps the ");
      out.write(kind_name(n.kind));
      out.write(" of line ");
      out.write_unsigned(n.line);
      out.write("\n");
    }
  }
  // The kind goes into the detail because node_rect needs it to know whether a slant has to come
  // off.
  store(k, extent, n.line, CollisionKind::Node, static_cast<std::uint8_t>(n.kind), {}, out);
}

}  // namespace diagrix

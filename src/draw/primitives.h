// The drawing interface between the layout and the format writers: the
// layout computes every point and size and calls these primitives in drawing
// order; a writer turns them into its own text. The primitives name shapes,
// not statements of any one format, so each writer can draw the true shape.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/chart_style.h"

namespace diagrix {

// A direction of travel on the grid.
enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

// A position in picture units: x to the right, y upwards.
struct Point {
  double x = 0;
  double y = 0;
};

// A node's rectangle: its top-left corner and its size.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// How far a slanted box's top edge is moved right and its bottom edge left:
// a sixth of its height.
inline double slant_of(double height) {
  return height * (1.0 / 6.0);
}

// Extent of everything drawn; starts at the origin, so it always holds it.
struct BoundingBox {
  float min_x = 0;
  float min_y = 0;
  float max_x = 0;
  float max_y = 0;
};

// What a writer's envelope may need to know of the whole chart.
struct ChartSummary {
  BoundingBox box;
  // Hash of the description's bytes: the same description gives the same
  // value, so names derived from it are stable.
  std::uint64_t description_hash = 0;
};

// A straight piece of track from `start`, `length` units toward `direction`.
struct Segment {
  Point start;
  Direction direction = Direction::Down;
  double length = 0;
  // Ends with an arrow head.
  bool arrow = false;
};

// Whether a node's text box has a visible frame. Text inside an outline
// drawn on its own (an oval, a diamond, a slanted box) is InOutline: it
// has no frame, and a style's fill belongs to the outline, not to the box.
enum class TextFrame { Framed, Plain, InOutline };

// How node text is set: the author's TxtPos words, kept as written. The
// stack alignment and box position are option words such as "[l]" or "[tr]".
struct TextStyle {
  std::string_view stack_align;
  std::string_view box_pos;
  std::string_view prefix;
  std::string_view suffix;
};

// The rest of a node text line too long to be held, handed out piece by
// piece as it is read.
class TextPieces {
 public:
  virtual ~TextPieces() = default;
  // The next piece (never empty), valid until the next call; false after
  // the last.
  virtual bool next(std::string_view& piece) = 0;
};

// Corner of a label's text that stands at its point.
enum class LabelAnchor { LeftTop, RightTop, LeftBottom };

// A node in the order the layout draws it, for a writer that describes the
// chart step by step; the node's text box follows.
struct FlowStep {
  // Counts the nodes from 1.
  std::uint32_t number = 0;
  // A Choice's labels at its top, left, right and bottom corners; empty
  // where it has none. Valid only during the call.
  std::array<std::string_view, 4> labels{};
};

// The track leading from one step to another: a connector, or the segments
// that leave a node and the connector that ends them, or a Join's route.
struct FlowLink {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  // The side of `from` the track leaves by (where a Choice's label stands).
  Direction side = Direction::Down;
  // Drawn by a Join.
  bool join = false;
};

// The style of what is drawn when the author chose none.
inline constexpr int kDefaultStyle = -1;

// A line of node text as a drawing typeset it: its width, height and depth
// in scaled points, and its first character the fonts lack (0 for none).
struct TypesetRow {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t depth = 0;
  char32_t missing = 0;
};

// What the layout draws with. Node text comes as text_begin, one text_line
// per line, text_end, with the box's own rectangle.
class Drawing {
 public:
  virtual ~Drawing() = default;
  // A connector or track segment.
  virtual void segment(const Segment& s) = 0;
  // An oval filling the rectangle.
  virtual void oval(const Rect& r) = 0;
  // A diamond through the middles of the rectangle's sides.
  virtual void diamond(const Rect& r) = 0;
  // False when the diamond in `diamond` can only be drawn approximately
  // (picture mode's few slopes).
  virtual bool draws_exactly(const Rect& /*diamond*/) const { return true; }
  // True when ovals, diamonds and slanted boxes can be drawn dashed or
  // dotted; otherwise their outlines in such a style are drawn solid.
  virtual bool dashes_outlines() const { return true; }
  // A box leaning right: its top edge moved right and its bottom edge moved
  // left by a sixth of its height.
  virtual void slanted_box(const Rect& r) = 0;
  // Opens a text box covering the rectangle, framed or not.
  virtual void text_begin(const Rect& r, TextFrame frame, const TextStyle& style) = 0;
  // True when the drawing places a text box's lines by their extents, so it
  // needs each line measured before it draws the first: then every line of
  // a block (the lines up to and with a line too long to hold, or all)
  // comes to text_measure, and then to text_line or long_text_line.
  virtual bool places_lines_by_extent() const { return false; }
  // Measures one line of node text, as text_line would take it; for a line
  // too long to hold (`long_line`), its start, which stands for it.
  virtual void text_measure(std::string_view text, bool long_line) {
    (void)text;
    (void)long_line;
  }
  // The extent of the line text_measure took last, when the drawing
  // typeset it as the measurer sets it, so the checks need not measure it
  // again; false when it did not.
  virtual bool measured_row(TypesetRow& row) const {
    (void)row;
    return false;
  }
  // One line of node text, as the author wrote it (without indentation). The
  // text lies in the reader's block, valid only during the call: a writer
  // that needs it later keeps a copy.
  virtual void text_line(std::string_view text) = 0;
  // One line of node text too long to be held (over a mebibyte): its start,
  // then the pieces of `rest`, which are read from the input as the writer
  // takes them during the call. A drawing that shows no text may leave it
  // to this, which passes the start on as a line.
  virtual void long_text_line(std::string_view start, TextPieces& rest) {
    text_line(start);
    std::string_view piece;
    while (rest.next(piece)) {
    }
  }
  // Closes the text box opened last.
  virtual void text_end() = 0;
  // A word beside a node, with its anchor corner at `at`.
  virtual void label(Point at, LabelAnchor anchor, std::string_view word) = 0;
  // A node begins; what it draws next (its shape, text and labels) is its.
  // Only a writer that describes the chart needs it.
  virtual void flow_step(const FlowStep&) {}
  // The track goes from one step to another.
  virtual void flow_link(const FlowLink&) {}
  // Declares the style `id`: ids count from 0 in the order styles are
  // defined, each declared once, before anything is drawn in it.
  virtual void define_style(int id, const ChartStyle& style) {
    (void)id;
    (void)style;
  }
  // Draws everything that follows in the style `id`, or as a chart without
  // styles after kDefaultStyle.
  virtual void use_style(int id) { (void)id; }
};

}  // namespace diagrix

// A node's text lines as the frame hands them to the node's action: read
// from the input one after the other, or replayed when --fit had to read
// them before the node was placed, or when the drawing measures a text
// box's lines before it draws them. This is the one place that reads node
// text from the input; each line reaches the checks once, as it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/node_fit.h"
#include "layout/node_text_store.h"

namespace diagrix {

struct Conversion;

// The lines of the node being drawn that were read ahead.
struct NodeTextCursor {
  // Set while lines read ahead wait to be replayed.
  bool held = false;
  // Set when reading ahead stopped at a line too long to hold, which stands
  // in the reader and comes after the lines held.
  bool stopped_at_long_line = false;
  // Set while the line just handed out is the start of a long line whose
  // rest waits in the reader.
  bool long_line = false;
  // The lines read ahead.
  NodeTextStore store;
  // Where the record of the next line to replay starts.
  std::uint64_t next = 0;
};

// True once a node's lines could not all be kept or read back: the
// conversion fails (the store says why).
inline bool node_text_failed(const NodeTextCursor& t) {
  return t.store.error != 0 || t.store.read_error != 0;
}

// Starts a new node's text: the checks start a new text block, and its
// lines come from the input.
void begin_node_text(Conversion& c);

// Reads the node's text lines now, up to the first too long to hold, and
// holds them for its action.
void hold_node_text(Conversion& c);

// The node's next text line, without its indentation and newline; false
// after its last one, when the first line that is not node text stands in
// the reader. For a line over kLongLineBytes only its start; draw_node_line
// passes on the rest.
bool next_node_line(Conversion& c, std::string_view& line);

// Draws the start of a long line that next_node_line gave (its
// `long_line` set), followed by its rest, read from the input as the
// drawing takes it.
void draw_long_node_line(Conversion& c, std::string_view line);

// Hands the node's text to a drawing that places a text box's lines by
// their extents: the lines up to a line too long to hold (or all of them)
// are held, measured one after the other, and then drawn.
void draw_measured_node_text(Conversion& c);

// Grows a node of `width` x `height` to hold its text (held) for --fit.
void fit_node(Conversion& c, NodeKind kind, float& width, float& height);

// Hands the node just drawn to the checks, which warn when its text does
// not fit or it overlaps an earlier node.
void check_node(Conversion& c, NodeKind kind);

}  // namespace diagrix

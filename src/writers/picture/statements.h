// Writers of the picture-mode statements inside the environment. They only
// format: every coordinate is computed by the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"
#include "draw/primitives.h"

namespace diagrix {

// "\put(x,y){\<kind>(dx,dy){length}}": a connector or track segment; kind is
// "vector" or "line".
void put_segment(OutputBuffer& out, double x, double y, std::string_view kind, std::int64_t dx,
                 std::int64_t dy, double length);

// "\put(x,y){\line(dx,dy){length}}": an edge of a node outline.
void put_line(OutputBuffer& out, double x, double y, std::int64_t dx, std::int64_t dy,
              double length);

// Opens a text box at its lower-left corner: a \framebox when `framed`, else
// a \makebox, each holding a \shortstack for the node text lines.
void put_box_open(OutputBuffer& out, bool framed, double x, double y, double width, double height,
                  std::string_view box_pos, std::string_view stack_align);

// Closes the \shortstack, the box and the \put of put_box_open.
void put_box_close(OutputBuffer& out);

// "\put(x,y){\oval(w,h)}" centred at (x, y).
void put_oval(OutputBuffer& out, double x, double y, double width, double height);

// A zero-size \makebox holding a label word.
void put_label(OutputBuffer& out, LabelAnchor anchor, double x, double y, std::string_view word);

}  // namespace diagrix

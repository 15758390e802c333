// Where a TikZ node puts node text so that it stands where picture mode's
// \makebox and \shortstack put it.
#pragma once

#include <string_view>

#include "draw/primitives.h"

namespace diagrix {

// A node anchor and the point it is placed at.
struct TextPlacement {
  std::string_view anchor;
  Point at;
};

// Reads a box position word as LaTeX's \makebox(w,h)[pos] does: inside
// "[...]", t and b lift the text to the top or lower it to the bottom (both
// together: the top), l and r move it to the left or right side (both, or s:
// the left); a word of any other shape, and no letter, centre it.
TextPlacement place_text(const Rect& box, std::string_view box_pos);

// The \shortstack option a stack alignment word stands for: "[l]" or "[r]"
// as written, anything else "[c]", the alignment \shortstack falls back to.
std::string_view stack_option(std::string_view stack_align);

// The node anchor at a label's anchor corner.
std::string_view label_anchor(LabelAnchor anchor);

}  // namespace diagrix

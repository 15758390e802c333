// Where node text lines and labels stand, as LaTeX sets a \shortstack in a
// picture box: the stack alignment lines the lines up against each other,
// the box position places the whole stack in the node's rectangle.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "draw/primitives.h"

namespace diagrix {

// Extent of one line of text in points: its width, and its height above
// and depth below the baseline, as TeX's box of the line has them.
struct LineExtent {
  double width = 0;
  double height = 0;
  double depth = 0;
};

// Where along a line its anchor point is: SVG's text-anchor.
enum class TextAnchor { Start, Middle, End };

// Where the stack stands across the box, or a line across the stack.
enum class HorizontalAlign { Left, Centre, Right };

// Vertical place of the stack in the box.
enum class Vertical { Top, Middle, Bottom };

// The box position word's letters: t, b, l and r in any combination (t
// before b, l before r, as LaTeX takes them) inside brackets, such as
// "[tr]"; any other word, or none, centres the stack.
struct BoxPlacement {
  HorizontalAlign horizontal = HorizontalAlign::Centre;
  Vertical vertical = Vertical::Middle;
};

// Reads a box position word.
BoxPlacement box_placement_of(std::string_view word);

// Reads a stack alignment word: "[l]" and "[r]"; anything else centres.
HorizontalAlign stack_alignment_of(std::string_view word);

// The anchor an alignment puts at the line's x.
TextAnchor anchor_of(HorizontalAlign alignment);

// Picture units of the lines of one text box: the x of every line's anchor
// and each line's baseline (y upwards, as in the layout).
struct TextBlock {
  double x = 0;
  std::vector<double> baselines;
};

// A stack of lines taken one at a time: how many, the widest line, the
// first line's height and the height from the first line's top to the last
// one's bottom (points).
struct StackExtent {
  std::size_t lines = 0;
  double width = 0;
  double first_height = 0;
  double total = 0;
};

// Takes one more line, below the others, into a stack's extent.
void add_stack_line(StackExtent& stack, const LineExtent& line);

// Where a stack stands: the x of its lines' anchor and its first line's
// baseline (picture units, y upwards).
struct StackOrigin {
  double x = 0;
  double baseline = 0;
};

// Places a stack of at least one line, of extent `stack`, in the rectangle
// `r`, as place_lines does.
StackOrigin place_stack(const Rect& r, BoxPlacement placement, HorizontalAlign alignment,
                        const StackExtent& stack, double unit_pt);

// The baseline of `line` in a stack, below `previous`, whose baseline is
// `baseline`.
double next_baseline(double baseline, const LineExtent& previous, const LineExtent& line,
                     double unit_pt);

// Places lines of the given extents (points) in the rectangle `r` (picture
// units, one unit being `unit_pt` points). Lines stand 3pt apart, from the
// depth of one to the height of the next, as in a \shortstack.
void place_lines(const Rect& r, BoxPlacement placement, HorizontalAlign alignment,
                 std::span<const LineExtent> lines, double unit_pt, TextBlock& block);

// The baseline of a label whose text has `extent`, with its `anchor`
// corner at `at`; the x is `at.x`.
double label_baseline(Point at, LabelAnchor anchor, const LineExtent& extent, double unit_pt);

// The text anchor of a label's corner.
TextAnchor label_text_anchor(LabelAnchor anchor);

}  // namespace diagrix

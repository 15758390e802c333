/*
 * Turns position words and line extents into the anchor x and baselines at which text is drawn.
 * Extents are summed with add_stack_line, place_stack then fixes the x and the first baseline, and
 * next_baseline steps down from there line by line; place_lines runs that sequence for a whole
 * list. The sum must be complete before place_stack, since middle and bottom placement depend on
 * the total height. Extents are in points and positions in picture units with y upwards, so each
 * extent is divided by unit_pt.
 */
#include "writers/svg/text_layout.h"

#include <algorithm>

namespace diagrix {

namespace {

constexpr double kLineGap = 3;  // points between two lines of a stack

// Share of a width left of a place: 0 at the left, 1 at the right.
double fraction_of(HorizontalAlign h) {
  switch (h) {
    case HorizontalAlign::Left:
      return 0;
    case HorizontalAlign::Centre:
      return 0.5;
    case HorizontalAlign::Right:
      break;
  }
  return 1;
}

}  // namespace

BoxPlacement box_placement_of(std::string_view word) {
  BoxPlacement p;
  // The size test comes first because front() on an empty word is undefined. "[]" passes and stays
  // centred.
  if (word.size() < 2 || word.front() != '[' || word.back() != ']') return p;
  std::string_view letters = word.substr(1, word.size() - 2);
  // Later tests overwrite earlier ones, so t beats b and l beats r whatever their order in the
  // word; other letters are ignored.
  if (letters.find('b') != std::string_view::npos) p.vertical = Vertical::Bottom;
  if (letters.find('t') != std::string_view::npos) p.vertical = Vertical::Top;
  if (letters.find('r') != std::string_view::npos) p.horizontal = HorizontalAlign::Right;
  if (letters.find('l') != std::string_view::npos) p.horizontal = HorizontalAlign::Left;
  return p;
}

HorizontalAlign stack_alignment_of(std::string_view word) {
  if (word == "[l]") return HorizontalAlign::Left;
  if (word == "[r]") return HorizontalAlign::Right;
  return HorizontalAlign::Centre;
}

TextAnchor anchor_of(HorizontalAlign alignment) {
  switch (alignment) {
    case HorizontalAlign::Left:
      return TextAnchor::Start;
    case HorizontalAlign::Centre:
      return TextAnchor::Middle;
    case HorizontalAlign::Right:
      break;
  }
  return TextAnchor::End;
}

void add_stack_line(StackExtent& stack, const LineExtent& line) {
  stack.width = std::max(stack.width, line.width);
  // The gap is added only from the second line on: two lines of height 7 and depth 2 total 9 + 3 +
  // 9 = 21. The count must therefore rise last.
  stack.total += line.height + line.depth + (stack.lines > 0 ? kLineGap : 0);
  if (stack.lines == 0) stack.first_height = line.height;
  ++stack.lines;
}

StackOrigin place_stack(const Rect& r, BoxPlacement placement, HorizontalAlign alignment,
                        const StackExtent& stack, double unit_pt) {
  // The stack's edge at the box's edge, or its middle at the box's middle;
  // the lines' anchor is at the alignment's place in the stack, so when the
  // two agree no estimated width enters.
  double place = fraction_of(placement.horizontal);
  double align = fraction_of(alignment);
  StackOrigin origin;
  origin.x = r.x + place * r.width + (align - place) * stack.width / unit_pt;

  double top = r.y;  // the stack's top edge
  switch (placement.vertical) {
    case Vertical::Top:
      break;
    case Vertical::Middle:
      // r.y is the box's top edge. With r.y 100, height 40, total 21 and a unit of 1pt, top is 100
      // - 20 + 10.5 = 90.5, and a first height of 7 puts the baseline at 83.5.
      top = r.y - r.height / 2 + stack.total / 2 / unit_pt;
      break;
    case Vertical::Bottom:
      top = r.y - r.height + stack.total / unit_pt;
      break;
  }
  origin.baseline = top - stack.first_height / unit_pt;
  return origin;
}

double next_baseline(double baseline, const LineExtent& previous, const LineExtent& line,
                     double unit_pt) {
  return baseline - (previous.depth + kLineGap + line.height) / unit_pt;
}

void place_lines(const Rect& r, BoxPlacement placement, HorizontalAlign alignment,
                 std::span<const LineExtent> lines, double unit_pt, TextBlock& block) {
  block.baselines.clear();
  // Without lines there is no stack to place, so x follows the box position alone and alignment
  // plays no part.
  if (lines.empty()) {
    block.x = r.x + fraction_of(placement.horizontal) * r.width;
    return;
  }
  StackExtent stack;
  for (const LineExtent& line : lines) add_stack_line(stack, line);
  const StackOrigin origin = place_stack(r, placement, alignment, stack, unit_pt);
  block.x = origin.x;
  double baseline = origin.baseline;
  block.baselines.push_back(baseline);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    baseline = next_baseline(baseline, lines[i - 1], lines[i], unit_pt);
    block.baselines.push_back(baseline);
  }
}

double label_baseline(Point at, LabelAnchor anchor, const LineExtent& extent, double unit_pt) {
  // The text's bottom rests on the point here, so the baseline rises by the depth; for the other
  // anchors its top hangs from the point.
  if (anchor == LabelAnchor::LeftBottom) return at.y + extent.depth / unit_pt;
  return at.y - extent.height / unit_pt;
}

TextAnchor label_text_anchor(LabelAnchor anchor) {
  return anchor == LabelAnchor::RightTop ? TextAnchor::End : TextAnchor::Start;
}

}  // namespace diagrix

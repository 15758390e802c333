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
  if (word.size() < 2 || word.front() != '[' || word.back() != ']') return p;
  std::string_view letters = word.substr(1, word.size() - 2);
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

void place_lines(const Rect& r, BoxPlacement placement, HorizontalAlign alignment,
                 std::span<const LineExtent> lines, double unit_pt, TextBlock& block) {
  block.baselines.clear();
  if (lines.empty()) {
    block.x = r.x + fraction_of(placement.horizontal) * r.width;
    return;
  }
  double width = 0, total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    width = std::max(width, lines[i].width);
    total += lines[i].height + lines[i].depth + (i > 0 ? kLineGap : 0);
  }
  // The stack's edge at the box's edge, or its middle at the box's middle;
  // the lines' anchor is at the alignment's place in the stack, so when the
  // two agree no estimated width enters.
  double place = fraction_of(placement.horizontal);
  double align = fraction_of(alignment);
  block.x = r.x + place * r.width + (align - place) * width / unit_pt;

  double top = r.y;  // the stack's top edge
  switch (placement.vertical) {
    case Vertical::Top:
      break;
    case Vertical::Middle:
      top = r.y - r.height / 2 + total / 2 / unit_pt;
      break;
    case Vertical::Bottom:
      top = r.y - r.height + total / unit_pt;
      break;
  }
  double baseline = top - lines[0].height / unit_pt;
  block.baselines.push_back(baseline);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    baseline -= (lines[i - 1].depth + kLineGap + lines[i].height) / unit_pt;
    block.baselines.push_back(baseline);
  }
}

double label_baseline(Point at, LabelAnchor anchor, const LineExtent& extent, double unit_pt) {
  if (anchor == LabelAnchor::LeftBottom) return at.y + extent.depth / unit_pt;
  return at.y - extent.height / unit_pt;
}

TextAnchor label_text_anchor(LabelAnchor anchor) {
  return anchor == LabelAnchor::RightTop ? TextAnchor::End : TextAnchor::Start;
}

}  // namespace diagrix

// The styles a writer has been told of and the one it draws in now.
#pragma once

#include <cstddef>
#include <vector>

#include "draw/primitives.h"

namespace diagrix {

// Line dashes in points, the same in every format: TikZ's dashed, and a
// dot as long as the line is wide every two points.
inline constexpr double kDashOnPt = 3;
inline constexpr double kDashOffPt = 3;
inline constexpr double kDotOffPt = 2;

// Every style declared, by id, and the current one.
struct StyleBook {
  std::vector<ChartStyle> styles;
  int current = kDefaultStyle;
};

// Keeps style `id` as the book's entry `id`.
inline void define_in(StyleBook& book, int id, const ChartStyle& style) {
  if (id < 0) return;
  if (book.styles.size() <= static_cast<std::size_t>(id)) book.styles.resize(id + 1);
  book.styles[id] = style;
}

// The current style, or null when the chart draws without one.
inline const ChartStyle* current_style(const StyleBook& book) {
  if (book.current < 0 || static_cast<std::size_t>(book.current) >= book.styles.size()) {
    return nullptr;
  }
  return &book.styles[book.current];
}

// The line width of a style in points.
inline double line_width_pt(const ChartStyle& s) {
  return s.weight_pt > 0 ? s.weight_pt : kThinLinePt;
}

// Length of a dash (or dot) and of the gap after it, in points.
struct DashPattern {
  double on_pt;
  double off_pt;
};

// The dash pattern of a broken style.
inline DashPattern dash_pattern(const ChartStyle& s) {
  if (s.dash == Dash::Dotted) return {line_width_pt(s), kDotOffPt};
  return {kDashOnPt, kDashOffPt};
}

}  // namespace diagrix

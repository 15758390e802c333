/*
 * Measures rows of text in integer scaled points and reports their extents in TeX points. Rows
 * measured here go through measure_row(), which gives each a new LineState, so nothing set in one
 * row reaches the next. A single line is converted at once, while a stack's rows are folded one by
 * one into a StackMeasure that stack_extent() converts at the end.
 */
#include "measure/text_measure.h"

#include <algorithm>
#include <cstdio>

#include "measure/line_state.h"
#include "measure/tex_scaling.h"

namespace diagrix {
namespace {

// \shortstack's \lineskip: rows stand this far apart, depth to height.
constexpr std::int64_t kStackGap = 3 * kScaledPerPoint;

double to_points(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

// A measured row, and its first character LaTeX's fonts lack.
struct Row {
  HBox box;
  char32_t missing;
};

Row measure_row(std::string_view line, FontSize size) {
  LineState state;
  state.size = size;
  state.cursor.text = line;
  const HBox box = measure_horizontal(state, FontStyle{}, false);
  return {box, state.missing};
}

// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The lead byte takes the bits above the low six: U+00E9 gives 0xC3, then 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string missing_character_text(char32_t code_point) {
  if (code_point == 0xFFFD) {
    return "bytes that are not UTF-8 stop LaTeX; they are measured as a quad";
  }
  std::string text = "'";
  append_utf8(text, code_point);
  // Even eight hex digits fit: 14 characters and the terminating null.
  char hex[16];
  std::snprintf(hex, sizeof hex, "' (U+%04X)", static_cast<unsigned>(code_point));
  text += hex;
  text += " is not in LaTeX's default fonts; it is measured as a quad";
  return text;
}

TextExtent measure_text_line(std::string_view line, FontSize size) {
  const Row r = measure_row(line, size);
  const HBox& b = r.box;
  return {to_points(b.width), to_points(b.height), to_points(b.depth), r.missing};
}

void add_stack_row(StackMeasure& stack, std::string_view line, FontSize size) {
  const Row r = measure_row(line, size);
  add_measured_row(stack, {r.box.width, r.box.height, r.box.depth, r.missing});
}

void add_measured_row(StackMeasure& stack, const RowMeasure& row) {
  // The count is raised only at the end, so here it is still this row's index from 0.
  if (row.missing != 0) stack.missing.push_back({stack.rows, row.missing});
  stack.width = std::max(stack.width, row.width);
  // The old depth must be read before it is replaced below. Rows 7pt high and 2pt deep, then 6pt
  // high, give 7 + 2 + 3 + 6 = 18pt; the first row adds no gap.
  stack.height = stack.rows == 0 ? row.height : stack.height + stack.depth + kStackGap + row.height;
  stack.depth = row.depth;
  ++stack.rows;
}

TextExtent stack_extent(const StackMeasure& stack) {
  // Leaves the extent's `missing` at 0; the stack keeps its own list by row.
  return {to_points(stack.width), to_points(stack.height), to_points(stack.depth)};
}

TextExtent measure_stack(std::span<const std::string_view> lines, FontSize size) {
  StackMeasure stack;
  for (std::string_view line : lines) add_stack_row(stack, line, size);
  return stack_extent(stack);
}

}  // namespace diagrix

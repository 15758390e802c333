#include "measure/text_measure.h"

#include <algorithm>

#include "measure/line_state.h"
#include "measure/tex_scaling.h"

namespace diagrix {
namespace {

// \shortstack's \lineskip: rows stand this far apart, depth to height.
constexpr std::int64_t kStackGap = 3 * kScaledPerPoint;

double to_points(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

HBox measure_row(std::string_view line, FontSize size) {
  LineState state;
  state.size = size;
  state.cursor.text = line;
  return measure_horizontal(state, FontStyle{}, false);
}

}  // namespace

TextExtent measure_text_line(std::string_view line, FontSize size) {
  const HBox b = measure_row(line, size);
  return {to_points(b.width), to_points(b.height), to_points(b.depth)};
}

void add_stack_row(StackMeasure& stack, std::string_view line, FontSize size) {
  const HBox b = measure_row(line, size);
  stack.width = std::max(stack.width, b.width);
  stack.height = stack.rows == 0 ? b.height : stack.height + stack.depth + kStackGap + b.height;
  stack.depth = b.depth;
  ++stack.rows;
}

TextExtent stack_extent(const StackMeasure& stack) {
  return {to_points(stack.width), to_points(stack.height), to_points(stack.depth)};
}

TextExtent measure_stack(std::span<const std::string_view> lines, FontSize size) {
  StackMeasure stack;
  for (std::string_view line : lines) add_stack_row(stack, line, size);
  return stack_extent(stack);
}

}  // namespace diagrix

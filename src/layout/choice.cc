// The decision node: a diamond in the node's rectangle, its text in the
// middle and up to four labels beside the corners.
#include "layout/choice.h"

#include <cmath>
#include <numeric>

#include "layout/actions.h"
#include "picture/statements.h"
#include "reader/items.h"

namespace diagrix {

namespace {

constexpr std::int64_t kLargestComponent = 6;
constexpr std::int64_t kInt64Max = INT64_MAX;

// Truncates toward zero into 64 bits, saturating at +-(2^63 - 1); NaN is 0.
std::int64_t truncate_saturating(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kTwo63 = 9223372036854775808.0f;
  if (v >= kTwo63) return kInt64Max;
  if (v <= -kTwo63) return -kInt64Max;
  return static_cast<std::int64_t>(v);
}

// Divides both components by their greatest common divisor.
void reduce(std::int64_t& a, std::int64_t& b) {
  std::uint64_t ua = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
  std::uint64_t ub = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
  std::uint64_t g = std::gcd(ua, ub);
  if (g > 1) {
    a /= static_cast<std::int64_t>(g);
    b /= static_cast<std::int64_t>(g);
  }
}

// Clamps one component to -6..6; true when it had to.
bool clamp(std::int64_t& v) {
  if (v > kLargestComponent) {
    v = kLargestComponent;
    return true;
  }
  if (v < -kLargestComponent) {
    v = -kLargestComponent;
    return true;
  }
  return false;
}

}  // namespace

ChoiceSlope choice_slope(float width, float height) {
  ChoiceSlope slope{truncate_saturating(width), truncate_saturating(height), 0};
  reduce(slope.a, slope.b);
  if (clamp(slope.a)) ++slope.clamped;
  if (clamp(slope.b)) ++slope.clamped;
  if (slope.clamped > 0) reduce(slope.a, slope.b);
  return slope;
}

void action_choice(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  ChoiceSlope slope = choice_slope(s.cur_width, s.cur_height);
  for (int i = 0; i < slope.clamped; ++i) {
    c.messages.write("Diagrix warning - illegal Choice aspect ratio\n");
  }
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  double edge = w / 2;
  double middle_y = y - h / 2;
  put_line(c.statements, x, middle_y, slope.a, slope.b, edge);
  put_line(c.statements, x, middle_y, slope.a, -slope.b, edge);
  put_line(c.statements, x + w, middle_y, -slope.a, -slope.b, edge);
  put_line(c.statements, x + w, middle_y, -slope.a, slope.b, edge);

  put_box_open(c.statements, false, x, y - h, w, h, s.box_pos, s.stack_align);
  write_node_text(c);
  put_box_close(c.statements);

  // Label positions beside the top, left, right and bottom corners.
  struct LabelPlace {
    LabelAnchor anchor;
    double x;
    double y;
  };
  const LabelPlace places[4] = {
      {LabelAnchor::LeftTop, x + w * 0.65, y},
      {LabelAnchor::RightTop, x, y - (h / 2) * 0.7},
      {LabelAnchor::LeftTop, x + w, y - (h / 2) * 0.7},
      {LabelAnchor::LeftBottom, x + w * 0.65, y - h},
  };
  ItemCursor cursor = items_of(args);
  std::string_view word;
  for (const LabelPlace& place : places) {
    if (!read_word(cursor, word)) break;
    if (word[0] != '.') put_label(c.statements, place.anchor, place.x, place.y, word);
  }
  extend_box_rect(s.box, x, y - h, w, h);
}

}  // namespace diagrix

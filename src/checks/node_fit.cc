#include "checks/node_fit.h"

#include <algorithm>
#include <cmath>

namespace diagrix {
namespace {

// LaTeX's \fboxsep: the margin kept between text and outline.
constexpr double kPaddingPt = 3;
// Slack for rounding in the comparisons (sizes are floats).
constexpr double kSlack = 1e-6;

struct ShapeName {
  std::string_view word;
  NodeKind kind;
};

constexpr ShapeName kShapeNames[] = {
    {"Box", NodeKind::Box},   {"Text", NodeKind::Text},     {"Oval", NodeKind::Oval},
    {"Tilt", NodeKind::Tilt}, {"Choice", NodeKind::Choice},
};

// Rounds up to a quarter unit.
double quarter_up(double v) {
  return std::ceil(v * 4 - kSlack) / 4;
}

bool wide(UnitSize node) {
  return node.width >= node.height;
}

// A diamond's width over its height; 1 for a degenerate diamond.
double diamond_ratio(UnitSize node) {
  return node.width > 0 && node.height > 0 ? node.width / node.height : 1;
}

}  // namespace

NodeKind node_kind_of(std::string_view command_word) {
  for (const ShapeName& n : kShapeNames) {
    if (n.word == command_word) return n.kind;
  }
  return NodeKind::None;
}

std::string_view kind_name(NodeKind kind) {
  for (const ShapeName& n : kShapeNames) {
    if (n.kind == kind) return n.word;
  }
  return "node";
}

UnitSize padded_text_block(const TextExtent& stack, double unit_pt) {
  return {(stack.width_pt + 2 * kPaddingPt) / unit_pt,
          (stack.height_pt + stack.depth_pt + 2 * kPaddingPt) / unit_pt};
}

bool text_fits(NodeKind kind, UnitSize text, UnitSize node) {
  const double w = text.width, h = text.height, W = node.width, H = node.height;
  switch (kind) {
    case NodeKind::Oval:
      if (wide(node)) return h <= H + kSlack && w <= W - H + kSlack;
      return w <= W + kSlack && h <= H - W + kSlack;
    case NodeKind::Tilt:
      return h <= H + kSlack && w + h / 3 <= W + kSlack;
    case NodeKind::Choice:
      return W > 0 && H > 0 && w / W + h / H <= 1 + kSlack;
    default:
      return w <= W + kSlack && h <= H + kSlack;
  }
}

UnitSize smallest_holding(NodeKind kind, UnitSize text, UnitSize node) {
  const double w = text.width, h = text.height;
  switch (kind) {
    case NodeKind::Oval:
      // The round ends grow with the side across them: at the node's own
      // height (a tall oval's width), or the text's when that is larger.
      if (wide(node)) {
        const double height = std::max(node.height, h);
        return {w + height, height};
      } else {
        const double width = std::max(node.width, w);
        return {width, h + width};
      }
    case NodeKind::Tilt:
      return {w + h / 3, h};
    case NodeKind::Choice: {
      // Width W and height W / r hold the block when w / W + h r / W <= 1.
      const double r = diamond_ratio(node);
      const double width = w + h * r;
      return {width, width / r};
    }
    default:
      return {w, h};
  }
}

UnitSize fitted_size(NodeKind kind, UnitSize text, UnitSize node) {
  if (text_fits(kind, text, node)) return node;
  const double w = text.width, h = text.height, W = node.width, H = node.height;
  switch (kind) {
    case NodeKind::Oval:
      if (wide(node)) {
        const double height = std::max(H, quarter_up(h));
        return {std::max(W, quarter_up(w + height)), height};
      } else {
        const double width = std::max(W, quarter_up(w));
        return {width, std::max(H, quarter_up(h + width))};
      }
    case NodeKind::Tilt:
      return {std::max(W, quarter_up(w + h / 3)), std::max(H, quarter_up(h))};
    case NodeKind::Choice: {
      const double r = diamond_ratio(node);
      const double width = quarter_up(smallest_holding(kind, text, node).width);
      return {width, width / r};
    }
    default:
      return {std::max(W, quarter_up(w)), std::max(H, quarter_up(h))};
  }
}

}  // namespace diagrix

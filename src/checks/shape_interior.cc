#include "checks/shape_interior.h"

#include <algorithm>
#include <cmath>

namespace diagrix {
namespace {

// A rectangle by its centre and half extents.
struct Centred {
  double x;
  double y;
  double half_w;
  double half_h;
};

Centred centred(const CollisionBox& b) {
  return {(b.left + b.right) / 2, (b.bottom + b.top) / 2, (b.right - b.left) / 2,
          (b.top - b.bottom) / 2};
}

// True when the projections of the item and of a shape on the axis (nx, ny)
// overlap: the item's as its centre and half extents, the shape's from
// `low` to `high`, open.
bool overlap_on(const Centred& item, double nx, double ny, double low, double high) {
  const double middle = item.x * nx + item.y * ny;
  const double reach = item.half_w * std::fabs(nx) + item.half_h * std::fabs(ny);
  return middle - reach < high && middle + reach > low;
}

// The axis-aligned test every convex shape begins with: the item meets the
// open rectangle the shape fills.
bool meets_box(const Centred& item, const Centred& shape) {
  return std::fabs(item.x - shape.x) < item.half_w + shape.half_w &&
         std::fabs(item.y - shape.y) < item.half_h + shape.half_h;
}

// A diamond through the middles of the sides of `shape`: the two edge
// normals besides the axes.
bool meets_diamond(const Centred& item, const Centred& shape) {
  if (!meets_box(item, shape)) return false;
  const double a = shape.half_w, b = shape.half_h;
  for (double sign : {1.0, -1.0}) {
    const double nx = b, ny = sign * a;
    const double middle = shape.x * nx + shape.y * ny;
    if (!overlap_on(item, nx, ny, middle - a * b, middle + a * b)) return false;
  }
  return true;
}

// A box leaning right, its top edge moved right and its bottom edge left by
// a sixth of its height: the slanted edges' normal besides the axes.
bool meets_slanted(const Centred& item, const Centred& shape) {
  const double s = shape.half_h / 3;  // a sixth of the height
  if (!meets_box(item, {shape.x, shape.y, shape.half_w + s, shape.half_h})) return false;
  if (!(std::fabs(item.y - shape.y) < item.half_h + shape.half_h)) return false;
  // Along (h, -2s), normal to the slanted edges, the box spans its width.
  const double nx = 2 * shape.half_h, ny = -2 * s;
  const double middle = shape.x * nx + shape.y * ny;
  const double reach = shape.half_w * nx;
  return overlap_on(item, nx, ny, middle - reach, middle + reach);
}

// A rectangle with ends rounded by half its shorter side: the item's
// distance from the rectangle's core is less than that radius.
bool meets_oval(const Centred& item, const Centred& shape) {
  const double radius = std::min(shape.half_w, shape.half_h);
  const double dx =
      std::max(0.0, std::fabs(item.x - shape.x) - item.half_w - (shape.half_w - radius));
  const double dy =
      std::max(0.0, std::fabs(item.y - shape.y) - item.half_h - (shape.half_h - radius));
  return dx * dx + dy * dy < radius * radius;
}

}  // namespace

bool meets_interior(NodeKind kind, const CollisionBox& node, const CollisionBox& item,
                    double margin) {
  Centred shape = centred(node);
  shape.half_w -= margin;
  shape.half_h -= margin;
  if (!(shape.half_w > 0 && shape.half_h > 0)) return false;
  const Centred it = centred(item);
  switch (kind) {
    case NodeKind::Choice:
      return meets_diamond(it, shape);
    case NodeKind::Oval:
      return meets_oval(it, shape);
    case NodeKind::Tilt:
      return meets_slanted(it, shape);
    case NodeKind::Box:
    case NodeKind::Text:
    case NodeKind::None:
      break;
  }
  return meets_box(it, shape);
}

}  // namespace diagrix

#include "layout/overlap_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace diagrix {
namespace {

constexpr double kOverlapMin = 1e-4;
constexpr int kLowestLevel = kLowestOverlapLevel;
constexpr int kHighestLevel = kLowestOverlapLevel + 63;
constexpr std::size_t kFirstSlots = 16384;

static_assert(kOverlapIndexLimit < (1u << 17), "node numbers fit 17 bits");

std::int32_t next_of(const IndexedNode& n) {
  return static_cast<std::int32_t>(n.packed & 0x1ffff) - 1;
}
int level_of(const IndexedNode& n) {
  return static_cast<int>((n.packed >> 17) & 63) + kLowestLevel;
}
NodeKind kind_of(const IndexedNode& n) {
  return static_cast<NodeKind>((n.packed >> 23) & 7);
}

std::uint32_t pack(std::int32_t next, int level, NodeKind kind) {
  return static_cast<std::uint32_t>(next + 1) |
         static_cast<std::uint32_t>(level - kLowestLevel) << 17 |
         static_cast<std::uint32_t>(kind) << 23;
}

const IndexedNode& node_at(const OverlapIndex& index, std::size_t n) {
  return index.blocks[n / kOverlapBlockSize][n % kOverlapBlockSize];
}

IndexedNode& node_at(OverlapIndex& index, std::size_t n) {
  return index.blocks[n / kOverlapBlockSize][n % kOverlapBlockSize];
}

// The level whose cell side is the smallest power of two >= the node's
// larger side.
int level_of(const NodeBounds& b) {
  const double side = std::max(b.right - b.left, b.top - b.bottom);
  if (!(side > 0)) return kLowestLevel;
  int exponent;
  const double mantissa = std::frexp(side, &exponent);
  const int level = mantissa == 0.5 ? exponent - 1 : exponent;
  return std::clamp(level, kLowestLevel, kHighestLevel);
}

// 2^-L for every level: cells are found by an exact multiplication.
struct InverseCellSides {
  double of[64];
  constexpr InverseCellSides() : of() {
    double v = 65536;  // 2^16 for level -16
    for (double& o : of) {
      o = v;
      v /= 2;
    }
  }
};
constexpr InverseCellSides kInverseCellSide;

// The cell of a coordinate at a level, clamped far inside int64.
std::int64_t cell_of(double v, int level) {
  const double c = std::floor(v * kInverseCellSide.of[level - kLowestLevel]);
  return static_cast<std::int64_t>(std::clamp(c, -4e18, 4e18));
}

std::uint64_t cell_hash(int level, std::int64_t i, std::int64_t j) {
  std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full;
  h ^= static_cast<std::uint64_t>(level + 64) * 0x165667B19E3779F9ull;
  return h ^ (h >> 29);
}

bool same_cell(const IndexedNode& n, int level, std::int64_t i, std::int64_t j) {
  return level_of(n) == level && cell_of(n.left, level) == i && cell_of(n.bottom, level) == j;
}

// The slot of a cell: the one holding it, or the empty one where it goes.
std::size_t find_slot(const OverlapIndex& index, int level, std::int64_t i, std::int64_t j) {
  const std::size_t mask = index.cells.size() - 1;
  std::size_t slot = cell_hash(level, i, j) & mask;
  while (index.cells[slot] >= 0 &&
         !same_cell(node_at(index, static_cast<std::size_t>(index.cells[slot])), level, i, j)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void link_node(OverlapIndex& index, std::size_t n) {
  IndexedNode& node = node_at(index, n);
  const int level = level_of(node);
  const std::size_t slot =
      find_slot(index, level, cell_of(node.left, level), cell_of(node.bottom, level));
  node.packed = pack(index.cells[slot], level, kind_of(node));
  index.cells[slot] = static_cast<std::int32_t>(n);
}

// Makes room for one more node: a new block when the last is full, and a
// cell table four times as large once it is half full.
void reserve_one(OverlapIndex& index) {
  if (index.count == index.blocks.size() * kOverlapBlockSize) {
    if (index.blocks.empty()) {
      index.blocks.reserve((kOverlapIndexLimit + kOverlapBlockSize - 1) / kOverlapBlockSize);
    }
    // Not zeroed: pages are touched only as nodes fill them.
    index.blocks.push_back(std::make_unique_for_overwrite<IndexedNode[]>(kOverlapBlockSize));
  }
  if (index.cells.empty() || 2 * (index.count + 1) > index.cells.size()) {
    const std::size_t slots = index.cells.empty() ? kFirstSlots : index.cells.size() * 4;
    // The old table goes first, so the two are never held together.
    std::vector<std::int32_t>().swap(index.cells);
    index.cells.assign(slots, -1);
    for (std::size_t n = 0; n < index.count; ++n) link_node(index, n);
  }
}

// The overlap that counts: 1e-4 units, or a few float steps of the
// coordinates where those are coarser (the layout keeps floats).
double overlap_min(const NodeBounds& b) {
  const double magnitude =
      std::max({std::fabs(b.left), std::fabs(b.right), std::fabs(b.bottom), std::fabs(b.top)});
  return std::max(kOverlapMin, std::ldexp(magnitude, -21));
}

bool overlaps(const IndexedNode& n, const NodeBounds& b, double min_overlap) {
  const double width = std::min<double>(n.right, b.right) - std::max<double>(n.left, b.left);
  const double height = std::min<double>(n.top, b.top) - std::max<double>(n.bottom, b.bottom);
  return width > min_overlap && height > min_overlap;
}

// Walks the nodes of one cell from its newest.
bool scan_cell(const OverlapIndex& index, std::int32_t n, const NodeBounds& b, double min_overlap,
               int& budget, OverlapHit& hit) {
  for (; n >= 0 && --budget >= 0; n = next_of(node_at(index, static_cast<std::size_t>(n)))) {
    const IndexedNode& node = node_at(index, static_cast<std::size_t>(n));
    if (overlaps(node, b, min_overlap)) {
      hit = {true, node.line, kind_of(node)};
      return true;
    }
  }
  return false;
}

// Walks every stored node of the levels flagged in `levels`, newest first.
bool scan_levels(const OverlapIndex& index, std::uint64_t levels, const NodeBounds& b,
                 double min_overlap, int& budget, OverlapHit& hit) {
  for (std::size_t n = index.count; n-- > 0 && --budget >= 0;) {
    const IndexedNode& node = node_at(index, n);
    if ((levels >> (level_of(node) - kLowestLevel) & 1) == 0) continue;
    if (overlaps(node, b, min_overlap)) {
      hit = {true, node.line, kind_of(node)};
      return true;
    }
  }
  return false;
}

OverlapHit find_overlap(const OverlapIndex& index, const NodeBounds& b) {
  int budget = kOverlapQueryBudget;
  const double min_overlap = overlap_min(b);
  OverlapHit hit;
  // Levels with more cells to look at than nodes stored: walked node by node.
  std::uint64_t walk = 0;
  for (int level = kLowestLevel; level <= kHighestLevel && budget > 0; ++level) {
    const std::size_t l = static_cast<std::size_t>(level - kLowestLevel);
    if (index.level_count[l] == 0) continue;
    // A stored node reaches at most one cell past the cell of its corner.
    const std::int64_t i0 = cell_of(b.left, level) - 1, i1 = cell_of(b.right, level);
    const std::int64_t j0 = cell_of(b.bottom, level) - 1, j1 = cell_of(b.top, level);
    const double cells = (static_cast<double>(i1 - i0) + 1) * (static_cast<double>(j1 - j0) + 1);
    if (cells > static_cast<double>(index.count)) {
      walk |= std::uint64_t{1} << l;
      continue;
    }
    for (std::int64_t i = i0; i <= i1 && budget > 0; ++i) {
      for (std::int64_t j = j0; j <= j1 && --budget >= 0; ++j) {
        const std::int32_t head = index.cells[find_slot(index, level, i, j)];
        if (scan_cell(index, head, b, min_overlap, budget, hit)) return hit;
      }
    }
  }
  if (walk != 0 && scan_levels(index, walk, b, min_overlap, budget, hit)) return hit;
  return {};
}

bool finite(const NodeBounds& b) {
  return std::isfinite(b.left) && std::isfinite(b.bottom) && std::isfinite(b.right) &&
         std::isfinite(b.top);
}

}  // namespace

OverlapResult add_node(OverlapIndex& index, const NodeBounds& bounds, std::uint64_t line,
                       NodeKind kind) {
  OverlapResult result;
  ++index.nodes_seen;
  if (index.nodes_seen > kOverlapIndexLimit) {
    result.stopped_now = index.nodes_seen == kOverlapIndexLimit + 1;
    if (result.stopped_now) {
      // The index is no longer needed.
      std::vector<std::unique_ptr<IndexedNode[]>>().swap(index.blocks);
      std::vector<std::int32_t>().swap(index.cells);
      index.count = 0;
      index.level_count.fill(0);
    }
    return result;
  }
  if (!finite(bounds)) return result;
  if (index.count > 0) result.hit = find_overlap(index, bounds);
  reserve_one(index);
  const int level = level_of(bounds);
  const std::size_t n = index.count++;
  node_at(index, n) = {static_cast<float>(bounds.left),
                       static_cast<float>(bounds.bottom),
                       static_cast<float>(bounds.right),
                       static_cast<float>(bounds.top),
                       static_cast<std::uint32_t>(std::min<std::uint64_t>(
                           line, std::numeric_limits<std::uint32_t>::max())),
                       pack(-1, level, kind)};
  link_node(index, n);
  ++index.level_count[static_cast<std::size_t>(level - kLowestLevel)];
  return result;
}

}  // namespace diagrix

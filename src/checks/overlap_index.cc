#include "checks/overlap_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "checks/grid_level.h"

namespace diagrix {
namespace {

constexpr double kOverlapMin = 1e-4;
constexpr int kLowestLevel = kLowestOverlapLevel;
constexpr int kHighestLevel = kLowestOverlapLevel + 63;
// A cell's side is 2^kCellShift times the largest node side of its level,
// so a chain of nodes shares cells and the cell table stays small.
constexpr int kCellShift = 3;
constexpr std::size_t kFirstCellSlots = 4096;
constexpr std::size_t kFirstShapeSlots = 64;
// Shape numbers are 15 bits; the largest marks a node with its own shape.
constexpr std::uint32_t kOwnShape = 0x7fff;
constexpr std::uint8_t kOwnLine = 0xff;
// The next field of a node taken out of its cell's list.
constexpr std::uint32_t kDroppedNext = 0x1ffff;

static_assert(kOverlapIndexLimit < (1u << 17), "node numbers fit 17 bits");
static_assert(kOverlapBlockSize % kOverlapLineGroup == 0, "groups do not straddle blocks");

std::int32_t next_of(const IndexedNode& n) {
  return static_cast<std::int32_t>(n.packed & 0x1ffff) - 1;
}
std::uint32_t shape_number_of(const IndexedNode& n) {
  return n.packed >> 17;
}

std::uint32_t pack(std::int32_t next, std::uint32_t shape) {
  return static_cast<std::uint32_t>(next + 1) | shape << 17;
}

// True for a node taken out of its cell: a newer node covers it.
bool dropped(const IndexedNode& n) {
  return (n.packed & 0x1ffff) == kDroppedNext;
}

const IndexedNode& node_at(const OverlapIndex& index, std::size_t n) {
  return index.blocks[n / kOverlapBlockSize]->nodes[n % kOverlapBlockSize];
}

IndexedNode& node_at(OverlapIndex& index, std::size_t n) {
  return index.blocks[n / kOverlapBlockSize]->nodes[n % kOverlapBlockSize];
}

// The shape of stored node `n`.
const IndexedShape& shape_at(const OverlapIndex& index, std::size_t n) {
  const std::uint32_t number = shape_number_of(node_at(index, n));
  if (number != kOwnShape) return index.shapes[number];
  const auto own =
      std::lower_bound(index.own_shapes.begin(), index.own_shapes.end(), n,
                       [](const OwnShape& s, std::size_t node) { return s.node < node; });
  return own->shape;
}

// The line of stored node `n`: its group's first line plus the steps of
// the nodes after it, or from the nearest node with a line of its own.
std::uint64_t line_at(const OverlapIndex& index, std::size_t n) {
  const OverlapBlock& block = *index.blocks[n / kOverlapBlockSize];
  const std::size_t first = n % kOverlapBlockSize / kOverlapLineGroup * kOverlapLineGroup;
  std::uint64_t steps = 0;
  for (std::size_t k = n % kOverlapBlockSize;; --k) {
    if (block.line_step[k] == kOwnLine) {
      const std::size_t node = n - (n % kOverlapBlockSize - k);
      const auto own = std::lower_bound(index.own_lines.begin(), index.own_lines.end(), node,
                                        [](const OwnLine& l, std::size_t m) { return l.node < m; });
      return own->line + steps;
    }
    if (k == first) return block.group_line[k / kOverlapLineGroup] + steps;
    steps += block.line_step[k];
  }
}

// The rectangle of a stored node.
NodeBounds bounds_of(const IndexedNode& node, const IndexedShape& shape) {
  return {node.left, static_cast<double>(node.top) - shape.height,
          static_cast<double>(node.left) + shape.width, node.top};
}

// The level whose nodes have the smallest power of two >= the node's larger
// side as their largest side.
int level_of(double width, double height) {
  return grid_level(std::max(width, height), kLowestLevel, kHighestLevel);
}

// 1 / (cell side) for every level: cells are found by an exact
// multiplication.
struct InverseCellSides {
  double of[64];
  constexpr InverseCellSides() : of() {
    double v = 1;
    for (int e = 0; e < -kLowestLevel - kCellShift; ++e) v *= 2;
    for (double& o : of) {
      o = v;
      v /= 2;
    }
  }
};
constexpr InverseCellSides kInverseCellSide;

// How far below and to the left of a rectangle the corner of a node of
// each level can be when the node reaches into it: the level's largest side,
// and a sixteenth more against rounding.
struct LevelReach {
  double of[64];
  constexpr LevelReach() : of() {
    double v = 1.0625;
    for (int e = 0; e < -kLowestLevel; ++e) v /= 2;
    for (double& o : of) {
      o = v;
      v *= 2;
    }
  }
};
constexpr LevelReach kLevelReach;

// 2^e for a level's exponent, built from its bits.
double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The cell of a coordinate at a level, clamped far inside int64.
std::int64_t cell_of(double v, int level) {
  return grid_cell(v * kInverseCellSide.of[level - kLowestLevel]);
}

// True when stored node `n` is kept in the cell (i, j) of a level: the
// cell of its bottom-left corner.
bool in_cell(const OverlapIndex& index, std::size_t n, int level, std::int64_t i, std::int64_t j) {
  const IndexedShape& shape = shape_at(index, n);
  if (shape.level != level) return false;
  const IndexedNode& node = node_at(index, n);
  return cell_of(node.left, level) == i &&
         cell_of(static_cast<double>(node.top) - shape.height, level) == j;
}

// The slot of a cell with hash `hash` in the cell table: the one holding
// it, or the empty one where it goes.
std::size_t probe_slot(const OverlapIndex& index, int level, std::int64_t i, std::int64_t j,
                       std::uint64_t hash) {
  const std::size_t mask = index.cells.size() - 1;
  std::size_t slot = hash & mask;
  while (index.cells[slot] >= 0 &&
         !in_cell(index, static_cast<std::size_t>(index.cells[slot]), level, i, j)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// The memo entry of a cell with hash `hash`.
CellMemo& memo_of(OverlapIndex& index, std::uint64_t hash) {
  return index.memo[(hash >> 32) % kCellMemoSize];
}

// The slot of a cell the memo does not hold, which it then holds when the
// cell holds nodes: its slot stays until the table is filled afresh.
[[gnu::noinline]] std::size_t probe_and_remember(OverlapIndex& index, int level, std::int64_t i,
                                                 std::int64_t j, std::uint64_t hash) {
  const std::size_t slot = probe_slot(index, level, i, j, hash);
  if (index.cells[slot] >= 0) {
    memo_of(index, hash) = {i, j, level, static_cast<std::uint32_t>(slot)};
  }
  return slot;
}

// The slot of a cell: the one holding it, or the empty one where it goes.
inline std::size_t find_slot(OverlapIndex& index, int level, std::int64_t i, std::int64_t j) {
  const std::uint64_t hash = grid_cell_hash(level, i, j);
  const CellMemo& memo = memo_of(index, hash);
  if (memo.level == level && memo.i == i && memo.j == j) [[likely]] {
    return memo.slot;
  }
  return probe_and_remember(index, level, i, j, hash);
}

// Puts stored node `n` at the head of its cell's list.
void link_node(OverlapIndex& index, std::size_t n) {
  const IndexedShape& shape = shape_at(index, n);
  IndexedNode& node = node_at(index, n);
  const int level = shape.level;
  const std::int64_t i = cell_of(node.left, level);
  const std::int64_t j = cell_of(static_cast<double>(node.top) - shape.height, level);
  const std::size_t slot = find_slot(index, level, i, j);
  if (index.cells[slot] < 0) {
    ++index.cells_used;
    memo_of(index, grid_cell_hash(level, i, j)) = {i, j, level, static_cast<std::uint32_t>(slot)};
  }
  node.packed = pack(index.cells[slot], shape_number_of(node));
  index.cells[slot] = static_cast<std::int32_t>(n);
}

// Puts the list whose newest node is `head` into an empty slot of its
// cell, in a table that does not hold the cell yet.
void place_head(OverlapIndex& index, std::int32_t head) {
  const std::size_t n = static_cast<std::size_t>(head);
  const IndexedShape& shape = shape_at(index, n);
  const IndexedNode& node = node_at(index, n);
  const std::size_t mask = index.cells.size() - 1;
  std::size_t slot =
      grid_cell_hash(shape.level, cell_of(node.left, shape.level),
                     cell_of(static_cast<double>(node.top) - shape.height, shape.level)) &
      mask;
  while (index.cells[slot] >= 0) slot = (slot + 1) & mask;
  index.cells[slot] = head;
}

// Makes room for one more node and its cell: a new block when the last is
// full, and a cell table twice as large once it is half full.
void reserve_one(OverlapIndex& index) {
  if (index.count == index.blocks.size() * kOverlapBlockSize) {
    if (index.blocks.empty()) {
      index.blocks.reserve((kOverlapIndexLimit + kOverlapBlockSize - 1) / kOverlapBlockSize);
    }
    // Not zeroed: pages are touched only as nodes fill them.
    index.blocks.push_back(std::make_unique_for_overwrite<OverlapBlock>());
  }
  if (index.cells.empty() || 2 * (index.cells_used + 1) > index.cells.size()) {
    const std::size_t slots = index.cells.empty() ? kFirstCellSlots : index.cells.size() * 2;
    // The lists stay as they are: only their heads move to the new table.
    // The old table goes first, so the two are never held together.
    std::vector<std::int32_t> heads;
    heads.reserve(index.cells_used);
    for (const std::int32_t head : index.cells) {
      if (head >= 0) heads.push_back(head);
    }
    std::vector<std::int32_t>().swap(index.cells);
    index.cells.assign(slots, -1);
    index.memo.fill(CellMemo{});
    for (const std::int32_t head : heads) place_head(index, head);
  }
}

std::uint64_t shape_hash(const IndexedShape& s) {
  std::uint64_t h = std::bit_cast<std::uint32_t>(s.width) * 0x9E3779B97F4A7C15ull;
  h ^= std::bit_cast<std::uint32_t>(s.height) * 0xC2B2AE3D27D4EB4Full;
  h ^= static_cast<std::uint64_t>(s.kind) * 0x165667B19E3779F9ull;
  return h ^ (h >> 31);
}

bool same_shape(const IndexedShape& a, const IndexedShape& b) {
  return std::bit_cast<std::uint32_t>(a.width) == std::bit_cast<std::uint32_t>(b.width) &&
         std::bit_cast<std::uint32_t>(a.height) == std::bit_cast<std::uint32_t>(b.height) &&
         a.kind == b.kind;
}

// Fills the shape slots afresh, `slots` of them.
void rehash_shapes(OverlapIndex& index, std::size_t slots) {
  index.shape_slots.assign(slots, 0);
  for (std::size_t s = 0; s < index.shapes.size(); ++s) {
    std::size_t slot = shape_hash(index.shapes[s]) & (slots - 1);
    while (index.shape_slots[slot] != 0) slot = (slot + 1) & (slots - 1);
    index.shape_slots[slot] = static_cast<std::uint16_t>(s + 1);
  }
}

// The number of a shape in the table, added when new; kOwnShape once the
// table is full.
std::uint32_t shape_number(OverlapIndex& index, const IndexedShape& shape) {
  if (index.shape_slots.empty()) rehash_shapes(index, kFirstShapeSlots);
  const std::size_t mask = index.shape_slots.size() - 1;
  std::size_t slot = shape_hash(shape) & mask;
  for (; index.shape_slots[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t number = index.shape_slots[slot] - 1u;
    if (same_shape(index.shapes[number], shape)) return number;
  }
  if (index.shapes.size() == kOwnShape) return kOwnShape;
  index.shapes.push_back(shape);
  index.shape_slots[slot] = static_cast<std::uint16_t>(index.shapes.size());
  if (2 * index.shapes.size() > index.shape_slots.size()) {
    rehash_shapes(index, 2 * index.shape_slots.size());
  }
  return static_cast<std::uint32_t>(index.shapes.size() - 1);
}

// Keeps the line of new node `n`: the first of a group in full, the others
// as a step from the node before where one byte holds it.
void store_line(OverlapIndex& index, std::size_t n, std::uint64_t line) {
  const std::uint32_t line32 = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
  OverlapBlock& block = *index.blocks[n / kOverlapBlockSize];
  const std::size_t k = n % kOverlapBlockSize;
  if (k % kOverlapLineGroup == 0) {
    block.group_line[k / kOverlapLineGroup] = line32;
    block.line_step[k] = 0;
  } else if (line32 >= index.last_line && line32 - index.last_line < kOwnLine) {
    block.line_step[k] = static_cast<std::uint8_t>(line32 - index.last_line);
  } else {
    block.line_step[k] = kOwnLine;
    // As for the shapes: room for every node that can still come.
    if (index.own_lines.empty()) index.own_lines.reserve(kOverlapIndexLimit - n);
    index.own_lines.push_back({static_cast<std::uint32_t>(n), line32});
  }
  index.last_line = line32;
}

// The overlap that counts: 1e-4 units, or a few float steps of the
// coordinates where those are coarser (the layout keeps floats).
double overlap_min(const NodeBounds& b) {
  const double magnitude =
      std::max({std::fabs(b.left), std::fabs(b.right), std::fabs(b.bottom), std::fabs(b.top)});
  // Times 2^-21: exact, as ldexp(magnitude, -21) is.
  return std::max(kOverlapMin, magnitude * 0x1p-21);
}

bool overlaps(const NodeBounds& a, const NodeBounds& b, double min_overlap) {
  // The height first: in a chain going down, the nodes above it fail there.
  const double height = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
  if (!(height > min_overlap)) return false;
  const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
  return width > min_overlap;
}

// A search for the newest stored node a rectangle overlaps.
struct OverlapQuery {
  NodeBounds bounds;
  double min_overlap = 0;
  int budget = kOverlapQueryBudget;
  // The newest overlapped node so far, -1 for none.
  std::int64_t found = -1;
  // Set when the found node was found in its cell's list, not by a walk
  // over the stored nodes.
  bool found_in_cell = false;
  // Set when the budget ran out with cells or nodes still to look at.
  bool cut = false;
};

// Takes one step of the budget; false, marking the query cut, when none
// is left.
bool spend(OverlapQuery& q) {
  if (--q.budget >= 0) return true;
  q.cut = true;
  return false;
}

// Walks the nodes of a cell from its newest, `n`, down to the newest found
// so far, each for a step of the budget; true when it finds one that
// `bounds` overlaps (now in `found`). The cell's nodes are no larger than
// `side` both ways. A budget that runs out leaves it below 0.
bool scan_cell(const OverlapIndex& index, std::int32_t n, const NodeBounds& bounds, double side,
               double min_overlap, int& budget, std::int64_t& found) {
  for (; n > found; n = next_of(node_at(index, static_cast<std::size_t>(n)))) {
    if (--budget < 0) return false;
    const std::size_t at = static_cast<std::size_t>(n);
    const IndexedNode& node = node_at(index, at);
    // A node whose corner is right of or below the rectangle is passed over
    // without its shape, and so is one that, as large as the cell's nodes
    // can be, still ends above or left of it: its bottom and right, worked
    // out as bounds_of does, are no nearer.
    if (!(node.left < bounds.right && node.top > bounds.bottom)) continue;
    const double top = node.top, left = node.left;
    if (top - side >= bounds.top || left + side <= bounds.left) continue;
    if (overlaps(bounds_of(node, shape_at(index, at)), bounds, min_overlap)) {
      found = n;
      return true;
    }
  }
  return false;
}

// Walks the stored nodes of the levels flagged in `levels`, newest first,
// down to the newest found.
void scan_levels(const OverlapIndex& index, std::uint64_t levels, OverlapQuery& q) {
  for (std::size_t n = index.count;
       n-- > 0 && static_cast<std::int64_t>(n) > q.found && spend(q);) {
    if (dropped(node_at(index, n))) continue;
    const IndexedShape& shape = shape_at(index, n);
    if ((levels >> (shape.level - kLowestLevel) & 1) == 0) continue;
    if (overlaps(bounds_of(node_at(index, n), shape), q.bounds, q.min_overlap)) {
      q.found = static_cast<std::int64_t>(n);
      q.found_in_cell = false;
      return;
    }
  }
}

// Finds the newest stored node that `b` overlaps.
OverlapQuery find_overlap(OverlapIndex& index, const NodeBounds& b) {
  OverlapQuery q{b, overlap_min(b)};
  // The walk over the cells keeps the query's state in locals.
  int budget = q.budget;
  std::int64_t found = -1;
  bool found_in_cell = false;
  bool cut = false;
  // Levels with more cells to look at than nodes stored: walked node by node.
  std::uint64_t walk = 0;
  for (std::uint64_t levels = index.levels_used; levels != 0; levels &= levels - 1) {
    if (budget <= 0) {
      cut = true;
      break;
    }
    const std::size_t l = static_cast<std::size_t>(std::countr_zero(levels));
    const int level = static_cast<int>(l) + kLowestLevel;
    // A node of this level that overlaps has its bottom-left corner less
    // than its largest side (widened a little against rounding) to the left
    // of and below the rectangle's.
    const double reach = kLevelReach.of[l];
    // The largest side of the level's nodes; none for the highest, which
    // holds every larger node too.
    const double side =
        level < kHighestLevel ? power_of_two(level) : std::numeric_limits<double>::infinity();
    const std::int64_t i0 = cell_of(b.left - reach, level), i1 = cell_of(b.right, level);
    const std::int64_t j0 = cell_of(b.bottom - reach, level), j1 = cell_of(b.top, level);
    const double cells = (static_cast<double>(i1 - i0) + 1) * (static_cast<double>(j1 - j0) + 1);
    if (cells > static_cast<double>(index.count)) {
      walk |= std::uint64_t{1} << l;
      continue;
    }
    for (std::int64_t i = i0; i <= i1 && !cut; ++i) {
      for (std::int64_t j = j0; j <= j1; ++j) {
        // A step for the cell, then one for each node it walks.
        if (--budget < 0 || (!scan_cell(index, index.cells[find_slot(index, level, i, j)], b, side,
                                        q.min_overlap, budget, found) &&
                             budget < 0)) {
          cut = true;
          break;
        }
        found_in_cell = found_in_cell || found >= 0;
      }
    }
  }
  q.budget = budget;
  q.found = found;
  q.found_in_cell = found_in_cell;
  q.cut = cut;
  if (walk != 0 && !cut) scan_levels(index, walk, q);
  return q;
}

// The hit a query found.
OverlapHit hit_of(const OverlapIndex& index, const OverlapQuery& q) {
  if (q.found < 0) return {};
  const std::size_t n = static_cast<std::size_t>(q.found);
  return {true, line_at(index, n), shape_at(index, n).kind};
}

// True when rectangle `inner` lies within `outer`.
bool within(const NodeBounds& inner, const NodeBounds& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

// Takes the node a query found out of its cell's list when new node `n`
// covers it: whatever overlaps it overlaps `n` too, which is newer, so it
// can never be a hit again, and a pile of nodes on one place stays one
// node long. Left in place when it is alone in its cell, whose slot must
// stay taken.
void drop_covered(OverlapIndex& index, const OverlapQuery& q, std::size_t n) {
  if (q.found < 0 || !q.found_in_cell) return;
  const std::size_t f = static_cast<std::size_t>(q.found);
  IndexedNode& found = node_at(index, f);
  if (!within(bounds_of(found, shape_at(index, f)),
              bounds_of(node_at(index, n), shape_at(index, n)))) {
    return;
  }
  const std::int32_t next = next_of(found);
  // The node before it in its list (the cell table may have grown since
  // the query, and the new node may have joined the list): no further from
  // the list's head than the query walked to find it, and the new node.
  const IndexedShape& shape = shape_at(index, f);
  const std::size_t slot =
      find_slot(index, shape.level, cell_of(found.left, shape.level),
                cell_of(static_cast<double>(found.top) - shape.height, shape.level));
  std::int64_t before = -1;
  for (std::int32_t m = index.cells[slot]; m != static_cast<std::int32_t>(f);
       m = next_of(node_at(index, static_cast<std::size_t>(m)))) {
    if (m < 0) return;
    before = m;
  }
  if (before < 0) {
    if (next < 0) return;
    index.cells[slot] = next;
  } else {
    IndexedNode& prior = node_at(index, static_cast<std::size_t>(before));
    prior.packed = pack(next, shape_number_of(prior));
  }
  found.packed = kDroppedNext | shape_number_of(found) << 17;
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
      const std::uint64_t seen = index.nodes_seen;
      index = OverlapIndex{};
      index.nodes_seen = seen;
    }
    return result;
  }
  const IndexedNode corner{static_cast<float>(bounds.left), static_cast<float>(bounds.top), 0};
  IndexedShape shape{static_cast<float>(bounds.right - bounds.left),
                     static_cast<float>(bounds.top - bounds.bottom), 0, kind};
  if (!finite(bounds) || !finite(bounds_of(corner, shape))) return result;
  OverlapQuery query{};
  if (index.count > 0) {
    query = find_overlap(index, bounds);
    result.hit = hit_of(index, query);
    if (query.cut && !index.partial) [[unlikely]] {
      index.partial = true;
      result.partial_now = true;
    }
  }
  reserve_one(index);
  shape.level = static_cast<std::int8_t>(level_of(shape.width, shape.height));
  const std::uint32_t number = shape_number(index, shape);
  const std::size_t n = index.count++;
  if (number == kOwnShape) {
    // Room for every node that can still come, so the list is never
    // copied: pages are touched only as it fills.
    if (index.own_shapes.empty()) index.own_shapes.reserve(kOverlapIndexLimit - n);
    index.own_shapes.push_back({static_cast<std::uint32_t>(n), shape});
  }
  node_at(index, n) = {corner.left, corner.top, pack(-1, number)};
  store_line(index, n, line);
  link_node(index, n);
  index.levels_used |= std::uint64_t{1} << (shape.level - kLowestLevel);
  if (query.found >= 0) drop_covered(index, query, n);
  return result;
}

}  // namespace diagrix

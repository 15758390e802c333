#include "checks/collision_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "checks/grid_level.h"

namespace diagrix {
namespace {

constexpr int kLowestLevel = kLowestCollisionLevel;
constexpr int kHighestLevel = kLowestCollisionLevel + 63;
// A cell's side is 2^kCellShift times the largest side of its level.
constexpr int kCellShift = 3;
constexpr std::size_t kFirstCellSlots = 1024;
// The most bytes of labels the index keeps; past them it is full.
constexpr std::size_t kMostWordBytes = 1 << 18;

// The level whose largest side is the smallest power of two >= the larger
// side of the box.
int level_of(const CollisionBox& b) {
  return grid_level(std::max(b.right - b.left, b.top - b.bottom), kLowestLevel, kHighestLevel);
}

// 1 / (cell side) for every level, and how far below and to the left of a
// rectangle the corner of an item of the level can be when the item meets
// it (the level's largest side and a sixteenth more, against rounding): a
// cell is found by an exact multiplication.
struct LevelScales {
  double inverse_cell[64];
  double reach[64];
  constexpr LevelScales() : inverse_cell(), reach() {
    double inverse = 1, side = 1.0625;
    for (int e = 0; e < -kLowestLevel - kCellShift; ++e) inverse *= 2;
    for (int e = 0; e < -kLowestLevel; ++e) side /= 2;
    for (int l = 0; l < 64; ++l) {
      inverse_cell[l] = inverse;
      reach[l] = side;
      inverse /= 2;
      side *= 2;
    }
  }
};
constexpr LevelScales kScales;

// The cell of a coordinate at level `l` (counted from the lowest), clamped
// far inside int64.
std::int64_t cell_of(double v, int l) {
  return grid_cell(v * kScales.inverse_cell[l]);
}

// True when item `n` is kept in cell (i, j) of level `l`.
bool in_cell(const CollisionIndex& index, std::uint16_t n, int l, std::int64_t i, std::int64_t j) {
  const CollisionItem& item = index.items[n];
  return item.level == l && cell_of(item.left, l) == i && cell_of(item.bottom, l) == j;
}

// The slot of a cell of level `l` with hash `hash`: the one holding it, or
// the empty one where it goes.
std::size_t probe_slot(const CollisionIndex& index, int l, std::int64_t i, std::int64_t j,
                       std::uint64_t hash) {
  const std::size_t mask = index.cells.size() - 1;
  std::size_t slot = hash & mask;
  while (index.cells[slot] != kNoCollisionItem && !in_cell(index, index.cells[slot], l, i, j)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// The memo entry of a cell with hash `hash`.
CollisionCellMemo& memo_of(CollisionIndex& index, std::uint64_t hash) {
  return index.memo[(hash >> 32) % kCollisionMemoSize];
}

// The slot of a cell the memo does not hold, which it then holds when the
// cell holds items: its slot stays until the table is filled afresh.
[[gnu::noinline]] std::size_t probe_and_remember(CollisionIndex& index, int l, std::int64_t i,
                                                 std::int64_t j, std::uint64_t hash) {
  const std::size_t slot = probe_slot(index, l, i, j, hash);
  if (index.cells[slot] != kNoCollisionItem) {
    memo_of(index, hash) = {i, j, l, static_cast<std::uint32_t>(slot)};
  }
  return slot;
}

// The slot of a cell of level `l`: the one holding it, or the empty one
// where it goes.
inline std::size_t find_slot(CollisionIndex& index, int l, std::int64_t i, std::int64_t j) {
  const std::uint64_t hash = grid_cell_hash(l, i, j);
  const CollisionCellMemo& memo = memo_of(index, hash);
  if (memo.level == l && memo.i == i && memo.j == j) [[likely]] {
    return memo.slot;
  }
  return probe_and_remember(index, l, i, j, hash);
}

// Puts item `n` at the head of its cell's list.
void link_item(CollisionIndex& index, std::uint16_t n) {
  const CollisionItem& item = index.items[n];
  const int l = item.level;
  const std::int64_t i = cell_of(item.left, l), j = cell_of(item.bottom, l);
  const std::size_t slot = find_slot(index, l, i, j);
  if (index.cells[slot] == kNoCollisionItem) {
    ++index.cells_used;
    memo_of(index, grid_cell_hash(l, i, j)) = {i, j, l, static_cast<std::uint32_t>(slot)};
  }
  index.items[n].next = index.cells[slot];
  index.cells[slot] = n;
}

// Makes room in the cell table for one more cell.
void reserve_cell(CollisionIndex& index) {
  if (!index.cells.empty() && 2 * (index.cells_used + 1) <= index.cells.size()) return;
  const std::size_t slots = index.cells.empty() ? kFirstCellSlots : index.cells.size() * 2;
  std::vector<std::uint16_t>().swap(index.cells);
  index.cells.assign(slots, kNoCollisionItem);
  index.cells_used = 0;
  index.memo.fill(CollisionCellMemo{});
  for (std::size_t n = 0; n < index.items.size(); ++n)
    link_item(index, static_cast<std::uint16_t>(n));
}

// Items an index holds up to which a search looks at each of them.
constexpr std::size_t kScanAllItems = 128;

bool meets(const CollisionBox& a, const CollisionBox& b) {
  return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

bool finite(const CollisionBox& b) {
  return std::isfinite(b.left) && std::isfinite(b.bottom) && std::isfinite(b.right) &&
         std::isfinite(b.top);
}

}  // namespace

std::string_view word_of(const CollisionIndex& index, const CollisionItem& item) {
  return std::string_view(index.words).substr(item.word, item.detail);
}

std::size_t find_near(CollisionIndex& index, const CollisionBox& box, std::uint16_t* found) {
  std::size_t count = 0;
  if (index.items.empty() || index.stopped) return 0;
  // A few items are looked at one by one, newest first: cheaper than the
  // cells, and the same items, as a walk of the cells then visits fewer
  // cells and items than its budget.
  static_assert(2 * kScanAllItems < kCollisionQueryBudget);
  if (index.items.size() <= kScanAllItems) {
    for (std::size_t n = index.items.size(); n-- > 0;) {
      if (meets(box_of(index.items[n]), box)) found[count++] = static_cast<std::uint16_t>(n);
    }
    return count;
  }
  int budget = kCollisionQueryBudget;
  // Levels with more cells to look at than items: walked item by item.
  std::uint64_t walk = 0;
  for (std::uint64_t levels = index.levels_used; levels != 0 && budget > 0; levels &= levels - 1) {
    const int l = std::countr_zero(levels);
    // An item of this level that meets the box has its bottom-left corner
    // less than its largest side to the left of and below the box's.
    const double reach = kScales.reach[l];
    const std::int64_t i0 = cell_of(box.left - reach, l), i1 = cell_of(box.right, l);
    const std::int64_t j0 = cell_of(box.bottom - reach, l), j1 = cell_of(box.top, l);
    const double cells = (static_cast<double>(i1 - i0) + 1) * (static_cast<double>(j1 - j0) + 1);
    if (cells > index.level_items[l]) {
      walk |= std::uint64_t{1} << l;
      continue;
    }
    for (std::int64_t i = i0; i <= i1 && budget > 0; ++i) {
      for (std::int64_t j = j0; j <= j1 && --budget >= 0; ++j) {
        for (std::uint16_t n = index.cells[find_slot(index, l, i, j)];
             n != kNoCollisionItem && --budget >= 0; n = index.items[n].next) {
          if (meets(box_of(index.items[n]), box)) found[count++] = n;
        }
      }
    }
  }
  for (; walk != 0 && budget > 0; walk &= walk - 1) {
    const int l = std::countr_zero(walk);
    for (std::uint16_t n = index.level_newest[l]; n != kNoCollisionItem && --budget >= 0;
         n = index.items[n].level_next) {
      if (meets(box_of(index.items[n]), box)) found[count++] = n;
    }
  }
  // Newest first, whichever way they were found.
  std::sort(found, found + count, [](std::uint16_t a, std::uint16_t b) { return a > b; });
  return count;
}

bool add_item(CollisionIndex& index, const CollisionBox& box, std::uint64_t line,
              CollisionKind kind, std::uint8_t detail, std::string_view word) {
  if (index.stopped) return false;
  if (kind == CollisionKind::Label) word = word.substr(0, kKeptLabelBytes);
  if (index.items.size() == kCollisionIndexLimit ||
      index.words.size() + word.size() > kMostWordBytes) {
    // The index is no longer needed.
    index = CollisionIndex{};
    index.stopped = true;
    return true;
  }
  CollisionItem item{static_cast<float>(box.left),
                     static_cast<float>(box.bottom),
                     static_cast<float>(box.right),
                     static_cast<float>(box.top),
                     static_cast<std::uint32_t>(
                         std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max())),
                     static_cast<std::uint32_t>(index.words.size()),
                     kNoCollisionItem,
                     kNoCollisionItem,
                     kind,
                     detail,
                     0};
  // Searches work on the stored (float) rectangle.
  const CollisionBox stored = box_of(item);
  if (!finite(stored)) return false;
  item.level = static_cast<std::uint8_t>(level_of(stored) - kLowestLevel);
  if (kind == CollisionKind::Label) {
    item.detail = static_cast<std::uint8_t>(word.size());
    index.words.append(word);
  }
  // Room for every item at once, so the list is never copied: pages are
  // touched only as it fills.
  if (index.items.empty()) index.items.reserve(kCollisionIndexLimit);
  reserve_cell(index);
  const auto n = static_cast<std::uint16_t>(index.items.size());
  index.items.push_back(item);
  link_item(index, n);
  const int l = item.level;
  const std::uint64_t bit = std::uint64_t{1} << l;
  index.items[n].level_next =
      (index.levels_used & bit) != 0 ? index.level_newest[l] : kNoCollisionItem;
  index.level_newest[l] = n;
  index.levels_used |= bit;
  ++index.level_items[l];
  return false;
}

}  // namespace diagrix

// Where the drawn nodes, decision labels and pieces of track lie, for the
// checks that find a label on a node, a label or a line, and a line through
// a node. The first kCollisionIndexLimit of them go into a hash grid with
// one level per power of two of their larger side, each stored once in the
// cell of its bottom-left corner; a search looks at the cells near a
// rectangle on every level in use, or walks a level's items when they are
// fewer than its cells, and stops after kCollisionQueryBudget cells and
// items, so each element costs bounded time and the index bounded memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace diagrix {

// How many elements the index holds; the checks stop after them.
constexpr std::size_t kCollisionIndexLimit = 16384;

// Cells and items one search may look at.
constexpr int kCollisionQueryBudget = 4096;

// The bytes of a label kept for the messages: more than a message quotes.
constexpr std::size_t kKeptLabelBytes = 255;

// Element sizes from 2^kLowestCollisionLevel to 2^(kLowestCollisionLevel + 63).
constexpr int kLowestCollisionLevel = -16;

// What an element of the index is.
enum class CollisionKind : std::uint8_t { Node, Label, Track };

// A rectangle in picture units: left, bottom, right, top. A piece of track
// is one of width or height 0.
struct CollisionBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

// One stored element, in 32 bytes.
struct CollisionItem {
  float left;
  float bottom;
  float right;
  float top;
  // The line of the element's command.
  std::uint32_t line;
  // A label's first byte in the index's words.
  std::uint32_t word;
  // The next older item in the same cell, and on the same level;
  // kNoCollisionItem for none.
  std::uint16_t next;
  std::uint16_t level_next;
  CollisionKind kind;
  // A node's NodeKind, a track's TrackKind, a label's kept byte count.
  std::uint8_t detail;
  // The grid level of its rectangle, less kLowestCollisionLevel.
  std::uint8_t level;
};

// No item: the end of a cell's list, an empty cell.
inline constexpr std::uint16_t kNoCollisionItem = 0xffff;
static_assert(kCollisionIndexLimit < kNoCollisionItem, "item numbers fit 16 bits");

static_assert(sizeof(CollisionItem) == 32, "an element takes 32 bytes");

// Cells remembered with their slots, so the searches along a chain, which
// look at the same few cells again and again, seldom probe the cell table.
constexpr std::size_t kCollisionMemoSize = 256;

// A cell that holds items, and its slot in the cell table.
struct CollisionCellMemo {
  std::int64_t i = 0;
  std::int64_t j = 0;
  // The cell's level less kLowestCollisionLevel; -1 for an unused entry.
  std::int32_t level = -1;
  std::uint32_t slot = 0;
};

// The index of one conversion.
struct CollisionIndex {
  std::vector<CollisionItem> items;
  // The labels' kept bytes, one after the other.
  std::string words;
  // Open-addressing table of grid cells: the newest item of each cell.
  // Its size is a power of two, at least twice the cells in use.
  std::vector<std::uint16_t> cells;
  std::size_t cells_used = 0;
  // Cells found lately, by a few bits of their hash; emptied whenever the
  // cell table is filled afresh.
  std::array<CollisionCellMemo, kCollisionMemoSize> memo{};
  // The levels that hold items, bit L - kLowestCollisionLevel for level L.
  std::uint64_t levels_used = 0;
  // How many items each level holds, and the newest of them.
  std::uint32_t level_items[64] = {};
  std::uint16_t level_newest[64] = {};
  // Set once the index is full: nothing more is stored or searched.
  bool stopped = false;
};

// The items whose rectangles meet `box` (edges included), newest first, as
// far as the search budget goes: their numbers in `found`, at most
// kCollisionQueryBudget of them. Returns how many.
std::size_t find_near(CollisionIndex& index, const CollisionBox& box, std::uint16_t* found);

// Stores an element while the index has room. True for the element that
// finds it full: the checks stop there, and the index gives its memory back.
bool add_item(CollisionIndex& index, const CollisionBox& box, std::uint64_t line,
              CollisionKind kind, std::uint8_t detail, std::string_view word = {});

// The rectangle of a stored item; inline, as every search reads it for
// each item it walks.
inline CollisionBox box_of(const CollisionItem& item) {
  return {item.left, item.bottom, item.right, item.top};
}

// A stored label's kept bytes.
std::string_view word_of(const CollisionIndex& index, const CollisionItem& item);

}  // namespace diagrix

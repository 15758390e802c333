// Finds nodes drawn over nodes drawn before them. The first
// kOverlapIndexLimit nodes go into a hash grid with one level per power of
// two of node size, so each node is stored once and a new node looks at a
// handful of cells of each level in use. Against a level of much smaller
// nodes a node walks the stored nodes instead of that level's many cells
// when they are fewer. A stored node that a newer one covers is taken out
// of its cell, as it can never be the newest hit again, so nodes piled on a
// few places keep their cells short. A check looks at no more than
// kOverlapQueryBudget cells and nodes, so memory and time per node stay
// bounded; the first check that runs out says so (from there on a hit may
// be missed: a node thousands of times larger than thousands of nodes
// around it, or thousands of small nodes in one cell).
//
// A chart repeats a few node sizes many times, so a stored node keeps its
// corner and the number of its shape (size and kind) in 12 bytes, and its
// line as a one-byte step from the node before: the index of 100,000 nodes
// of a few sizes fits in about 1.4 MB.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "checks/node_fit.h"

namespace diagrix {

// How many nodes the index holds; overlap checks stop after them.
constexpr std::uint64_t kOverlapIndexLimit = 100000;

// Cells and stored nodes one node's check may look at.
constexpr int kOverlapQueryBudget = 4096;

// Nodes per storage block: blocks are never moved, so the index grows
// without copying and without a peak of two copies.
constexpr std::size_t kOverlapBlockSize = 32768;

// Nodes that share one first line, from which each stores its step.
constexpr std::size_t kOverlapLineGroup = 64;

// Node sizes from 2^kLowestOverlapLevel to 2^(kLowestOverlapLevel + 63).
constexpr int kLowestOverlapLevel = -16;

// A node's rectangle in picture units: left, bottom, right, top.
struct NodeBounds {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

// A node's size and kind, and the grid level its size puts it on.
struct IndexedShape {
  float width = 0;
  float height = 0;
  std::int8_t level = 0;
  NodeKind kind = NodeKind::None;
};

// One stored node, in 12 bytes.
struct IndexedNode {
  float left;
  float top;
  // Bits 0-16: the next older node stored in the same cell, plus one (0 for
  // none); bits 17-31: the node's shape in the shape table, or 0x7fff for a
  // shape of its own.
  std::uint32_t packed;
};

// A block of stored nodes with their lines.
struct OverlapBlock {
  IndexedNode nodes[kOverlapBlockSize];
  // Each node's line less the line of the node before (0 for the first of
  // a group), or 255 when that does not fit below 255.
  std::uint8_t line_step[kOverlapBlockSize];
  // The line of the first node of each group.
  std::uint32_t group_line[kOverlapBlockSize / kOverlapLineGroup];
};

// The shape of a node whose shape did not fit the full shape table.
struct OwnShape {
  std::uint32_t node;
  IndexedShape shape;
};

// The line of a node too far from the node before for a step.
struct OwnLine {
  std::uint32_t node;
  std::uint32_t line;
};

// Cells remembered with their slots, so a chain of nodes, which looks at
// the same few cells again and again, seldom probes the cell table.
constexpr std::size_t kCellMemoSize = 256;

// A cell that holds nodes, and its slot in the cell table.
struct CellMemo {
  std::int64_t i = 0;
  std::int64_t j = 0;
  // The cell's level; below the lowest for an unused entry.
  std::int32_t level = kLowestOverlapLevel - 1;
  std::uint32_t slot = 0;
};

// The index of one conversion.
struct OverlapIndex {
  // The stored nodes, kOverlapBlockSize to a block, oldest first.
  std::vector<std::unique_ptr<OverlapBlock>> blocks;
  std::size_t count = 0;
  // Open-addressing table of grid cells: the newest node of each cell, -1
  // for an empty slot. Its size is a power of two, at least twice the cells
  // in use.
  std::vector<std::int32_t> cells;
  std::size_t cells_used = 0;
  // Cells found lately, by a few bits of their hash; emptied whenever the
  // cell table is filled afresh.
  std::array<CellMemo, kCellMemoSize> memo{};
  // The distinct shapes of stored nodes, and an open-addressing table of
  // them (shape number plus one, 0 for an empty slot).
  std::vector<IndexedShape> shapes;
  std::vector<std::uint16_t> shape_slots;
  // Shapes and lines that have no room in the tables above, by node.
  std::vector<OwnShape> own_shapes;
  std::vector<OwnLine> own_lines;
  // The line of the node stored last.
  std::uint32_t last_line = 0;
  // The levels that hold nodes, bit L - kLowestOverlapLevel for level L.
  std::uint64_t levels_used = 0;
  // Nodes offered so far, stored or not.
  std::uint64_t nodes_seen = 0;
  // Set once a check ran out of its budget: from there on a hit may be
  // missed.
  bool partial = false;
};

// An earlier node that a new one overlaps.
struct OverlapHit {
  bool found = false;
  std::uint64_t line = 0;
  NodeKind kind = NodeKind::None;
};

// What adding a node found.
struct OverlapResult {
  OverlapHit hit;
  // Set for the first node past the limit: the checks stop here.
  bool stopped_now = false;
  // Set for the first node whose check ran out of its budget: from here on
  // the checks may miss an overlap.
  bool partial_now = false;
};

// Checks a node against the stored ones (rectangles overlap when both
// extents of their intersection exceed 1e-4 units, or a few float steps of
// coordinates so large that those are coarser; touching is fine) and
// stores it while the index has room. Of several nodes it overlaps, the
// hit is the one drawn last.
OverlapResult add_node(OverlapIndex& index, const NodeBounds& bounds, std::uint64_t line,
                       NodeKind kind);

}  // namespace diagrix

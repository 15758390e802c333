// Finds nodes drawn over nodes drawn before them. The rectangles of the
// first kOverlapIndexLimit nodes go into a hash grid with one level per
// power of two of node size, so each node is stored once and a new node
// looks at a handful of cells of each level in use. Against a level of much
// smaller nodes a node walks the stored nodes instead of that level's many
// cells when they are fewer. A check looks at no more than
// kOverlapQueryBudget cells and nodes, so memory and time per node stay
// bounded (a node thousands of times larger than thousands of nodes around
// it may then miss one of them).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/node_fit.h"

namespace diagrix {

// How many nodes the index holds; overlap checks stop after them.
constexpr std::uint64_t kOverlapIndexLimit = 100000;

// Cells and stored nodes one node's check may look at.
constexpr int kOverlapQueryBudget = 4096;

// Nodes per storage block: blocks are never moved, so the index grows
// without copying and without a peak of two copies.
constexpr std::size_t kOverlapBlockSize = 32768;

// A node's rectangle in picture units: left, bottom, right, top.
struct NodeBounds {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

// One stored node, in 24 bytes.
struct IndexedNode {
  float left;
  float bottom;
  float right;
  float top;
  // The node command's line (saturated at 2^32 - 1).
  std::uint32_t line;
  // Bits 0-16: the next older node stored in the same cell, plus one (0 for
  // none); bits 17-22: the level less kLowestOverlapLevel; bits 23-25: the
  // node kind.
  std::uint32_t packed;
};

// The index of one conversion.
struct OverlapIndex {
  // The stored nodes, kOverlapBlockSize to a block, oldest first.
  std::vector<std::unique_ptr<IndexedNode[]>> blocks;
  std::size_t count = 0;
  // Open-addressing table of grid cells: the newest node of each cell, -1
  // for an empty slot. Its size is a power of two, at least twice the
  // nodes stored; it grows fourfold, so a conversion allocates a few
  // blocks whatever its length.
  std::vector<std::int32_t> cells;
  // Nodes per level (L - kLowestOverlapLevel).
  std::array<std::uint32_t, 64> level_count{};
  // Nodes offered so far, stored or not.
  std::uint64_t nodes_seen = 0;
};

// Node sizes from 2^kLowestOverlapLevel to 2^(kLowestOverlapLevel + 63).
constexpr int kLowestOverlapLevel = -16;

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
};

// Checks a node against the stored ones (rectangles overlap when both
// extents of their intersection exceed 1e-4 units, or a few float steps of
// coordinates so large that those are coarser; touching is fine) and
// stores it while the index has room.
OverlapResult add_node(OverlapIndex& index, const NodeBounds& bounds, std::uint64_t line,
                       NodeKind kind);

}  // namespace diagrix

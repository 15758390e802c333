// The checks a node gets once it is drawn: does its text fit its shape,
// does it overlap a node drawn before it; and --fit, which grows a node to
// its text before the node is placed. The layout tells them that a node's
// text begins, each of its rows and the node drawn; they know nothing of
// the layout and write warnings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/output_buffer.h"
#include "checks/collision_index.h"
#include "checks/node_fit.h"
#include "checks/overlap_index.h"
#include "measure/text_measure.h"

namespace diagrix {

// What the author asked of the checks.
struct NodeCheckSettings {
  // Size of a picture unit in TeX points; 0 leaves text unmeasured.
  double unit_pt = 0;
  // Grow nodes whose text does not fit.
  bool fit = false;
  FontSize font_size = FontSize::Ten;
  // Name the commands of node text and labels that the SVG leaves out.
  bool name_unknown_commands = false;
};

// The text of the node being drawn, measured while a unit is known. Its
// rows are bounded as they come, and measured only when the bound leaves
// open whether they fit.
struct NodeTextState {
  // The node's rows (prefix, line and suffix) so far.
  std::size_t row_count = 0;
  // The rows not measured yet, one after the other, and where each ends.
  std::string rows;
  std::vector<std::size_t> row_ends;
  StackBound bound;
  // Set once the rows are measured as they come: the bound cannot tell,
  // or they grew past what is held back.
  bool measured = false;
  StackMeasure stack;
  // Set while the rows are only held, neither bounded nor measured, as the
  // drawing measures them itself (drawn_rows) before the node is checked;
  // the bound is added up only when those leave the check open.
  bool deferred = false;
  StackMeasure drawn_rows;
};

// The unknown commands named so far, by a hash of their names, so that
// each is named once; past kUnknownCommandsNamed names no more are.
struct UnknownCommands {
  std::unordered_set<std::uint64_t> named;
  bool stopped = false;
  // Short texts with commands scanned to the end before (a TxtPos prefix
  // and suffix come with every row): each of their commands is named, so
  // they are not scanned again. The older of the two is replaced.
  std::array<std::string, 2> scanned;
  std::size_t older = 0;
};

// How many unknown commands a chart's warnings name.
constexpr std::size_t kUnknownCommandsNamed = 10000;

// The checks' part of a conversion.
struct NodeChecks {
  NodeCheckSettings settings;
  NodeTextState text;
  UnknownCommands unknown;
  OverlapIndex overlaps;
  // Nodes, labels and track, for the label and route checks.
  CollisionIndex collisions;
};

// A drawn node as the checks see it: its kind, the line of its command, its
// top-left corner and its size.
struct DrawnNode {
  NodeKind kind = NodeKind::None;
  std::uint64_t line = 0;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// Starts a new node's text in the checks' own state; with
// `drawing_measures`, the drawing gives each row's extent (add_drawn_row)
// before the node is checked, and nothing grows it to its text first.
void start_node_text(NodeChecks& k, bool drawing_measures = false);

// Adds one row of node text (prefix, line and suffix) to the checks' state.
void add_node_row(NodeChecks& k, std::string_view prefix, std::string_view line,
                  std::string_view suffix);

// Gives the checks the extent of the node's next row as the drawing
// measured it.
void add_drawn_row(NodeChecks& k, const RowMeasure& row);

// Checks a drawn node against its text and the nodes before it, writing
// the warnings to `messages`.
void check_drawn_node(NodeChecks& k, const DrawnNode& node, OutputBuffer& messages);

// Names, with line `line`, each command in `text` (a node text row or a
// label) that the SVG leaves out, once a chart, when the settings ask.
void name_unknown_commands(NodeChecks& k, std::string_view text, std::uint64_t line,
                           OutputBuffer& messages);

// Grows a node of `width` x `height` to hold the text its rows so far make
// (--fit, before the node is placed); a node whose text fits keeps its size.
void grow_to_text(NodeChecks& k, NodeKind kind, float& width, float& height);

}  // namespace diagrix

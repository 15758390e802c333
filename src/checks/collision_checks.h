// The checks of what collides besides nodes with nodes: a decision's label
// on a node, on another label or on a line, and a segment, connector or
// Join route through a node other than the ones it leaves and enters. The
// layout tells them each piece of track and each label it draws, and each
// node; they run while a unit is known (a label is measured), keep what
// they need in the collision index, and write warnings only.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"
#include "checks/node_checks.h"

namespace diagrix {

// What drew a piece of track, as the messages name it.
enum class TrackKind : std::uint8_t { Segment, Connector, JoinRoute };

// A straight piece of track as drawn, from (x0, y0) to (x1, y1), and the
// line of the command that drew it (for a connector, the node it leads
// into).
struct DrawnTrack {
  TrackKind kind = TrackKind::Segment;
  std::uint64_t line = 0;
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// A decision's label as drawn: the line of its Choice, its word, and the
// corner of its text that stands at (x, y).
struct DrawnLabel {
  std::uint64_t line = 0;
  std::string_view word;
  double x = 0;
  double y = 0;
  // The text stands left of the point (else right of it), and above it
  // (else below it).
  bool extends_left = false;
  bool extends_up = false;
};

// Checks a piece of track against the nodes and labels drawn before it.
void check_drawn_track(NodeChecks& k, const DrawnTrack& track, OutputBuffer& messages);

// Checks a label against the nodes, labels and track drawn before it.
void check_drawn_label(NodeChecks& k, const DrawnLabel& label, OutputBuffer& messages);

// Checks a node against the labels and track drawn before it.
void check_node_collisions(NodeChecks& k, const DrawnNode& node, OutputBuffer& messages);

}  // namespace diagrix

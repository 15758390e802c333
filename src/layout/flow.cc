// The chart's flow as a reader follows it: nodes counted as steps in the
// order they are drawn, and the track between them, told to the drawing
// for a writer that describes the chart.
#include "layout/actions.h"

namespace diagrix {

Direction flow_exit_side(const LayoutState& s) {
  return s.flow.at_node ? s.direction : s.flow.exit;
}

void enter_step(Conversion& c, const CommandRow& row, bool connected) {
  LayoutState& s = c.layout;
  const std::uint32_t number = ++s.step_count;
  if (connected && s.flow.step != 0) {
    c.drawing.flow_link({s.flow.step, number, flow_exit_side(s), false});
  }
  FlowStep step;
  step.number = number;
  if (row.leading_words > 0) {
    for (int i = 0; i < c.label_count && i < 4; ++i) {
      if (c.labels[i][0] != '.') step.labels[i] = c.labels[i];
    }
  }
  c.drawing.flow_step(step);
  s.flow = {number, true, s.direction};
}

void leave_by_segment(LayoutState& s, Direction d) {
  if (!s.flow.at_node) return;
  s.flow.at_node = false;
  s.flow.exit = d;
}

void join_step(Conversion& c, std::uint32_t from_step, Direction from_side,
               const TagRecord& target) {
  if (from_step == 0 || !target.flow.at_node) return;
  c.drawing.flow_link({from_step, target.flow.step, from_side, true});
}

}  // namespace diagrix

// The decision node: a diamond in the node's rectangle, its text in the
// middle and up to four labels beside the corners.
#include "layout/actions.h"
#include "layout/description_messages.h"

namespace diagrix {

void action_choice(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_outline = Outline::Diamond;
  if (!c.drawing.draws_exactly(current_rect(s))) warn_inexact_choice(c);
  warn_if_outline_drawn_solid(c);
  c.drawing.diamond(current_rect(s));
  draw_node_text(c, TextFrame::InOutline);

  // Label positions beside the top, left, right and bottom corners.
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  struct LabelPlace {
    LabelAnchor anchor;
    Point at;
  };
  const LabelPlace places[4] = {
      {LabelAnchor::LeftTop, {x + w * 0.65, y}},
      {LabelAnchor::RightTop, {x, y - (h / 2) * 0.7}},
      {LabelAnchor::LeftTop, {x + w, y - (h / 2) * 0.7}},
      {LabelAnchor::LeftBottom, {x + w * 0.65, y - h}},
  };
  // The frame kept the labels past the text lines read above.
  for (int i = 0; i < c.label_count; ++i) {
    if (c.labels[i][0] == '.') continue;
    c.drawing.label(places[i].at, places[i].anchor, c.labels[i]);
    const LabelAnchor anchor = places[i].anchor;
    check_drawn_label(c.checks,
                      {c.command_line_number, c.labels[i], places[i].at.x, places[i].at.y,
                       anchor == LabelAnchor::RightTop, anchor == LabelAnchor::LeftBottom},
                      c.messages);
    name_unknown_commands(c.checks, c.labels[i], c.command_line_number, c.messages);
  }
  extend_box_rect(s.box, x, y - h, w, h);
  check_node(c, NodeKind::Choice);
}

}  // namespace diagrix

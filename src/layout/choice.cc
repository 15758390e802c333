// The decision node: a diamond in the node's rectangle, its text in the
// middle and up to four labels beside the corners.
#include "layout/actions.h"
#include "reader/items.h"

namespace diagrix {

void action_choice(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_shape = NodeShape::Diamond;
  c.drawing.diamond(current_rect(s));
  draw_node_text(c, TextFrame::Plain);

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
  // The frame keeps the argument text past the text lines read below.
  ItemCursor cursor = items_of(args);
  std::string_view word;
  for (const LabelPlace& place : places) {
    if (!read_word(cursor, word)) break;
    if (word[0] == '.') continue;
    c.drawing.label(place.at, place.anchor, word);
    name_unknown_commands(c, word, c.checks.command_line);
  }
  extend_box_rect(s.box, x, y - h, w, h);
  check_node(c, NodeKind::Choice);
}

}  // namespace diagrix

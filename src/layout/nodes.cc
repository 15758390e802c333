// The rectangular nodes Box, Text, Oval and Tilt, and the node text they
// all share with Choice.
#include "layout/actions.h"

namespace diagrix {

namespace {

// Takes the current element's rectangle into the bounding box.
void extend_by_element(LayoutState& s) {
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  extend_box_rect(s.box, x, y - h, w, h);
}

}  // namespace

Rect current_rect(const LayoutState& s) {
  return {s.position.x, s.position.y, s.cur_width, s.cur_height};
}

void draw_node_text(Conversion& c, TextFrame frame) {
  const LayoutState& s = c.layout;
  c.drawing.text_begin(current_rect(s), frame,
                       {s.stack_align, s.box_pos, s.text_prefix, s.text_suffix});
  if (c.drawing.places_lines_by_extent()) {
    draw_measured_node_text(c);
  } else {
    std::string_view line;
    while (next_node_line(c, line)) {
      if (c.node_text.long_line) [[unlikely]] {
        draw_long_node_line(c, line);
      } else {
        c.drawing.text_line(line);
      }
    }
  }
  c.drawing.text_end();
}

void action_box(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  c.layout.cur_outline = Outline::Rectangle;
  draw_node_text(c, TextFrame::Framed);
  extend_by_element(c.layout);
  check_node(c, NodeKind::Box);
}

void action_text(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  c.layout.cur_outline = Outline::Rectangle;
  draw_node_text(c, TextFrame::Plain);
  extend_by_element(c.layout);
  check_node(c, NodeKind::Text);
}

void action_oval(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_outline = Outline::Oval;
  warn_if_outline_drawn_solid(c);
  c.drawing.oval(current_rect(s));
  draw_node_text(c, TextFrame::InOutline);
  extend_by_element(s);
  check_node(c, NodeKind::Oval);
}

void action_tilt(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_outline = Outline::Slanted;
  // A filled outline goes under its text; otherwise it follows the text,
  // as it always has.
  bool filled = s.style != kDefaultStyle && s.style_fills[s.style];
  if (filled) {
    warn_if_outline_drawn_solid(c);
    c.drawing.slanted_box(current_rect(s));
  }
  draw_node_text(c, TextFrame::InOutline);
  if (!filled) {
    warn_if_outline_drawn_solid(c);
    c.drawing.slanted_box(current_rect(s));
  }
  // The slanted sides stand out by a sixth of the height on either side.
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  double slant = slant_of(h);
  extend_box_rect(s.box, x - slant, y - h, w + 2 * slant, h);
  check_node(c, NodeKind::Tilt);
}

}  // namespace diagrix

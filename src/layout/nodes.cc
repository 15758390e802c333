// The rectangular nodes Box, Text, Oval and Tilt, and the node text they
// all share with Choice.
#include "checks/latex_mistakes.h"
#include "layout/actions.h"

namespace diagrix {

namespace {

// True when a line is node text: it begins with a blank or a tab.
bool is_indented(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// Draws the lines --fit read ahead.
void draw_held_text(Conversion& c) {
  NodeTextState& t = c.checks.text;
  std::size_t start = 0;
  for (std::size_t end : t.ends) {
    c.drawing.text_line(std::string_view(t.bytes).substr(start, end - start));
    start = end;
  }
  t.held = false;
}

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
  InputReader& r = c.reader;
  const LayoutState& s = c.layout;
  c.drawing.text_begin(current_rect(s), frame,
                       {s.stack_align, s.box_pos, s.text_prefix, s.text_suffix});
  if (c.checks.text.held) {
    draw_held_text(c);
    c.drawing.text_end();
    return;
  }
  begin_node_text(c);
  read_next_line(r);
  while (!r.at_end && is_indented(r.current_line)) {
    std::string_view line = r.current_line;
    if (line.back() == '\n') line.remove_suffix(1);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    c.drawing.text_line(line);
    // Passed on at once, so that a node of many lines holds none back.
    if (warn_latex_mistakes(line, r.line_number, line.data() - r.current_line.data(), c.messages,
                            s.text_prefix)) {
      pass_messages(c);
    }
    measure_node_line(c, line);
    read_next_line(r);
  }
  c.drawing.text_end();
}

void action_box(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  c.layout.cur_shape = NodeShape::Rectangle;
  draw_node_text(c, TextFrame::Framed);
  extend_by_element(c.layout);
  check_node(c, NodeKind::Box);
}

void action_text(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  c.layout.cur_shape = NodeShape::Rectangle;
  draw_node_text(c, TextFrame::Plain);
  extend_by_element(c.layout);
  check_node(c, NodeKind::Text);
}

void action_oval(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_shape = NodeShape::Oval;
  c.drawing.oval(current_rect(s));
  draw_node_text(c, TextFrame::Plain);
  extend_by_element(s);
  check_node(c, NodeKind::Oval);
}

void action_tilt(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  s.cur_shape = NodeShape::Slanted;
  draw_node_text(c, TextFrame::Plain);
  c.drawing.slanted_box(current_rect(s));
  // The slanted sides stand out by a sixth of the height on either side.
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  double slant = h * (1.0 / 6.0);
  extend_box_rect(s.box, x - slant, y - h, w + 2 * slant, h);
  check_node(c, NodeKind::Tilt);
}

}  // namespace diagrix

// The rectangular nodes Box, Text, Oval and Tilt, and the node text they
// all share with Choice.
#include "layout/actions.h"
#include "picture/statements.h"

namespace diagrix {

namespace {

// True when a line is node text: it begins with a blank or a tab.
bool is_indented(const std::string& line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// The text box covering the current element, filled with its node text.
void text_box(Conversion& c, bool framed) {
  LayoutState& s = c.layout;
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  put_box_open(c.statements, framed, x, y - h, w, h, s.box_pos, s.stack_align);
  write_node_text(c);
  put_box_close(c.statements);
}

// Takes the current element's rectangle into the bounding box.
void extend_by_element(LayoutState& s) {
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  extend_box_rect(s.box, x, y - h, w, h);
}

}  // namespace

void write_node_text(Conversion& c) {
  InputReader& r = c.reader;
  const LayoutState& s = c.layout;
  read_next_line(r);
  while (!r.at_end && is_indented(r.current_line)) {
    std::string_view line = r.current_line;
    if (line.back() == '\n') line.remove_suffix(1);
    std::size_t start = line.find_first_not_of(" \t");
    line.remove_prefix(start == std::string_view::npos ? line.size() : start);
    put_text_line(c.statements, s.text_prefix, line, s.text_suffix);
    read_next_line(r);
    if (is_indented(r.current_line)) {
      put_text_break(c.statements);
    } else {
      put_text_end(c.statements);
    }
  }
}

void action_box(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  text_box(c, true);
  extend_by_element(c.layout);
}

void action_text(Conversion& c, std::string_view) {
  c.layout.chain_started = true;
  text_box(c, false);
  extend_by_element(c.layout);
}

void action_oval(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  put_oval(c.statements, x + w / 2, y - h / 2, w, h);
  text_box(c, false);
  extend_by_element(s);
}

void action_tilt(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  s.chain_started = true;
  text_box(c, false);
  double x = s.position.x, y = s.position.y;
  double w = s.cur_width, h = s.cur_height;
  // The outline leans right: the top edge moves right by s, the bottom edge
  // left by s, and each slanted edge (slope 1:3) rises by the full height.
  double slant = h * (1.0 / 6.0);
  double edge = h / 3.0;
  put_line(c.statements, x + slant, y, 1, 0, w);
  put_line(c.statements, x - slant, y - h, 1, 0, w);
  put_line(c.statements, x - slant, y - h, 1, 3, edge);
  put_line(c.statements, x - slant + w, y - h, 1, 3, edge);
  extend_box_rect(s.box, x - slant, y - h, w + 2 * slant, h);
}

}  // namespace diagrix

// The per-command actions the command frame dispatches to.
#pragma once

#include <string_view>

#include "layout/command_frame.h"

namespace diagrix {

// Setting commands.
void action_set_track(Conversion& c, std::string_view args);
void action_tag(Conversion& c, std::string_view args);
void action_to_tag(Conversion& c, std::string_view args);
void action_scale(Conversion& c, std::string_view args);
void action_txt_pos(Conversion& c, std::string_view args);
void action_skip(Conversion& c, std::string_view args);

// Track segments.
void action_up(Conversion& c, std::string_view args);
void action_down(Conversion& c, std::string_view args);
void action_left(Conversion& c, std::string_view args);
void action_right(Conversion& c, std::string_view args);

// Draws a route from the current element to a named one.
void action_join(Conversion& c, std::string_view args);

// Nodes.
void action_box(Conversion& c, std::string_view args);
void action_oval(Conversion& c, std::string_view args);
void action_tilt(Conversion& c, std::string_view args);
void action_text(Conversion& c, std::string_view args);
void action_choice(Conversion& c, std::string_view args);

// Draws the automatic connector from the current element to a new node of
// `width` x `height` (scale applied), and makes that node the current element.
void place_connector(Conversion& c, float width, float height);

// Draws a node's text box over the current element, filled with its
// indented text lines; leaves the first line that is not node text in the
// reader.
void draw_node_text(Conversion& c, TextFrame frame);

// Middle of the current element's side that faces `d`: where a movement in
// that direction starts (the element itself when it is 0 x 0).
Point facing_side_middle(const LayoutState& s, Direction d);

// Counts a new node of `row` as the next step and, when the track reaches
// it from an earlier one (`connected`: an automatic connector leads to it),
// tells the drawing where it comes from.
void enter_step(Conversion& c, const CommandRow& row, bool connected);

// Notes that a segment toward `d` leaves the current element.
void leave_by_segment(LayoutState& s, Direction d);

// Tells the drawing that a Join leads from the current element to `target`.
void join_step(Conversion& c, const TagRecord& target);

// The current element's rectangle.
Rect current_rect(const LayoutState& s);

}  // namespace diagrix

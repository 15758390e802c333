// The per-command actions the command frame dispatches to.
#pragma once

#include <string_view>

#include "checks/collision_checks.h"
#include "layout/command_frame.h"

namespace diagrix {

// Setting commands.
void action_set_track(Conversion& c, std::string_view args);
void action_tag(Conversion& c, std::string_view args);
void action_to_tag(Conversion& c, std::string_view args);
void action_scale(Conversion& c, std::string_view args);
void action_txt_pos(Conversion& c, std::string_view args);
void action_skip(Conversion& c, std::string_view args);
void action_style(Conversion& c, std::string_view args);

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

// The side the track leaves the current element's step by, going on
// toward the direction of travel.
Direction flow_exit_side(const LayoutState& s);

// Tells the drawing that a Join leads from step `from_step`, leaving it by
// `from_side`, to `target`.
void join_step(Conversion& c, std::uint32_t from_step, Direction from_side,
               const TagRecord& target);

// Middle of the side facing `d` of an element with top-left corner
// `corner` and the given size (the corner itself for a 0 x 0 element).
Point side_middle(TrackPoint corner, float width, float height, Direction d);

// Draws the Joins to `name` that waited for its Tag, which stands at line
// `tag_line` and saved `target`.
void draw_waiting_joins(Conversion& c, std::string_view name, const TagRecord& target,
                        std::uint64_t tag_line);

// Reports the Joins that still wait at the end of the description: no Tag
// gave their names. In the order of their lines.
void report_waiting_joins(Conversion& c);

// Hands a piece of track just drawn, by a command of line `line`, to the
// label and route checks.
void check_track(Conversion& c, TrackKind kind, std::uint64_t line, const Segment& piece);

// Warns, once per style, that an oval, diamond or slanted box about to be
// drawn in a dashed or dotted style is drawn solid, where the drawing
// cannot dash it.
void warn_if_outline_drawn_solid(Conversion& c);

// The current element's rectangle.
Rect current_rect(const LayoutState& s);

}  // namespace diagrix

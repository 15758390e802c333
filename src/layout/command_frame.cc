#include "layout/command_frame.h"

#include "layout/actions.h"
#include "reader/items.h"

namespace diagrix {

namespace {

// Actions in table order.
constexpr CommandAction kActions[] = {
    action_set_track, action_up,   action_down,   action_left,    action_right,
    action_box,       action_oval, action_choice, action_tag,     action_to_tag,
    action_scale,     action_tilt, action_text,   action_txt_pos, action_skip,
};

// Size arguments of a node command; they replace the row's size only when
// every item was read (for Choice, four label words come first).
void read_size_arguments(CommandEntry& row, CommandId id, std::string_view args) {
  ItemCursor cursor = items_of(args);
  if (id == kChoice) {
    std::string_view word;
    for (int i = 0; i < 4; ++i) {
      if (!read_word(cursor, word)) return;
    }
  }
  float width, height;
  if (!read_number(cursor, width) || !read_number(cursor, height)) return;
  row.default_width = width;
  row.default_height = height;
}

}  // namespace

bool execute_command(Conversion& c, CommandId id, std::string_view args) {
  CommandEntry& row = c.table.rows[static_cast<std::size_t>(id)];
  LayoutState& s = c.layout;
  if (row.takes_size) read_size_arguments(row, id, args);
  if (!s.chain_started && s.cur_width == 0 && s.cur_height == 0) {
    s.cur_width = row.default_width * s.scale_x;
    s.cur_height = row.default_height * s.scale_y;
  }
  if (s.chain_started && (row.default_width != 0 || row.default_height != 0)) {
    place_connector(c, row);
  }
  kActions[id](c, args);
  if (id != kScale) {
    s.scale_x = 1;
    s.scale_y = 1;
  }
  if (!row.takes_size) read_next_line(c.reader);
  return true;
}

}  // namespace diagrix

// The commands that only change settings: SetTrack, Tag, ToTag, Scale,
// TxtPos and Skip.
#include "layout/actions.h"
#include "layout/description_messages.h"
#include "reader/items.h"
#include "reader/long_words.h"

namespace diagrix {

void action_set_track(Conversion& c, std::string_view args) {
  ItemCursor cursor = items_of(args);
  std::string_view word;
  if (!read_word(cursor, word)) return;
  if (word == "arrow") {
    c.layout.line_style = LineStyle::Arrow;
  } else if (word == "line") {
    c.layout.line_style = LineStyle::Line;
  } else if (word == "none") {
    c.layout.line_style = LineStyle::None;
  } else {
    warn_unknown_track_style(c, word);
  }
}

void action_tag(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  TagRecord element{s.position.x, s.position.y, s.cur_width, s.cur_height, s.cur_outline, s.flow};
  push_tag(s.tags, element);
  // A name is looked up before it is stored, so a name used again replaces
  // its record in place and allocates nothing.
  ItemCursor cursor = items_of(args);
  std::string_view name;
  if (!read_word(cursor, name)) return;
  // A name too long to keep is kept by its start, length and hash.
  std::string long_key;
  if (!c.arguments_compacted && name.size() > kLongWordBytes) {
    long_key = name_key(name, false);
    name = long_key;
  }
  if (keep_tag_name(s.named_tags, name, element)) {
    // Joins read before the name's first Tag wait for it.
    draw_waiting_joins(c, name, element, c.reader.line_number);
  }
}

void action_to_tag(Conversion& c, std::string_view) {
  LayoutState& s = c.layout;
  TagRecord top{};
  if (!pop_tag(s.tags, top)) {
    // A stack whose file failed ends the conversion; it is not empty.
    if (tag_stack_failed(s.tags)) return;
    report_empty_tag_stack(c);
    ++c.description_errors;
    return;
  }
  s.position = {top.x, top.y};
  s.cur_width = top.width;
  s.cur_height = top.height;
  s.cur_outline = top.outline;
  s.flow = top.flow;
}

void action_scale(Conversion& c, std::string_view args) {
  ItemCursor cursor = items_of(args);
  if (!read_number(cursor, c.layout.scale_x)) return;
  read_number(cursor, c.layout.scale_y);
}

void action_txt_pos(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  std::string* fields[] = {&s.stack_align, &s.box_pos, &s.text_prefix, &s.text_suffix};
  for (std::string* field : fields) field->clear();
  ItemCursor cursor = items_of(args);
  std::string_view word;
  for (std::string* field : fields) {
    if (!read_word(cursor, word)) return;
    field->assign(shown_word(word, c.arguments_compacted));
  }
}

void action_skip(Conversion& c, std::string_view args) {
  ItemCursor cursor = items_of(args);
  float values[4];
  for (float& v : values) {
    if (!read_number(cursor, v)) return;
  }
  LayoutState& s = c.layout;
  s.gap_horizontal = values[0];
  s.gap_vertical = values[1];
  s.segment_factor_x = values[2];
  s.segment_factor_y = values[3];
}

}  // namespace diagrix

// Join: a connector routed on the grid from the current element to an
// element saved by a named Tag.
#include "layout/actions.h"
#include "layout/description_messages.h"
#include "layout/route.h"
#include "reader/items.h"
#include "reader/long_words.h"

namespace diagrix {

namespace {

// Starts a message about the Join on the current line.
void start_message(Conversion& c) {
  c.messages.write("diagrix error : line ");
  c.messages.write_unsigned(c.reader.line_number);
  c.messages.write(": ");
}

}  // namespace

void action_join(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  ItemCursor cursor = items_of(args);
  // Without a word the name is empty, which no Tag gives; it points at a
  // literal so that the message can copy it.
  std::string_view name = "";
  read_word(cursor, name);
  std::string long_key;
  std::string_view key = name;
  if (!c.arguments_compacted && name.size() > kLongWordBytes) {
    long_key = name_key(name, false);
    key = long_key;
  }
  auto found = s.named_tags.find(key);
  if (found == s.named_tags.end()) {
    start_message(c);
    c.messages.write("no Tag named '");
    write_quoted(c.messages, name);
    c.messages.write("'\n");
    ++c.description_errors;
    return;
  }
  bool vertical = s.direction == Direction::Up || s.direction == Direction::Down;
  double connector_length = vertical ? s.gap_vertical : s.gap_horizontal;
  Route route =
      plan_route(facing_side_middle(s, s.direction), s.direction, found->second, connector_length);
  if (route.kind == RouteKind::NotAhead) {
    start_message(c);
    c.messages.write("Join ");
    write_quoted(c.messages, name);
    c.messages.write(": the target is not ahead; turn toward it first\n");
    ++c.description_errors;
    return;
  }
  join_step(c, found->second);
  // Drawn as connectors are; the current element and direction stay.
  for (int i = 0; i < route.leg_count; ++i) {
    Segment leg = route.legs[i];
    leg.arrow = s.line_style == LineStyle::Arrow && i == route.leg_count - 1;
    if (s.line_style != LineStyle::None) c.drawing.segment(leg);
    extend_box_point(s.box, leg.start.x, leg.start.y);
  }
  Point end = segment_end(route.legs[route.leg_count - 1]);
  extend_box_point(s.box, end.x, end.y);
}

}  // namespace diagrix

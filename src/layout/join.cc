// Join: a connector routed on the grid from the current element to an
// element saved by a named Tag, given before the Join or after it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layout/actions.h"
#include "layout/description_messages.h"
#include "layout/route.h"
#include "reader/items.h"
#include "reader/long_words.h"

namespace diagrix {

namespace {

// Names compared with a missing one, over a whole conversion, in search of
// a slip: past them no more names are suggested.
constexpr std::uint64_t kSlipComparisons = 1 << 20;

// Where a Join starts: the element it stands at, the way it travels, and
// what it was drawn with when the Join was read.
struct JoinStart {
  TrackPoint corner;
  float width;
  float height;
  Direction direction;
  double shortest_leg;
  LineStyle style;
  std::uint64_t line;
  // The step the Join leaves and the side it leaves by, for the flow.
  std::uint32_t from_step;
  Direction from_side;
};

// The automatic connector's length in direction `d`.
double connector_length(const LayoutState& s, Direction d) {
  bool vertical = d == Direction::Up || d == Direction::Down;
  return vertical ? s.gap_vertical : s.gap_horizontal;
}

// Starts an error about the Join of line `line`.
void start_message(Conversion& c, std::uint64_t line) {
  c.messages.write("diagrix error : line ");
  c.messages.write_unsigned(line);
  c.messages.write(": ");
}

// The words of the commands that turn the track, by Direction.
constexpr std::string_view kTurnWords[] = {"Up", "Down", "Left", "Right"};

// How far the centre of `target` lies from `from` in direction `d`.
double distance_toward(Point from, const TagRecord& target, Direction d) {
  double cx = static_cast<double>(target.x) + static_cast<double>(target.width) / 2;
  double cy = static_cast<double>(target.y) - static_cast<double>(target.height) / 2;
  switch (d) {
    case Direction::Up:
      return cy - from.y;
    case Direction::Down:
      return from.y - cy;
    case Direction::Left:
      return from.x - cx;
    case Direction::Right:
      break;
  }
  return cx - from.x;
}

// The turn after which the Join would reach its target: of the other three
// directions, the one the target lies furthest toward among those whose
// route the rules allow. False when none does.
bool turn_that_reaches(const JoinStart& j, const TagRecord& target, double gap_vertical,
                       double gap_horizontal, Direction& turn) {
  Point centre_from = side_middle(j.corner, j.width, j.height, j.direction);
  Direction candidates[3];
  int n = 0;
  for (int d = 0; d < 4; ++d) {
    if (static_cast<Direction>(d) != j.direction) candidates[n++] = static_cast<Direction>(d);
  }
  std::stable_sort(candidates, candidates + n, [&](Direction a, Direction b) {
    return distance_toward(centre_from, target, a) > distance_toward(centre_from, target, b);
  });
  for (Direction d : candidates) {
    bool vertical = d == Direction::Up || d == Direction::Down;
    Point start = side_middle(j.corner, j.width, j.height, d);
    Route r = plan_route(start, d, target, vertical ? gap_vertical : gap_horizontal);
    if (r.kind != RouteKind::NotAhead) {
      turn = d;
      return true;
    }
  }
  return false;
}

// Draws the route of the Join `j` to `target`, or reports that the target
// is not ahead. `tag_line` is the line of a Tag that came after the Join
// (0 for one before it).
void draw_join(Conversion& c, const JoinStart& j, std::string_view name, const TagRecord& target,
               std::uint64_t tag_line) {
  LayoutState& s = c.layout;
  Route route = plan_route(side_middle(j.corner, j.width, j.height, j.direction), j.direction,
                           target, j.shortest_leg);
  if (route.kind == RouteKind::NotAhead) {
    start_message(c, j.line);
    c.messages.write("Join ");
    write_quoted(c.messages, name);
    c.messages.write(": the target ");
    if (tag_line != 0) {
      c.messages.write("(the Tag of line ");
      c.messages.write_unsigned(tag_line);
      c.messages.write(") ");
    }
    c.messages.write("is not ahead; turn toward it first");
    Direction turn;
    if (turn_that_reaches(j, target, s.gap_vertical, s.gap_horizontal, turn)) {
      c.messages.write(" with a bare ");
      c.messages.write(kTurnWords[static_cast<int>(turn)]);
    }
    c.messages.write("\n");
    ++c.description_errors;
    return;
  }
  join_step(c, j.from_step, j.from_side, target);
  // Drawn as connectors are.
  for (int i = 0; i < route.leg_count; ++i) {
    Segment leg = route.legs[i];
    leg.arrow = j.style == LineStyle::Arrow && i == route.leg_count - 1;
    if (j.style != LineStyle::None) {
      c.drawing.segment(leg);
      check_track(c, TrackKind::JoinRoute, j.line, leg);
    }
    extend_box_point(s.box, leg.start.x, leg.start.y);
  }
  Point end = segment_end(route.legs[route.leg_count - 1]);
  extend_box_point(s.box, end.x, end.y);
}

// The Join a record keeps.
JoinStart start_of(const PendingJoin& p) {
  return {{p.x, p.y},
          p.width,
          p.height,
          pending_direction(p),
          p.shortest_leg,
          static_cast<LineStyle>(pending_style(p)),
          pending_line(p),
          pending_flow_step(p),
          pending_flow_side(p)};
}

// A name a Tag gave that `missing` is one slip away from, found within what
// is left of the conversion's comparisons, into `meant`; false when there
// is none. `walk` goes over the names for every missing one.
bool name_one_slip_away(Conversion& c, std::string_view missing, std::uint64_t& comparisons_left,
                        NameWalk& walk, NameRef& meant) {
  TagNames& names = c.layout.named_tags;
  if (comparisons_left == 0) return false;
  if (!start_name_walk(names, walk)) return false;
  while (next_name(names, walk)) {
    if (comparisons_left == 0) break;
    --comparisons_left;
    if (!within_one_slip(missing, walk.name)) continue;
    NameValue value;
    return find_name(names, walk.name, meant, value);
  }
  return false;
}

// Reports that the file of waiting Joins could not be read back: the Joins
// not read are neither drawn nor reported.
void report_unread_joins(Conversion& c) {
  c.messages.write("diagrix error : can't read intermediate file: ");
  c.messages.write(std::strerror(c.layout.pending_joins.read_error));
  c.messages.write("\n");
  ++c.description_errors;
}

}  // namespace

void action_join(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  ItemCursor cursor = items_of(args);
  std::string_view name;
  if (!read_word(cursor, name)) {
    start_message(c, c.reader.line_number);
    c.messages.write("Join needs the name of a Tag (Join NAME)\n");
    ++c.description_errors;
    return;
  }
  // The current element and direction stay whatever the Join does.
  JoinStart j{s.position,
              s.cur_width,
              s.cur_height,
              s.direction,
              connector_length(s, s.direction),
              s.line_style,
              c.reader.line_number,
              s.flow.step,
              flow_exit_side(s)};
  // A name too long to keep is looked up by its start, length and hash,
  // as its Tag keeps it.
  std::string long_key;
  std::string_view key = name;
  if (!c.arguments_compacted && name.size() > kLongWordBytes) {
    long_key = name_key(name, false);
    key = long_key;
  }
  TagRecord target{};
  if (find_tag_name(s.named_tags, key, target)) {
    draw_join(c, j, name, target, 0);
    return;
  }
  // Not given yet: drawn when its Tag comes.
  PendingJoin p{
      j.corner.x,
      j.corner.y,
      j.width,
      j.height,
      static_cast<float>(j.shortest_leg),
      kNoPendingJoin,
      pack_line_and_way(j.line, j.direction, static_cast<int>(j.style), j.from_step, j.from_side),
      0};
  add_pending_join(s.pending_joins, key, p);
}

void draw_waiting_joins(Conversion& c, std::string_view name, const TagRecord& target,
                        std::uint64_t tag_line) {
  PendingJoins& joins = c.layout.pending_joins;
  std::size_t drawn = 0;
  PendingJoin record;
  for (std::uint32_t i = take_pending_chain(joins, name); i != kNoPendingJoin; i = record.next) {
    if (!read_pending(joins, i, record)) {
      report_unread_joins(c);
      break;
    }
    draw_join(c, start_of(record), name, target, tag_line);
    ++drawn;
  }
  if (drawn > 0) finish_pending(joins, drawn);
}

void report_waiting_joins(Conversion& c) {
  PendingJoins& joins = c.layout.pending_joins;
  if (joins.waiting == 0) return;
  // The records come in the order of their lines; a name taken by its Tag
  // was drawn. A name's first record looks for the name it was meant as.
  std::uint64_t comparisons_left = kSlipComparisons;
  NameWalk walk;
  PendingJoin record;
  std::string name_bytes;
  std::string meant_bytes;
  std::size_t reported = 0;
  const std::size_t count = pending_count(joins);
  for (std::size_t i = 0; i < count; ++i) {
    if (!read_pending(joins, static_cast<std::uint32_t>(i), record)) {
      report_unread_joins(c);
      break;
    }
    // A table that fails fails the conversion, which says why.
    NameValue value;
    if (!read_name_value(joins.names, record.name, value)) break;
    PendingName waited = decode_pending_name(value);
    // Drawn: its name was taken, or waited for again by later Joins.
    if (waited.wait == NameWait::Taken || i < waited.first) continue;
    std::string_view name;
    if (!read_name_at(joins.names, record.name, name_bytes, name)) break;
    if (waited.wait == NameWait::Waiting) {
      const bool found = name_one_slip_away(c, name, comparisons_left, walk, waited.meant);
      waited.wait = found ? NameWait::Suggested : NameWait::NothingToSuggest;
      // Kept for the name's later Joins, if it has any.
      if (waited.last != i &&
          !change_name_value(joins.names, record.name, encode_pending_name(waited))) {
        break;
      }
    }
    std::string_view meant;
    if (waited.wait == NameWait::Suggested &&
        !read_name_at(c.layout.named_tags, waited.meant, meant_bytes, meant)) {
      break;
    }
    start_message(c, pending_line(record));
    c.messages.write("no Tag named '");
    write_quoted(c.messages, name);
    c.messages.write("'\n");
    if (!meant.empty()) {
      c.messages.write("  did you mean '");
      write_quoted(c.messages, meant);
      c.messages.write("'?\n");
    }
    ++c.description_errors;
    ++reported;
  }
  finish_pending(joins, reported);
}

}  // namespace diagrix

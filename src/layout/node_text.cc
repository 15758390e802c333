#include "layout/node_text.h"

#include "base/message_head.h"
#include "checks/latex_mistakes.h"
#include "checks/utf8_text.h"
#include "layout/command_frame.h"
#include "layout/description_messages.h"

namespace diagrix {
namespace {

// True when a line is node text: it begins with a blank or a tab.
bool is_indented(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// The text of a node text line: without its newline and leading blanks.
std::string_view node_text_of(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // A plain loop: the indentation is a byte or two.
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  line.remove_prefix(start);
  return line;
}

// Says that a node text line is too long to hold, and so to check.
[[gnu::cold]] void warn_long_text_line(Conversion& c) {
  write_warning_head(c.messages, c.reader.line_number);
  c.messages.write(
      "the text line is longer than 1 MiB: it is written as it is, not checked for LaTeX "
      "mistakes, and measured by its first 1 MiB\n");
}

// The rest of a long node text line, straight from the reader; blanks
// that still lead the line are dropped, as its indentation.
class LongLineRest final : public TextPieces {
 public:
  LongLineRest(InputReader& reader, bool leading) : reader_(reader), leading_(leading) {}

  bool next(std::string_view& piece) override {
    while (read_line_piece(reader_, piece)) {
      if (piece.back() == '\n') piece.remove_suffix(1);
      if (leading_) {
        const std::size_t start = piece.find_first_not_of(" \t");
        piece.remove_prefix(start == std::string_view::npos ? piece.size() : start);
        leading_ = piece.empty();
      }
      if (!piece.empty()) return true;
    }
    return false;
  }

 private:
  InputReader& reader_;
  bool leading_;
};

// Reads the next line of the input when it is node text, warns about the
// mistakes LaTeX would make in it, and tells the checks of it when a unit is
// known. Of a line too long to hold, the start stands for it.
bool read_text_line(Conversion& c, std::string_view& line) {
  InputReader& r = c.reader;
  read_next_line(r);
  if (r.at_end || !is_indented(r.current_line)) return false;
  line = node_text_of(r.current_line);
  const std::size_t indent = static_cast<std::size_t>(line.data() - r.current_line.data());
  if (r.line_continues) [[unlikely]] {
    warn_long_text_line(c);
  } else {
    warn_latex_mistakes(line, r.line_number, indent, c.messages, c.layout.text_prefix);
    warn_not_utf8(line, r.line_number, indent, c.messages);
  }
  if (c.checks.settings.name_unknown_commands) {
    // The prefix, the line and the suffix each on its own: a command is
    // written whole in one of them.
    for (std::string_view part :
         {std::string_view(c.layout.text_prefix), line, std::string_view(c.layout.text_suffix)}) {
      name_unknown_commands(c.checks, part, r.line_number, c.messages);
    }
  }
  if (c.checks.settings.unit_pt > 0) {
    add_node_row(c.checks, c.layout.text_prefix, line, c.layout.text_suffix);
  }
  return true;
}

// The next line read ahead; false, and nothing held any more, after the
// last. A long line that stopped the reading ahead comes after the others,
// from the reader, unless the lines could not all be kept or read back
// (the conversion then fails).
bool replay_text_line(Conversion& c, NodeTextCursor& t, std::string_view& line) {
  if (kept_node_text_line(t.store, t.next, line)) return true;
  t.held = false;
  clear_node_text(t.store);
  if (!t.stopped_at_long_line || node_text_failed(t)) return false;
  t.stopped_at_long_line = false;
  t.long_line = true;
  line = node_text_of(c.reader.current_line);
  return true;
}

// Has the drawing measure a line of node text, and gives the checks the
// row's extent when the drawing typeset it.
void measure_node_line(Conversion& c, std::string_view line, bool long_line) {
  c.drawing.text_measure(line, long_line);
  TypesetRow row;
  if (c.checks.settings.unit_pt > 0 && c.drawing.measured_row(row)) {
    add_drawn_row(c.checks, {row.width, row.height, row.depth, row.missing});
  }
}

}  // namespace

void begin_node_text(Conversion& c) {
  // Without a unit nothing is measured, and the checks' state is never read.
  if (c.checks.settings.unit_pt > 0) {
    start_node_text(c.checks, c.drawing.places_lines_by_extent());
  }
}

void hold_node_text(Conversion& c) {
  NodeTextCursor& t = c.node_text;
  clear_node_text(t.store);
  t.next = 0;
  t.stopped_at_long_line = false;
  std::string_view line;
  while (read_text_line(c, line)) {
    // A line too long to hold ends what is read ahead: the lines after it
    // are read as the node is drawn.
    if (c.reader.line_continues) {
      t.stopped_at_long_line = true;
      break;
    }
    // A line that cannot be kept ends the conversion: no more are read.
    if (!keep_node_text_line(t.store, line)) break;
  }
  t.held = true;
}

bool next_node_line(Conversion& c, std::string_view& line) {
  NodeTextCursor& t = c.node_text;
  t.long_line = false;
  bool got = false;
  if (t.held) {
    got = replay_text_line(c, t, line);
  } else {
    got = read_text_line(c, line);
    t.long_line = got && c.reader.line_continues;
  }
  // Words where the size belongs were meant as the text when none follows.
  if (!c.text_in_size.empty()) {
    if (!got) hint_text_in_size(c);
    c.text_in_size.clear();
  }
  return got;
}

void draw_long_node_line(Conversion& c, std::string_view line) {
  LongLineRest rest(c.reader, line.empty());
  c.drawing.long_text_line(line, rest);
  skip_rest_of_line(c.reader);
  c.node_text.long_line = false;
}

void draw_measured_node_text(Conversion& c) {
  NodeTextCursor& t = c.node_text;
  std::string_view line;
  for (;;) {
    if (!t.held) hold_node_text(c);
    std::uint64_t at = 0;
    while (kept_node_text_line(t.store, at, line)) measure_node_line(c, line, false);
    if (t.stopped_at_long_line) measure_node_line(c, node_text_of(c.reader.current_line), true);
    bool drew_long_line = false;
    while (!drew_long_line && next_node_line(c, line)) {
      if (t.long_line) [[unlikely]] {
        draw_long_node_line(c, line);
        drew_long_line = true;
      } else {
        c.drawing.text_line(line);
      }
    }
    // The lines after a long line are a text block of their own.
    if (!drew_long_line) return;
  }
}

void fit_node(Conversion& c, NodeKind kind, float& width, float& height) {
  grow_to_text(c.checks, kind, width, height);
}

void check_node(Conversion& c, NodeKind kind) {
  const LayoutState& s = c.layout;
  const DrawnNode node{kind,         c.command_line_number, s.position.x,
                       s.position.y, s.cur_width,           s.cur_height};
  check_drawn_node(c.checks, node, c.messages);
}

}  // namespace diagrix

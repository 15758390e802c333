#include "layout/command_frame.h"

#include <algorithm>

#include "layout/actions.h"
#include "layout/commands.h"
#include "layout/description_messages.h"
#include "reader/long_words.h"

namespace diagrix {

namespace {

// The node sizes a conversion starts with.
std::array<NodeSize, kCommandCount> initial_node_sizes() {
  std::array<NodeSize, kCommandCount> sizes;
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    sizes[i] = {kCommandRows[i].initial_width, kCommandRows[i].initial_height};
  }
  return sizes;
}

// Keeps the start of the reader's current line, the command's, for the
// messages that quote it later.
void keep_command_line(Conversion& c) {
  std::string_view line = c.reader.current_line;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  c.command_line_kept = std::min(line.size(), c.command_line_start.size());
  std::copy_n(line.data(), c.command_line_kept, c.command_line_start.data());
}

}  // namespace

Conversion::Conversion(Drawing& drawing_out, OutputBuffer& messages_out)
    : drawing(drawing_out), messages(messages_out) {
  layout.node_sizes = initial_node_sizes();
}

void execute_command(Conversion& c, std::size_t index, std::string_view args) {
  const CommandRow& row = kCommandRows[index];
  LayoutState& s = c.layout;
  NodeSize& size = s.node_sizes[index];
  c.command_line_number = c.reader.line_number;
  keep_command_line(c);
  if (row.takes_size) c.node_command_line = c.reader.line_number;
  if (row.numbers.count > 0) {
    NumberItems numbers = read_numbers(args, row.leading_words, row.numbers.count);
    // A decision's labels outlive the command's line.
    c.label_count = numbers.word_count;
    for (int i = 0; i < numbers.word_count; ++i) {
      c.labels[i].assign(shown_word(numbers.words[i], c.arguments_compacted));
    }
    // Size arguments replace the row's size only when both were read.
    if (row.takes_size && numbers.count == 2) size = {numbers.values[0], numbers.values[1]};
    warn_about_numbers(c, row, numbers);
    if (row.takes_size) keep_text_in_size(c, numbers);
  }
  // --fit needs the node's text before the node is placed.
  if (row.takes_size) begin_node_text(c);
  const NodeKind fit = c.checks.settings.fit ? node_kind_of(row.word) : NodeKind::None;
  if (fit != NodeKind::None) hold_node_text(c);
  const bool connected = s.chain_started && (size.width != 0 || size.height != 0);
  if (row.takes_size) enter_step(c, row, connected);
  if (connected) {
    float width = size.width * s.scale_x;
    float height = size.height * s.scale_y;
    if (fit != NodeKind::None) fit_node(c, fit, width, height);
    place_connector(c, width, height);
  } else {
    if (!s.chain_started && s.cur_width == 0 && s.cur_height == 0) {
      s.cur_width = size.width * s.scale_x;
      s.cur_height = size.height * s.scale_y;
    }
    if (fit != NodeKind::None) fit_node(c, fit, s.cur_width, s.cur_height);
  }
  row.action(c, args);
  if (!row.keeps_scale) {
    s.scale_x = 1;
    s.scale_y = 1;
  }
  if (!row.takes_size) read_next_line(c.reader);
}

namespace {

// Whether the body or a store that goes to files failed: the conversion
// cannot go on.
bool stores_failed(const Conversion& c, const OutputBuffer& body) {
  return body.error() != 0 || node_text_failed(c.node_text) || tag_stack_failed(c.layout.tags) ||
         name_table_failed(c.layout.named_tags) || name_table_failed(c.layout.pending_joins.names);
}

// Reads and executes commands until the description ends or a write to
// `body` fails.
RunStatus run_commands(Conversion& c, OutputBuffer& body) {
  read_next_line(c.reader);
  if (c.reader.utf16) return RunStatus::Utf16Input;
  for (;;) {
    if (stores_failed(c, body)) return RunStatus::WriteFailed;
    std::string_view args;
    Lookup line = lookup_command(kCommandTable, kCommandIndex, c.reader, args);
    if (line.kind == LineKind::Comment) {
      read_next_line(c.reader);
      continue;
    }
    if (line.kind == LineKind::Uninterpretable) {
      report_uninterpretable(c);
      ++c.description_errors;
    }
    if (line.kind == LineKind::End && !c.reader.at_end) {
      // An empty line ends the description; say so when text follows it.
      std::uint64_t empty_line = c.reader.line_number;
      std::uint64_t lines_left = count_lines_left(c.reader);
      if (lines_left > 0 && c.reader.error == 0) {
        report_text_after_end(c, empty_line, lines_left);
        ++c.description_errors;
      }
    }
    if (line.kind != LineKind::Command) break;
    c.arguments_compacted = c.reader.line_continues;
    if (c.arguments_compacted) {
      if (compact_long_arguments(c.reader, args, c.long_arguments)) warn_long_command_line(c);
      args = c.long_arguments;
    }
    execute_command(c, line.row, args);
  }
  if (stores_failed(c, body)) return RunStatus::WriteFailed;
  if (c.reader.error != 0) return RunStatus::ReadFailed;
  return RunStatus::Complete;
}

}  // namespace

RunStatus run_description(Conversion& c, OutputBuffer& body) {
  const RunStatus status = run_commands(c, body);
  // Joins still waiting name a Tag the description never gave.
  if (status == RunStatus::Complete) report_waiting_joins(c);
  return status;
}

}  // namespace diagrix

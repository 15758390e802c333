#include "layout/command_frame.h"

#include "layout/commands.h"
#include "layout/node_checks.h"
#include "reader/items.h"

namespace diagrix {

namespace {

// Size arguments of a node command; they replace the row's size only when
// every item was read (a decision node's label words come first).
void read_size_arguments(NodeSize& size, const CommandRow& row, std::string_view args) {
  ItemCursor cursor = items_of(args);
  std::string_view word;
  for (int i = 0; i < row.leading_words; ++i) {
    if (!read_word(cursor, word)) return;
  }
  float width, height;
  if (!read_number(cursor, width) || !read_number(cursor, height)) return;
  size.width = width;
  size.height = height;
}

// The node sizes a conversion starts with.
std::array<NodeSize, kCommandCount> initial_node_sizes() {
  std::array<NodeSize, kCommandCount> sizes;
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    sizes[i] = {kCommandRows[i].initial_width, kCommandRows[i].initial_height};
  }
  return sizes;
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
  c.checks.command_line = c.reader.line_number;
  if (row.takes_size) read_size_arguments(size, row, args);
  // --fit needs the node's text before the node is placed.
  const NodeShape fit = c.checks.settings.fit ? node_shape_of(row.word) : NodeShape::None;
  if (fit != NodeShape::None) read_node_text_ahead(c);
  if (s.chain_started && (size.width != 0 || size.height != 0)) {
    float width = size.width * s.scale_x;
    float height = size.height * s.scale_y;
    if (fit != NodeShape::None) fit_node(c, fit, width, height);
    place_connector(c, width, height);
  } else {
    if (!s.chain_started && s.cur_width == 0 && s.cur_height == 0) {
      s.cur_width = size.width * s.scale_x;
      s.cur_height = size.height * s.scale_y;
    }
    if (fit != NodeShape::None) fit_node(c, fit, s.cur_width, s.cur_height);
  }
  row.action(c, args);
  if (!row.keeps_scale) {
    s.scale_x = 1;
    s.scale_y = 1;
  }
  if (!row.takes_size) read_next_line(c.reader);
}

RunStatus run_description(Conversion& c, const OutputBuffer& body) {
  read_next_line(c.reader);
  for (;;) {
    if (body.error() != 0) return RunStatus::WriteFailed;
    Lookup line = lookup_command(kCommandTable, c.reader, c.args);
    if (line.kind == LineKind::Uninterpretable) {
      c.messages.write("diagrix error : can't interpret line ");
      c.messages.write_unsigned(c.reader.line_number);
      c.messages.write("\n");
      ++c.description_errors;
    }
    if (line.kind != LineKind::Command) break;
    execute_command(c, line.row, c.args);
  }
  if (c.reader.error != 0) return RunStatus::ReadFailed;
  if (body.error() != 0) return RunStatus::WriteFailed;
  return RunStatus::Complete;
}

}  // namespace diagrix

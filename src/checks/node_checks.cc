#include "checks/node_checks.h"

#include <cmath>

#include "base/message_head.h"
#include "checks/collision_checks.h"
#include "measure/known_commands.h"

namespace diagrix {
namespace {

// Writes a number with up to four decimals, trailing zeros dropped.
void write_size(OutputBuffer& out, double value) {
  char text[kNumberTextMax];
  std::size_t n = format_fixed4(value, text);
  while (n > 0 && text[n - 1] == '0') --n;
  if (n > 0 && text[n - 1] == '.') --n;
  out.write(std::string_view(text, n));
}

// Writes a number rounded up to one decimal, so the size named holds.
void write_needed(OutputBuffer& out, double value) {
  char text[kNumberTextMax];
  const std::size_t n = format_fixed4(std::ceil(value * 10 - 1e-9) / 10, text);
  out.write(std::string_view(text, n - 3));
}

// The most bytes of a node's rows held back for measuring later.
constexpr std::size_t kHeldRowBytes = 1 << 16;

// Whether the node's text fits a node of `node` size by its bound alone.
bool fits_by_bound(const NodeChecks& k, NodeKind kind, UnitSize node) {
  const StackBound& bound = k.text.bound;
  return bound.known &&
         text_fits(kind, padded_text_block(bound_extent(bound), k.settings.unit_pt), node);
}

// Measures the rows held back, and from now on each row as it comes.
void measure_held_rows(NodeChecks& k) {
  NodeTextState& t = k.text;
  std::size_t start = 0;
  for (std::size_t end : t.row_ends) {
    add_stack_row(t.stack, std::string_view(t.rows).substr(start, end - start),
                  k.settings.font_size);
    start = end;
  }
  t.rows.clear();
  t.row_ends.clear();
  t.measured = true;
}

// The node's text block, its rows measured now if they are not yet.
UnitSize measured_text(NodeChecks& k) {
  measure_held_rows(k);
  return padded_text_block(stack_extent(k.text.stack), k.settings.unit_pt);
}

// Bounds each row held while the rows were deferred, and goes on as rows
// that came one by one to add_node_row would.
void bound_held_rows(NodeChecks& k) {
  NodeTextState& t = k.text;
  t.deferred = false;
  std::size_t start = 0;
  for (std::size_t end : t.row_ends) {
    add_row_bound(t.bound, std::string_view(t.rows).substr(start, end - start),
                  k.settings.font_size);
    start = end;
  }
  if (!t.bound.known || t.rows.size() > kHeldRowBytes) measure_held_rows(k);
}

// Whether the rows the drawing measured, every one of the node's, tell
// that the check warns of nothing: the text fits, and no character is
// missing that a warning would name. Any row bound would tell no more.
bool drawn_rows_fit(const NodeChecks& k, NodeKind kind, UnitSize node) {
  const NodeTextState& t = k.text;
  if (t.drawn_rows.rows != static_cast<std::int64_t>(t.row_count)) return false;
  for (const MissingCharacter& m : t.drawn_rows.missing) {
    if (m.code_point != 0xFFFD) return false;
  }
  return text_fits(kind, padded_text_block(stack_extent(t.drawn_rows), k.settings.unit_pt), node);
}

// Warns when the node's text does not fit its shape.
void check_text(NodeChecks& k, const DrawnNode& n, OutputBuffer& out) {
  if (k.settings.unit_pt <= 0 || k.text.row_count == 0) return;
  const UnitSize node{n.width, n.height};
  if (k.text.deferred) {
    if (drawn_rows_fit(k, n.kind, node)) return;
    bound_held_rows(k);
  }
  if (fits_by_bound(k, n.kind, node)) return;
  const UnitSize text = measured_text(k);
  // Rows follow their node's command line, one a line.
  for (const MissingCharacter& m : k.text.stack.missing) {
    // Bytes that are not UTF-8 were named with their column as the line
    // was read.
    if (m.code_point == 0xFFFD) continue;
    write_warning_head(out, n.line + 1 + static_cast<std::uint64_t>(m.row));
    out.write(missing_character_text(m.code_point));
    out.write("\n");
  }
  if (text_fits(n.kind, text, node)) return;
  const UnitSize needed = smallest_holding(n.kind, text, node);
  write_warning_head(out, n.line);
  out.write("the text needs ");
  write_needed(out, needed.width);
  out.write(" x ");
  write_needed(out, needed.height);
  out.write(" units, the ");
  out.write(kind_name(n.kind));
  out.write(" is ");
  write_size(out, node.width);
  out.write(" x ");
  write_size(out, node.height);
  out.write("\n");
}

// Warns when the node overlaps an earlier one, when its check is the first
// cut short, and when the index stops.
void check_overlap(NodeChecks& k, const DrawnNode& n, OutputBuffer& out) {
  const double x = n.x, y = n.y;
  const NodeBounds bounds{x, y - n.height, x + n.width, y};
  const OverlapResult r = add_node(k.overlaps, bounds, n.line, n.kind);
  if (r.hit.found) {
    write_warning_head(out, n.line);
    out.write("this ");
    out.write(kind_name(n.kind));
    out.write(" overlaps the ");
    out.write(kind_name(r.hit.kind));
    out.write(" of line ");
    out.write_unsigned(r.hit.line);
    out.write("\n");
  }
  if (r.partial_now) {
    write_warning_head(out, n.line);
    out.write("too many nodes crowd this ");
    out.write(kind_name(n.kind));
    out.write(" for a full overlap check; from here on overlaps may be missed\n");
  }
  if (r.stopped_now) {
    write_counted_warning(out, "diagrix warning : overlap checks stopped after ");
    out.write_unsigned(kOverlapIndexLimit);
    out.write(" nodes\n");
  }
}

}  // namespace

void start_node_text(NodeChecks& k, bool drawing_measures) {
  NodeTextState& t = k.text;
  t.row_count = 0;
  t.rows.clear();
  t.row_ends.clear();
  t.bound = StackBound{};
  t.measured = false;
  t.stack = StackMeasure{};
  t.deferred = drawing_measures && !k.settings.fit;
  t.drawn_rows = StackMeasure{};
}

void add_node_row(NodeChecks& k, std::string_view prefix, std::string_view line,
                  std::string_view suffix) {
  NodeTextState& t = k.text;
  const std::size_t start = t.rows.size();
  t.rows.append(prefix);
  t.rows.append(line);
  t.rows.append(suffix);
  t.row_ends.push_back(t.rows.size());
  ++t.row_count;
  if (t.deferred) {
    // Past what is held back, the rows are bounded and measured as before.
    if (t.rows.size() > kHeldRowBytes) bound_held_rows(k);
    return;
  }
  add_row_bound(t.bound, std::string_view(t.rows).substr(start), k.settings.font_size);
  // Rows the bound cannot tell are measured anyway; past kHeldRowBytes
  // they are measured as they come, so a node of any length holds one.
  if (t.measured || !t.bound.known || t.rows.size() > kHeldRowBytes) measure_held_rows(k);
}

void add_drawn_row(NodeChecks& k, const RowMeasure& row) {
  if (k.text.deferred) add_measured_row(k.text.drawn_rows, row);
}

void check_drawn_node(NodeChecks& k, const DrawnNode& node, OutputBuffer& messages) {
  check_text(k, node, messages);
  check_overlap(k, node, messages);
  check_node_collisions(k, node, messages);
}

namespace {

// The longest text name_unknown_commands remembers having scanned.
constexpr std::size_t kScannedTextMax = 64;

// A 64-bit FNV-1a hash of a name.
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (char ch : name) {
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

void name_unknown_commands(NodeChecks& k, std::string_view text, std::uint64_t line,
                           OutputBuffer& messages) {
  UnknownCommands& u = k.unknown;
  if (!k.settings.name_unknown_commands || u.stopped) return;
  if (text == u.scanned[0] || text == u.scanned[1]) return;
  std::size_t pos = 0;
  for (std::string_view name; !(name = next_unknown_command(text, pos)).empty();) {
    if (!u.named.insert(name_hash(name)).second) continue;
    write_warning_head(messages, line);
    messages.put('\\');
    messages.write(name);
    messages.write(" is not known; the SVG leaves it out\n");
    if (u.named.size() == kUnknownCommandsNamed) {
      write_counted_warning(messages, "diagrix warning : unknown commands stopped after ");
      messages.write_unsigned(kUnknownCommandsNamed);
      messages.write(" names\n");
      u.stopped = true;
      return;
    }
  }
  // A text without commands costs its scan no more than a comparison.
  if (text.size() <= kScannedTextMax && text.find('\\') != std::string_view::npos) {
    u.scanned[u.older].assign(text);
    u.older ^= 1;
  }
}

void grow_to_text(NodeChecks& k, NodeKind kind, float& width, float& height) {
  if (k.text.row_count == 0 || k.settings.unit_pt <= 0) return;
  if (k.text.deferred) bound_held_rows(k);
  const UnitSize node{width, height};
  if (fits_by_bound(k, kind, node)) return;
  const UnitSize text = measured_text(k);
  if (text_fits(kind, text, node)) return;
  const UnitSize grown = fitted_size(kind, text, node);
  width = static_cast<float>(grown.width);
  height = static_cast<float>(grown.height);
}

}  // namespace diagrix

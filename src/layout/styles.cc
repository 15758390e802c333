// Style: defines a named style and makes it current, makes an earlier one
// current again, or returns to drawing without a style.
#include "base/message_head.h"
#include "layout/actions.h"
#include "layout/description_messages.h"
#include "reader/long_words.h"
#include "reader/slip.h"
#include "reader/style_items.h"

namespace diagrix {

namespace {

// Ends a message with "; did you mean 'WORD'?" when `meant` is a word.
void write_suggestion(OutputBuffer& out, std::string_view meant) {
  if (!meant.empty()) {
    out.write("; did you mean '");
    write_quoted(out, meant);
    out.write("'?");
  }
  out.put('\n');
}

// Writes the words of `known` joined by ", ".
void write_list(OutputBuffer& out, std::span<const std::string_view> known) {
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (i > 0) out.write(", ");
    out.write(known[i]);
  }
}

// Ends a warning: what the item does instead, and the suggestion for
// `word` among `known` when it is a slip of one.
void finish_warning(OutputBuffer& out, std::span<const std::string_view> known,
                    std::string_view word, std::string_view item) {
  out.write("; '");
  write_quoted(out, item);
  out.write("' changes nothing");
  write_suggestion(out, similar_word(known, word));
}

// The values a key takes, for the warning about one it does not.
std::span<const std::string_view> values_of(StyleKey key) {
  if (key == StyleKey::Dash) return dash_words();
  if (key == StyleKey::Weight) {
    static constexpr std::string_view kWeights[] = {"thin", "thick"};
    return kWeights;
  }
  return colour_words();
}

// Warns about an item of a Style line that sets nothing.
void warn_about_item(Conversion& c, const StyleItem& read, std::string_view item) {
  OutputBuffer& out = c.messages;
  write_warning_head(out, c.command_line_number);
  switch (read.result) {
    case StyleItemResult::Set:
      return;
    case StyleItemResult::NotKeyValue:
      out.write("Style item '");
      write_quoted(out, item);
      out.write("' is not KEY=VALUE (keys ");
      write_list(out, style_key_words());
      out.put(')');
      finish_warning(out, {}, {}, item);
      return;
    case StyleItemResult::UnknownKey:
      out.write("unknown Style key '");
      write_quoted(out, read.key_word);
      out.write("' (");
      write_list(out, style_key_words());
      out.put(')');
      finish_warning(out, style_key_words(), read.key_word, item);
      return;
    case StyleItemResult::BadValue:
      break;
  }
  out.write("unknown ");
  out.write(read.key_word);
  out.write(" value '");
  write_quoted(out, read.value);
  out.write("' (");
  write_list(out, values_of(read.key));
  if (read.key == StyleKey::Weight) {
    out.write(", or a length in pt above 0 and up to 20pt");
  } else if (read.key != StyleKey::Dash) {
    out.write(", or #RRGGBB");
  }
  out.put(')');
  finish_warning(out, values_of(read.key), read.value, item);
}

// Index of the style named `name`, or -1.
int find_style(const LayoutState& s, std::string_view name) {
  auto found = s.style_ids.find(name);
  return found == s.style_ids.end() ? -1 : found->second;
}

// The most styles a suggestion for an unknown name is looked for among
// (the first ones defined), so a description of many styles and many
// unknown names stays linear.
constexpr std::size_t kMostStylesSuggested = 256;

// The most styles a chart defines, and the most bytes of their names
// together: each style is kept by the layout and every writer to the end,
// so a chart of endless Style lines stays in bounded memory.
constexpr std::size_t kMostStyles = 1000;
constexpr std::size_t kMostStyleNameBytes = std::size_t{1} << 20;

// Warns about the Style line's name: `before`, the name quoted, `after`.
void warn_about_name(Conversion& c, std::string_view before, std::string_view name,
                     std::string_view after) {
  write_warning_head(c.messages, c.command_line_number);
  c.messages.write(before);
  write_quoted(c.messages, name);
  c.messages.write(after);
}

// Makes style `id` current.
void select_style(Conversion& c, int id) {
  c.layout.style = id;
  c.drawing.use_style(id);
}

// Warns that no style is named `name`, suggesting a defined one it may be
// a slip of.
void warn_unknown_name(Conversion& c, std::string_view name) {
  OutputBuffer& out = c.messages;
  write_warning_head(out, c.command_line_number);
  out.write("no Style named '");
  write_quoted(out, name);
  out.write("' is defined; the style stays as it was");
  std::string_view meant;
  const std::vector<std::string_view>& names = c.layout.style_names;
  for (std::size_t i = 0; i < names.size() && i < kMostStylesSuggested; ++i) {
    if (within_one_slip(name, names[i])) {
      meant = names[i];
      break;
    }
  }
  write_suggestion(out, meant);
}

}  // namespace

void action_style(Conversion& c, std::string_view args) {
  LayoutState& s = c.layout;
  ItemCursor cursor = items_of(args);
  std::string_view name;
  if (!read_word(cursor, name)) {
    if (s.style != kDefaultStyle) select_style(c, kDefaultStyle);
    return;
  }
  // A name cut from a line too long to hold is judged by what was kept of
  // it, and kept with its mark, which tells it apart.
  if (!is_style_name(shown_word(name, c.arguments_compacted))) {
    warn_about_name(c, "Style name '", name,
                    "' is not a word of ASCII letters, digits and '-' beginning with a letter; "
                    "the line changes nothing\n");
    return;
  }
  int id = find_style(s, name);
  ItemCursor items = cursor;
  std::string_view item;
  bool has_items = read_word(items, item);
  if (id >= 0) {
    if (has_items) {
      warn_about_name(c, "Style '", name,
                      "' is defined already; it is made current as it was defined\n");
    }
    select_style(c, id);
    return;
  }
  if (!has_items) {
    warn_unknown_name(c, name);
    return;
  }
  if (s.style_names.size() >= kMostStyles ||
      s.style_name_bytes + name.size() > kMostStyleNameBytes) {
    warn_about_name(c, "Style '", name,
                    "' is not defined: a chart defines at most 1000 styles, with names of at "
                    "most 1 MiB in all; the line changes nothing\n");
    return;
  }
  ChartStyle style;
  style.name.assign(name);
  while (read_word(cursor, item)) {
    StyleItem read = read_style_item(item, style);
    if (read.result != StyleItemResult::Set) warn_about_item(c, read, item);
  }
  id = static_cast<int>(s.style_names.size());
  c.drawing.define_style(id, style);
  // The name moves into the map: one copy of it in the layout, however
  // long it is.
  auto entry = s.style_ids.emplace(std::move(style.name), id).first;
  s.style_names.push_back(entry->first);
  s.style_name_bytes += entry->first.size();
  s.style_fills.push_back(style.fill.kind != ColourKind::Unset);
  s.style_dashes.push_back(is_broken(style));
  s.style_warned_solid.push_back(false);
  select_style(c, id);
}

void warn_if_outline_drawn_solid(Conversion& c) {
  LayoutState& s = c.layout;
  if (s.style == kDefaultStyle || c.drawing.dashes_outlines()) return;
  const auto id = static_cast<std::size_t>(s.style);
  if (!s.style_dashes[id] || s.style_warned_solid[id]) return;
  s.style_warned_solid[id] = true;
  write_counted_warning(c.messages, "diagrix warning : picture mode draws no dashed or dotted ");
  c.messages.write("ovals, diamonds or slanted boxes; those in Style '");
  // A name is ASCII letters, digits and '-': quoted as every message
  // quotes the description, it is only cut after 60 characters.
  constexpr std::size_t kQuotedName = 60;
  const std::string_view name = s.style_names[id];
  c.messages.write(name.substr(0, kQuotedName));
  if (name.size() > kQuotedName) c.messages.write("...");
  c.messages.write("' are drawn solid\n");
}

}  // namespace diagrix

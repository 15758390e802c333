// What the measurer sets, item by item, when a consumer asks to see it: the
// glyphs, inter-word glue and rules of a line, each placed relative to the
// box it was set in. A box knows the range of items it holds, so placing
// the box inside another moves them with it. Without a recorder the
// measurer only adds up extents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "measure/fonts.h"

namespace diagrix {

// One thing set on a line, in scaled points: x from the left of its box,
// y up from its baseline.
struct PlacedItem {
  // A character of a font; glue between words; a rule (a filled rectangle);
  // a span: two or more characters of a text font set side by side, the
  // font's own inter-word glue between its words, one item for all.
  enum class Kind : std::uint8_t { Glyph, Space, Rule, Span } kind = Kind::Glyph;
  // Left out: set inside a box the measurer dropped.
  bool dropped = false;
  // A text accent over the glyph (its code in the glyph's font), or 0.
  std::uint8_t accent = 0;
  // The glyph's code in its font; -1 when `shown` gives the character. A
  // span's first character when it is not one of `typed`, else -1.
  std::int16_t code = -1;
  Font font{};
  // The character of a glyph the measurer builds of several (a long arrow).
  std::string_view shown;
  // A span's characters as they were typed, after `code`: each byte a
  // character of the font at its own code, each run of blanks one glue of
  // the font's space. It ends in a character.
  std::string_view typed;
  // Whether each run of blanks in `typed` is one byte.
  bool single_blanks = false;
  // A glyph (or span) whose first character a kern of the font's program
  // sets after the character before it: that character's code, else -1,
  // and the kern.
  std::int16_t kerned_after = -1;
  std::int32_t kern = 0;
  std::int64_t x = 0;
  // A glyph's baseline, a rule's bottom edge.
  std::int64_t y = 0;
  // A span's from its first character's left to its last one's right.
  std::int64_t width = 0;
  // A rule's thickness; a glyph's height and depth.
  std::int64_t height = 0;
  std::int64_t depth = 0;
};

// The items of one line being typeset, in the order they were set, and how
// many glyphs, glues and rules they stand for (a span counts each of its
// characters and glues): the measure of how much a line has recorded.
struct PlacedItems {
  std::vector<PlacedItem> list;
  std::size_t count = 0;
};

// Appends an item that stands for one thing set.
inline void add_item(PlacedItems& items, const PlacedItem& item) {
  items.list.push_back(item);
  ++items.count;
}

// Forgets every item, keeping the memory.
inline void clear_items(PlacedItems& items) {
  items.list.clear();
  items.count = 0;
}

// Calls `take` with each glyph and glue a span stands for, in order, as
// they would be recorded one at a time (no height or depth).
template <typename Take>
void for_each_span_part(const PlacedItem& span, Take take) {
  PlacedItem part;
  part.font = span.font;
  part.y = span.y;
  part.dropped = span.dropped;
  std::int64_t x = span.x;
  const auto glyph = [&](int code) {
    part.kind = PlacedItem::Kind::Glyph;
    part.code = static_cast<std::int16_t>(code);
    part.x = x;
    part.width = scaled_char(span.font, code).width;
    x += part.width;
    take(part);
  };
  if (span.code >= 0) glyph(span.code);
  const std::string_view t = span.typed;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != ' ' && t[i] != '\t') {
      glyph(static_cast<unsigned char>(t[i]));
      continue;
    }
    while (i + 1 < t.size() && (t[i + 1] == ' ' || t[i + 1] == '\t')) ++i;
    part.kind = PlacedItem::Kind::Space;
    part.code = -1;
    part.x = x;
    part.width = font_param(span.font, FontParam::Space);
    x += part.width;
    take(part);
  }
}

}  // namespace diagrix

// What the measurer sets, item by item, when a consumer asks to see it: the
// glyphs, inter-word glue and rules of a line, each placed relative to the
// box it was set in. A box knows the range of items it holds, so placing
// the box inside another moves them with it. Without a recorder the
// measurer only adds up extents.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "measure/fonts.h"

namespace diagrix {

// One thing set on a line, in scaled points: x from the left of its box,
// y up from its baseline.
struct PlacedItem {
  // A character of a font; glue between words; a rule (a filled rectangle).
  enum class Kind : std::uint8_t { Glyph, Space, Rule } kind = Kind::Glyph;
  // Left out: set inside a box the measurer dropped.
  bool dropped = false;
  // A text accent over the glyph (its code in the glyph's font), or 0.
  std::uint8_t accent = 0;
  // The glyph's code in its font; -1 when `shown` gives the character.
  std::int16_t code = -1;
  Font font{};
  // The character of a glyph the measurer builds of several (a long arrow).
  std::string_view shown;
  std::int64_t x = 0;
  // A glyph's baseline, a rule's bottom edge.
  std::int64_t y = 0;
  std::int64_t width = 0;
  // A rule's thickness; a glyph's height and depth.
  std::int64_t height = 0;
  std::int64_t depth = 0;
};

// The items of one line being typeset, in the order they were set.
using PlacedItems = std::vector<PlacedItem>;

}  // namespace diagrix

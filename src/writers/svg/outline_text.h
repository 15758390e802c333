// Node text drawn as the Latin Modern fonts' outlines (--svg-text=paths):
// each glyph a chart shows is defined once, in its <defs>, and every run of
// a typeset line is a group of <use> elements that place those glyphs, so
// the chart looks the same where no font is installed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/output_buffer.h"
#include "measure/glyph_text.h"
#include "writers/svg/glyph_outlines.h"
#include "writers/svg/typeset_text.h"

namespace diagrix {

// The font file whose outlines show a face at a design size: the face's
// file at the design size nearest below, else its smallest.
OutlineFont outline_font_of(TypeFace face, int design_points);

// One character of a run as an outline: its stored outline and advance in
// font units; `found` is false where neither the run's font nor the
// fallbacks (the math font, then Latin Modern Roman 10) have it.
struct OutlineChar {
  bool found = false;
  std::uint16_t outline = 0;
  std::int16_t advance = 0;
};

// The glyph of a character in a font file, or in the fallbacks.
OutlineChar outline_char(OutlineFont font, char32_t code);

// The glyphs a chart draws, numbered in the order of their first use.
struct GlyphBook {
  // Each stored outline's number, or -1; sized at the first glyph.
  std::vector<std::int32_t> numbers;
  // The outlines used, by number.
  std::vector<std::uint16_t> used;
};

// The number of an outline in the book, given one on its first use.
std::int32_t glyph_number(GlyphBook& book, std::uint16_t outline);

// The byte that stands in a glyph reference for the chart's id prefix,
// which is known only once the whole description is read.
constexpr char kGlyphIdMark = '\x01';

// Appends the line's runs as groups of glyph references (each id written
// as kGlyphIdMark and the glyph's number) and its rules as paths, placed
// as write_typeset_line places them.
void write_outline_line(OutputBuffer& out, GlyphBook& book, const TypesetParts& line, double left,
                        double baseline);

// Appends `body`, or a piece of it, with every kGlyphIdMark replaced by
// `id_prefix`.
void write_with_glyph_ids(OutputBuffer& out, std::string_view body, std::string_view id_prefix);

// Appends the <defs> of the book's glyphs, ids `id_prefix` and number;
// nothing for an empty book.
void write_glyph_defs(OutputBuffer& out, const GlyphBook& book, std::string_view id_prefix);

}  // namespace diagrix

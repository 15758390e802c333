// Accented letters as LaTeX builds them in its OT1 encoding: TeX's \accent
// over one character, and the constructions LaTeX makes of the accents
// below (\c, \b, \d), of \r{A}, \L and the commas of \textcommabelow and
// \textcommaabove; and UTF-8 characters read as the LaTeX they stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "measure/fonts.h"
#include "measure/line_state.h"

namespace diagrix {

// TeX's \accent: the accent character `accent_code` of font `f` over the
// character `base` of the same font. As wide as the base; the accent is
// raised by the base's height above the x-height.
HBox accent_over(const Font& f, int accent_code, const ScaledChar& base);

// LaTeX's \c: the cedilla as an accent under a letter one x-height tall,
// and overlaid on the letter's box otherwise (its depth is the cedilla's).
HBox cedilla_under(const Font& f, const HBox& letter);

// LaTeX's \b (a macron) and \d (a dot): the mark stands a quarter ex below
// the letter's depth, in a box .2ex high for the macron.
HBox mark_under(const Font& f, bool bar, const HBox& letter);

// LaTeX's \r{A}: the ring raised over the A by .67 of the height of "!"
// over the x-height.
HBox ring_over_capital_a(const Font& f);

// LaTeX's \L: an L as wide as itself with the stroke character over it.
HBox stroked_capital_l(const Font& f);

// LaTeX's \textcommabelow and \textcommaabove: a comma (a grave accent
// above) of `small`, the font of the scriptscript size, .31ex below the
// letter (.7ex above its baseline), overlaid on the letter.
HBox comma_below(const Font& f, const Font& small, const HBox& letter);
HBox comma_above(const Font& f, const Font& small, const HBox& letter);

// -0.02em, as TeX reads the factor: the kern between the I and J of \IJ.
std::int64_t ij_kern(const Font& f);

// One character of UTF-8 text: its code point (U+FFFD for a malformed
// sequence) and how many bytes it takes.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
};

// Decodes the UTF-8 character at `pos` (a byte past ASCII).
Utf8Char decode_utf8(std::string_view text, std::size_t pos);

// The LaTeX a character stands for in a default document; empty for one
// LaTeX refuses.
std::string_view latex_of_character(char32_t code_point);

}  // namespace diagrix

#include "measure/accents.h"

#include <algorithm>
#include <iterator>

#include "measure/unicode_table.h"

namespace diagrix {
namespace {

// A decimal factor below 1 as TeX reads its digits: 2^16 times it, rounded
// (round_decimals).
constexpr std::int32_t tex_fraction(std::string_view digits) {
  std::int32_t a = 0;
  for (std::size_t i = digits.size(); i > 0; --i) {
    a = (a + (digits[i - 1] - '0') * 131072) / 10;
  }
  return (a + 1) / 2;
}

// A dimension times a factor read by tex_fraction, truncated as TeX does.
std::int64_t times(std::int64_t dimension, std::int32_t fraction) {
  const std::int64_t product = (dimension < 0 ? -dimension : dimension) * fraction / 65536;
  return dimension < 0 ? -product : product;
}

std::int64_t x_height(const Font& f) {
  return font_param(f, FontParam::XHeight);
}

// The character's box.
HBox char_box(const ScaledChar& c) {
  return {c.width, c.height, c.depth};
}

}  // namespace

HBox accent_over(const Font& f, int accent_code, const ScaledChar& base) {
  const ScaledChar a = scaled_char(f, accent_code);
  // TeX shifts the accent up by the base's height less the x-height.
  const std::int64_t raise = static_cast<std::int64_t>(base.height) - x_height(f);
  return {base.width, std::max<std::int64_t>(base.height, a.height + raise),
          std::max<std::int64_t>(base.depth, a.depth - raise)};
}

HBox cedilla_under(const Font& f, const HBox& letter) {
  const ScaledChar cedilla = scaled_char(f, 24);
  if (letter.height == x_height(f)) {
    // \accent24: the letter's own height, so the cedilla is not moved.
    return {letter.width, std::max<std::int64_t>(letter.height, cedilla.height),
            std::max<std::int64_t>(letter.depth, cedilla.depth)};
  }
  // \ooalign: both rows on one baseline; the box's height is the first
  // row's, its depth the last row's.
  return {letter.width, letter.height, cedilla.depth};
}

HBox mark_under(const Font& f, bool bar, const HBox& letter) {
  // \oalign: the mark's row follows the letter's at \lineskip .25ex.
  const std::int64_t ex = x_height(f);
  const std::int64_t mark =
      bar ? times(ex, tex_fraction("2"))
          : static_cast<std::int64_t>(scaled_char(f, '.').height) + scaled_char(f, '.').depth;
  return {letter.width, letter.height, letter.depth + times(ex, tex_fraction("25")) + mark};
}

HBox ring_over_capital_a(const Font& f) {
  const ScaledChar a = scaled_char(f, 'A');
  const ScaledChar ring = scaled_char(f, 23);
  const std::int64_t raise = times(
      static_cast<std::int64_t>(scaled_char(f, '!').height) - x_height(f), tex_fraction("67"));
  return {a.width, std::max<std::int64_t>({a.height, ring.height + raise, 0}),
          std::max<std::int64_t>({a.depth, ring.depth - raise, 0})};
}

HBox stroked_capital_l(const Font& f) {
  const ScaledChar l = scaled_char(f, 'L');
  const ScaledChar stroke = scaled_char(f, 32);
  return {l.width, std::max(l.height, stroke.height), std::max(l.depth, stroke.depth)};
}

HBox comma_below(const Font& f, const Font& small, const HBox& letter) {
  const HBox comma = char_box(scaled_char(small, ','));
  const std::int64_t lower = times(x_height(f), tex_fraction("31"));
  return {letter.width, letter.height, std::max<std::int64_t>(0, comma.depth + lower)};
}

HBox comma_above(const Font& f, const Font& small, const HBox& letter) {
  const HBox quote = char_box(scaled_char(small, '`'));
  const std::int64_t raise = times(x_height(f), tex_fraction("7"));
  return {letter.width, std::max<std::int64_t>(0, quote.height + raise), letter.depth};
}

std::int64_t ij_kern(const Font& f) {
  return -times(font_param(f, FontParam::Quad), tex_fraction("02"));
}

Utf8Char decode_utf8(std::string_view text, std::size_t pos) {
  constexpr Utf8Char kBad{0xFFFD, 1};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(pos);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return kBad;
  }
  if (pos + length > text.size()) return kBad;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kBad;
  return {cp, length};
}

std::string_view latex_of_character(char32_t code_point) {
  const auto* it =
      std::lower_bound(std::begin(kUnicodeLetters), std::end(kUnicodeLetters), code_point,
                       [](const UnicodeLetter& l, char32_t cp) { return l.code_point < cp; });
  if (it == std::end(kUnicodeLetters) || it->code_point != code_point) return {};
  return it->latex;
}

}  // namespace diagrix

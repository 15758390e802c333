// The fonts LaTeX loads for a document's normal size, and their scaled
// metrics: which Computer Modern file at which size for each text shape and
// math family, as the standard font definition files choose them.
#pragma once

#include <array>
#include <cstdint>

#include "measure/font_tables.h"
#include "measure/math_symbol_table.h"

namespace diagrix {

// The document class sizes: 10pt, 11pt (10.95pt fonts) and 12pt.
enum class FontSize : std::uint8_t { Ten, Eleven, Twelve };

// Upright, italic or small caps text.
enum class TextShape : std::uint8_t { Upright, Italic, SmallCaps };

// Medium or bold extended text.
enum class TextWeight : std::uint8_t { Medium, Bold };

// The size commands, \tiny to \Huge: Large, Larger, Largest, Huge and
// Huger stand for \large, \Large, \LARGE, \huge and \Huge.
enum class TextSize : std::uint8_t {
  Tiny,
  Script,
  Footnote,
  Small,
  Normal,
  Large,
  Larger,
  Largest,
  Huge,
  Huger
};

// Number of TextSize values.
constexpr int kTextSizeCount = 10;

// Roman, sans serif or typewriter text.
enum class TextFamily : std::uint8_t { Roman, Sans, Typewriter };

// The three sizes of math: text, script and scriptscript.
enum class MathSize : std::uint8_t { Text, Script, ScriptScript };

// A font file loaded at a size, in scaled points.
struct Font {
  FontFileId file;
  std::int32_t size_sp;
};

// Two loaded fonts are the same font.
constexpr bool operator==(const Font& a, const Font& b) {
  return a.file == b.file && a.size_sp == b.size_sp;
}

// One character's metrics in scaled points; a missing character is all zero.
struct ScaledChar {
  bool exists;
  std::int32_t width;
  std::int32_t height;
  std::int32_t depth;
  std::int32_t italic;
};

// What the lig/kern program says about a pair of characters.
struct LigKernResult {
  enum class Kind : std::uint8_t { Nothing, Kern, Ligature } kind;
  std::int32_t kern_sp;
  std::uint8_t ligature;
};

// Font parameters by TeX's numbering (1 slant, 2 space, 3 stretch, 4 shrink,
// 5 x-height, 6 quad, 7 extra space; the math fonts have more).
enum class FontParam : std::uint8_t {
  Slant = 1,
  Space = 2,
  SpaceStretch = 3,
  XHeight = 5,
  Quad = 6,
  ExtraSpace = 7,
  // cmsy's math parameters.
  Num1 = 8,
  Num2 = 9,
  Denom2 = 12,
  Sup1 = 13,
  Sup2 = 14,
  Sup3 = 15,
  Sub1 = 16,
  Sub2 = 17,
  SupDrop = 18,
  SubDrop = 19,
  AxisHeight = 22,
  // cmex's rule thickness.
  RuleThickness = 8,
};

// The text font of a shape and weight at the document size.
Font text_font(FontSize size, TextShape shape, TextWeight weight);

// The text font LaTeX picks for a size command, family, shape and weight
// (an undefined combination falls back as NFSS does: bold small caps are
// bold, sans serif bold italic is bold, typewriter bold is medium).
Font styled_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                 TextWeight weight);

// The font of a math family at one of the three math sizes.
Font math_font(FontSize size, MathFamily family, MathSize math_size);

// The font of a math family in a formula set at a size command's size.
Font math_font(FontSize size, TextSize text_size, MathFamily family, MathSize math_size);

// A math alphabet's font (\mathbf, \mathit, \mathsf, \mathtt: OT1 text
// fonts) at one of the math sizes of a formula set at `text_size`.
Font math_alphabet_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                        TextWeight weight, MathSize math_size);

// The TS1 symbol font of text at a size, family, shape and weight (its
// characters are the TS1 symbols' slots).
Font text_ts1_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                   TextWeight weight);

// The OMS symbol font of text (\textbackslash, \{) at a size and weight.
Font text_symbol_font(FontSize size, TextSize text_size, TextWeight weight);

// Whether the font has a character.
inline bool has_char(const Font& font, int code) {
  const FontFile& f = font_file(font.file);
  return code >= 0 && static_cast<std::size_t>(code) < f.chars.size() &&
         f.chars[static_cast<std::size_t>(code)].width != 0;
}

// The document's \normalsize in scaled points.
std::int32_t normal_size_sp(FontSize size);

// False when the font's lig/kern program says nothing about the pair: a
// quick test before lig_kern (both codes 0 to 127).
inline bool may_lig_kern(const Font& font, int left, int right) {
  const FontFile& f = font_file(font.file);
  if (static_cast<std::size_t>(left) >= f.pairs.size()) return false;
  const PairMask& pairs = f.pairs[static_cast<std::size_t>(left)];
  const std::uint64_t bits = right < 64 ? pairs.low >> right : pairs.high >> (right - 64);
  return (bits & 1) != 0;
}

// A character's scaled metrics (zero and not existing outside 0 to 127).
ScaledChar scaled_char(const Font& font, int code);

// Characters 0 to 127 of a font, scaled.
using ScaledChars = std::array<ScaledChar, 128>;

// Characters 0 to 127 of a font scaled at once: scaled_char of each.
void scaled_chars(const Font& font, ScaledChars& chars);

// The scaled characters of a roman text font of \tiny to \normalsize
// (upright or italic, medium or bold) at a document size, computed when the
// font is first used: the same figures as scaled_char.
const ScaledChars& roman_font_chars(FontSize size, TextSize text_size, TextShape shape,
                                    TextWeight weight);

// The scaled characters of a normal-size roman text font (upright or
// italic), as roman_font_chars.
const ScaledChars& text_font_chars(FontSize size, TextShape shape, TextWeight weight);

// The next larger variant of a character (cmex's delimiter sizes), or -1.
int next_larger(const Font& font, int code);

// A font parameter in scaled points; the slant stays a fix_word (2^-20 units).
std::int32_t font_param(const Font& font, FontParam param);

// The lig/kern instruction for `left` followed by `right`, if any.
LigKernResult lig_kern(const Font& font, int left, int right);

// What a character's lig/kern program says about its right neighbours 0 to
// 127: results[right] is lig_kern(font, left, right) where `named` has bit
// `right`, and the pair is Nothing elsewhere.
struct LigKernRow {
  std::array<LigKernResult, 128> results;
  PairMask named;
};

// The lig/kern instructions of `left` (0 to 127) before every right
// neighbour, found in one pass over its program where lig_kern would search
// it once for each pair.
void lig_kern_row(const Font& font, int left, LigKernRow& row);

}  // namespace diagrix

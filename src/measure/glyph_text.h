// What the characters of the fonts the measurer sets are, as Unicode: each
// font file's 128 codes by its encoding (text, math letters, math symbols,
// math extension), so that a consumer shows the character TeX prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "measure/font_tables.h"

namespace diagrix {

// The look of a font file, for a consumer choosing a typeface to show it.
enum class TypeFace : std::uint8_t {
  Roman,
  Italic,
  Bold,
  BoldItalic,
  MathItalic,
  Symbols,
  Extension,
  SmallCaps,
  Mono,
  MonoItalic,
  MonoSmallCaps,
  Sans,
  SansItalic,
  SansBold,
};

// Number of TypeFace values.
constexpr int kTypeFaceCount = 14;

// How a font file's 128 codes are laid out.
enum class FontEncoding : std::uint8_t {
  Text,           // OT1
  Typewriter,     // OT1 as the typewriter fonts have it
  TextSymbols,    // TS1, in the slots the font tables give its symbols
  MathLetters,    // OML
  MathSymbols,    // OMS
  MathExtension,  // OMX
};

// The encoding of a font file.
FontEncoding encoding_of(FontFileId file);

// The typeface of a font file.
TypeFace type_face_of(FontFileId file);

// The typeface a character of a font file is shown in: that of its file,
// but for the upright symbols among the math letters (. , < / > and the
// like), which show in the symbols' face.
TypeFace type_face_of(FontFileId file, int code);

// The same, from the face of the character's file.
TypeFace glyph_face(TypeFace file_face, int code);

// The design size of a font file in whole points (cmr7: 7).
int design_points_of(FontFileId file);

// The UTF-8 text of character `code` of a font file; empty for a code the
// encoding has no character for.
std::string_view glyph_text(FontFileId file, int code);

// The same, from the encoding of the character's file.
std::string_view glyph_text(FontEncoding encoding, int code);

// Appends the UTF-8 text of characters of a text font (OT1) typed as
// themselves: printable ASCII but "$", each at its own code, and blanks,
// each run of them one space. With `single_blanks`, no run of blanks is
// longer than one byte.
void append_typed_text(std::string& out, std::string_view typed, bool single_blanks);

// Appends the UTF-8 text of `base` of a text font with the text accent
// `accent` (its code in the same font) over it: the precomposed letter
// where Unicode has one, else the letter and a combining mark.
void append_accented(std::string& out, FontFileId file, int base, int accent);

}  // namespace diagrix

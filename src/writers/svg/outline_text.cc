/*
 * Turns a typeset line into SVG glyph references and later supplies the paths they point to. Each
 * run is decoded into characters, ligatures and math letters are substituted, and each character's
 * outline is looked up in the run's font, then in the fallbacks. The GlyphBook is the state shared
 * between the steps: drawing runs numbers the outlines, and write_glyph_defs writes one path per
 * number. So the definitions can be written only after the last line is drawn, and with the same
 * id prefix that replaces the marks in the body.
 */
#include "writers/svg/outline_text.h"

#include <algorithm>
#include <span>

#include "measure/tex_scaling.h"

namespace diagrix {
namespace {

// Points of a length in scaled points.
double points_of(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

// A face's font files by design size, smallest first.
struct SizedFont {
  int points;
  OutlineFont font;
};

// The file of `sizes` at the design size nearest below, else the first.
OutlineFont nearest_below(std::span<const SizedFont> sizes, int design_points) {
  // The scan has no early exit: sizes ascend, so the last match is the nearest below. In kRoman,
  // 14 ends on the 12 file and 4 matches nothing, which leaves the first, 5. `sizes` must not be
  // empty.
  OutlineFont best = sizes.front().font;
  for (const SizedFont& s : sizes) {
    if (s.points <= design_points) best = s.font;
  }
  return best;
}

using F = OutlineFont;
constexpr SizedFont kRoman[] = {{5, F::Lmroman5Regular},   {6, F::Lmroman6Regular},
                                {7, F::Lmroman7Regular},   {8, F::Lmroman8Regular},
                                {9, F::Lmroman9Regular},   {10, F::Lmroman10Regular},
                                {12, F::Lmroman12Regular}, {17, F::Lmroman17Regular}};
constexpr SizedFont kItalic[] = {{7, F::Lmroman7Italic},
                                 {8, F::Lmroman8Italic},
                                 {9, F::Lmroman9Italic},
                                 {10, F::Lmroman10Italic},
                                 {12, F::Lmroman12Italic}};
constexpr SizedFont kBold[] = {{5, F::Lmroman5Bold},  {6, F::Lmroman6Bold}, {7, F::Lmroman7Bold},
                               {8, F::Lmroman8Bold},  {9, F::Lmroman9Bold}, {10, F::Lmroman10Bold},
                               {12, F::Lmroman12Bold}};
constexpr SizedFont kMono[] = {{8, F::Lmmono8Regular},
                               {9, F::Lmmono9Regular},
                               {10, F::Lmmono10Regular},
                               {12, F::Lmmono12Regular}};
constexpr SizedFont kSans[] = {{8, F::Lmsans8Regular},
                               {9, F::Lmsans9Regular},
                               {10, F::Lmsans10Regular},
                               {12, F::Lmsans12Regular},
                               {17, F::Lmsans17Regular}};
constexpr SizedFont kSansOblique[] = {{8, F::Lmsans8Oblique},
                                      {9, F::Lmsans9Oblique},
                                      {10, F::Lmsans10Oblique},
                                      {12, F::Lmsans12Oblique},
                                      {17, F::Lmsans17Oblique}};

// The glyph of a character in one font file, if it has one.
const OutlineGlyph* find_glyph(OutlineFont font, char32_t code) {
  const std::span<const OutlineGlyph> glyphs = outline_glyphs(font);
  // The binary search needs each font's glyphs sorted by code; one out of order could be missed.
  const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                                   [](const OutlineGlyph& g, char32_t c) { return g.code < c; });
  return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

// Decodes the UTF-8 character at `text[i]`, moving `i` past it; a broken
// sequence reads as U+FFFD, which no font here has.
char32_t next_char(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  // Number of continuation bytes the lead byte announces; 0 here means a stray continuation byte,
  // which ends as U+FFFD below.
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The mask drops the length bits of the lead byte. For E2 88 82, `more` is 2 and the mask 0x0F,
  // so c goes 0x2, 0x88, 0x2202.
  char32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // The offending byte is not consumed, so it is read next as a character of its own.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return more == 0 ? 0xFFFD : c;
}

// The f-ligature that begins `text` at `i`, if the font has it: the
// Unicode ligature and the characters it stands for.
struct Ligature {
  std::string_view letters;
  char32_t code;
};
// Longer ligatures come first because the first match wins: with "ff" ahead, "ffi" would never be
// reached.
constexpr Ligature kLigatures[] = {
    {"ffi", 0xFB03}, {"ffl", 0xFB04}, {"ff", 0xFB00}, {"fi", 0xFB01}, {"fl", 0xFB02}};

// The character a math italic letter is drawn as: its Greek letters and
// partial sign are the math font's italic ones (Mathematical Italic),
// as TeX's math italic sets them; anything else is itself.
char32_t math_italic(char32_t code) {
  // Both alphabets keep their order in the math block, so an offset is enough: 0x03B2 becomes
  // 0x1D6FD. 0x03A2 is unassigned in Unicode and stays as it is.
  if (code >= 0x0391 && code <= 0x03A9 && code != 0x03A2) return code - 0x0391 + 0x1D6E2;
  if (code >= 0x03B1 && code <= 0x03C9) return code - 0x03B1 + 0x1D6FC;
  switch (code) {
    case 0x2202:
      return 0x1D715;
    case 0x03F5:
      return 0x1D716;
    case 0x03D1:
      return 0x1D717;
    case 0x03D5:
      return 0x1D719;
    case 0x03F1:
      return 0x1D71A;
    case 0x03D6:
      return 0x1D71B;
    default:
      return code;
  }
}

// Whether a face's font ligates f with f, i and l (the typewriter faces do not).
bool ligates(TypeFace face) {
  return face != TypeFace::Mono && face != TypeFace::MonoItalic &&
         face != TypeFace::MonoSmallCaps && face != TypeFace::Symbols &&
         face != TypeFace::Extension;
}

// Appends an integer.
void write_int(OutputBuffer& out, std::int64_t v) {
  char buf[24];
  int n = 0;
  const bool negative = v < 0;
  // Negated as unsigned, since the most negative value has no positive counterpart in int64_t.
  std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    // Digits come out lowest first and are written back to front; the do loop gives zero its one
    // digit.
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) out.put('-');
  while (n > 0) out.put(buf[--n]);
}

// The glyphs of one run and their pen positions in font units.
struct PlacedGlyph {
  std::uint16_t outline;
  std::int64_t x;
};

// Appends one run as a group of glyph references, scaled so that it is
// as wide as TeX sets it.
void write_outline_run(OutputBuffer& out, GlyphBook& book, const TypesetRun& run,
                       std::string_view text, double left, double baseline,
                       std::vector<PlacedGlyph>& glyphs) {
  const OutlineFont font = outline_font_of(run.face, run.design_points);
  glyphs.clear();
  std::int64_t pen = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code = 0;
    if (ligates(run.face) && text[i] == 'f') {
      for (const Ligature& l : kLigatures) {
        // Only the run's own font is asked, not the fallbacks, so a ligature never comes from
        // another font. If "ffi" is lacking, "ff" is tried next, and failing that the letters are
        // read singly.
        if (text.substr(i).starts_with(l.letters) && find_glyph(font, l.code) != nullptr) {
          code = l.code;
          i += l.letters.size();
          break;
        }
      }
    }
    if (code == 0) code = next_char(text, i);
    if (run.face == TypeFace::MathItalic) code = math_italic(code);
    const OutlineChar c = outline_char(font, code);
    // A character no font has takes no room; the rest of the run is then stretched over its width.
    if (!c.found) continue;
    // Blanks draw nothing but still move the pen.
    if (!outline_is_empty(c.outline)) glyphs.push_back({c.outline, pen});
    pen += c.advance;
  }
  if (glyphs.empty()) return;
  // Font units are thousandths of the type size, so a 10pt run scales by 0.01.
  const double scale = points_of(run.size) / 1000;
  // Horizontal correction to the width TeX gave the run: 2000 units at 10pt are 20pt, so a width
  // of 19pt gives 0.95. Without a positive pen or width there is nothing to fit, and 1 avoids
  // dividing by zero.
  const double across =
      pen > 0 && run.width > 0 ? points_of(run.width) / (static_cast<double>(pen) * scale) : 1.0;
  out.write("<g transform=\"translate(");
  out.write_fixed4(left + points_of(run.x));
  out.put(' ');
  // SVG's y grows downwards, so a positive shift raises the run.
  out.write_fixed4(baseline - points_of(run.shift));
  out.write(") scale(");
  // Six decimals, because the scale is multiplied by pen positions in the thousands: at 5000 units
  // an error of 0.00005 would move a glyph by 0.25pt.
  out.write_fixed6(scale * across);
  out.put(' ');
  out.write_fixed6(scale);
  out.write(")\">");
  for (const PlacedGlyph& g : glyphs) {
    out.write("<use href=\"#");
    out.put(kGlyphIdMark);
    write_int(out, glyph_number(book, g.outline));
    out.put('"');
    // A missing x means 0 in SVG, so the first glyph usually needs none.
    if (g.x != 0) {
      out.write(" x=\"");
      write_int(out, g.x);
      out.put('"');
    }
    out.write("/>");
  }
  out.write("</g>\n");
}

}  // namespace

OutlineFont outline_font_of(TypeFace face, int design_points) {
  switch (face) {
    case TypeFace::Roman:
      return nearest_below(kRoman, design_points);
    case TypeFace::Italic:
    case TypeFace::MathItalic:
      return nearest_below(kItalic, design_points);
    case TypeFace::Bold:
      return nearest_below(kBold, design_points);
    case TypeFace::BoldItalic:
      return F::Lmroman10Bolditalic;
    case TypeFace::SmallCaps:
      return F::Lmromancaps10Regular;
    case TypeFace::Mono:
      return nearest_below(kMono, design_points);
    case TypeFace::MonoItalic:
      return F::Lmmono10Italic;
    case TypeFace::MonoSmallCaps:
      return F::Lmmonocaps10Regular;
    case TypeFace::Sans:
      return nearest_below(kSans, design_points);
    case TypeFace::SansItalic:
      return nearest_below(kSansOblique, design_points);
    case TypeFace::SansBold:
      return F::Lmsans10Bold;
    case TypeFace::Symbols:
    // These have no text font of their own and go straight to the math font.
    case TypeFace::Extension:
      break;
  }
  return F::LatinmodernMath;
}

OutlineChar outline_char(OutlineFont font, char32_t code) {
  // The order decides whose shape and advance are used: the requested font wins.
  for (const OutlineFont f : {font, F::LatinmodernMath, F::Lmroman10Regular}) {
    if (const OutlineGlyph* g = find_glyph(f, code)) return {true, g->outline, g->advance};
  }
  return {};
}

std::int32_t glyph_number(GlyphBook& book, std::uint16_t outline) {
  if (book.numbers.empty()) book.numbers.assign(kOutlineCount, -1);
  // Keeps numbers[used[n]] == n: the first outline drawn gets 0, the next new one 1, and a repeat
  // gets its old number back. `outline` must be below kOutlineCount.
  std::int32_t& number = book.numbers[outline];
  if (number < 0) {
    number = static_cast<std::int32_t>(book.used.size());
    book.used.push_back(outline);
  }
  return number;
}

void write_outline_line(OutputBuffer& out, GlyphBook& book, const TypesetParts& line, double left,
                        double baseline) {
  // One buffer serves all the runs, which clear it but keep its storage.
  std::vector<PlacedGlyph> glyphs;
  for (const TypesetRun& run : line.runs) {
    write_outline_run(out, book, run,
                      line.text.substr(run.text_begin, run.text_end - run.text_begin), left,
                      baseline, glyphs);
  }
  write_typeset_rules(out, line, left, baseline);
}

void write_with_glyph_ids(OutputBuffer& out, std::string_view body, std::string_view id_prefix) {
  while (!body.empty()) {
    // The mark is a single byte, so a body cut into pieces anywhere cannot split it. Every such
    // byte is replaced, so the body must hold it for nothing else.
    const std::size_t mark = body.find(kGlyphIdMark);
    out.write(body.substr(0, mark));
    if (mark == std::string_view::npos) return;
    out.write(id_prefix);
    body.remove_prefix(mark + 1);
  }
}

void write_glyph_defs(OutputBuffer& out, const GlyphBook& book, std::string_view id_prefix) {
  if (book.used.empty()) return;
  out.write("<defs>\n");
  for (std::size_t n = 0; n < book.used.size(); ++n) {
    out.write("<path id=\"");
    out.write(id_prefix);
    // The position in `used` is the number glyph_number gave, so the id matches the references.
    write_int(out, static_cast<std::int64_t>(n));
    out.write("\" d=\"");
    write_outline_path(out, book.used[n]);
    out.write("\"/>\n");
  }
  out.write("</defs>\n");
}

}  // namespace diagrix

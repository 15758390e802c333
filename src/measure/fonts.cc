/*
 * Chooses the font file and size for text and math, and scales that file's figures to scaled
 * points. A document size and a size command select a Points value, math styles may shrink it
 * through the script table, and at_points uses it to index both the file table of the shape and
 * the table of sizes. The resulting Font is a plain pair of file and size, from which the later
 * functions read characters, parameters, ligatures and kerns. Roman fonts up to normal size also
 * have whole character tables, built on first use and then shared.
 */
#include "measure/fonts.h"

#include <array>

#include "measure/built_once.h"
#include "measure/tex_scaling.h"

namespace diagrix {
namespace {

// One point in scaled points, the unit of each size and dimension here.
constexpr std::int32_t kPt = 65536;

// The point sizes LaTeX's size commands and math sizes use.
enum class Points : std::uint8_t {
  P5,
  P6,
  P7,
  P8,
  P9,
  P10,
  P10_95,
  P12,
  P14_4,
  P17_28,
  P20_74,
  P24_88
};

// Must equal the number of Points enumerators. An enumerator's value is its index in kPointsSp,
// kScriptPoints and each SizeFiles table, so a new size needs an entry at the same place in all of
// them.
constexpr int kPointsCount = 12;

// Each point size in scaled points, as TeX reads LaTeX's decimals
// (\@xipt is 10.95pt, \@xivpt 14.4pt, ...).
constexpr std::int32_t kPointsSp[kPointsCount] = {
    5 * kPt, 6 * kPt,  7 * kPt, 8 * kPt, 9 * kPt, 10 * kPt,
    717619,  12 * kPt, 943718,  1132462, 1359217, 1630536,
};

// The size each size command gives in a 10, 11 and 12pt document
// (size10.clo, size11.clo, size12.clo).
constexpr Points kSizePoints[3][kTextSizeCount] = {
    {Points::P5, Points::P7, Points::P8, Points::P9, Points::P10, Points::P12, Points::P14_4,
     Points::P17_28, Points::P20_74, Points::P24_88},
    {Points::P6, Points::P8, Points::P9, Points::P10, Points::P10_95, Points::P12, Points::P14_4,
     Points::P17_28, Points::P20_74, Points::P24_88},
    {Points::P6, Points::P8, Points::P10, Points::P10_95, Points::P12, Points::P14_4,
     Points::P17_28, Points::P20_74, Points::P24_88, Points::P24_88},
};

// The script and scriptscript sizes of each text size (fontmath.ltx's
// \DeclareMathSizes).
constexpr Points kScriptPoints[kPointsCount][2] = {
    {Points::P5, Points::P5},   {Points::P5, Points::P5},     {Points::P5, Points::P5},
    {Points::P6, Points::P5},   {Points::P6, Points::P5},     {Points::P7, Points::P5},
    {Points::P8, Points::P6},   {Points::P8, Points::P6},     {Points::P10, Points::P7},
    {Points::P12, Points::P10}, {Points::P14_4, Points::P12}, {Points::P20_74, Points::P17_28},
};

using F = FontFileId;

// The file a font shape takes at each point size, as its .fd file says.
using SizeFiles = std::array<FontFileId, kPointsCount>;

// A size without a file of its own borrows one and scales it: at P14_4 this gives Cmr12 with a
// size of 943718sp.
constexpr SizeFiles kRoman = {F::Cmr5,  F::Cmr6,  F::Cmr7,  F::Cmr8,  F::Cmr9,  F::Cmr10,
                              F::Cmr10, F::Cmr12, F::Cmr12, F::Cmr17, F::Cmr17, F::Cmr17};
// The smallest file here is the 7pt one, so 5 and 6pt text shrinks it.
constexpr SizeFiles kItalic = {F::Cmti7,  F::Cmti7,  F::Cmti7,  F::Cmti8,  F::Cmti9,  F::Cmti10,
                               F::Cmti10, F::Cmti12, F::Cmti12, F::Cmti12, F::Cmti12, F::Cmti12};
constexpr SizeFiles kBold = {F::Cmbx5,  F::Cmbx6,  F::Cmbx7,  F::Cmbx8,  F::Cmbx9,  F::Cmbx10,
                             F::Cmbx10, F::Cmbx12, F::Cmbx12, F::Cmbx12, F::Cmbx12, F::Cmbx12};
// The first four sizes share the 8pt file, the same gap that ts1_files allows for with
// `from_eight`.
constexpr SizeFiles kTypewriter = {F::Cmtt8,  F::Cmtt8,  F::Cmtt8,  F::Cmtt8,
                                   F::Cmtt9,  F::Cmtt10, F::Cmtt10, F::Cmtt12,
                                   F::Cmtt12, F::Cmtt12, F::Cmtt12, F::Cmtt12};
constexpr SizeFiles kSans = {F::Cmss8,  F::Cmss8,  F::Cmss8,  F::Cmss8,  F::Cmss9,  F::Cmss10,
                             F::Cmss10, F::Cmss12, F::Cmss12, F::Cmss17, F::Cmss17, F::Cmss17};
constexpr SizeFiles kSansItalic = {F::Cmssi8,  F::Cmssi8,  F::Cmssi8,  F::Cmssi8,
                                   F::Cmssi9,  F::Cmssi10, F::Cmssi10, F::Cmssi12,
                                   F::Cmssi12, F::Cmssi17, F::Cmssi17, F::Cmssi17};
constexpr SizeFiles kLetters = {F::Cmmi5,  F::Cmmi6,  F::Cmmi7,  F::Cmmi8,  F::Cmmi9,  F::Cmmi10,
                                F::Cmmi10, F::Cmmi12, F::Cmmi12, F::Cmmi12, F::Cmmi12, F::Cmmi12};
// Symbols stop at the 10pt file, so larger sizes magnify it, where kLetters goes on to a 12pt one.
constexpr SizeFiles kSymbols = {F::Cmsy5,  F::Cmsy6,  F::Cmsy7,  F::Cmsy8,  F::Cmsy9,  F::Cmsy10,
                                F::Cmsy10, F::Cmsy10, F::Cmsy10, F::Cmsy10, F::Cmsy10, F::Cmsy10};
constexpr SizeFiles kBoldSymbols = {F::Cmbsy5,  F::Cmbsy6,  F::Cmbsy7,  F::Cmbsy8,
                                    F::Cmbsy9,  F::Cmbsy10, F::Cmbsy10, F::Cmbsy10,
                                    F::Cmbsy10, F::Cmbsy10, F::Cmbsy10, F::Cmbsy10};

// The same file at every size.
constexpr SizeFiles every_size(FontFileId id) {
  SizeFiles files{};
  files.fill(id);
  return files;
}

// With one file for all sizes, only the size that at_points adds tells these fonts apart.
constexpr SizeFiles kBoldItalic = every_size(F::Cmbxti10);
constexpr SizeFiles kSmallCaps = every_size(F::Cmcsc10);
constexpr SizeFiles kTypewriterItalic = every_size(F::Cmitt10);
constexpr SizeFiles kTypewriterSmallCaps = every_size(F::Cmtcsc10);
constexpr SizeFiles kSansBold = every_size(F::Cmssbx10);

// The TS1 files of an EC font prefix, one for each point size (the
// generated ids run through the sizes in order); a typewriter prefix starts
// at 8pt and serves 5 to 8pt with it.
constexpr SizeFiles ts1_files(FontFileId first, bool from_eight) {
  SizeFiles files{};
  for (int i = 0; i < kPointsCount; ++i) {
    // With `from_eight`, indexes 0 to 3 (5 to 8pt) give step 0, 4 (9pt) gives 1 and 11 gives 8, so
    // such a prefix needs nine consecutive ids. Otherwise the step is the index itself and twelve
    // ids are needed.
    const int step = from_eight ? (i < 3 ? 0 : i - 3) : i;
    files[static_cast<std::size_t>(i)] = static_cast<FontFileId>(static_cast<int>(first) + step);
  }
  return files;
}

constexpr SizeFiles kTs1Roman = ts1_files(F::Tcrm0500, false);
constexpr SizeFiles kTs1Italic = ts1_files(F::Tcti0500, false);
constexpr SizeFiles kTs1Bold = ts1_files(F::Tcbx0500, false);
constexpr SizeFiles kTs1BoldItalic = ts1_files(F::Tcbi0500, false);
constexpr SizeFiles kTs1Sans = ts1_files(F::Tcss0500, false);
constexpr SizeFiles kTs1SansItalic = ts1_files(F::Tcsi0500, false);
constexpr SizeFiles kTs1SansBold = ts1_files(F::Tcsx0500, false);
constexpr SizeFiles kTs1Typewriter = ts1_files(F::Tctt0800, true);
constexpr SizeFiles kTs1TypewriterItalic = ts1_files(F::Tcit0800, true);

// The TS1 files of a text shape: small caps take the upright symbols, bold
// typewriter the medium ones, bold sans serif italic the bold ones.
const SizeFiles& ts1_shape_files(TextFamily family, TextShape shape, TextWeight weight) {
  // Just two questions are asked of weight and shape, so small caps count as not italic and land
  // on the upright files.
  const bool bold = weight == TextWeight::Bold;
  const bool italic = shape == TextShape::Italic;
  switch (family) {
    case TextFamily::Typewriter:
      return italic ? kTs1TypewriterItalic : kTs1Typewriter;
    case TextFamily::Sans:
      if (bold) return kTs1SansBold;
      return italic ? kTs1SansItalic : kTs1Sans;
    case TextFamily::Roman:
      break;
  }
  if (bold) return italic ? kTs1BoldItalic : kTs1Bold;
  return italic ? kTs1Italic : kTs1Roman;
}

int points_index(Points p) {
  return static_cast<int>(p);
}

Points size_points(FontSize size, TextSize text_size) {
  // Rows follow the values of FontSize and columns those of TextSize, so reordering either
  // enumeration means reordering kSizePoints.
  return kSizePoints[static_cast<int>(size)][static_cast<int>(text_size)];
}

// Both reduced sizes are looked up from the text size, not one from the other: P12 gives P8 for
// script and P6 for scriptscript.
Points math_points(Points text, MathSize math_size) {
  if (math_size == MathSize::Text) return text;
  return kScriptPoints[points_index(text)][math_size == MathSize::Script ? 0 : 1];
}

// The files of an OT1 text shape, with NFSS's fallbacks for the undefined
// ones.
const SizeFiles& shape_files(TextFamily family, TextShape shape, TextWeight weight) {
  // The order of the tests below carries the fallbacks: where weight is tested first, a bold
  // request for a shape without a bold file ends at the family's bold one.
  const bool bold = weight == TextWeight::Bold;
  switch (family) {
    case TextFamily::Typewriter:
      // Bold typewriter is the medium one; bold small caps fall back to bold
      // upright, which is medium upright.
      if (shape == TextShape::Italic) return kTypewriterItalic;
      // Without the test for bold, bold small caps would get the small caps file instead of
      // falling through to the upright one.
      if (shape == TextShape::SmallCaps && !bold) return kTypewriterSmallCaps;
      return kTypewriter;
    case TextFamily::Sans:
      // Returning before the shape is looked at gives bold italic and bold small caps the same
      // bold file.
      if (bold) return kSansBold;
      if (shape == TextShape::Italic) return kSansItalic;
      // Sans serif borrows the roman family's small caps table.
      if (shape == TextShape::SmallCaps) return kSmallCaps;
      return kSans;
    case TextFamily::Roman:
      break;
  }
  // Bold small caps have no table of their own and come out as bold upright.
  if (bold) return shape == TextShape::Italic ? kBoldItalic : kBold;
  if (shape == TextShape::Italic) return kItalic;
  if (shape == TextShape::SmallCaps) return kSmallCaps;
  return kRoman;
}

// One index serves both tables, which keeps file and size in step. The size is the one asked for,
// even where the file was drawn for another.
Font at_points(const SizeFiles& files, Points p) {
  return {files[static_cast<std::size_t>(points_index(p))], kPointsSp[points_index(p)]};
}

const SizeFiles& family_files(MathFamily family) {
  switch (family) {
    case MathFamily::Letters:
      return kLetters;
    case MathFamily::Symbols:
      return kSymbols;
    // math_font answers Extension before it calls this function, so that family does not end up
    // with the roman files.
    default:
      return kRoman;
  }
}

}  // namespace

// The body size of the document in scaled points: 10pt, 717619sp (10.95pt) or 12pt for the three
// rows of kSizePoints.
std::int32_t normal_size_sp(FontSize size) {
  return kPointsSp[points_index(size_points(size, TextSize::Normal))];
}

Font text_font(FontSize size, TextShape shape, TextWeight weight) {
  return styled_font(size, TextSize::Normal, TextFamily::Roman, shape, weight);
}

Font styled_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                 TextWeight weight) {
  return at_points(shape_files(family, shape, weight), size_points(size, text_size));
}

// The short form for math set within text of normal size.
Font math_font(FontSize size, MathFamily family, MathSize math_size) {
  return math_font(size, TextSize::Normal, family, math_size);
}

Font math_font(FontSize size, TextSize text_size, MathFamily family, MathSize math_size) {
  // cmex10 is always loaded at its design size.
  if (family == MathFamily::Extension) return {FontFileId::Cmex10, 10 * kPt};
  return at_points(family_files(family), math_points(size_points(size, text_size), math_size));
}

// Text shapes at math sizes: the file table comes from shape_files, fallbacks included, while the
// size goes through math_points as for math_font.
Font math_alphabet_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                        TextWeight weight, MathSize math_size) {
  return at_points(shape_files(family, shape, weight),
                   math_points(size_points(size, text_size), math_size));
}

Font text_ts1_font(FontSize size, TextSize text_size, TextFamily family, TextShape shape,
                   TextWeight weight) {
  return at_points(ts1_shape_files(family, shape, weight), size_points(size, text_size));
}

// Reads the math symbol tables but at the plain text size, with no step through math_points.
Font text_symbol_font(FontSize size, TextSize text_size, TextWeight weight) {
  return at_points(weight == TextWeight::Bold ? kBoldSymbols : kSymbols,
                   size_points(size, text_size));
}

// The fields of CharMetrics are indexes into the file's lists of widths, heights, depths and
// italic corrections, not dimensions. A code outside the file gives an empty result.
ScaledChar scaled_char(const Font& font, int code) {
  const FontFile& file = font_file(font.file);
  if (code < 0 || static_cast<std::size_t>(code) >= file.chars.size()) return {};
  const CharMetrics& c = file.chars[static_cast<std::size_t>(code)];
  // Width index 0 is how a TeX font metric file marks a character it does not have, so the other
  // indexes are not used.
  if (c.width == 0) return {};
  const FixWordScale s = fix_word_scale(font.size_sp);
  return {true, scale_fix_word(file.widths[c.width], s), scale_fix_word(file.heights[c.height], s),
          scale_fix_word(file.depths[c.depth], s), scale_fix_word(file.italics[c.italic], s)};
}

// Gives for each code what scaled_char would, but looks up the file and works out the scale once
// for the whole table.
void scaled_chars(const Font& font, ScaledChars& chars) {
  const FontFile& file = font_file(font.file);
  const FixWordScale s = fix_word_scale(font.size_sp);
  for (std::size_t code = 0; code < chars.size(); ++code) {
    const CharMetrics* c = code < file.chars.size() ? &file.chars[code] : nullptr;
    if (c == nullptr || c->width == 0) {
      // Written even for absent characters, so nothing from an earlier use of `chars` remains.
      chars[code] = {};
      continue;
    }
    chars[code] = {
        true, scale_fix_word(file.widths[c->width], s), scale_fix_word(file.heights[c->height], s),
        scale_fix_word(file.depths[c->depth], s), scale_fix_word(file.italics[c->italic], s)};
  }
}

namespace {

// The fonts with tables of scaled characters: the roman ones of \tiny to
// \normalsize at each document size, each in its shape (bit 1) and weight
// (bit 0).
constexpr int kRomanSizes = static_cast<int>(TextSize::Normal) + 1;
// Four is two shapes times two weights, numbered shape * 2 + weight.
constexpr int kRomanFontsPerSize = kRomanSizes * 4;

// The scaled characters of roman font `i`: of document size
// i / kRomanFontsPerSize, then as kRomanFontsPerSize numbers them.
ScaledChars roman_chars_at(std::size_t i) {
  // Undoes the numbering in roman_font_chars, so the two must change together. A remainder of 6
  // within a document size gives z = 1 and k = 2, which is text size 1, shape 1, weight 0.
  const auto size = static_cast<FontSize>(i / kRomanFontsPerSize);
  const std::size_t z = i % kRomanFontsPerSize / 4, k = i % 4;
  ScaledChars chars;
  scaled_chars(styled_font(size, static_cast<TextSize>(z), TextFamily::Roman,
                           static_cast<TextShape>(k >> 1), static_cast<TextWeight>(k & 1)),
               chars);
  return chars;
}

}  // namespace

const ScaledChars& roman_font_chars(FontSize size, TextSize text_size, TextShape shape,
                                    TextWeight weight) {
  // The text size must not go past Normal and the shape's value must be 0 or 1. Shape 2 with
  // weight 0 would add 4 and name the next text size's font instead.
  const int i = static_cast<int>(size) * kRomanFontsPerSize + static_cast<int>(text_size) * 4 +
                static_cast<int>(shape) * 2 + static_cast<int>(weight);
  // Three document sizes make the table's length, and the index must stay below it, because
  // built_among has no entry to return otherwise. The reference is to a static table, so it stays
  // valid and later calls share it.
  return built_once<ScaledChars, 3 * kRomanFontsPerSize, roman_chars_at>(
      static_cast<std::size_t>(i));
}

const ScaledChars& text_font_chars(FontSize size, TextShape shape, TextWeight weight) {
  return roman_font_chars(size, TextSize::Normal, shape, weight);
}

// Follows the font's own link from a character to its successor, and gives -1 for a code outside
// the file. The answer is a code in the same font, to be measured with scaled_char.
int next_larger(const Font& font, int code) {
  const FontFile& file = font_file(font.file);
  if (code < 0 || static_cast<std::size_t>(code) >= file.chars.size()) return -1;
  return file.chars[static_cast<std::size_t>(code)].successor;
}

std::int32_t font_param(const Font& font, FontParam param) {
  const FontFile& f = font_file(font.file);
  const auto n = static_cast<std::size_t>(param);
  // Parameters are numbered from 1, hence n - 1 below, and one the file does not have reads as 0.
  if (n > f.params.size()) return 0;
  // Slant is a ratio rather than a length, so it is returned as stored and does not grow with the
  // font size.
  if (param == FontParam::Slant) return f.params[0];
  return scale_fix_word(f.params[n - 1], fix_word_scale(font.size_sp));
}

// Runs the ligature and kern program of `left` until a step names `right`. The first match
// decides, and a pair without one gives Nothing. may_lig_kern turns pairs away before the program
// is walked.
LigKernResult lig_kern(const Font& font, int left, int right) {
  LigKernResult none{LigKernResult::Kind::Nothing, 0, 0};
  if (left < 0 || left > 127 || right < 0 || right > 127) return none;
  if (!may_lig_kern(font, left, right)) return none;
  const FontFile& f = font_file(font.file);
  const CharMetrics& c = f.chars[static_cast<std::size_t>(left)];
  // A start at or past the end of the program runs no step.
  for (std::size_t i = static_cast<std::size_t>(c.lig_kern_start); i < f.lig_kern.size();) {
    const LigKernStep& step = f.lig_kern[i];
    // A skip of 128 marks the last step, which may still match. A larger one marks a step that is
    // not an instruction for a pair, so it is passed over and ends the walk.
    if (step.next == right && step.skip <= 128) {
      if (step.op >= 128) {
        // A kern's index is split over two bytes: op 129 with remainder 4 is 256 * 1 + 4 = 260.
        // The kern is stored relative to the font size and scaled here.
        const std::size_t k = 256 * static_cast<std::size_t>(step.op - 128) + step.remainder;
        if (k >= f.kerns.size()) return none;
        return {LigKernResult::Kind::Kern, scale_fix_word(f.kerns[k], fix_word_scale(font.size_sp)),
                0};
      }
      // For a ligature the remainder is the code of the character that replaces the pair.
      return {LigKernResult::Kind::Ligature, 0, step.remainder};
    }
    // Tested after the match, since the last step counts too.
    if (step.skip >= 128) break;
    // The skip counts the steps passed over: 0 goes to the next one, 3 goes four ahead.
    i += static_cast<std::size_t>(step.skip) + 1;
  }
  return none;
}

// Works out lig_kern for all right neighbours of `left` in one walk. Only results whose bit is set
// in row.named are written; the others keep whatever they held, so a reader must test the bit
// first.
void lig_kern_row(const Font& font, int left, LigKernRow& row) {
  // Cleared before the early returns, so a code without pairs leaves an empty row.
  row.named = {0, 0};
  if (left < 0 || left > 127) return;
  const FontFile& f = font_file(font.file);
  if (static_cast<std::size_t>(left) >= f.pairs.size()) return;
  const PairMask& pairs = f.pairs[static_cast<std::size_t>(left)];
  // The neighbours an instruction was found for: lig_kern stops at the
  // first one that names a pair, so later ones for it do not count.
  PairMask found{0, 0};
  const CharMetrics& c = f.chars[static_cast<std::size_t>(left)];
  const FixWordScale scale = fix_word_scale(font.size_sp);
  for (std::size_t i = static_cast<std::size_t>(c.lig_kern_start); i < f.lig_kern.size();) {
    const LigKernStep& step = f.lig_kern[i];
    // The masks cover codes 0 to 127, so steps for higher ones are passed over.
    if (step.next < 128 && step.skip <= 128) {
      // Neighbour 70 is bit 6 of the high word, since 70 & 63 is 6.
      const std::uint64_t bit = std::uint64_t{1} << (step.next & 63);
      std::uint64_t& seen = step.next < 64 ? found.low : found.high;
      const std::uint64_t listed = step.next < 64 ? pairs.low : pairs.high;
      if ((seen & bit) == 0) {
        // Marked before the step is judged, so a first instruction that yields nothing still shuts
        // out later ones for the same neighbour, as the early return in lig_kern does.
        seen |= bit;
        LigKernResult& r = row.results[step.next];
        // A step counts only if the font's pair mask lists the neighbour as well.
        bool named = (listed & bit) != 0;
        if (step.op >= 128) {
          const std::size_t k = 256 * static_cast<std::size_t>(step.op - 128) + step.remainder;
          // A kern index past the table leaves the pair unnamed, matching the Nothing that
          // lig_kern returns.
          named = named && k < f.kerns.size();
          if (named) r = {LigKernResult::Kind::Kern, scale_fix_word(f.kerns[k], scale), 0};
        } else if (named) {
          r = {LigKernResult::Kind::Ligature, 0, step.remainder};
        }
        // The bit is set after the result is in place, which keeps named and results in agreement.
        if (named) (step.next < 64 ? row.named.low : row.named.high) |= bit;
      }
    }
    if (step.skip >= 128) break;
    i += static_cast<std::size_t>(step.skip) + 1;
  }
}

}  // namespace diagrix

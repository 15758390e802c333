// An upper bound of a \shortstack's extent, found in one short pass over
// each row: the checks only need a node's exact text extent when its text
// may not fit, and the bound tells them most of the time that it does.
//
// The bound follows rows of typed characters, blanks, ties, braces, font
// changes and macros without a width of their own, in the fonts the row
// may change to, and the size commands \tiny to \normalsize, with the
// fonts of those sizes too. Each typed character counts with the widest, tallest and
// deepest it is in those fonts; a ligature is no wider, taller or deeper
// than the characters typed for it count (checked for each font when the
// tables are built), so the characters the measurer sets are within the
// count. A kern stands only between two characters typed one after the
// other, and counts as the largest positive kern the first one (or a
// ligature ending in it) may have before the second. Each blank counts as
// the widest inter-word glue, with a sentence's extra space unless the
// character before it cannot have ended one, and each text command as two
// italic corrections.
#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <utility>
#include <vector>

#include "measure/built_once.h"
#include "measure/distinct_values.h"
#include "measure/line_state.h"
#include "measure/tex_scaling.h"
#include "measure/text_measure.h"

namespace diagrix {
namespace {

// \shortstack's \lineskip, as add_stack_row sets rows apart.
constexpr std::int64_t kRowGap = 3 * kScaledPerPoint;

// How the bound reads a byte.
enum class BoundByte : std::uint8_t {
  Char,       // a character token
  Blank,      // a blank or a tab
  Tie,        // "~": a space without a sentence's extra
  Nothing,    // braces, and "^" and "_" outside math
  Macro,      // "\"
  End,        // "%": the rest of the row is a comment
  Unbounded,  // "$": math, and bytes past ASCII (letters set by accents)
};

constexpr std::array<BoundByte, 256> kBoundBytes = [] {
  std::array<BoundByte, 256> table{};
  table.fill(BoundByte::Char);
  table[' '] = table['\t'] = BoundByte::Blank;
  table['~'] = BoundByte::Tie;
  table['{'] = table['}'] = table['^'] = table['_'] = BoundByte::Nothing;
  table['\\'] = BoundByte::Macro;
  table['%'] = BoundByte::End;
  table['$'] = BoundByte::Unbounded;
  for (std::size_t c = 128; c < 256; ++c) table[c] = BoundByte::Unbounded;
  return table;
}();

bool is_typed(std::size_t code) {
  return kBoundBytes[code] == BoundByte::Char;
}

// What the bound counts for a byte in a set of fonts.
struct BoundChar {
  std::int64_t width;
  // Its height and depth as a bit each (see BoundFonts).
  std::uint64_t verticals;
  // The characters before which the character (or a ligature ending in
  // it) may have a positive kern, and the largest such kern.
  PairMask kerned;
  std::int32_t kern;
  BoundByte kind;
  // Whether a blank after the byte may take a sentence's extra space: false
  // only for a character in every font whose space factor code is neither
  // 0 nor 2000 and more.
  bool may_end_sentence;
};

// How the scan reads a byte in a set of fonts.
enum class ScanByte : std::uint8_t {
  Step,       // a character, blank, tie, "{", "^" or "_": a pair width
  Close,      // "}": passed over, so the characters around it may kern
  Macro,      // "\"
  End,        // "%"
  Unbounded,  // "$" and bytes past ASCII
};

// How many pair widths a row of them holds: one for each byte below 128.
constexpr std::size_t kPairRow = 128;

// The rows of pair widths every set has: for no character before (and a
// character after which no kern stands but that may end a sentence), for
// a character after which no kern stands and that ends no sentence, and
// for a blank before.
constexpr std::size_t kNoneRow = 0;
constexpr std::size_t kNoEndRow = 1;
constexpr std::size_t kBlankRow = 2;
constexpr std::size_t kPairRows = 3 + 128;

// The row_after of a byte that is no step: one past every row.
constexpr std::uint16_t kLeaveRun = kPairRows * kPairRow;

// How many heights (and depths) a set of fonts tells apart: the lowest
// ones each have their bit, the others share the last with the largest.
constexpr std::size_t kVerticalBits = 32;

// The bound's figures for one set of text fonts at one size.
struct BoundFonts {
  // Every byte's, and past them one for no character.
  std::array<BoundChar, 257> bytes;
  // The scan's tables of the figures above, each a step apart. A byte
  // below 128 counts its pair width in the row for what stood before it:
  // a typed character its width and the kern that may stand before it, a
  // blank its glue (none after another blank), a tie the space, and "{",
  // "^" and "_" nothing. Each character after which a kern may stand has a
  // row of its own.
  std::array<std::int64_t, kPairRows * kPairRow> pair_widths;
  // The first pair width of the row for what each byte leaves before the
  // next, or kLeaveRun for a byte the scan reads otherwise.
  std::array<std::uint16_t, 256> row_after;
  std::array<std::uint64_t, 256> verticals;
  std::array<ScanByte, 256> scan;
  // The value each bit of verticals stands for: heights in the low 32 bits,
  // depths in the high ones, each at least the height (depth) of every
  // character with that bit.
  std::array<std::int32_t, kVerticalBits> heights;
  std::array<std::int32_t, kVerticalBits> depths;
  // The widest inter-word glue, without and with a sentence's extra space.
  std::int32_t space;
  std::int32_t sentence_space;
  // The largest italic correction (0 when none is positive).
  std::int32_t italic;
  // False when a font's ligatures are beyond the bound's rule.
  bool usable;
};

// The sets of fonts a row may use: upright medium with italic (bit 0) and
// bold (bit 1) ones if it changes to them, and at the sizes of \tiny to
// \small (bit 2) if it changes to one.
constexpr int kFontSets = 8;

// One text font's figures for typed characters 0 to 127, before the fonts
// are merged into the sets.
struct FontFigures {
  std::array<std::int32_t, 128> width;
  std::array<std::int32_t, 128> kern;
  std::array<PairMask, 128> kerned;
  std::array<std::int32_t, 128> height;
  std::array<std::int32_t, 128> depth;
  std::array<bool, 128> exists;
  std::int32_t space;
  std::int32_t sentence_space;
  std::int32_t italic;
  bool usable;
};

// A ligature in a font's lig/kern program: `left` then `right` become
// `ligature`.
struct LigatureStep {
  int left;
  int right;
  int ligature;
};

// The most ligatures a font's program may have for the bound to follow it.
constexpr std::size_t kMostLigatures = 256;

// How many times over the figures are raised for chains of ligatures.
constexpr int kRaiseRounds = 8;

// The least each character can count as, typed itself (when a byte stands
// for it) or as any chain of ligatures of typed characters, when typed
// characters count `typed` and a ligature counts `join` of its left one's
// count and its right one's.
template <typename Join>
std::array<std::int64_t, 128> least_counts(std::span<const LigatureStep> steps,
                                           const std::array<std::int32_t, 128>& typed, Join join) {
  constexpr std::int64_t kNever = std::int64_t{1} << 62;
  std::array<std::int64_t, 128> least{};
  for (std::size_t c = 0; c < 128; ++c) least[c] = is_typed(c) ? typed[c] : kNever;
  // Each pass can only lower a count, and a chain is no longer than there
  // are characters.
  for (int pass = 0; pass <= 128; ++pass) {
    bool lowered = false;
    for (const LigatureStep& s : steps) {
      const auto left = static_cast<std::size_t>(s.left);
      const auto right = static_cast<std::size_t>(s.right);
      // A ligature needs its right character typed; one past 127 is
      // nothing the measurer sets.
      if (s.ligature > 127 || !is_typed(right) || least[left] == kNever) continue;
      const std::int64_t count = join(least[left], std::int64_t{typed[right]});
      std::int64_t& l = least[static_cast<std::size_t>(s.ligature)];
      if (count < l) {
        l = count;
        lowered = true;
      }
    }
    if (!lowered) return least;
  }
  return least;
}

// Whether every character counts at least its own figure in `own`.
bool within(const std::array<std::int64_t, 128>& least, const std::array<std::int32_t, 128>& own) {
  for (std::size_t c = 0; c < 128; ++c) {
    if (least[c] < own[c]) return false;
  }
  return true;
}

// Makes `figures` (the heights or the depths of characters, their own at
// first) count a ligature within the largest of its characters': the right
// character of a ligature that is beyond them is raised to it, a few times
// over for chains of ligatures, and past that every character to `largest`.
void raise_for_ligatures(std::span<const LigatureStep> ligatures,
                         std::array<std::int32_t, 128>& figures, std::int32_t largest) {
  const std::array<std::int32_t, 128> own = figures;
  const auto larger = [](std::int64_t a, std::int64_t b) { return std::max(a, b); };
  for (int round = 0; round < kRaiseRounds; ++round) {
    const std::array<std::int64_t, 128> least = least_counts(ligatures, figures, larger);
    if (within(least, own)) return;
    for (const LigatureStep& s : ligatures) {
      if (s.ligature > 127) continue;
      const auto l = static_cast<std::size_t>(s.ligature);
      std::int32_t& right = figures[static_cast<std::size_t>(s.right)];
      if (least[l] < own[l]) right = std::max(right, own[l]);
    }
  }
  figures.fill(largest);
}

// Makes the widths of typed characters (their own at first) count every
// ligature within its characters': where one is wider, its left character
// (or its right one, when no byte types the left) counts the difference
// more, a few times over for chains of ligatures. False when that is not
// enough.
bool widen_for_ligatures(std::span<const LigatureStep> ligatures,
                         std::array<std::int32_t, 128>& widths) {
  const std::array<std::int32_t, 128> own = widths;
  const auto sum = [](std::int64_t a, std::int64_t b) { return a + b; };
  for (int round = 0; round < kRaiseRounds; ++round) {
    const std::array<std::int64_t, 128> least = least_counts(ligatures, widths, sum);
    if (within(least, own)) return true;
    for (const LigatureStep& s : ligatures) {
      if (s.ligature > 127) continue;
      const auto l = static_cast<std::size_t>(s.ligature);
      if (least[l] >= own[l]) continue;
      const auto short_by = static_cast<std::int32_t>(own[l] - least[l]);
      const auto left = static_cast<std::size_t>(s.left);
      widths[is_typed(left) ? left : static_cast<std::size_t>(s.right)] += short_by;
    }
  }
  return within(least_counts(ligatures, widths, sum), own);
}

FontFigures figures_of(FontSize size, TextSize text_size, TextShape shape, TextWeight weight) {
  FontFigures f{};
  const Font font = styled_font(size, text_size, TextFamily::Roman, shape, weight);
  const ScaledChars& chars = roman_font_chars(size, text_size, shape, weight);
  const FontFile& file = font_file(font.file);
  // The ligatures, and which characters each one can end in; and the
  // positive kerns, each after a character `left` before `right`.
  std::array<LigatureStep, kMostLigatures> steps;
  std::size_t step_count = 0;
  bool all_steps = true;
  struct PositiveKern {
    int left;
    int right;
    std::int32_t kern;
  };
  std::vector<PositiveKern> kerns;
  kerns.reserve(256);
  // Each pair a program names, in ascending order of left and then right.
  LigKernRow row;
  // A file without a lig/kern program holds no pairs.
  const std::size_t lefts = std::min<std::size_t>(128, file.pairs.size());
  for (std::size_t left = 0; left < lefts; ++left) {
    const PairMask& m = file.pairs[left];
    if ((m.low | m.high) == 0) continue;
    lig_kern_row(font, static_cast<int>(left), row);
    for (const auto& [bits, first] : {std::pair{row.named.low, 0}, std::pair{row.named.high, 64}}) {
      for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
        const int right = first + std::countr_zero(rest);
        const LigKernResult& lk = row.results[static_cast<std::size_t>(right)];
        if (lk.kind == LigKernResult::Kind::Kern && lk.kern_sp > 0) {
          kerns.push_back({static_cast<int>(left), right, lk.kern_sp});
        } else if (lk.kind != LigKernResult::Kind::Ligature) {
          continue;
        } else if (step_count == steps.size()) {
          all_steps = false;
        } else {
          steps[step_count++] = {static_cast<int>(left), right, lk.ligature};
        }
      }
    }
  }
  const std::span<const LigatureStep> ligatures = std::span(steps).first(step_count);
  // The positive kerns: after a character itself, or after a ligature whose
  // last character typed it is.
  for (const PositiveKern& k : kerns) {
    const auto add = [&](int typed) {
      const auto t = static_cast<std::size_t>(typed);
      f.kern[t] = std::max(f.kern[t], k.kern);
      (k.right < 64 ? f.kerned[t].low : f.kerned[t].high) |= std::uint64_t{1} << (k.right & 63);
    };
    add(k.left);
    for (const LigatureStep& s : ligatures) {
      if (s.ligature == k.left) add(s.right);
    }
  }
  std::array<std::int32_t, 128> own_width{};
  std::int32_t tallest = 0, deepest = 0;
  for (std::size_t c = 0; c < 128; ++c) {
    own_width[c] = chars[c].width;
    f.height[c] = chars[c].height;
    f.depth[c] = chars[c].depth;
    f.exists[c] = chars[c].exists;
    f.italic = std::max(f.italic, chars[c].italic);
    tallest = std::max(tallest, chars[c].height);
    deepest = std::max(deepest, chars[c].depth);
  }
  // Widths, heights and depths: each character's own, raised where a
  // ligature is beyond its characters'.
  f.width = own_width;
  f.usable = all_steps && widen_for_ligatures(ligatures, f.width);
  raise_for_ligatures(ligatures, f.height, tallest);
  raise_for_ligatures(ligatures, f.depth, deepest);
  f.space = font_param(font, FontParam::Space);
  f.sentence_space = f.space + font_param(font, FontParam::ExtraSpace);
  return f;
}

// The values a set of figures takes, ascending and as many as there are
// bits, the last one the largest: values[bit_of(v)] is at least v.
struct VerticalScale {
  std::array<std::int32_t, kVerticalBits> values{};
  std::size_t count = 0;

  static VerticalScale of(const std::array<std::int32_t, 129>& all) {
    std::array<std::int32_t, 129> distinct;
    const std::size_t n = distinct_ascending(all, distinct);
    VerticalScale s;
    s.count = std::min(n, kVerticalBits);
    std::copy(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(s.count),
              s.values.begin());
    s.values[s.count - 1] = distinct[n - 1];
    return s;
  }
  // The bit of the first value that is at least v, or the last bit.
  std::uint64_t bit_of(std::int32_t v) const {
    const auto* const last = values.data() + count - 1;
    const auto i =
        static_cast<std::size_t>(std::lower_bound(values.data(), last, v) - values.data());
    return std::uint64_t{1} << i;
  }
};

// How the scan reads a byte of kind `kind`.
ScanByte scan_byte(BoundByte kind, std::size_t code) {
  switch (kind) {
    case BoundByte::Char:
    case BoundByte::Blank:
    case BoundByte::Tie:
      return ScanByte::Step;
    case BoundByte::Nothing:
      return code == '}' ? ScanByte::Close : ScanByte::Step;
    case BoundByte::Macro:
      return ScanByte::Macro;
    case BoundByte::End:
      return ScanByte::End;
    case BoundByte::Unbounded:
      break;
  }
  return ScanByte::Unbounded;
}

// Fills row `row` of pair widths for what stood before: `kern` before the
// characters of `kerned`, and `glue` for a blank.
void fill_pair_row(BoundFonts& b, std::size_t row, const PairMask& kerned, std::int32_t kern,
                   std::int32_t glue) {
  std::int64_t* const widths = b.pair_widths.data() + row * kPairRow;
  for (std::size_t c = 0; c < kPairRow; ++c) {
    const BoundChar& ch = b.bytes[c];
    std::int64_t width = 0;
    switch (ch.kind) {
      case BoundByte::Char:
        width = ch.width;
        if ((((c < 64 ? kerned.low : kerned.high) >> (c & 63)) & 1) != 0) width += kern;
        break;
      case BoundByte::Blank:
        width = glue;
        break;
      case BoundByte::Tie:
        width = b.space;
        break;
      default:
        break;
    }
    widths[c] = width;
  }
}

// Fills the scan's tables of a set whose other figures are in place.
void add_pair_widths(BoundFonts& b) {
  const PairMask none{};
  fill_pair_row(b, kNoneRow, none, 0, b.sentence_space);
  fill_pair_row(b, kNoEndRow, none, 0, b.space);
  fill_pair_row(b, kBlankRow, none, 0, 0);
  std::size_t rows = 3;
  for (std::size_t c = 0; c < 256; ++c) {
    const BoundChar& ch = b.bytes[c];
    b.verticals[c] = ch.verticals;
    b.scan[c] = scan_byte(ch.kind, c);
    std::size_t row = kNoneRow;
    if (ch.kind == BoundByte::Blank) {
      row = kBlankRow;
    } else if (ch.kind != BoundByte::Char) {
      row = kNoneRow;
    } else if ((ch.kerned.low | ch.kerned.high) != 0) {
      row = rows++;
      fill_pair_row(b, row, ch.kerned, ch.kern, ch.may_end_sentence ? b.sentence_space : b.space);
    } else if (!ch.may_end_sentence) {
      row = kNoEndRow;
    }
    b.row_after[c] =
        b.scan[c] == ScanByte::Step ? static_cast<std::uint16_t>(row * kPairRow) : kLeaveRun;
  }
}

// Merges the fonts of a set into its figures.
BoundFonts merged(std::span<const FontFigures* const> fonts) {
  // Each field is set below, so the table is not cleared first.
  BoundFonts b;
  // Every character's height (depth) in the set, and 0 for no character.
  std::array<std::int32_t, 128> height{}, depth{};
  std::array<std::int32_t, 129> all_heights{}, all_depths{};
  for (std::size_t c = 0; c < 128; ++c) {
    for (const FontFigures* f : fonts) {
      height[c] = std::max(height[c], f->height[c]);
      depth[c] = std::max(depth[c], f->depth[c]);
    }
    all_heights[c] = height[c];
    all_depths[c] = depth[c];
  }
  const VerticalScale heights = VerticalScale::of(all_heights);
  const VerticalScale depths = VerticalScale::of(all_depths);
  b.heights = heights.values;
  b.depths = depths.values;
  for (std::size_t c = 0; c < 257; ++c) {
    BoundChar& ch = b.bytes[c];
    ch = {};
    ch.kind = c < 256 ? kBoundBytes[c] : BoundByte::Nothing;
    bool everywhere = c < 128;
    for (const FontFigures* f : fonts) {
      if (c >= 128) break;
      ch.width = std::max<std::int64_t>(ch.width, f->width[c]);
      ch.kern = std::max(ch.kern, f->kern[c]);
      ch.kerned.low |= f->kerned[c].low;
      ch.kerned.high |= f->kerned[c].high;
      everywhere = everywhere && f->exists[c];
    }
    if (c < 128 && ch.kind == BoundByte::Char) {
      ch.verticals = heights.bit_of(height[c]) | depths.bit_of(depth[c]) << 32;
    }
    // A character a font lacks leaves the space factor as it was, and so
    // does any byte that is no character (a brace, a tie).
    const int code = c < 256 ? space_factor_code(static_cast<int>(c)) : 0;
    ch.may_end_sentence = !(ch.kind == BoundByte::Char && everywhere && code != 0 && code < 2000);
  }
  b.space = b.sentence_space = b.italic = 0;
  b.usable = true;
  for (const FontFigures* f : fonts) {
    b.space = std::max(b.space, f->space);
    b.sentence_space = std::max(b.sentence_space, f->sentence_space);
    b.italic = std::max(b.italic, f->italic);
  }
  add_pair_widths(b);
  return b;
}

// The sizes of \tiny to \normalsize, which the sets take their fonts from.
constexpr int kBoundSizes = static_cast<int>(TextSize::Normal) + 1;

// The fonts of one document size: by size command up to \normalsize, then
// italic (bit 0) and bold (bit 1).
constexpr int kFontsPerSize = kBoundSizes * 4;

// The figures of font `i`: of document size i / kFontsPerSize, then as
// kFontsPerSize numbers them.
FontFigures font_figures(std::size_t i) {
  constexpr TextShape kShapes[] = {TextShape::Upright, TextShape::Italic};
  constexpr TextWeight kWeights[] = {TextWeight::Medium, TextWeight::Bold};
  const auto size = static_cast<FontSize>(i / kFontsPerSize);
  const std::size_t z = i % kFontsPerSize / 4, k = i % 4;
  return figures_of(size, static_cast<TextSize>(z), kShapes[k & 1], kWeights[k >> 1]);
}

// The figures of each font, built when the font is first used.
const FontFigures& figures_at(FontSize size, int font) {
  constexpr std::size_t kFonts = 3 * kFontsPerSize;
  return built_once<FontFigures, kFonts, font_figures>(
      static_cast<std::size_t>(size) * kFontsPerSize + static_cast<std::size_t>(font));
}

// The bound's figures for set i % kFontSets at document size i / kFontSets:
// the fonts of the shapes and weights its bits allow, at the normal size,
// and with bit 2 at the smaller sizes too.
BoundFonts set_fonts(std::size_t i) {
  const auto size = static_cast<FontSize>(i / kFontSets);
  const auto set = static_cast<int>(i % kFontSets);
  std::array<const FontFigures*, kFontsPerSize> fonts{};
  std::size_t count = 0;
  bool usable = true;
  for (int z = (set & 4) != 0 ? 0 : kBoundSizes - 1; z < kBoundSizes; ++z) {
    for (int k = 0; k < 4; ++k) {
      if ((k & ~set & 3) != 0) continue;
      const FontFigures& f = figures_at(size, z * 4 + k);
      usable = usable && f.usable;
      fonts[count++] = &f;
    }
  }
  BoundFonts b = merged(std::span(fonts).first(count));
  b.usable = usable;
  return b;
}

// The bound's figures for a set of fonts at a document size, built when the
// set is first used and read-only after.
const BoundFonts& bound_fonts(FontSize size, int set) {
  return built_once<BoundFonts, 3 * kFontSets, set_fonts>(
      static_cast<std::size_t>(size) * kFontSets + static_cast<std::size_t>(set));
}

// The upright medium fonts of a document size, which most rows need alone:
// found by the size, without the choice among every set.
const BoundFonts& upright_fonts(FontSize size) {
  switch (size) {
    case FontSize::Eleven: {
      static const BoundFonts& eleven = bound_fonts(FontSize::Eleven, 0);
      return eleven;
    }
    case FontSize::Twelve: {
      static const BoundFonts& twelve = bound_fonts(FontSize::Twelve, 0);
      return twelve;
    }
    case FontSize::Ten:
      break;
  }
  static const BoundFonts& ten = bound_fonts(FontSize::Ten, 0);
  return ten;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A row's bound: its width, and its height plus depth.
struct RowFigures {
  std::int64_t width = 0;
  std::int64_t vertical = 0;
};

// How a scan of a row in one set of fonts ended.
enum class ScanEnd : std::uint8_t {
  Done,       // the row is added up
  Widen,      // a macro may change to a font beyond the set
  Unbounded,  // markup the bound does not follow
};

// The macro at which a scan of a row last widened its set, so the scan in
// the wider set takes its effect without looking the name up again.
struct WidenedAt {
  const char* name = nullptr;
  TextMacroEffect effect;
};

// Adds up the bound of a row in the fonts of set `set`: its width, and the
// verticals of its characters. Ends early, with the set it needs in `set`
// and the macro that needs it in `widened`, at a font change beyond the set.
ScanEnd scan_row(std::string_view row, const BoundFonts& f, int& set, std::int64_t& width,
                 std::uint64_t& verticals, WidenedAt& widened) {
  const std::int64_t* const pairs = f.pair_widths.data();
  const std::uint16_t* const row_after = f.row_after.data();
  const std::uint64_t* const verts = f.verticals.data();
  const ScanByte* const kinds = f.scan.data();
  const char* p = row.data();
  const char* const end = p + row.size();
  // The row of pair widths for what stands before the byte being read.
  std::size_t pair_row = kNoneRow;
  std::int64_t w = 0;
  std::uint64_t v = 0;
  std::int64_t text_commands = 0;
  while (p != end) {
    // A run of characters, blanks and ties, each counting its pair width
    // after what stood before it, up to a byte that leaves the run.
    unsigned char code;
    do {
      code = static_cast<unsigned char>(*p);
      const std::uint16_t next = row_after[code];
      if (next == kLeaveRun) break;
      w += pairs[pair_row + code];
      v |= verts[code];
      pair_row = next;
    } while (++p != end);
    if (p == end) break;
    const ScanByte kind = kinds[code];
    switch (kind) {
      case ScanByte::Macro: {
        const char* const name = ++p;
        while (p != end && is_letter(*p)) ++p;
        // A control symbol (or a lone "\" at the end) has a meaning of its
        // own.
        if (p == name) return ScanEnd::Unbounded;
        const TextMacroEffect e =
            name == widened.name
                ? widened.effect
                : text_macro_effect(std::string_view(name, static_cast<std::size_t>(p - name)));
        if (e.kind == TextMacroEffect::Kind::Other) return ScanEnd::Unbounded;
        // Sizes above the normal one are beyond the sets.
        if (e.size_change && e.size > TextSize::Normal) return ScanEnd::Unbounded;
        const int needed = set | (e.may_italic ? 1 : 0) | (e.may_bold ? 2 : 0) |
                           (e.size_change && e.size < TextSize::Normal ? 4 : 0);
        if (needed != set) {
          set = needed;
          widened = {name, e};
          return ScanEnd::Widen;
        }
        if (e.takes_argument) ++text_commands;
        // A blank after a control word is no glue, which the bound counts
        // as after no character.
        pair_row = kNoneRow;
        break;
      }
      case ScanByte::Close:
        // A "}" that closes no group is passed over by the measurer, so the
        // characters around it may still kern; but a blank after it is glue
        // of its own.
        if (pair_row == kBlankRow * kPairRow) pair_row = kNoneRow;
        ++p;
        break;
      case ScanByte::End:
        p = end;
        break;
      case ScanByte::Unbounded:
        return ScanEnd::Unbounded;
      case ScanByte::Step:
        break;
    }
  }
  width = w + 2 * text_commands * f.italic;
  verticals = v;
  return ScanEnd::Done;
}

// The bound of one row; false when the row has markup the bound does not
// follow.
bool row_figures(std::string_view row, FontSize size, RowFigures& figures) {
  // Upright medium first, and again in more fonts for each font change
  // that needs them.
  int set = 0;
  std::uint64_t verticals = 0;
  const BoundFonts* fonts = &upright_fonts(size);
  WidenedAt widened;
  for (;;) {
    if (!fonts->usable) return false;
    const ScanEnd e = scan_row(row, *fonts, set, figures.width, verticals, widened);
    if (e == ScanEnd::Unbounded) return false;
    if (e == ScanEnd::Done) break;
    fonts = &bound_fonts(size, set);
  }
  const BoundFonts& f = *fonts;
  const auto low = static_cast<std::uint32_t>(verticals);
  const auto high = static_cast<std::uint32_t>(verticals >> 32);
  figures.vertical = 0;
  if (low != 0) figures.vertical += f.heights[static_cast<std::size_t>(std::bit_width(low) - 1)];
  if (high != 0) figures.vertical += f.depths[static_cast<std::size_t>(std::bit_width(high) - 1)];
  return true;
}

double to_points(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

}  // namespace

void add_row_bound(StackBound& bound, std::string_view row, FontSize size) {
  ++bound.rows;
  if (!bound.known) return;
  RowFigures figures;
  if (!row_figures(row, size, figures)) {
    bound.known = false;
    return;
  }
  bound.width = std::max(bound.width, figures.width);
  bound.vertical += (bound.rows > 1 ? kRowGap : 0) + figures.vertical;
}

TextExtent bound_extent(const StackBound& bound) {
  return {to_points(bound.width), to_points(bound.vertical), 0};
}

}  // namespace diagrix

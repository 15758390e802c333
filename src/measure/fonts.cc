#include "measure/fonts.h"

#include "measure/tex_scaling.h"

namespace diagrix {
namespace {

constexpr std::int32_t kPt = 65536;
// LaTeX's \@xipt, 10.95pt, as TeX reads the decimal.
constexpr std::int32_t kElevenSp = 717619;

// The document size in scaled points.
std::int32_t text_size_sp(FontSize size) {
  switch (size) {
    case FontSize::Ten:
      return 10 * kPt;
    case FontSize::Eleven:
      return kElevenSp;
    case FontSize::Twelve:
      return 12 * kPt;
  }
  return 10 * kPt;
}

// The point size of each math size: 10pt documents take 7 and 5pt
// scripts, 10.95 and 12pt documents 8 and 6pt.
int script_points(FontSize size, MathSize math_size) {
  const bool ten = size == FontSize::Ten;
  return math_size == MathSize::Script ? (ten ? 7 : 8) : (ten ? 5 : 6);
}

// The design-size file for script sizes 5 to 8 of a family.
FontFileId script_file(MathFamily family, int points) {
  static constexpr FontFileId roman[] = {FontFileId::Cmr5, FontFileId::Cmr6, FontFileId::Cmr7,
                                         FontFileId::Cmr8};
  static constexpr FontFileId letters[] = {FontFileId::Cmmi5, FontFileId::Cmmi6, FontFileId::Cmmi7,
                                           FontFileId::Cmmi8};
  static constexpr FontFileId symbols[] = {FontFileId::Cmsy5, FontFileId::Cmsy6, FontFileId::Cmsy7,
                                           FontFileId::Cmsy8};
  const int i = points - 5;
  switch (family) {
    case MathFamily::Roman:
      return roman[i];
    case MathFamily::Letters:
      return letters[i];
    case MathFamily::Symbols:
      return symbols[i];
    case MathFamily::Extension:
      return FontFileId::Cmex10;
  }
  return roman[i];
}

}  // namespace

Font text_font(FontSize size, TextShape shape, TextWeight weight) {
  const bool twelve = size == FontSize::Twelve;
  const std::int32_t sp = text_size_sp(size);
  if (weight == TextWeight::Bold) {
    // Bold italic is cmbxti10 at every size.
    if (shape == TextShape::Italic) return {FontFileId::Cmbxti10, sp};
    return {twelve ? FontFileId::Cmbx12 : FontFileId::Cmbx10, sp};
  }
  if (shape == TextShape::Italic) return {twelve ? FontFileId::Cmti12 : FontFileId::Cmti10, sp};
  return {twelve ? FontFileId::Cmr12 : FontFileId::Cmr10, sp};
}

Font math_font(FontSize size, MathFamily family, MathSize math_size) {
  // cmex10 is always loaded at its design size.
  if (family == MathFamily::Extension) return {FontFileId::Cmex10, 10 * kPt};
  if (math_size == MathSize::Text) {
    const bool twelve = size == FontSize::Twelve;
    const std::int32_t sp = text_size_sp(size);
    switch (family) {
      case MathFamily::Roman:
        return {twelve ? FontFileId::Cmr12 : FontFileId::Cmr10, sp};
      case MathFamily::Letters:
        return {twelve ? FontFileId::Cmmi12 : FontFileId::Cmmi10, sp};
      default:
        // cmsy10 serves 10, 10.95 and 12pt.
        return {FontFileId::Cmsy10, sp};
    }
  }
  const int points = script_points(size, math_size);
  return {script_file(family, points), points * kPt};
}

ScaledChar scaled_char(const Font& font, int code) {
  if (code < 0 || code > 127) return {};
  const CharMetrics& c = font_file(font.file).chars[static_cast<std::size_t>(code)];
  if (!c.exists) return {};
  const FixWordScale s = fix_word_scale(font.size_sp);
  return {true, scale_fix_word(c.width, s), scale_fix_word(c.height, s), scale_fix_word(c.depth, s),
          scale_fix_word(c.italic, s)};
}

const ScaledChars& text_font_chars(FontSize size, TextShape shape, TextWeight weight) {
  // Indexed by size, then shape, then weight; read-only once built.
  static const std::array<ScaledChars, 12> tables = [] {
    std::array<ScaledChars, 12> t{};
    for (int z = 0; z < 3; ++z) {
      for (int sh = 0; sh < 2; ++sh) {
        for (int w = 0; w < 2; ++w) {
          const Font font = text_font(static_cast<FontSize>(z), static_cast<TextShape>(sh),
                                      static_cast<TextWeight>(w));
          ScaledChars& chars = t[static_cast<std::size_t>(z * 4 + sh * 2 + w)];
          for (int c = 0; c < 128; ++c) chars[static_cast<std::size_t>(c)] = scaled_char(font, c);
        }
      }
    }
    return t;
  }();
  const int i = static_cast<int>(size) * 4 + static_cast<int>(shape) * 2 + static_cast<int>(weight);
  return tables[static_cast<std::size_t>(i)];
}

int next_larger(const Font& font, int code) {
  if (code < 0 || code > 127) return -1;
  return font_file(font.file).chars[static_cast<std::size_t>(code)].successor;
}

std::int32_t font_param(const Font& font, FontParam param) {
  const FontFile& f = font_file(font.file);
  const auto n = static_cast<std::size_t>(param);
  if (n > f.params.size()) return 0;
  if (param == FontParam::Slant) return f.params[0];
  return scale_fix_word(f.params[n - 1], fix_word_scale(font.size_sp));
}

LigKernResult lig_kern(const Font& font, int left, int right) {
  LigKernResult none{LigKernResult::Kind::Nothing, 0, 0};
  if (left < 0 || left > 127 || right < 0 || right > 127) return none;
  if (!may_lig_kern(font, left, right)) return none;
  const FontFile& f = font_file(font.file);
  const CharMetrics& c = f.chars[static_cast<std::size_t>(left)];
  for (std::size_t i = static_cast<std::size_t>(c.lig_kern_start); i < f.lig_kern.size();) {
    const LigKernStep& step = f.lig_kern[i];
    if (step.next == right && step.skip <= 128) {
      if (step.op >= 128) {
        const std::size_t k = 256 * static_cast<std::size_t>(step.op - 128) + step.remainder;
        if (k >= f.kerns.size()) return none;
        return {LigKernResult::Kind::Kern, scale_fix_word(f.kerns[k], fix_word_scale(font.size_sp)),
                0};
      }
      return {LigKernResult::Kind::Ligature, 0, step.remainder};
    }
    if (step.skip >= 128) break;
    i += static_cast<std::size_t>(step.skip) + 1;
  }
  return none;
}

}  // namespace diagrix

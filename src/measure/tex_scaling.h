// TeX's integer arithmetic for font dimensions, so that measured widths
// agree with TeX's to the scaled point.
#pragma once

#include <cstdint>

namespace diagrix {

// Scaled points in one TeX point.
constexpr std::int64_t kScaledPerPoint = 65536;

// The constants TeX derives from a font's at size to scale its fix_words.
struct FixWordScale {
  std::int32_t z;
  std::int32_t alpha;
  std::int32_t beta;
};

// The scale of a font loaded at `size_sp` scaled points.
constexpr FixWordScale fix_word_scale(std::int32_t size_sp) {
  std::int32_t z = size_sp;
  std::int32_t alpha = 16;
  // alpha is 16 * 2^halvings, so TeX's 256 / alpha is 16 >> halvings
  // (0 past four), found without a division on every character.
  int halvings = 0;
  while (z >= 0x800000) {
    z /= 2;
    alpha += alpha;
    ++halvings;
  }
  const std::int32_t beta = halvings > 4 ? 0 : 16 >> halvings;
  return {z, alpha * z, beta};
}

// A fix_word of the font scaled to scaled points, exactly as TeX stores it.
constexpr std::int32_t scale_fix_word(std::int32_t fix_word, const FixWordScale& s) {
  const auto word = static_cast<std::uint32_t>(fix_word);
  const std::int32_t a = static_cast<std::int32_t>(word >> 24);
  if (s.beta == 16) {
    // Below 128pt TeX's three truncating divisions below act on numbers of
    // at least 0, so they truncate once: the low three bytes times z over
    // 2^20, exactly.
    const auto sw =
        static_cast<std::int32_t>((static_cast<std::int64_t>(word & 0xFFFFFF) * s.z) >> 20);
    return a == 0 ? sw : sw - s.alpha;
  }
  const std::int32_t b = static_cast<std::int32_t>((word >> 16) & 255);
  const std::int32_t c = static_cast<std::int32_t>((word >> 8) & 255);
  const std::int32_t d = static_cast<std::int32_t>(word & 255);
  const std::int32_t sum = (((d * s.z) / 256) + (c * s.z)) / 256 + (b * s.z);
  // Below 128pt beta is 16, and a constant divisor is much faster.
  const std::int32_t sw = s.beta == 16 ? sum / 16 : sum / s.beta;
  return a == 0 ? sw : sw - s.alpha;
}

}  // namespace diagrix

// The colours of a style under the dark scheme: lines and text lightened
// until they stand out from a dark page, fills darkened until light text
// stays readable on them.
#pragma once

#include <cstdint>

namespace diagrix {

// The dark page the dark scheme is made for; a darker page only adds
// contrast to light lines and text.
inline constexpr std::uint32_t kDarkPage = 0x1e1e1e;

// The lines and text of a chart without styles under the dark scheme.
inline constexpr std::uint32_t kDarkSchemeInk = 0xe6e6e6;

// The least contrast of a line or arrow head against the page (WCAG
// 1.4.11) and of text against what lies under it (WCAG 1.4.3).
inline constexpr double kLineContrast = 3;
inline constexpr double kTextContrast = 4.5;

// `rgb` mixed with white, just enough for `ratio` against kDarkPage; a
// darker colour is mixed more, so two colours keep their order of
// lightness and stay apart.
std::uint32_t lightened_for_dark(std::uint32_t rgb, double ratio);

// `rgb` mixed with black until light text of colour `ink` has
// kTextContrast on it; a lighter fill stays lighter.
std::uint32_t darkened_fill(std::uint32_t rgb, std::uint32_t ink);

}  // namespace diagrix

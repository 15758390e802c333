// The colours a chart style names: the ones LaTeX's xcolor package knows
// without options, and any #RRGGBB.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace diagrix {

// A colour xcolor defines without options, with its red, green and blue
// as 0xRRGGBB (each of xcolor's fractions times 255, rounded).
struct NamedColour {
  std::string_view name;
  std::uint32_t rgb;
};

// The 19 colours of xcolor's base set, in its order.
std::span<const NamedColour> named_colours();

// Their names alone, in the same order, for messages and suggestions.
std::span<const std::string_view> colour_names();

// How a colour was given: not at all, by its xcolor name or as #RRGGBB.
enum class ColourKind { Unset, Named, Hex };

// A colour of a style.
struct Colour {
  ColourKind kind = ColourKind::Unset;
  // Row in named_colours() for a named colour.
  std::uint8_t named = 0;
  // 0xRRGGBB, for either kind.
  std::uint32_t rgb = 0;
};

// Reads a colour word: a name of named_colours() (letter case counts) or
// '#' and six hex digits. False when it is neither.
bool read_colour(std::string_view word, Colour& colour);

// The relative luminance of 0xRRGGBB, as WCAG defines it: 0 for black, 1
// for white.
double relative_luminance(std::uint32_t rgb);

// The contrast ratio of two colours, from 1 to 21, as WCAG defines it.
double contrast_ratio(std::uint32_t a, std::uint32_t b);

// `rgb` moved toward `toward` by `share` (0: unchanged, 1: `toward`), each
// channel rounded.
std::uint32_t mix_colour(std::uint32_t rgb, std::uint32_t toward, double share);

}  // namespace diagrix

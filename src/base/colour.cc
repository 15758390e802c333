/*
 * Reads colour words into 0xRRGGBB values and computes with them. One table holds the named
 * colours, and both the list of names and the row number kept in a read colour follow its order.
 * Luminance and contrast work on linearised channels, while mixing works directly on the stored
 * ones.
 */
#include "base/colour.h"

#include <array>
#include <cmath>

namespace diagrix {

namespace {

// A row's position is stored in Colour::named, a std::uint8_t, so reordering rows changes what a
// stored number means, and a row 256 would wrap to 0.
constexpr NamedColour kNamedColours[] = {
    {"red", 0xff0000},    {"green", 0x00ff00},     {"blue", 0x0000ff},  {"brown", 0xbf8040},
    {"lime", 0xbfff00},   {"orange", 0xff8000},    {"pink", 0xffbfbf},  {"purple", 0xbf0040},
    {"teal", 0x008080},   {"violet", 0x800080},    {"cyan", 0x00ffff},  {"magenta", 0xff00ff},
    {"yellow", 0xffff00}, {"olive", 0x808000},     {"black", 0x000000}, {"darkgray", 0x404040},
    {"gray", 0x808080},   {"lightgray", 0xbfbfbf}, {"white", 0xffffff},
};

// The names alone, in the table's order.
constexpr std::array<std::string_view, std::size(kNamedColours)> kColourNames = [] {
  std::array<std::string_view, std::size(kNamedColours)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kNamedColours[i].name;
  return names;
}();

// Value of a hex digit, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A channel of 0..255 as a linear light value, as WCAG defines it.
double linear_channel(std::uint32_t value) {
  double c = value / 255.0;
  // Channel values up to 10 take the straight branch (10 / 255 is about 0.0392); 11 and above take
  // the power curve.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::span<const NamedColour> named_colours() {
  return kNamedColours;
}

std::span<const std::string_view> colour_names() {
  return kColourNames;
}

bool read_colour(std::string_view word, Colour& colour) {
  if (word.size() == 7 && word[0] == '#') {
    std::uint32_t rgb = 0;
    for (char c : word.substr(1)) {
      int v = hex_value(c);
      if (v < 0) return false;
      rgb = rgb * 16 + static_cast<std::uint32_t>(v);
    }
    // The kind records the spelling: #ff0000 stays Hex although its value equals that of red.
    // `colour` is written only on success.
    colour = {ColourKind::Hex, 0, rgb};
    return true;
  }
  for (std::size_t i = 0; i < std::size(kNamedColours); ++i) {
    if (kNamedColours[i].name == word) {
      colour = {ColourKind::Named, static_cast<std::uint8_t>(i), kNamedColours[i].rgb};
      return true;
    }
  }
  return false;
}

double relative_luminance(std::uint32_t rgb) {
  return 0.2126 * linear_channel((rgb >> 16) & 0xff) + 0.7152 * linear_channel((rgb >> 8) & 0xff) +
         0.0722 * linear_channel(rgb & 0xff);
}

double contrast_ratio(std::uint32_t a, std::uint32_t b) {
  double la = relative_luminance(a), lb = relative_luminance(b);
  // Putting the lighter colour first makes the argument order irrelevant and keeps the ratio at 1
  // or more. Black and white give 1.05 / 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

std::uint32_t mix_colour(std::uint32_t rgb, std::uint32_t toward, double share) {
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    double from = (rgb >> shift) & 0xff, to = (toward >> shift) & 0xff;
    // `share` must stay within 0 to 1, or a channel could leave 0..255 and spill into its
    // neighbours' bits. Halfway from 0xff0000 to 0xffffff, green is 127.5, rounded to 128, and the
    // result is 0xff8080.
    auto channel = static_cast<std::uint32_t>(std::lround(from + (to - from) * share));
    out |= channel << shift;
  }
  return out;
}

}  // namespace diagrix

#include "writers/svg/dark_colours.h"

#include "base/colour.h"

namespace diagrix {

namespace {

// The least luminance with `ratio` against a background of luminance
// `background`, when the colour is the lighter of the two.
double luminance_for(double ratio, double background) {
  return ratio * (background + 0.05) - 0.05;
}

// The least share of `toward` mixed into `rgb` that makes the mix's
// luminance reach `target` from below (toward white) or above (toward
// black): bisection, then the first share whose rounded mix holds.
std::uint32_t mix_until(std::uint32_t rgb, std::uint32_t toward, double target, bool lighter) {
  auto holds = [&](std::uint32_t c) {
    double l = relative_luminance(c);
    return lighter ? l >= target : l <= target;
  };
  if (holds(rgb)) return rgb;
  double low = 0, high = 1;
  for (int i = 0; i < 40; ++i) {
    double middle = (low + high) / 2;
    if (holds(mix_colour(rgb, toward, middle))) {
      high = middle;
    } else {
      low = middle;
    }
  }
  std::uint32_t mixed = mix_colour(rgb, toward, high);
  for (double share = high; !holds(mixed) && share < 1; share += 1.0 / 512) {
    mixed = mix_colour(rgb, toward, share);
  }
  return holds(mixed) ? mixed : toward;
}

}  // namespace

std::uint32_t lightened_for_dark(std::uint32_t rgb, double ratio) {
  // The least luminance that holds, raised in proportion to the colour's
  // own: black gets the least, white stays white.
  double least = luminance_for(ratio, relative_luminance(kDarkPage));
  double target = least + (1 - least) * relative_luminance(rgb);
  return mix_until(rgb, 0xffffff, target, true);
}

std::uint32_t darkened_fill(std::uint32_t rgb, std::uint32_t ink) {
  // The most luminance under `ink` that keeps the text's contrast, shared
  // out by the colour's own, so white gets the most.
  double most = (relative_luminance(ink) + 0.05) / kTextContrast - 0.05;
  if (most < 0) most = 0;
  double target = most * (0.25 + 0.75 * relative_luminance(rgb));
  return mix_until(rgb, 0x000000, target, false);
}

}  // namespace diagrix

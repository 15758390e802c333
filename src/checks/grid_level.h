// The grids the checks keep their items in: a power of two of cell side
// per level, so an item stands in the grid whose cells fit its size.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace diagrix {

// The exponent of the smallest power of two >= `side`, kept within
// [lowest, highest]; `lowest` for a side that is not above 0.
inline int grid_level(double side, int lowest, int highest) {
  if (!(side > 0)) return lowest;
  const auto bits = std::bit_cast<std::uint64_t>(side);
  const int biased = static_cast<int>(bits >> 52);
  int level;
  if (biased != 0 && biased != 0x7ff) {
    // A normal number, 1.f times 2^(biased - 1023): that power of two
    // itself when f is 0, else the next one.
    level = biased - 1023 + ((bits & ((std::uint64_t{1} << 52) - 1)) != 0 ? 1 : 0);
  } else {
    int exponent;
    const double mantissa = std::frexp(side, &exponent);
    level = mantissa == 0.5 ? exponent - 1 : exponent;
  }
  return std::clamp(level, lowest, highest);
}

// The floor of `scaled` (a coordinate times a level's inverse cell side),
// clamped far inside int64: the cell the coordinate falls in.
inline std::int64_t grid_cell(double scaled) {
  const double c = std::clamp(scaled, -4e18, 4e18);
  // The floor, by truncation less one below zero.
  const std::int64_t t = static_cast<std::int64_t>(c);
  return t - (c < static_cast<double>(t) ? 1 : 0);
}

// Mixes a level and a cell into the hash that finds the cell's slot.
inline std::uint64_t grid_cell_hash(int level, std::int64_t i, std::int64_t j) {
  std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full;
  h ^= static_cast<std::uint64_t>(level + 64) * 0x165667B19E3779F9ull;
  return h ^ (h >> 29);
}

}  // namespace diagrix

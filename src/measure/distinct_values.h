// The distinct values among a font's figures, as the measurer's tables
// number heights and depths: a font has few, so they are kept in order as
// they are found rather than sorted afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace diagrix {

// Writes the distinct values of `values` to the front of `out` (room for
// as many as `values` has), ascending, and returns how many there are.
inline std::size_t distinct_ascending(std::span<const std::int32_t> values,
                                      std::span<std::int32_t> out) {
  std::size_t count = 0;
  // Where the last value went: characters side by side often share one.
  std::size_t last = 0;
  for (const std::int32_t v : values) {
    if (count != 0 && out[last] == v) continue;
    std::size_t i = 0;
    while (i < count && out[i] < v) ++i;
    last = i;
    if (i < count && out[i] == v) continue;
    for (std::size_t j = count; j > i; --j) out[j] = out[j - 1];
    out[i] = v;
    ++count;
  }
  return count;
}

}  // namespace diagrix

// Fixed-point number formatting, byte-identical to C's printf, without
// locale or stream overhead.
#pragma once

#include <cstddef>

namespace diagrix {

// Longest text either formatter writes ("%f" of -DBL_MAX has 317 digits).
constexpr std::size_t kNumberTextMax = 330;

// Writes `value` as printf's "%.4f" would (the statements' "%3.4f") into
// `out`, which holds at least kNumberTextMax bytes; returns the length.
std::size_t format_fixed4(double value, char* out);

// Writes `value` as printf's "%f" would into `out`; returns the length.
std::size_t format_fixed6(double value, char* out);

}  // namespace diagrix

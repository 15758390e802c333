#include "picture/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace diagrix {

namespace {

// Exact general path: std::to_chars with a precision rounds like printf.
std::size_t format_general(double value, int precision, char* out) {
  if (std::isnan(value)) {
    // printf shows the sign bit of a NaN.
    const char* text = std::signbit(value) ? "-nan" : "nan";
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
  }
  auto result =
      std::to_chars(out, out + kNumberTextMax, value, std::chars_format::fixed, precision);
  return static_cast<std::size_t>(result.ptr - out);
}

// Magnitudes below this scale by 10^4 to less than 2^50, where every double
// has a fraction and the rounding below is exact.
constexpr double kFastLimit = 1e11;

}  // namespace

std::size_t format_fixed4(double value, char* out) {
  double a = std::fabs(value);
  if (!(a < kFastLimit)) return format_general(value, 4, out);
  // p is a * 10^4 rounded; e its exact rounding error, so a * 10^4 == p + e.
  double p = a * 10000.0;
  double e = std::fma(a, 10000.0, -p);
  // Round p half to even by pushing its fraction out of a 2^52 sum.
  constexpr double kTwo52 = 4503599627370496.0;
  double r = (p + kTwo52) - kTwo52;
  double d = p - r;
  // p sits exactly on a half: the true product lies on the side of e.
  if (d == 0.5 && e > 0) r += 1.0;
  if (d == -0.5 && e < 0) r -= 1.0;
  std::uint64_t n = static_cast<std::uint64_t>(r);
  std::uint64_t whole = n / 10000;
  unsigned frac = static_cast<unsigned>(n % 10000);

  char* p_out = out;
  if (std::signbit(value)) *p_out++ = '-';
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (k > 0) *p_out++ = digits[--k];
  p_out[0] = '.';
  p_out[1] = static_cast<char>('0' + frac / 1000);
  p_out[2] = static_cast<char>('0' + frac / 100 % 10);
  p_out[3] = static_cast<char>('0' + frac / 10 % 10);
  p_out[4] = static_cast<char>('0' + frac % 10);
  return static_cast<std::size_t>(p_out + 5 - out);
}

std::size_t format_fixed6(double value, char* out) {
  return format_general(value, 6, out);
}

}  // namespace diagrix

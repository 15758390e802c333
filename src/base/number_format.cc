#include "base/number_format.h"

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

// a * 10^4 as a rounded product p and its exact error e (Dekker's product
// with a split into halves), so a * 10^4 == p + e exactly. No fma call.
void times_ten_thousand(double a, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  constexpr double kScale = 10000.0;      // 14 bits, so each half's product is exact
  p = a * kScale;
  double t = a * kSplit;
  double high = t - (t - a);
  double low = a - high;
  e = (high * kScale - p) + low * kScale;
}

// Two decimal digits for each value 0..99.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

std::size_t format_fixed4(double value, char* out) {
  double a = std::fabs(value);
  if (!(a < kFastLimit)) return format_general(value, 4, out);
  double p, e;
  times_ten_thousand(a, p, e);
  // Round p half to even by pushing its fraction out of a 2^52 sum.
  constexpr double kTwo52 = 4503599627370496.0;
  double r = (p + kTwo52) - kTwo52;
  double half = p - r;
  // p sits exactly on a half: the true product lies on the side of e.
  if (half == 0.5 && e > 0) r += 1.0;
  if (half == -0.5 && e < 0) r -= 1.0;
  // r < 2^50, so the signed conversion (one instruction) is exact.
  auto n = static_cast<std::uint64_t>(static_cast<std::int64_t>(r));
  std::uint64_t whole = n / 10000;
  auto frac = static_cast<std::uint32_t>(n - whole * 10000);

  char* o = out;
  if (std::signbit(value)) *o++ = '-';
  char* last;
  if (whole < 4294967296u) {
    auto small = static_cast<std::uint32_t>(whole);
    int count = small < 10            ? 1
                : small < 100         ? 2
                : small < 1000        ? 3
                : small < 10000       ? 4
                : small < 100000      ? 5
                : small < 1000000     ? 6
                : small < 10000000    ? 7
                : small < 100000000   ? 8
                : small < 1000000000u ? 9
                                      : 10;
    last = o + count;
    char* d = last;
    while (small >= 100) {
      std::uint32_t pair = small % 100;
      small /= 100;
      d -= 2;
      std::memcpy(d, kDigitPairs + 2 * pair, 2);
    }
    if (small >= 10) {
      std::memcpy(d - 2, kDigitPairs + 2 * small, 2);
    } else {
      d[-1] = static_cast<char>('0' + small);
    }
  } else {
    char digits[24];
    char* d = digits + sizeof digits;
    do {
      *--d = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    auto count = static_cast<std::size_t>(digits + sizeof digits - d);
    std::memcpy(o, d, count);
    last = o + count;
  }
  last[0] = '.';
  std::memcpy(last + 1, kDigitPairs + 2 * (frac / 100), 2);
  std::memcpy(last + 3, kDigitPairs + 2 * (frac % 100), 2);
  return static_cast<std::size_t>(last + 5 - out);
}

std::size_t format_fixed6(double value, char* out) {
  return format_general(value, 6, out);
}

}  // namespace diagrix

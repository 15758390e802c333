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

// Magnitudes below this are formatted by the fast path below.
constexpr double kFastLimit = 1e11;

// |value| * 10^4 rounded half to even to an integer, for |value| < 1e11.
// Integer arithmetic on the double's mantissa and exponent, so the result is
// exact whatever floating-point contraction the compiler is allowed.
std::uint64_t scaled_ten_thousand(double a) {
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  // a == mantissa * 2^-shift; a < 2^37 makes the shift at least 16.
  int shift = 1075 - (biased != 0 ? biased : 1);
  // The product is below 2^67, so beyond 70 bits of shift it rounds to 0.
  if (shift > 70) return 0;
  unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * 10000u;
  auto whole = static_cast<std::uint64_t>(product >> shift);
  unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
  unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return whole;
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
  std::uint64_t n = scaled_ten_thousand(a);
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

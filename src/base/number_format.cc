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
// exact whatever floating-point contraction the compiler is allowed. With
// 10^4 = 2^4 * 625, a * 10^4 == mantissa * 625 * 2^-shift, and the product
// of a 53-bit mantissa and 625 stays below 2^63.
std::uint64_t scaled_ten_thousand(double a) {
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  auto biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  // a < 2^37 makes the shift at least 12.
  int shift = 1071 - (biased != 0 ? biased : 1);
  // Beyond 63 bits of shift the product is below half a unit: 0.
  if (shift > 63) return 0;
  std::uint64_t product = mantissa * 625u;
  std::uint64_t whole = product >> shift;
  std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return whole;
}

// Two decimal digits for each value 0..99.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Number of decimal digits of `v`.
int digit_count(std::uint32_t v) {
  return v < 10            ? 1
         : v < 100         ? 2
         : v < 1000        ? 3
         : v < 10000       ? 4
         : v < 100000      ? 5
         : v < 1000000     ? 6
         : v < 10000000    ? 7
         : v < 100000000   ? 8
         : v < 1000000000u ? 9
                           : 10;
}

// Writes the decimal digits of `v` so that the last one ends before `end`.
void put_digits_before(char* end, std::uint32_t v) {
  char* d = end;
  while (v >= 100) {
    std::uint32_t pair = v % 100;
    v /= 100;
    d -= 2;
    std::memcpy(d, kDigitPairs + 2 * pair, 2);
  }
  if (v >= 10) {
    std::memcpy(d - 2, kDigitPairs + 2 * v, 2);
  } else {
    d[-1] = static_cast<char>('0' + v);
  }
}

}  // namespace

std::size_t format_fixed4(double value, char* out) {
  double a = std::fabs(value);
  if (!(a < kFastLimit)) return format_general(value, 4, out);
  std::uint64_t whole;
  std::uint32_t frac;
  // Multiples of 1/16, most of the layout's values, need no rounding: a * 16
  // is exact, and so is its conversion when it is a whole number.
  double sixteenths = a * 16.0;
  auto k = static_cast<std::uint64_t>(sixteenths);
  if (static_cast<double>(k) == sixteenths) {
    whole = k >> 4;
    frac = static_cast<std::uint32_t>(k & 15) * 625u;
  } else {
    std::uint64_t n = scaled_ten_thousand(a);
    whole = n / 10000;
    frac = static_cast<std::uint32_t>(n - whole * 10000);
  }

  char* o = out;
  if (std::signbit(value)) *o++ = '-';
  char* last;
  if (whole < 1000000000u) {
    auto small = static_cast<std::uint32_t>(whole);
    last = o + digit_count(small);
    put_digits_before(last, small);
  } else {
    // Eleven digits at most: the first one or two, then nine.
    auto high = static_cast<std::uint32_t>(whole / 1000000000u);
    auto low = static_cast<std::uint32_t>(whole - std::uint64_t{high} * 1000000000u);
    char* middle = o + digit_count(high);
    put_digits_before(middle, high);
    last = middle + 9;
    std::memset(middle, '0', 9);
    put_digits_before(last, low);
  }
  if (frac == 0) {
    std::memcpy(last, ".0000", 5);
  } else {
    last[0] = '.';
    std::memcpy(last + 1, kDigitPairs + 2 * (frac / 100), 2);
    std::memcpy(last + 3, kDigitPairs + 2 * (frac % 100), 2);
  }
  return static_cast<std::size_t>(last + 5 - out);
}

std::size_t format_fixed6(double value, char* out) {
  return format_general(value, 6, out);
}

}  // namespace diagrix

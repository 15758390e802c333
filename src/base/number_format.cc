#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
#if defined(__cpp_lib_to_chars)
  auto result =
      std::to_chars(out, out + kNumberTextMax, value, std::chars_format::fixed, precision);
  return static_cast<std::size_t>(result.ptr - out);
#else
  // A standard library without floating-point to_chars (emscripten's):
  // printf itself, whose only locale there is the C one.
  char text[kNumberTextMax + 1];
  int n = std::snprintf(text, sizeof text, "%.*f", precision, value);
  std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), kNumberTextMax);
  std::memcpy(out, text, length);
  return length;
#endif
}

// Magnitudes below this are formatted by the fast path below.
constexpr double kFastLimit = 1e11;

// |value| * 10^4 rounded half to even to an integer, for |value| < 1e11.
// Integer arithmetic on the double's mantissa and exponent, so the result is
// exact whatever floating-point contraction the compiler is allowed. With
// 10^4 = 2^4 * 625, a * 10^4 == mantissa * 625 * 2^-shift, and the product
// of a 53-bit mantissa and 625 stays below 2^63.
[[gnu::always_inline]] inline std::uint64_t scaled_ten_thousand(double a) {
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

// Writes the two digits of `v` (0..99) at `at`.
void put_pair(char* at, std::uint32_t v) {
  std::memcpy(at, kDigitPairs + 2 * v, 2);
}

// The digits of each value 0..9999 without leading zeros, from the first
// of four bytes on, and how many they are.
struct ShortWholes {
  char digits[10000][4] = {};
  std::uint8_t length[10000] = {};
};

constexpr ShortWholes make_short_wholes() {
  ShortWholes w;
  for (std::uint32_t v = 0; v < 10000; ++v) {
    char reversed[4] = {};
    std::uint8_t n = 0;
    std::uint32_t rest = v;
    do {
      reversed[n++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    for (std::uint8_t k = 0; k < n; ++k) w.digits[v][k] = reversed[n - 1 - k];
    w.length[v] = n;
  }
  return w;
}

constexpr ShortWholes kShortWholes = make_short_wholes();

// Writes `v` (0..9999) without leading zeros at `at`, four bytes copied in
// one piece (the bytes past its digits are written over next); returns its
// end.
[[gnu::always_inline]] inline char* put_up_to_four(char* at, std::uint32_t v) {
  std::memcpy(at, kShortWholes.digits[v], 4);
  return at + kShortWholes.length[v];
}

// Writes the four digits of `v` (0..9999), leading zeros too, at `at`.
void put_four(char* at, std::uint32_t v) {
  const std::uint32_t high = v / 100;
  put_pair(at, high);
  put_pair(at + 2, v - high * 100);
}

// Writes `v` (below 10^12) without leading zeros at `at`; returns its end.
[[gnu::always_inline]] inline char* put_whole(char* at, std::uint64_t v) {
  if (v < 10000) return put_up_to_four(at, static_cast<std::uint32_t>(v));
  if (v < 100000000) {
    const auto high = static_cast<std::uint32_t>(v / 10000);
    at = put_up_to_four(at, high);
    put_four(at, static_cast<std::uint32_t>(v - std::uint64_t{high} * 10000));
    return at + 4;
  }
  const auto high = static_cast<std::uint32_t>(v / 100000000);
  const auto low = static_cast<std::uint32_t>(v - std::uint64_t{high} * 100000000);
  at = put_up_to_four(at, high);
  const std::uint32_t middle = low / 10000;
  put_four(at, middle);
  put_four(at + 4, low - middle * 10000);
  return at + 8;
}

// The fraction of each multiple of 1/16, padded to eight bytes so that it
// is copied in one piece.
constexpr char kSixteenths[16][8] = {
    ".0000", ".0625", ".1250", ".1875", ".2500", ".3125", ".3750", ".4375",
    ".5000", ".5625", ".6250", ".6875", ".7500", ".8125", ".8750", ".9375",
};

}  // namespace

std::size_t format_fixed4(double value, char* out) {
  const double a = std::fabs(value);
  if (!(a < kFastLimit)) return format_general(value, 4, out);
  char* o = out;
  if (std::signbit(value)) *o++ = '-';
  // Multiples of 1/16, most of the layout's values, need no rounding: a * 16
  // is exact, and so is its conversion when it is a whole number. (The
  // eight bytes copied fit: `out` holds kNumberTextMax.)
  // (Below 1.6e12, a * 16 converts as a signed number, in one instruction.)
  const double sixteenths = a * 16.0;
  const auto k = static_cast<std::int64_t>(sixteenths);
  if (static_cast<double>(k) == sixteenths) {
    o = put_whole(o, static_cast<std::uint64_t>(k) >> 4);
    std::memcpy(o, kSixteenths[k & 15], 8);
    return static_cast<std::size_t>(o + 5 - out);
  }
  // |value| in ten-thousandths, below 10^15: the whole part below 10^11.
  const std::uint64_t n = scaled_ten_thousand(a);
  const std::uint64_t whole = n / 10000;
  o = put_whole(o, whole);
  *o = '.';
  put_four(o + 1, static_cast<std::uint32_t>(n - whole * 10000));
  return static_cast<std::size_t>(o + 5 - out);
}

std::size_t format_fixed6(double value, char* out) {
  return format_general(value, 6, out);
}

}  // namespace diagrix

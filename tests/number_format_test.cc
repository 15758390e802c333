// The number formatter against the C library's printf itself.
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/output_buffer.h"

// Rounds of random values; each round checks five values.
#ifndef DIAGRIX_FORMAT_ROUNDS
#define DIAGRIX_FORMAT_ROUNDS 150000
#endif

namespace diagrix {
namespace {

// Runs the C library's own formatting as the reference answer. `format` must consume exactly one
// double. The longest text asked for here is -DBL_MAX under "%f": a sign, 309 digits, the point
// and six decimals, 317 characters, so 400 bytes hold it untruncated.
std::string printf_text(const char* format, double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The string is built from `buf` and what format_fixed4 returns, so the text's extent comes from
// that result and not from a terminating null.
std::string ours4(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, format_fixed4(v, buf));
}

std::string ours6(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, format_fixed6(v, buf));
}

// Values where rounding, signs or the fast path's limits are hard.
std::vector<double> hard_values() {
  // 9007199254740993 lies one above 2^53 and has no double of its own, so that literal rounds to
  // the same value as the entry before it.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.03125,
                                -0.03125,
                                0.00005,
                                -0.00005,
                                0.00015,
                                2.00005,
                                2.5,
                                2.5563,
                                -0.00001,
                                -0.00004999,
                                1e-300,
                                -1e-300,
                                4.9e-324,
                                -4.9e-324,
                                FLT_MIN,
                                FLT_TRUE_MIN,
                                1e7,
                                1e7 + 0.00005,
                                9999999.99995,
                                2147483648.0,
                                2147483647.99995,
                                9007199254740992.0,
                                9007199254740993.0,
                                1e11,
                                1e11 - 0.00005,
                                99999999999.99995,
                                1e15,
                                1e16,
                                1e22,
                                3.4e38,
                                FLT_MAX,
                                -FLT_MAX,
                                DBL_MAX,
                                -DBL_MAX,
                                0.1,
                                0.7,
                                0.65,
                                1.0 / 3.0,
                                1.0 / 6.0,
                                -2.0 / 3.0,
                                123.45675,
                                0.99995,
                                9.99995,
                                0.49995,
                                -0.99995,
                                INFINITY,
                                -INFINITY,
                                NAN,
                                -NAN};
  // A few ulps either side of four-decimal ties.
  for (double tie : {2.00005, 0.00005, 1.23455, 1000.00015, 0.99995, 4.66665, 12345.67895}) {
    double v = tie;
    // Backs off four doubles toward zero, so the nine values pushed next sit at -4 to +4 steps,
    // with the tie's own double fifth. Most decimal ties have no exact double, so the neighbours
    // on both sides must round their own way.
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
    for (int i = 0; i < 9; ++i) {
      values.push_back(v);
      values.push_back(-v);
      v = std::nextafter(v, INFINITY);
    }
  }
  return values;
}

TEST(FormatFixed, HardValuesMatchPrintf) {
  for (double v : hard_values()) {
    // Hexadecimal shows the exact double; neighbours one step apart could look equal in a short
    // decimal.
    SCOPED_TRACE(printf_text("%a", v));
    // The width of 3 never pads: the shortest results, "inf" and "nan", already have three
    // characters, so this equals "%.4f".
    EXPECT_EQ(ours4(v), printf_text("%3.4f", v));
    EXPECT_EQ(ours6(v), printf_text("%f", v));
  }
}

TEST(FormatFixed, NamedEdgeValues) {
  // 0.03125 is exactly 1/32, a true tie between 0.0312 and 0.0313, and it goes to the even last
  // digit.
  EXPECT_EQ(ours4(0.03125), "0.0312");
  // A negative value that rounds to zero keeps its sign.
  EXPECT_EQ(ours4(-0.00001), "-0.0000");
  EXPECT_EQ(ours4(-0.0), "-0.0000");
  EXPECT_EQ(ours4(INFINITY), "inf");
  EXPECT_EQ(ours4(-INFINITY), "-inf");
  // copysign sets the sign bit explicitly, since that bit alone separates "-nan" from "nan".
  EXPECT_EQ(ours4(std::copysign(NAN, -1.0)), "-nan");
  EXPECT_EQ(ours6(NAN), "nan");
}

TEST(FormatFixed, RandomValuesMatchPrintf) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
  const double factors[] = {0.65, 0.7, 1.0 / 6.0, 1.0 / 3.0, 0.5};
  int mismatches = 0;
  auto check = [&](double v) {
    // The counter rises only on a mismatch, as && skips it otherwise. The first nine are reported
    // in full; later ones are only counted, which keeps a broken formatter from flooding the log.
    if (ours4(v) != printf_text("%.4f", v) && ++mismatches < 10) {
      ADD_FAILURE() << printf_text("%a", v) << ": " << ours4(v) << " vs " << printf_text("%.4f", v);
    }
  };
  for (long i = 0; i < DIAGRIX_FORMAT_ROUNDS; ++i) {
    // Any float bit pattern.
    check(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    // Doubles made the way the layout makes them.
    float a = coordinate(rng), b = coordinate(rng);
    // The modulus must equal the number of entries in `factors`.
    double f = factors[rng() % 5];
    // Casting before adding keeps the sum in double precision. Adding the floats directly would
    // round to float first and lose the low bits that make rounding hard.
    check(static_cast<double>(a) + b);
    check(static_cast<double>(a) + static_cast<double>(b) / 2);
    check(static_cast<double>(a) * f);
    check(static_cast<double>(a) - static_cast<double>(b) * f);
  }
  // Gives the total, including mismatches past the nine reported.
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace diagrix

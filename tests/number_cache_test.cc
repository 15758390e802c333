// The SVG writer's cache of numbers: whatever it holds, a number comes out
// as the formatter writes it.
#include "writers/svg/number_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/output_buffer.h"

namespace diagrix {
namespace {

// The values written through the cache and straight, ',' after each.
void expect_same_text(const std::vector<double>& values) {
  OutputBuffer cached, straight;
  NumberCache cache;
  for (double v : values) {
    write_cached_fixed4(cached, cache, v);
    cached.put(',');
    straight.write_fixed4(v);
    straight.put(',');
  }
  EXPECT_EQ(cached.text(), straight.text());
}

TEST(NumberCache, ANumberComesOutAsTheFormatterWritesItHitOrMiss) {
  std::vector<double> values = {0.0,      -0.0, 0.0,      1.5,     -1.5,     136.5732,
                                136.5732, 1e15, 1e20,     1e20,    -1e300,   -1e300,
                                NAN,      NAN,  INFINITY, 0.00005, -0.00005, 2.5e-5};
  // Many values in few slots: each slot is taken over again and again.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> pick(0, 2000);
  for (int i = 0; i < 20000; ++i) values.push_back(pick(random) * 0.37 - 300);
  expect_same_text(values);
}

TEST(NumberCache, TextsOfEveryLengthItHoldsOrNot) {
  // From one digit to past what a slot holds.
  std::vector<double> values;
  for (double v = 1; v < 1e25; v *= 10) {
    values.push_back(v + 0.25);
    values.push_back(-v - 0.123456);
    values.push_back(v + 0.25);
  }
  expect_same_text(values);
}

}  // namespace
}  // namespace diagrix

#include "writers/picture/choice_slope.h"

#include <cmath>
#include <numeric>

namespace diagrix {

namespace {

constexpr std::int64_t kLargestComponent = 6;
constexpr std::int64_t kInt64Max = INT64_MAX;

// Truncates toward zero into 64 bits, saturating at +-(2^63 - 1); NaN is 0.
std::int64_t truncate_saturating(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kTwo63 = 9223372036854775808.0f;
  if (v >= kTwo63) return kInt64Max;
  if (v <= -kTwo63) return -kInt64Max;
  return static_cast<std::int64_t>(v);
}

// Divides both components by their greatest common divisor.
void reduce(std::int64_t& a, std::int64_t& b) {
  std::uint64_t ua = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
  std::uint64_t ub = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
  std::uint64_t g = std::gcd(ua, ub);
  if (g > 1) {
    a /= static_cast<std::int64_t>(g);
    b /= static_cast<std::int64_t>(g);
  }
}

// Clamps one component to -6..6; true when it had to.
bool clamp(std::int64_t& v) {
  if (v > kLargestComponent) {
    v = kLargestComponent;
    return true;
  }
  if (v < -kLargestComponent) {
    v = -kLargestComponent;
    return true;
  }
  return false;
}

}  // namespace

ChoiceSlope choice_slope(float width, float height) {
  ChoiceSlope slope{truncate_saturating(width), truncate_saturating(height), 0};
  reduce(slope.a, slope.b);
  if (clamp(slope.a)) ++slope.clamped;
  if (clamp(slope.b)) ++slope.clamped;
  if (slope.clamped > 0) reduce(slope.a, slope.b);
  return slope;
}

}  // namespace diagrix

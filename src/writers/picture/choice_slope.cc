#include "writers/picture/choice_slope.h"

#include <cmath>

namespace diagrix {

namespace {

// Picture mode's largest slope component.
constexpr std::int64_t kLargestComponent = 6;

// A ratio this close to a drawable slope is drawn exactly.
constexpr double kExactWithin = 1e-6;

}  // namespace

ChoiceSlope choice_slope(double width, double height) {
  if (width == 0 && height == 0) return {1, 1, true};
  double ratio = height <= width ? height / width : width / height;
  // A tie goes to the smaller p + q (so 1/2 wins over 2/4 and 3/6), and
  // between equal sums to the pair found first.
  std::int64_t best_p = 1, best_q = 1;
  double best_difference = std::fabs(1.0 - ratio);
  for (std::int64_t p = 1; p <= kLargestComponent; ++p) {
    for (std::int64_t q = 0; q <= p; ++q) {
      double difference = std::fabs(static_cast<double>(q) / static_cast<double>(p) - ratio);
      if (difference < best_difference ||
          (difference == best_difference && p + q < best_p + best_q)) {
        best_p = p;
        best_q = q;
        best_difference = difference;
      }
    }
  }
  bool exact = best_difference <= kExactWithin;
  if (height <= width) return {best_p, best_q, exact};
  return {best_q, best_p, exact};
}

}  // namespace diagrix

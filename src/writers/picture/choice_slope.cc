#include "writers/picture/choice_slope.h"

#include <cmath>

namespace diagrix {

namespace {

// Picture mode's largest slope component.
constexpr std::int64_t kLargestComponent = 6;

// A ratio this close to a drawable slope is drawn exactly.
constexpr double kExactWithin = 1e-6;

// q / p for every pair, as the division rounds it, row by row.
struct SlopeRatios {
  double of[kLargestComponent + 1][kLargestComponent + 1] = {};
};

constexpr SlopeRatios make_slope_ratios() {
  SlopeRatios ratios;
  for (std::int64_t p = 1; p <= kLargestComponent; ++p) {
    for (std::int64_t q = 0; q <= p; ++q) {
      ratios.of[p][q] = static_cast<double>(q) / static_cast<double>(p);
    }
  }
  return ratios;
}

constexpr SlopeRatios kSlopeRatios = make_slope_ratios();

// The pair nearest `ratio`, pair by pair: a tie goes to the smaller p + q
// (so 1/2 wins over 2/4 and 3/6), and between equal sums to the pair found
// first. Sets `difference` to its distance from `ratio`.
void nearest_by_every_pair(double ratio, std::int64_t& best_p, std::int64_t& best_q,
                           double& best_difference) {
  best_p = 1;
  best_q = 1;
  best_difference = std::fabs(1.0 - ratio);
  for (std::int64_t p = 1; p <= kLargestComponent; ++p) {
    for (std::int64_t q = 0; q <= p; ++q) {
      double difference = std::fabs(kSlopeRatios.of[p][q] - ratio);
      if (difference < best_difference ||
          (difference == best_difference && p + q < best_p + best_q)) {
        best_p = p;
        best_q = q;
        best_difference = difference;
      }
    }
  }
}

// A distinct ratio q / p and the pair the search by every pair keeps for
// it: the smallest p + q, and of those the first.
struct DistinctRatio {
  double ratio = 0;
  std::int64_t p = 0;
  std::int64_t q = 0;
};

// The distinct ratios, ascending: 13 of them, from 0 to 1.
struct DistinctRatios {
  DistinctRatio of[13] = {};
  int count = 0;
};

constexpr DistinctRatios make_distinct_ratios() {
  DistinctRatios d;
  for (std::int64_t p = 1; p <= kLargestComponent; ++p) {
    for (std::int64_t q = 0; q <= p; ++q) {
      const double r = kSlopeRatios.of[p][q];
      int k = 0;
      while (k < d.count && d.of[k].ratio < r) ++k;
      // A pair of a ratio already held has a larger p + q, or the same
      // sum found later: the held one stays.
      if (k < d.count && d.of[k].ratio == r) continue;
      for (int m = d.count; m > k; --m) d.of[m] = d.of[m - 1];
      d.of[k] = {r, p, q};
      ++d.count;
    }
  }
  return d;
}

constexpr DistinctRatios kDistinctRatios = make_distinct_ratios();
static_assert(kDistinctRatios.count == 13, "the distinct ratios of components up to 6");

}  // namespace

ChoiceSlope choice_slope(double width, double height) {
  if (width == 0 && height == 0) return {1, 1, true};
  double ratio = height <= width ? height / width : width / height;
  std::int64_t best_p = 1, best_q = 1;
  double best_difference = 0;
  if (ratio >= 0 && ratio <= 1) {
    // The nearest pair is that of the nearest distinct ratio below or
    // above: distances rounded to doubles keep their order on each side,
    // and ratios 1/30 apart cannot round to the same distance. Between the
    // two, the tie rules of the search by every pair.
    int k = 0;
    while (kDistinctRatios.of[k].ratio < ratio) ++k;
    const DistinctRatio& above = kDistinctRatios.of[k];
    best_p = above.p;
    best_q = above.q;
    best_difference = std::fabs(above.ratio - ratio);
    if (k > 0) {
      const DistinctRatio& below = kDistinctRatios.of[k - 1];
      const double difference = std::fabs(below.ratio - ratio);
      const std::int64_t sum = below.p + below.q, best_sum = best_p + best_q;
      // Below and above at one distance: the smaller sum, and between
      // equal sums the pair the search meets first (the smaller p, then q).
      if (difference < best_difference ||
          (difference == best_difference &&
           (sum < best_sum ||
            (sum == best_sum && (below.p < best_p || (below.p == best_p && below.q < best_q)))))) {
        best_p = below.p;
        best_q = below.q;
        best_difference = difference;
      }
    }
  } else {
    // Sizes below 0, or not numbers.
    nearest_by_every_pair(ratio, best_p, best_q, best_difference);
  }
  bool exact = best_difference <= kExactWithin;
  if (height <= width) return {best_p, best_q, exact};
  return {best_q, best_p, exact};
}

}  // namespace diagrix

// Estimated size of shown text, from the metrics of the 10pt Computer Modern
// roman LaTeX sets node text in. SVG text is measured only by the viewer, so
// where a layout needs a width or a height beforehand, this stands in.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "writers/svg/shown_text.h"

namespace diagrix {

// Extent of one line of text in points: its width, and its height above
// and depth below the baseline, as TeX's box of the line would have them.
struct LineExtent {
  double width = 0;
  double height = 0;
  double depth = 0;
};

// Estimates the extent of `shown` set at 10pt. Printable ASCII characters
// have Computer Modern's widths, heights and depths (bold ones a tenth
// wider); any other character is half an em wide and as tall as an "l".
// An empty line has no extent.
LineExtent estimate_extent(const ShownText& shown);

// Estimates the extent of the runs `runs` of `text` (offsets into it).
LineExtent estimate_extent(std::string_view text, std::span<const TextRun> runs);

// What one byte adds to the estimate of a line: the width of the character
// it starts, and its height and depth as one bit each, so that a line's
// estimate is a sum and an OR of its bytes'.
struct ByteEstimate {
  std::uint16_t width;
  std::uint16_t verticals;
};

// Every byte value's estimate.
const std::array<ByteEstimate, 256>& byte_estimates();

// The estimate of a line's bytes, added up as they are shown: their widths
// and their verticals, ORed.
struct EstimateSum {
  std::int64_t width = 0;
  std::uint32_t verticals = 0;
};

// Adds the estimates of `bytes` to a sum.
void add_to_sum(EstimateSum& sum, std::string_view bytes);

// The extent of a line without bold text whose bytes add up to `sum`: the
// same as estimate_extent() of it.
LineExtent extent_of(const EstimateSum& sum);

}  // namespace diagrix

// Estimated size of shown text, from the metrics of the 10pt Computer Modern
// roman LaTeX sets node text in. SVG text is measured only by the viewer, so
// where a layout needs a width or a height beforehand, this stands in.
#pragma once

#include "writers/svg/markup.h"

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

}  // namespace diagrix

// Lengths every room agrees on.
#pragma once

namespace diagrix {

// Length of a picture unit when the author gave none but one is needed
// (--fit, the SVG writer): 8mm in TeX points.
constexpr double kDefaultUnitPt = 8 * (72.27 / 25.4);

}  // namespace diagrix

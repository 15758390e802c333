// The output formats diagrix writes.
#pragma once

namespace diagrix {

// Which writer turns the layout's drawing into text.
enum class OutputFormat { Picture, Tikz, Svg };

}  // namespace diagrix

// The output formats diagrix writes.
#pragma once

namespace diagrix {

// Which writer turns the layout's drawing into text.
enum class OutputFormat { Picture, Tikz, Svg };

// How an SVG chart colours its lines and text: black, turning light where
// the reader prefers a dark scheme; or the colour of the text around it.
enum class SvgColor { Scheme, Current };

// How an SVG chart writes its text: as text in the Latin Modern fonts, or
// as the fonts' outlines, which need no font installed.
enum class SvgText { Text, Paths };

}  // namespace diagrix

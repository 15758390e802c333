// Prints diagrix's measure of each line of standard input at a font size:
// "width height depth" in points, one line each.
//   measure_lines 10|11|12 < lines
#include <cstdio>
#include <iostream>
#include <string>

#include "measure/text_measure.h"

int main(int argc, char** argv) {
  using diagrix::FontSize;
  const std::string size = argc > 1 ? argv[1] : "10";
  const FontSize font_size =
      size == "11" ? FontSize::Eleven : (size == "12" ? FontSize::Twelve : FontSize::Ten);
  std::string line;
  while (std::getline(std::cin, line)) {
    const diagrix::TextExtent e = diagrix::measure_text_line(line, font_size);
    std::printf("%.5f %.5f %.5f\n", e.width_pt, e.height_pt, e.depth_pt);
  }
  return 0;
}

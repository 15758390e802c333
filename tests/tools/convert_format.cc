// Converts a description from standard input in memory, in any format, and
// writes the chart to standard output and the messages to standard error:
// the test scripts' way to the writers, whatever the executable's options.
//   convert_format picture|tikz|svg [UNIT_PT] < IN > OUT
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "driver/conversion.h"

int main(int argc, char** argv) {
  using diagrix::OutputFormat;
  std::string_view name = argc > 1 ? argv[1] : "";
  diagrix::ConversionOptions options;
  if (name == "picture") {
    options.format = OutputFormat::Picture;
  } else if (name == "tikz") {
    options.format = OutputFormat::Tikz;
  } else if (name == "svg") {
    options.format = OutputFormat::Svg;
  } else {
    std::fprintf(stderr, "usage: convert_format picture|tikz|svg [UNIT_PT] < IN > OUT\n");
    return 2;
  }
  if (argc > 2) options.unit_pt = std::strtod(argv[2], nullptr);
  std::string description((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  diagrix::ConversionText out = diagrix::convert_text(description, options);
  std::fwrite(out.picture.data(), 1, out.picture.size(), stdout);
  std::fwrite(out.messages.data(), 1, out.messages.size(), stderr);
  return 0;
}

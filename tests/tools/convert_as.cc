// Converts a description file into one output format and writes the chart
// to standard output, the messages to standard error: the test scripts'
// way to every writer, whatever options the executable has.
//   diagrix_convert_as picture|tikz FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "driver/conversion.h"

int main(int argc, char** argv) {
  using diagrix::OutputFormat;
  if (argc != 3) {
    std::fprintf(stderr, "usage: diagrix_convert_as picture|tikz FILE\n");
    return 2;
  }
  std::string_view name = argv[1];
  OutputFormat format;
  if (name == "picture") {
    format = OutputFormat::Picture;
  } else if (name == "tikz") {
    format = OutputFormat::Tikz;
  } else {
    std::fprintf(stderr, "unknown format %s\n", argv[1]);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  std::ostringstream description;
  description << in.rdbuf();
  diagrix::ConversionText out =
      diagrix::convert_text(description.str(), diagrix::ConversionOptions{.format = format});
  std::fwrite(out.messages.data(), 1, out.messages.size(), stderr);
  std::fwrite(out.picture.data(), 1, out.picture.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Converts a description with conversion options the executable's command
// line may not offer yet: the picture to standard output, the messages to
// standard error. For goldens and renderings of --fit.
//   convert_with_options [--fit] [--unit-pt=N] [--font-size=10|11|12] FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/conversion.h"

int main(int argc, char** argv) {
  diagrix::ConversionOptions options;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fit") {
      options.fit = true;
    } else if (arg.rfind("--unit-pt=", 0) == 0) {
      options.unit_pt = std::atof(arg.c_str() + 10);
    } else if (arg.rfind("--font-size=", 0) == 0) {
      options.font_size = std::atoi(arg.c_str() + 12);
    } else {
      file = arg;
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "convert_with_options: cannot read %s\n", file.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const diagrix::ConversionText out = diagrix::convert_text(text.str(), options);
  std::cout << out.picture;
  std::cerr << out.messages;
  return 0;
}

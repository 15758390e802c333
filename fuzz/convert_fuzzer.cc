// libFuzzer target: converts each input in memory with a fresh conversion
<<<<<<< HEAD
// (every other one with the text measured and --fit) and checks the picture's envelope and that
// every statement holds finite numbers, no negative length or size, and a drawable slope.
=======
// and checks the picture's envelope and that every statement holds finite
// numbers, no negative length or size, and a drawable slope; converts it
// also as SVG and checks that chart's envelope, well-formedness and safety.
>>>>>>> main
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "driver/conversion.h"
#include "envelope_check.h"
#include "svg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  diagrix::OutputBuffer picture, messages;
  // Every other input is measured and fitted, at a unit its length picks.
  diagrix::ConversionOptions options;
  if (size % 2 == 1) {
    options.fit = true;
    options.unit_pt = 1 + static_cast<double>(size % 37);
    options.font_size = 10 + static_cast<int>(size % 3);
  }
  diagrix::RunStatus status = diagrix::convert(description, options, picture, messages).status;
  if (status != diagrix::RunStatus::Complete) {
    std::fprintf(stderr, "in-memory conversion did not complete\n");
    std::abort();
  }
  std::string problem = diagrix::envelope_problem(picture.text());
  // Without a backslash in the input, every statement in the picture is the
  // converter's own, not text copied from the description.
  if (problem.empty() && description.find('\\') == std::string_view::npos) {
    problem = diagrix::statement_problem(picture.text());
  }
  if (problem.empty()) {
    diagrix::ConversionText svg =
        diagrix::convert_text(description, {.format = diagrix::OutputFormat::Svg});
    problem = diagrix::svg_problem(svg.picture);
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// libFuzzer target: converts each input in memory with a fresh conversion,
// as a picture, as TikZ and as SVG (every other input with the text
// measured and --fit). It checks the picture's and the TikZ chart's
// envelopes, that the TikZ chart declares the picture's extent, that every
// statement of both holds finite numbers, no negative length or size, and
// (in the picture) a drawable slope, and that the SVG chart is well-formed
// and safe.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "driver/conversion.h"
#include "envelope_check.h"
#include "svg_check.h"
#include "tikz_envelope_check.h"

namespace {

// Stops the run with the problem found, if any.
void check(const std::string& problem, const char* format) {
  if (problem.empty()) return;
  std::fprintf(stderr, "%s: %s\n", format, problem.c_str());
  std::abort();
}

// Converts `description` with `options` in memory; stops the run unless the
// conversion completes.
std::string convert_as(std::string_view description, const diagrix::ConversionOptions& options) {
  diagrix::OutputBuffer chart, messages;
  diagrix::ConversionResult result = diagrix::convert(
      description, options, diagrix::ChartOut{chart}, diagrix::MessagesOut{messages});
  if (result.status != diagrix::RunStatus::Complete) {
    std::fprintf(stderr, "in-memory conversion did not complete\n");
    std::abort();
  }
  return std::string(chart.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  // Every other input is measured and fitted, at a unit its length picks.
  diagrix::ConversionOptions options;
  if (size % 2 == 1) {
    options.fit = true;
    options.unit_pt = 1 + static_cast<double>(size % 37);
    options.font_size = 10 + static_cast<int>(size % 3);
  }
  diagrix::ConversionOptions as_tikz = options, as_svg = options;
  as_tikz.format = diagrix::OutputFormat::Tikz;
  as_svg.format = diagrix::OutputFormat::Svg;
  // Half the SVG charts draw their text as outlines.
  if (size / 2 % 2 == 1) as_svg.svg_text = diagrix::SvgText::Paths;
  // UTF-16 text is refused whole, with nothing drawn and one message.
  diagrix::ConversionText refused = diagrix::convert_text(description.substr(0, 4), options);
  if (refused.picture.empty()) {
    if (refused.messages.find("is UTF-16 text") == std::string::npos) {
      std::fprintf(stderr, "in-memory conversion did not complete\n");
      std::abort();
    }
    return 0;
  }
  std::string picture = convert_as(description, options);
  std::string tikz = convert_as(description, as_tikz);
  check(diagrix::envelope_problem(picture), "picture");
  check(diagrix::tikz_envelope_problem(tikz), "tikz");
  check(diagrix::tikz_extent_mismatch(picture, tikz), "tikz");
  // Without a backslash in the input, every statement is the converter's
  // own, not text copied from the description.
  if (description.find('\\') == std::string_view::npos) {
    check(diagrix::statement_problem(picture), "picture");
    check(diagrix::tikz_statement_problem(tikz), "tikz");
  }
  check(diagrix::svg_problem(convert_as(description, as_svg)), "svg");
  return 0;
}

// libFuzzer target: converts each input in memory with a fresh conversion,
// as a picture, as TikZ and as SVG. It checks the picture's and the TikZ
// chart's envelopes, that the TikZ chart declares the picture's extent, that
// every statement of both holds finite numbers, no negative length or size,
// and (in the picture) a drawable slope, and that the SVG chart is
// well-formed and safe.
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

// Converts `description` into `format` in memory; stops the run unless the
// conversion completes.
std::string convert_as(std::string_view description, diagrix::OutputFormat format) {
  diagrix::OutputBuffer chart, messages;
  diagrix::ConversionResult result =
      diagrix::convert(description, diagrix::ConversionOptions{.format = format}, chart, messages);
  if (result.status != diagrix::RunStatus::Complete) {
    std::fprintf(stderr, "in-memory conversion did not complete\n");
    std::abort();
  }
  return std::string(chart.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  std::string picture = convert_as(description, diagrix::OutputFormat::Picture);
  std::string tikz = convert_as(description, diagrix::OutputFormat::Tikz);
  check(diagrix::envelope_problem(picture), "picture");
  check(diagrix::tikz_envelope_problem(tikz), "tikz");
  check(diagrix::tikz_extent_mismatch(picture, tikz), "tikz");
  // Without a backslash in the input, every statement is the converter's
  // own, not text copied from the description.
  if (description.find('\\') == std::string_view::npos) {
    check(diagrix::statement_problem(picture), "picture");
    check(diagrix::tikz_statement_problem(tikz), "tikz");
  }
  check(diagrix::svg_problem(convert_as(description, diagrix::OutputFormat::Svg)), "svg");
  return 0;
}

// The command line of the diagrix executable, read into one plain record.
#pragma once

#include <string>

#include "writers/format.h"

namespace diagrix {

// Everything the command line asks for.
struct ProgramOptions {
  // Description file; "-" (also when none is named) for standard input.
  std::string input = "-";
  // Picture file; "-" (also when none is named) for standard output.
  std::string output = "-";
  // Replace an output file even when diagrix did not write it.
  bool force = false;
  OutputFormat format = OutputFormat::Picture;
  // Length of one picture unit in TeX points; 0 when not given.
  double unit_points = 0;
  // Grow nodes until their text fits.
  bool fit = false;
  // Font size of the document in points: 10, 11 or 12.
  int font_size = 10;
  // Exit with status 2 when the run gave any warning.
  bool strict = false;
  // File that receives the run's messages and its exit status; empty for
  // none (an empty --log is a usage error).
  std::string log;
  // How an SVG chart is coloured.
  SvgColor svg_color = SvgColor::Scheme;
  // The SVG's title and description; empty for the ones made from the
  // chart.
  std::string title = {};
  std::string desc = {};
  // How an SVG chart writes its text.
  SvgText svg_text = SvgText::Text;
};

// What the command line asks the program to do.
enum class CommandLine { Run, Help, Version, UsageError };

// Reads argv with getopt_long: options anywhere before "--", in order; the
// first of --help, --version or a usage error decides. On a usage error,
// `error` holds its one-line message without a newline. `options.log` is
// set as soon as --log has been read, even when a usage error follows,
// except when the error is that the log is the output file.
CommandLine parse_options(int argc, char** argv, ProgramOptions& options, std::string& error);

// How reading a unit length ended.
enum class UnitLength {
  Read,
  // Not a number above 0 with mm, cm, in or pt.
  Malformed,
  // Longer than TeX's largest length.
  TooLong,
  // Shorter than TeX's smallest length, 1sp.
  TooShort,
};

// Reads a length such as "8mm", "0.5in", "1cm" or "22.76pt" into TeX points
// (`points` is set only when it is read).
UnitLength parse_unit_length(const std::string& text, double& points);

// Reads --unit's value into TeX points, as the command line does; false
// with its one-line usage error in `error` when it is no unit length.
bool read_unit_option(const char* text, double& points, std::string& error);

// Reads --font-size's value, as the command line does; false with its
// one-line usage error in `error` when it is none of 10, 11 and 12.
bool read_font_size_option(const char* text, int& size, std::string& error);

// The text --help prints.
const char* usage_text();

}  // namespace diagrix

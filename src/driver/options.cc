#include "driver/options.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace diagrix {

namespace {

// getopt_long codes of the options that have no short form.
enum : int { kUnit = 256, kFit, kFontSize, kLog, kSvgColor, kTitle, kDesc, kStrict, kSvgText };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"output", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, 'f'},
    {"format", required_argument, nullptr, 'T'},
    {"unit", required_argument, nullptr, kUnit},
    {"fit", no_argument, nullptr, kFit},
    {"font-size", required_argument, nullptr, kFontSize},
    {"log", required_argument, nullptr, kLog},
    {"svg-color", required_argument, nullptr, kSvgColor},
    {"svg-text", required_argument, nullptr, kSvgText},
    {"title", required_argument, nullptr, kTitle},
    {"desc", required_argument, nullptr, kDesc},
    {"strict", no_argument, nullptr, kStrict},
    {nullptr, 0, nullptr, 0},
};

// "-": every non-option comes back in order as code 1, whatever
// POSIXLY_CORRECT says; ":": a missing argument comes back as ':'.
constexpr char kShortOptions[] = "-:hVo:fT:";

// Largest length TeX can hold, in points (\maxdimen).
constexpr double kMaxDimenPoints = 16383.99999;

// Smallest length TeX can hold, in points (1sp): a shorter unit makes every
// size in the chart overflow.
constexpr double kScaledPointPoints = 1.0 / 65536;

// One unit a length may carry and its size in TeX points.
struct LengthUnit {
  std::string_view name;
  double points;
};

constexpr LengthUnit kLengthUnits[] = {
    {"pt", 1.0},
    {"in", 72.27},
    {"cm", 72.27 / 2.54},
    {"mm", 72.27 / 25.4},
};

// The format names as the command line spells them.
struct FormatName {
  std::string_view name;
  OutputFormat format;
};

constexpr FormatName kFormatNames[] = {
    {"picture", OutputFormat::Picture},
    {"tikz", OutputFormat::Tikz},
    {"svg", OutputFormat::Svg},
};

// The SVG colourings as the command line spells them.
struct SvgColorName {
  std::string_view name;
  SvgColor color;
};

constexpr SvgColorName kSvgColorNames[] = {
    {"scheme", SvgColor::Scheme},
    {"current", SvgColor::Current},
};

// The option as typed in a long-option element: "--name" without "=value".
std::string long_option_text(const char* element) {
  std::string_view text(element);
  return std::string(text.substr(0, text.find('=')));
}

// Number of long options that `typed` ("--na") abbreviates.
int long_option_matches(const std::string& typed) {
  std::string_view name = std::string_view(typed).substr(2);
  int matches = 0;
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && std::string_view(o.name).substr(0, name.size()) == name) ++matches;
  }
  return matches;
}

// True for the codes of options this parser knows.
bool is_known_code(int code) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == code) return true;
  }
  return false;
}

// The message for a '?' from getopt_long: an unknown or ambiguous option, or
// a long option given a value it does not take.
std::string unknown_option_message(char** argv) {
  if (optopt != 0 && is_known_code(optopt)) {
    return "option '" + long_option_text(argv[optind - 1]) + "' takes no argument";
  }
  if (optopt != 0) return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
  std::string typed = long_option_text(argv[optind - 1]);
  if (typed.size() > 2 && long_option_matches(typed) > 1)
    return "option '" + typed + "' is ambiguous";
  return "unknown option '" + typed + "'";
}

// The message for a ':' from getopt_long: the option as typed.
std::string missing_argument_message(char** argv) {
  const char* element = argv[optind - 1];
  std::string typed = std::strncmp(element, "--", 2) == 0
                          ? long_option_text(element)
                          : std::string{'-', static_cast<char>(optopt)};
  return "option '" + typed + "' needs an argument";
}

// Sets the output file, once.
bool set_output(ProgramOptions& options, bool& output_given, const char* name, std::string& error) {
  if (output_given) {
    error = "the output file is given twice";
    return false;
  }
  output_given = true;
  options.output = name;
  return true;
}

// Takes a positional argument: the description, then the picture.
bool take_positional(ProgramOptions& options, int& positionals, bool& output_given, const char* arg,
                     std::string& error) {
  ++positionals;
  if (positionals == 1) {
    options.input = arg;
    return true;
  }
  if (positionals == 2) return set_output(options, output_given, arg, error);
  error = "too many arguments";
  return false;
}

// True when `typed` is `name` in any letter case.
bool same_word_any_case(std::string_view typed, std::string_view name) {
  if (typed.size() != name.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

// Reads a format name, in any letter case.
bool parse_format(const char* text, OutputFormat& format, std::string& error) {
  for (const FormatName& f : kFormatNames) {
    if (same_word_any_case(text, f.name)) {
      format = f.format;
      return true;
    }
  }
  error = std::string("unknown format '") + text + "' (picture, tikz, svg)";
  return false;
}

// Reads an SVG colouring.
bool parse_svg_color(const char* text, SvgColor& color, std::string& error) {
  for (const SvgColorName& c : kSvgColorNames) {
    if (c.name == text) {
      color = c.color;
      return true;
    }
  }
  error = std::string("unknown SVG colour '") + text + "' (scheme, current)";
  return false;
}

// Reads how SVG text is written.
bool parse_svg_text(const char* text, SvgText& svg_text, std::string& error) {
  const std::string_view name = text;
  if (name == "text" || name == "paths") {
    svg_text = name == "text" ? SvgText::Text : SvgText::Paths;
    return true;
  }
  error = std::string("unknown SVG text '") + text + "' (text, paths)";
  return false;
}

// Reads a font size: one of LaTeX's class sizes, as a class option names
// it (11pt, in any letter case) or without its unit.
bool parse_font_size(const char* text, int& size, std::string& error) {
  std::string_view number(text);
  if (number.size() > 2 && same_word_any_case(number.substr(number.size() - 2), "pt")) {
    number.remove_suffix(2);
  }
  for (int s : {10, 11, 12}) {
    if (std::to_string(s) == number) {
      size = s;
      return true;
    }
  }
  error = std::string("unknown font size '") + text + "' (10, 11, 12)";
  return false;
}

// Reads --unit's value.
bool parse_unit(const char* text, double& points, std::string& error) {
  switch (parse_unit_length(text, points)) {
    case UnitLength::Read:
      return true;
    case UnitLength::TooLong:
      error = std::string("unit length '") + text + "' is longer than TeX's largest length";
      return false;
    case UnitLength::TooShort:
      error = std::string("unit length '") + text + "' is shorter than TeX's smallest length";
      return false;
    case UnitLength::Malformed:
      break;
  }
  error = std::string("bad unit length '") + text + "' (a number above 0 with mm, cm, in or pt)";
  return false;
}

// Reads plain decimal digits (with at most one point) into `number`; false
// when the value lies beyond a double either way.
bool read_decimal(std::string_view digits, double& number) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(digits.data(), digits.data() + digits.size(), number).ec !=
         std::errc::result_out_of_range;
#else
  // A standard library without floating-point from_chars (emscripten's):
  // strtod, whose only locale there is the C one.
  const std::string text(digits);
  errno = 0;
  number = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#endif
}

// True when the names `a` and `b` are the same, or name the same existing
// regular file (by way of another path or a link).
bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

UnitLength parse_unit_length(const std::string& text, double& points) {
  std::size_t digits_end = 0;
  bool any_digit = false, any_point = false;
  for (; digits_end < text.size(); ++digits_end) {
    char c = text[digits_end];
    if (c >= '0' && c <= '9') {
      any_digit = true;
    } else if (c == '.' && !any_point) {
      any_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return UnitLength::Malformed;
  std::string_view unit = std::string_view(text).substr(digits_end);
  for (const LengthUnit& u : kLengthUnits) {
    if (u.name != unit) continue;
    double number = 0;
    const std::string_view digits = std::string_view(text).substr(0, digits_end);
    if (!read_decimal(digits, number)) {
      // Beyond a double either way: huge when a digit before the point is
      // not 0, else tiny.
      const std::string_view whole = digits.substr(0, digits.find('.'));
      return whole.find_first_not_of('0') != std::string_view::npos ? UnitLength::TooLong
                                                                    : UnitLength::TooShort;
    }
    double value = number * u.points;
    if (!(value > 0)) return UnitLength::Malformed;
    if (value > kMaxDimenPoints) return UnitLength::TooLong;
    if (value < kScaledPointPoints) return UnitLength::TooShort;
    points = value;
    return UnitLength::Read;
  }
  return UnitLength::Malformed;
}

bool read_unit_option(const char* text, double& points, std::string& error) {
  return parse_unit(text, points, error);
}

bool read_font_size_option(const char* text, int& size, std::string& error) {
  return parse_font_size(text, size, error);
}

CommandLine parse_options(int argc, char** argv, ProgramOptions& options, std::string& error) {
  opterr = 0;
  optind = 0;
  int positionals = 0;
  bool output_given = false;
  for (;;) {
    int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    bool ok = true;
    switch (code) {
      case 1:
        ok = take_positional(options, positionals, output_given, optarg, error);
        break;
      case 'h':
        return CommandLine::Help;
      case 'V':
        return CommandLine::Version;
      case 'o':
        ok = set_output(options, output_given, optarg, error);
        break;
      case 'f':
        options.force = true;
        break;
      case 'T':
        ok = parse_format(optarg, options.format, error);
        break;
      case kUnit:
        ok = parse_unit(optarg, options.unit_points, error);
        break;
      case kFit:
        options.fit = true;
        break;
      case kFontSize:
        ok = parse_font_size(optarg, options.font_size, error);
        break;
      case kStrict:
        options.strict = true;
        break;
      case kLog:
        // An empty name would mean no log at all.
        options.log = optarg;
        ok = !options.log.empty();
        if (!ok) error = "option '--log' needs an argument";
        break;
      case kSvgColor:
        ok = parse_svg_color(optarg, options.svg_color, error);
        break;
      case kSvgText:
        ok = parse_svg_text(optarg, options.svg_text, error);
        break;
      case kTitle:
        options.title = optarg;
        break;
      case kDesc:
        options.desc = optarg;
        break;
      case ':':
        error = missing_argument_message(argv);
        ok = false;
        break;
      default:
        error = unknown_option_message(argv);
        ok = false;
        break;
    }
    if (!ok) return CommandLine::UsageError;
  }
  // Everything after "--" is positional.
  for (; optind < argc; ++optind) {
    if (!take_positional(options, positionals, output_given, argv[optind], error)) {
      return CommandLine::UsageError;
    }
  }
  // The picture would replace the log, or the log overwrite the picture:
  // neither file is written, so no log either.
  if (!options.log.empty() && options.output != "-" && same_file(options.log, options.output)) {
    error = "the log file is also the output file";
    options.log.clear();
    return CommandLine::UsageError;
  }
  return CommandLine::Run;
}

const char* usage_text() {
  return "Usage: diagrix [OPTION]... [DESCRIPTION [PICTURE]]\n"
         "Convert a flowchart description into a LaTeX picture.\n"
         "\n"
         "The description is read from DESCRIPTION, or from standard input when it\n"
         "is missing or '-'; the picture goes to PICTURE, or to standard output when\n"
         "it is missing or '-'.\n"
         "\n"
         "  -o, --output=FILE     write the picture to FILE (instead of PICTURE)\n"
         "  -f, --force           replace an output file that diagrix did not write\n"
         "  -T, --format=FORMAT   picture (the default), tikz or svg\n"
         "      --unit=LENGTH     length of one picture unit: a number with mm, cm,\n"
         "                        in or pt, such as 8mm\n"
         "      --fit             grow every node whose text does not fit\n"
         "      --font-size=PT    the document's font size: 10, 11 or 12, as 11pt too\n"
         "      --strict          exit with status 2 on any warning too\n"
         "      --log=FILE        also write the messages and the exit status to FILE\n"
         "      --svg-color=INK   SVG colours: scheme (black, light in dark mode; the\n"
         "                        default) or current (the surrounding text colour)\n"
         "      --svg-text=HOW    SVG text: text (in the Latin Modern fonts; the\n"
         "                        default) or paths (the fonts' outlines)\n"
         "      --title=TEXT      the SVG's title (default: the first node's text)\n"
         "      --desc=TEXT       the SVG's description (default: made from the chart)\n"
         "  -h, --help            show this help and exit\n"
         "  -V, --version         show the version and exit\n"
         "\n"
         "Exit status: 0 when the picture was written, 1 when it was not (or the\n"
         "command line is wrong), 2 when it was written but the description has\n"
         "errors (with --strict, also warnings).\n";
}

}  // namespace diagrix

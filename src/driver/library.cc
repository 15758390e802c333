// The C interface of include/diagrix.h: the in-memory conversion with the
// command line's option values, exit status and messages, its result in one
// block of memory the caller gives back.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "base/version.h"
#include "diagrix.h"
#include "driver/conversion.h"
#include "driver/options.h"
#include "reader/items.h"

namespace diagrix {
namespace {

// The size of the first diagrix_options a caller may hand over: every
// field up to the title.
constexpr std::size_t kFirstOptionsSize = sizeof(diagrix_options);

// The chart, the messages and the exit status of one conversion, before
// they are copied into the caller's result (the chart only when it is one).
struct LibraryRun {
  int status = 0;
  OutputBuffer chart;
  OutputBuffer messages;
};

// Ends a run with a usage error: the command line's first line of it,
// status 1 and no chart.
void usage_error(LibraryRun& run, std::string_view error) {
  run.status = 1;
  run.messages.write("diagrix: ");
  run.messages.write(error);
  run.messages.put('\n');
}

// Reads the caller's options into the conversion's; false after a usage
// error.
bool read_options(const diagrix_options* given, ConversionOptions& options, LibraryRun& run) {
  if (given == nullptr) return true;
  if (given->struct_size < kFirstOptionsSize || given->struct_size > sizeof(diagrix_options)) {
    usage_error(run, "options of " + std::to_string(given->struct_size) +
                         " bytes, but this library's diagrix_options has " +
                         std::to_string(sizeof(diagrix_options)));
    return false;
  }
  switch (given->format) {
    case DIAGRIX_FORMAT_PICTURE:
      options.format = OutputFormat::Picture;
      break;
    case DIAGRIX_FORMAT_TIKZ:
      options.format = OutputFormat::Tikz;
      break;
    case DIAGRIX_FORMAT_SVG:
      options.format = OutputFormat::Svg;
      break;
    default:
      usage_error(run, "unknown format number " + std::to_string(given->format) +
                           " (0 picture, 1 tikz, 2 svg)");
      return false;
  }
  std::string error;
  if (given->unit != nullptr && !read_unit_option(given->unit, options.unit_pt, error)) {
    usage_error(run, error);
    return false;
  }
  options.fit = given->fit != 0;
  if (given->font_size != 0 &&
      !read_font_size_option(std::to_string(given->font_size).c_str(), options.font_size, error)) {
    usage_error(run, error);
    return false;
  }
  if (given->title != nullptr) options.title = given->title;
  return true;
}

// Converts as the command line does once its options are read.
void run_conversion(std::string_view description, const diagrix_options* given, LibraryRun& run) {
  ConversionOptions options;
  if (!read_options(given, options, run)) return;
  if (int err = number_locale_error()) {
    run.status = 1;
    run.messages.write("diagrix error : can't make the C locale: ");
    run.messages.write(std::strerror(err));
    run.messages.put('\n');
    return;
  }
  ConversionResult result =
      convert(description, options, ChartOut{run.chart}, MessagesOut{run.messages});
  if (result.status != RunStatus::Complete || run.chart.error() != 0 || run.messages.error() != 0) {
    // Memory buffers fail only when memory runs out, which throws first;
    // kept so that no failure could ever pass for a chart.
    run.status = 1;
    run.messages.write("diagrix error : can't write the chart\n");
    return;
  }
  run.status = result.description_errors > 0 ? 2 : 0;
}

// Copies `text` behind `at`, followed by a NUL byte; returns where it lies.
const char* place_text(char*& at, std::string_view text) {
  const char* start = at;
  // An empty view may have no data at all, which memcpy must not be given.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  *at++ = '\0';
  return start;
}

// The caller's result: the record and both texts in one block of memory.
diagrix_result* make_result(const LibraryRun& run) {
  const std::string_view output = run.status == 1 ? std::string_view() : run.chart.text();
  const std::string_view messages = run.messages.text();
  const std::size_t size = sizeof(diagrix_result) + output.size() + messages.size() + 2;
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  auto* result = new (block) diagrix_result{};
  char* at = static_cast<char*>(block) + sizeof(diagrix_result);
  result->struct_size = sizeof(diagrix_result);
  result->status = run.status;
  result->output = place_text(at, output);
  result->output_length = output.size();
  result->messages = place_text(at, messages);
  result->messages_length = messages.size();
  return result;
}

}  // namespace
}  // namespace diagrix

extern "C" {

void diagrix_options_init(diagrix_options* options) {
  *options = DIAGRIX_OPTIONS_INIT;
}

diagrix_result* diagrix_convert(const char* description, size_t length,
                                const diagrix_options* options) {
  // No exception may leave a C function; the only one the conversion
  // throws is std::bad_alloc.
  try {
    diagrix::LibraryRun run;
    const std::string_view text =
        description != nullptr ? std::string_view(description, length) : std::string_view();
    diagrix::run_conversion(text, options, run);
    return diagrix::make_result(run);
  } catch (...) {
    return nullptr;
  }
}

void diagrix_free(diagrix_result* result) {
  std::free(result);
}

const char* diagrix_version(void) {
  // kVersion is a literal, so its bytes end with a NUL.
  return diagrix::kVersion.data();
}

int diagrix_api_version(void) {
  return DIAGRIX_API_VERSION;
}

}  // extern "C"

// The whole conversion of a description into a chart, on streams the caller
// chooses; nothing here opens a file or ends the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/units.h"
#include "layout/command_frame.h"
#include "writers/writers.h"

namespace diagrix {

// What the author asked of one conversion besides the description.
struct ConversionOptions {
  OutputFormat format = OutputFormat::Picture;
  // Size of one picture unit in points; 0 when none was given.
  double unit_pt = 0;
  // Grow nodes whose text does not fit.
  bool fit = false;
  // The document's font size in points: 10, 11 or 12.
  int font_size = 10;
  // How an SVG chart is coloured.
  SvgColor svg_color = SvgColor::Scheme;
  // The SVG's title and description; empty for the ones made from the
  // chart. The picture and TikZ ignore them.
  std::string title = {};
  std::string desc = {};
  // How an SVG chart writes its text.
  SvgText svg_text = SvgText::Text;
};

// The writer settings that follow from the conversion's options.
WriterOptions writer_options(const ConversionOptions& options);

// The node checks' settings: text is measured when a unit is known (given,
// or the default with --fit or for SVG).
NodeCheckSettings node_check_settings(const ConversionOptions& options);

// How one whole conversion ended.
struct ConversionResult {
  RunStatus status = RunStatus::Complete;
  // Errors found in the description (the chart is still written).
  std::uint64_t description_errors = 0;
  // Warnings the conversion gave.
  std::uint64_t warnings = 0;
};

// Where a conversion's chart goes: a type of its own, so that it cannot be
// swapped with the messages unnoticed.
struct ChartOut {
  OutputBuffer& buffer;
};

// Where a conversion's messages go.
struct MessagesOut {
  OutputBuffer& buffer;
};

// Converts a description held in memory; the chart goes to `chart` and the
// messages to `messages`. A fresh conversion each call.
ConversionResult convert(std::string_view description, const ConversionOptions& options,
                         ChartOut chart, MessagesOut messages);

// Converts a description held in memory into a picture.
RunStatus convert(std::string_view description, ChartOut picture, MessagesOut messages);

// The chart and the messages of one in-memory conversion.
struct ConversionText {
  std::string picture;
  std::string messages;
  std::uint64_t description_errors = 0;
};

// Converts a description held in memory into text.
ConversionText convert_text(std::string_view description, const ConversionOptions& options = {});

}  // namespace diagrix

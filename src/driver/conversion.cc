/*
 * Turns a description in memory into a finished chart in the caller's buffer. The body is drawn
 * into a buffer of its own first, because the prologue needs the extent and hash that are known
 * only once the whole description has run. Prologue, body and epilogue then go out in that order,
 * and only after a complete run.
 */
#include "driver/conversion.h"

namespace diagrix {

WriterOptions writer_options(const ConversionOptions& options) {
  // Matched by position, so the order counts. The unit goes over as given, even when 0.
  return {options.unit_pt, options.font_size, options.svg_color,
          options.title,   options.desc,      options.svg_text};
}

NodeCheckSettings node_check_settings(const ConversionOptions& options) {
  NodeCheckSettings settings;
  settings.fit = options.fit;
  settings.unit_pt = options.unit_pt;
  // With no unit given, an SVG or --fit run gets kDefaultUnitPt, while a plain picture keeps 0 and
  // its text goes unmeasured.
  if (settings.unit_pt <= 0 && (options.fit || options.format == OutputFormat::Svg)) {
    settings.unit_pt = kDefaultUnitPt;
  }
  settings.name_unknown_commands = options.format == OutputFormat::Svg;
  // Any size other than 11 or 12 counts as 10.
  settings.font_size = options.font_size == 12   ? FontSize::Twelve
                       : options.font_size == 11 ? FontSize::Eleven
                                                 : FontSize::Ten;
  return settings;
}

ConversionResult convert(std::string_view description, const ConversionOptions& options,
                         ChartOut chart_out, MessagesOut messages_out) {
  OutputBuffer& chart = chart_out.buffer;
  OutputBuffer& messages = messages_out.buffer;
  OutputBuffer body;
  std::unique_ptr<Writer> writer = make_writer(options.format, body, writer_options(options));
  Conversion c(*writer, messages);
  c.checks.settings = node_check_settings(options);
  reader_from_text(c.reader, description);
  // Must be set before the run, which reads the description.
  c.reader.hashing = needs_description_hash(options.format);
  ConversionResult result;
  result.status = run_description(c, body);
  result.description_errors = c.description_errors;
  result.warnings = messages.warnings();
  if (result.status == RunStatus::Utf16Input) {
    messages.write("diagrix error : the description is UTF-16 text; save it as UTF-8\n");
  }
  // On any other status the chart buffer stays untouched.
  if (result.status == RunStatus::Complete) {
    writer->write_prologue(chart, {c.layout.box, description_hash(c.reader)});
    writer->write_body(chart, body.text());
    writer->write_epilogue(chart);
  }
  return result;
}

RunStatus convert(std::string_view description, ChartOut picture, MessagesOut messages) {
  return convert(description, ConversionOptions{}, picture, messages).status;
}

ConversionText convert_text(std::string_view description, const ConversionOptions& options) {
  OutputBuffer chart, messages;
  ConversionResult result = convert(description, options, ChartOut{chart}, MessagesOut{messages});
  // The status is dropped here, so a failed run shows as an empty picture.
  return {std::string(chart.text()), std::string(messages.text()), result.description_errors};
}

}  // namespace diagrix

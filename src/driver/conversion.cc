#include "driver/conversion.h"

namespace diagrix {

WriterOptions writer_options(const ConversionOptions& options) {
  return {options.unit_pt};
}

ConversionResult convert(std::string_view description, const ConversionOptions& options,
                         OutputBuffer& chart, OutputBuffer& messages) {
  OutputBuffer body;
  std::unique_ptr<Writer> writer =
      make_writer(options.format, body, messages, writer_options(options));
  Conversion c(*writer, messages);
  reader_from_text(c.reader, description);
  c.reader.hashing = needs_description_hash(options.format);
  ConversionResult result;
  result.status = run_description(c, body);
  result.description_errors = c.description_errors;
  if (result.status == RunStatus::Complete) {
    writer->write_prologue(chart, {c.layout.box, c.reader.hash});
    chart.write(body.text());
    writer->write_epilogue(chart);
  }
  return result;
}

RunStatus convert(std::string_view description, OutputBuffer& picture, OutputBuffer& messages) {
  return convert(description, ConversionOptions{}, picture, messages).status;
}

ConversionText convert_text(std::string_view description, const ConversionOptions& options) {
  OutputBuffer chart, messages;
  ConversionResult result = convert(description, options, chart, messages);
  return {std::string(chart.text()), std::string(messages.text()), result.description_errors};
}

}  // namespace diagrix

/*
 * Turns an output format into its concrete writer, handing each constructor just the options it
 * takes: all for SVG, the unit size for picture, none for TikZ.
 */
#include "writers/writers.h"

#include "writers/picture/picture_writer.h"
#include "writers/svg/svg_writer.h"
#include "writers/tikz/tikz_writer.h"

namespace diagrix {

bool needs_description_hash(OutputFormat format) {
  return format == OutputFormat::Svg;
}

std::unique_ptr<Writer> make_writer(OutputFormat format, OutputBuffer& body,
                                    const WriterOptions& options) {
  switch (format) {
    case OutputFormat::Tikz:
      return std::make_unique<TikzWriter>(body);
    case OutputFormat::Svg:
      return std::make_unique<SvgWriter>(body, options);
    // Breaks out to the final return, which also catches a value outside the enumerators, so the
    // result is never null.
    case OutputFormat::Picture:
      break;
  }
  return std::make_unique<PictureWriter>(body, options.unit_pt);
}

}  // namespace diagrix

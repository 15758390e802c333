#include "writers/writers.h"

#include "writers/picture/picture_writer.h"

namespace diagrix {

bool needs_description_hash(OutputFormat format) {
  return format == OutputFormat::Svg;
}

std::unique_ptr<Writer> make_writer(OutputFormat format, OutputBuffer& body, OutputBuffer& messages,
                                    const WriterOptions&) {
  switch (format) {
    case OutputFormat::Picture:
    case OutputFormat::Tikz:
    case OutputFormat::Svg:
      break;
  }
  return std::make_unique<PictureWriter>(body, messages);
}

}  // namespace diagrix

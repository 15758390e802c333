// Picks the writer of an output format.
#pragma once

#include <memory>
#include <string>

#include "writers/format.h"
#include "writers/writer.h"

namespace diagrix {

// Settings a writer may need beyond the drawing itself.
struct WriterOptions {
  // Size of one picture unit in points; 0 when the author gave none.
  double unit_pt = 0;
  // The document's font size in points: 10, 11 or 12.
  int font_points = 10;
  // How an SVG chart is coloured.
  SvgColor svg_color = SvgColor::Scheme;
  // The SVG's title and description as the author gave them; empty for
  // the ones made from the chart.
  std::string title = {};
  std::string desc = {};
  // How an SVG chart writes its text.
  SvgText svg_text = SvgText::Text;
};

// True when the writer of `format` derives names from the description's
// hash, so the reader must compute it.
bool needs_description_hash(OutputFormat format);

// A writer of `format` that writes the body to `body`, which must outlive it.
std::unique_ptr<Writer> make_writer(OutputFormat format, OutputBuffer& body,
                                    const WriterOptions& options);

}  // namespace diagrix

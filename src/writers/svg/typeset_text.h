// Typeset node text as SVG: each run of a typeset line a <tspan> at its
// own x (and y where its baseline is raised or lowered), in its typeface
// and size, stretched by textLength to the width TeX gives it; each rule a
// filled path. A viewer without Latin Modern still puts every run where
// and as wide as LaTeX sets it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/output_buffer.h"
#include "measure/typeset_line.h"
#include "writers/svg/number_cache.h"

namespace diagrix {

// How a chart's text is written: in a group whose coordinates are points
// (so that font sizes are whole points, which every renderer sets alike),
// in the document's text typeface and size, which that group sets once.
struct TextStyleSheet {
  // The family list and font size in points the element around sets, and
  // the design size of the document's typeface.
  std::string_view family;
  double size_pt = 10;
  int design_points = 10;
};

// The CSS font family list of a typeface at a design size, fallbacks last.
std::string_view font_family_of(TypeFace face, int design_points);

// One typeset line to write: its runs (their text offsets into `text`)
// and its rules.
struct TypesetParts {
  std::string_view text;
  std::span<const TypesetRun> runs;
  std::span<const TypesetRule> rules;
};

// The style a group of text sets for its lines: the family and size of
// the first run of text (not of symbols) in `line`, else the document's.
TextStyleSheet group_style(const TypesetParts& line, const TextStyleSheet& document);

// Appends the attributes of `group` that differ from `around`.
void write_style(OutputBuffer& out, const TextStyleSheet& group, const TextStyleSheet& around);

// Appends the line's runs as one <text> element and its rules as paths,
// its left end at `left` and its baseline at `baseline` (points in the
// group's coordinates, y down as in SVG), its numbers through `numbers`.
// Nothing for a line without runs or rules.
void write_typeset_line(OutputBuffer& out, NumberCache& numbers, const TypesetParts& line,
                        double left, double baseline, const TextStyleSheet& sheet);

// Appends the line's rules as filled paths, placed as write_typeset_line
// places them.
void write_typeset_rules(OutputBuffer& out, const TypesetParts& line, double left, double baseline);

}  // namespace diagrix

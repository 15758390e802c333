// One line of node text as LaTeX sets it: read by the measurer's own
// reader, so its extent is measure_text_line()'s, and laid out as runs of
// characters of one font and rules, each where TeX puts it. A consumer
// that draws the text (the SVG writer) shows the runs; the checks and
// --fit need only the extent and never build them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/fonts.h"
#include "measure/glyph_text.h"
#include "measure/placed_items.h"

namespace diagrix {

// Characters of one font at one size, set side by side (with the font's
// own kerns, and single inter-word spaces of the font's natural width),
// in scaled points from the line's origin; `shift` raises the baseline.
struct TypesetRun {
  // The run's characters, UTF-8: text[text_begin, text_end) of the line.
  std::uint32_t text_begin = 0;
  std::uint32_t text_end = 0;
  TypeFace face = TypeFace::Roman;
  // The font's design size in points (cmr7: 7), for a consumer that has
  // optical sizes.
  std::uint8_t design_points = 10;
  // The size to show the characters at. For a delimiter, radical sign or
  // big operator of the extension font, the size at which the ordinary
  // character is as tall as TeX's glyph, its baseline placed to match.
  std::int64_t size = 0;
  std::int64_t x = 0;
  std::int64_t shift = 0;
  std::int64_t width = 0;
};

// A filled rectangle: a fraction bar, a radical's overline, \rule, the
// underscore. Its bottom edge is `y` above the baseline.
struct TypesetRule {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t thickness = 0;
};

// The run being built and what the next glyph must match to join it.
struct OpenRun {
  bool open = false;
  Font font{};
  TypeFace face = TypeFace::Roman;
  // The last glyph's code, or -1 when the run ends in a glyph that joins
  // nothing (an accented letter, a built character).
  int last_code = -1;
  std::int64_t end = 0;
  std::int64_t y = 0;
  // The font's inter-word space, which a run may hold.
  std::int64_t space = 0;
  // The inter-word glue after the run's last glyph, if any.
  bool spaced = false;
  PlacedItem glue;
};

// A typeset line: its runs and rules, and its extent in scaled points.
// Reused from line to line, so its storage is kept.
struct TypesetLine {
  std::string text;
  std::vector<TypesetRun> runs;
  std::vector<TypesetRule> rules;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t depth = 0;
  // The line's first character LaTeX's default fonts lack, or 0.
  char32_t missing = 0;
  // The items the measurer set, in the order it set them, not yet runs.
  PlacedItems items;
  // The run being built from them.
  OpenRun building;
};

// Takes the runs and rules of a typeset line a batch at a time, so that a
// line of any length holds a bounded number of them.
class TypesetReceiver {
 public:
  virtual ~TypesetReceiver() = default;
  // The next runs and rules in `batch` (its extent is not known yet).
  virtual void take(const TypesetLine& batch) = 0;
};

// Typesets one line of node text (the TxtPos prefix, the line and the
// suffix together) at a document size. With a receiver, the runs and
// rules go to it in batches, left to right within each, and `out` keeps
// none of them; without, `out` holds them all, left to right.
void typeset_line(std::string_view line, FontSize size, TypesetLine& out,
                  TypesetReceiver* receiver = nullptr);

// Typesets one more line after those `out` holds: its runs and rules
// follow theirs, its text theirs (the runs' offsets counting from the
// start of all of it), and its extent replaces the last line's. The line
// starts anew: no run of the lines before takes its characters.
void typeset_another_line(std::string_view line, FontSize size, TypesetLine& out);

}  // namespace diagrix

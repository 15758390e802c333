// LaTeX markup in node text and labels, shown as readable text: a small set
// of rules turns escapes, dashes, symbols and the bold and italic commands
// into characters and styled runs; every other command shows its name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/output_buffer.h"

namespace diagrix {

// Type style of a run of shown text.
struct RunStyle {
  bool bold = false;
  bool italic = false;
  bool operator==(const RunStyle&) const = default;
};

// A piece of the shown text, bytes [begin, end), in one style.
struct TextRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  RunStyle style;
};

// One line of text as it is shown: its bytes (blanks collapsed to one
// space, none at either end; still to be XML-escaped) cut into styled runs.
// Reused from line to line, so its storage is kept.
struct ShownText {
  std::string text;
  std::vector<TextRun> runs;
  // Styles of the open brace groups while reading.
  std::vector<RunStyle> groups;
};

// Reads one line of LaTeX source into `shown` (cleared first).
void show_markup(std::string_view source, ShownText& shown);

// Appends the shown text as SVG character data, each bold or italic run in
// a <tspan>.
void write_shown_text(OutputBuffer& out, const ShownText& shown);

}  // namespace diagrix

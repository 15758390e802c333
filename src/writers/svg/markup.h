// LaTeX markup in node text and labels, shown as readable text: a small set
// of rules turns escapes, dashes, symbols and the bold and italic commands
// into characters and styled runs; every other command shows its name.
#pragma once

#include <span>
#include <string_view>

#include "base/output_buffer.h"
#include "writers/svg/shown_text.h"
#include "writers/svg/text_metrics.h"

namespace diagrix {

// Reads one line of LaTeX source into `shown` (cleared first); returns its
// estimate_extent().
LineExtent show_markup(std::string_view source, ShownText& shown);

// Reads one more line of LaTeX source into `shown`, after the lines already
// there: its text follows theirs, and its runs follow theirs without ever
// joining the last of them, just as show_markup would read it on its own.
// Returns the line's estimate_extent(), added up as the line is read.
LineExtent append_markup_line(std::string_view source, ShownText& shown);

// Appends the shown text as SVG character data, each bold or italic run in
// a <tspan>.
void write_shown_text(OutputBuffer& out, const ShownText& shown);

// Appends the runs `runs` of the shown text `text` (offsets into it) the
// same way.
void write_shown_runs(OutputBuffer& out, std::string_view text, std::span<const TextRun> runs);

}  // namespace diagrix

// Node text as the lines of a LaTeX \shortstack, shared by the writers
// whose output LaTeX sets: the picture and TikZ.
#pragma once

#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// One node text line: prefix, text, suffix (the line end is written apart),
// after an empty group "{}" when that line would be empty (or hold only
// blanks and carriage returns, the carriage returns then left out) or begin
// with "[" or "*".
void put_text_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                   std::string_view suffix);

// Two backslashes and a newline: the break before another node text line.
void put_text_break(OutputBuffer& out);

// The newline after a node's last text line.
void put_text_end(OutputBuffer& out);

}  // namespace diagrix

// Node text as the lines of a LaTeX \shortstack, shared by the writers
// whose output LaTeX sets: the picture and TikZ.
#pragma once

#include <string_view>

#include "base/output_buffer.h"
#include "draw/primitives.h"

namespace diagrix {

// One node text line: prefix, text, suffix (the line end is written apart),
// after an empty group "{}" when that line would be empty (or hold only
// blanks and carriage returns, the carriage returns then left out) or begin
// with "[" or "*".
void put_text_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                   std::string_view suffix);

// A node text line too long to hold, written as put_text_line writes a
// line: its start, then the pieces of `rest` as they come. The guards go
// by the start (or by the first piece when the start was all indentation):
// when prefix and start hold only blanks and carriage returns, the whole
// line is written as a blank line.
void put_long_text_line(OutputBuffer& out, std::string_view prefix, std::string_view start,
                        TextPieces& rest, std::string_view suffix);

// Two backslashes and a newline: the break before another node text line.
void put_text_break(OutputBuffer& out);

// The newline after a node's last text line.
void put_text_end(OutputBuffer& out);

}  // namespace diagrix

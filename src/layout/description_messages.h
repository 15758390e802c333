// The messages about a description: lines that hold no command, text after
// the end, and numbers that are not read as the author meant.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"
#include "base/quoted_text.h"
#include "layout/command_frame.h"
#include "reader/command_table.h"
#include "reader/items.h"

namespace diagrix {

// Reports the reader's current line as one that cannot be interpreted: the
// line number, the line itself, and the command word its first word may be
// a slip of.
void report_uninterpretable(Conversion& c);

// Warns that the reader's current line, a command longer than it holds,
// lost a word or part of one as long_words.h tells.
void warn_long_command_line(Conversion& c);

// Reports that the empty line `line` ended the description although
// `lines_left` lines with text follow it: an error, since they are lost.
void report_text_after_end(Conversion& c, std::uint64_t line, std::uint64_t lines_left);

// Reports a ToTag with no Tag to return to, with the command's line.
void report_empty_tag_stack(Conversion& c);

// Warns that the decision of the command's line can be drawn only
// approximately, with the command's line.
void warn_inexact_choice(Conversion& c);

// Warns that SetTrack's word `word` is none it knows, suggesting the one it
// may be a slip of.
void warn_unknown_track_style(Conversion& c, std::string_view word);

// Keeps, for the hint below, the words of a node command's line that stand
// where its size belongs when they look like text (a letter first); keeps
// nothing otherwise.
void keep_text_in_size(Conversion& c, const NumberItems& items);

// Suggests that the kept words were meant as the node's text, which has no
// line of its own.
void hint_text_in_size(Conversion& c);

// Warns about the numbers of the reader's current line, a command of `row`:
// a word where a number belongs, or only some of numbers that act only all
// together. The drawing is the same either way.
void warn_about_numbers(Conversion& c, const CommandRow& row, const NumberItems& items);

}  // namespace diagrix

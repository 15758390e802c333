// The mistakes in a line of node text that LaTeX rejects or sets other than
// it reads: an unescaped '%', '&' or '#', '_' and '^' outside math, an odd
// number of '$', unbalanced braces, '\\' inside the line and a '\' at its
// end. Each is a warning with the line and the column; the text itself is
// written as the author wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// The kinds of mistake (one at most a column, so their order never decides
// the order of the warnings).
enum class LatexMistake : std::uint8_t {
  Comment,            // '%'
  AlignmentTab,       // '&'
  Parameter,          // '#'
  Subscript,          // '_' outside math
  Superscript,        // '^' outside math
  OpenMath,           // an odd number of '$'
  ExtraClose,         // '}' closing no '{' of the line
  Unclosed,           // '{' not closed on the line
  RowBreak,           // '\\' inside the line
  TrailingBackslash,  // a single '\' at the end of the line
};
inline constexpr std::size_t kLatexMistakeCount = 10;

// The text of a mistake's warning after "diagrix warning : line N, column
// C: ", without the newline.
std::string_view latex_mistake_message(LatexMistake kind);

// Writes one warning for the first mistake of each kind in node text line
// `text` (without its newline and its indentation), in the order of their
// columns: "diagrix warning : line N, column C: ...\n". `line` is the
// line's number; `indent_columns` the blanks and tabs before the text, which
// count in the column as one each, as every UTF-8 character of the text
// does. `prefix` is the TxtPos prefix LaTeX reads before the text on the
// same row: it may open math, a group or an alignment the text is in, and is
// not checked itself. Returns whether it wrote a warning. Linear in the
// length of prefix and text; allocates nothing (but what `messages` may take
// to grow).
bool warn_latex_mistakes(std::string_view text, std::uint64_t line, std::size_t indent_columns,
                         OutputBuffer& messages, std::string_view prefix = {});

}  // namespace diagrix

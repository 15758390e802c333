// The check that node text is UTF-8, as LaTeX and the SVG read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Warns once about text line `line` (its text `text`, after `indent_columns`
// blanks) when it holds a byte sequence that is not UTF-8, naming the
// column of the first one. Returns true when it warned.
bool warn_not_utf8(std::string_view text, std::uint64_t line, std::size_t indent_columns,
                   OutputBuffer& messages);

}  // namespace diagrix

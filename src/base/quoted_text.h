// How every message quotes a piece of the description: safe for a
// terminal and of bounded length.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// The most characters of outside text (a line, a word, a name) a message
// quotes; an escape \xNN counts as its four.
inline constexpr std::size_t kQuotedCharacters = 60;

// Writes `text` as every message quotes outside text: control bytes (a tab
// too) as \xNN, so nothing reaches the reader's terminal as a command; cut
// after kQuotedCharacters characters, never inside an escape or a UTF-8
// character, with "..." when something was cut.
void write_quoted(OutputBuffer& out, std::string_view text);

}  // namespace diagrix

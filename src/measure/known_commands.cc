#include "measure/known_commands.h"

#include <cstring>

#include "measure/line_state.h"

namespace diagrix {

bool is_known_command(std::string_view name) {
  return text_knows_word(name) || math_knows_word(name);
}

std::string_view next_unknown_command(std::string_view line, std::size_t& pos) {
  TokenCursor cursor{line, pos};
  for (;;) {
    // Only a backslash can begin a control word; a "%" not escaped by one
    // ends the line.
    // The first backslash, then a "%" before it, each found by memchr.
    const char* const from = line.data() + cursor.pos;
    const std::size_t left = line.size() - cursor.pos;
    const auto* slash = static_cast<const char*>(std::memchr(from, '\\', left));
    const std::size_t before = slash != nullptr ? static_cast<std::size_t>(slash - from) : left;
    if (slash == nullptr || std::memchr(from, '%', before) != nullptr) {
      pos = line.size();
      return {};
    }
    cursor.pos += before;
    const Token t = next_token(cursor);
    if (t.kind == TokenKind::ControlWord && !is_known_command(t.name)) {
      pos = cursor.pos;
      return t.name;
    }
  }
}

}  // namespace diagrix

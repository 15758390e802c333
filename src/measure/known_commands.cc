#include "measure/known_commands.h"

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
    std::size_t next = cursor.pos;
    while (next < line.size() && line[next] != '\\' && line[next] != '%') ++next;
    if (next == line.size() || line[next] == '%') {
      pos = line.size();
      return {};
    }
    cursor.pos = next;
    const Token t = next_token(cursor);
    if (t.kind == TokenKind::ControlWord && !is_known_command(t.name)) {
      pos = cursor.pos;
      return t.name;
    }
  }
}

}  // namespace diagrix

// Macro arguments read as raw text: lengths for \hspace and \rule, and the
// end of an optional argument.
#include <cstdlib>
#include <string_view>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// Points in one unit of each of TeX's units of length.
struct Unit {
  std::string_view name;
  double points;
};

// read_length multiplies these by 65536 to reach scaled points, which the entry for "sp" cancels.
constexpr Unit kUnits[] = {
    {"pt", 1.0},
    {"pc", 12.0},
    {"in", 72.27},
    {"bp", 72.27 / 72.0},
    {"cm", 72.27 / 2.54},
    {"mm", 72.27 / 25.4},
    {"dd", 1238.0 / 1157.0},
    {"cc", 12.0 * 1238.0 / 1157.0},
    {"sp", 1.0 / 65536.0},
};

}  // namespace

// The result is in scaled points, and so are `em` and `ex`, which therefore skip the factor 65536.
// Text without digits or with an unknown unit gives 0. "-1.5pt" gives 1.5 * 65536 = 98304, then
// -98304.
std::int64_t read_length(std::string_view text, std::int32_t em, std::int32_t ex) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skip();
  double sign = 1;
  // Each minus flips the sign, so "--2pt" is positive.
  while (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -sign;
    ++i;
  }
  double value = 0;
  double scale = 0;
  bool digits = false;
  // `scale` is 0 until the decimal mark and then the weight of the next digit: 1.25 is 1 + 2 * 0.1
  // + 5 * 0.01. A second mark ends the number.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if ((c == '.' || c == ',') && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  skip();
  const std::string_view unit = text.substr(i, 2);
  double sp = 0;
  if (unit == "em") {
    sp = value * em;
  } else if (unit == "ex") {
    sp = value * ex;
  } else {
    bool known = false;
    for (const Unit& u : kUnits) {
      if (u.name == unit) {
        sp = value * u.points * 65536.0;
        known = true;
      }
    }
    if (!known) return 0;
  }
  // The cast truncates, so half a unit away from zero makes it round to nearest.
  return static_cast<std::int64_t>(sign * sp + (sign > 0 ? 0.5 : -0.5));
}

// A group is returned without its outer braces but with the nested ones, and the cursor ends past
// the closing brace. An unclosed group runs to the end of the text.
std::string_view read_argument_text(TokenCursor& cursor) {
  const std::string_view t = cursor.text;
  while (peek_token(cursor).kind == TokenKind::Space) next_token(cursor);
  const std::size_t start = cursor.pos;
  const Token first = next_token(cursor);
  if (first.kind != TokenKind::BeginGroup) return t.substr(start, cursor.pos - start);
  int depth = 1;
  const std::size_t inner = cursor.pos;
  for (;;) {
    const std::size_t before = cursor.pos;
    const Token tok = next_token(cursor);
    if (tok.kind == TokenKind::End) return t.substr(inner, cursor.pos - inner);
    if (tok.kind == TokenKind::BeginGroup) ++depth;
    if (tok.kind == TokenKind::EndGroup && --depth == 0) return t.substr(inner, before - inner);
  }
}

// After a search from 3 finds 10, any start from 3 to 10 answers 10 at once, while 2 or 11
// searches again. A failed search is remembered too, so later starts do not rescan the text.
std::size_t find_close_bracket(LineState& line, std::size_t from) {
  const std::string_view t = line.cursor.text;
  // Between the last search's start and the "]" it found (or the end), the
  // answer is the same.
  if (line.bracket_text == t.data() && from >= line.bracket_from &&
      (line.bracket_at == std::string_view::npos || from <= line.bracket_at)) {
    return line.bracket_at;
  }
  line.bracket_text = t.data();
  line.bracket_from = from;
  line.bracket_at = t.find(']', from);
  return line.bracket_at;
}

}  // namespace diagrix

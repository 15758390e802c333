/*
 * Turns a line of TeX source into tokens on demand, keeping no state but the caller's cursor. A
 * call looks at one character, which decides the token kind, and a backslash leads on to reading a
 * control sequence. Names are views into the line's text, so they last only as long as it does.
 */
#include "measure/line_tokens.h"

namespace diagrix {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void skip_blanks(TokenCursor& cursor) {
  while (cursor.pos < cursor.text.size() && is_blank(cursor.text[cursor.pos])) ++cursor.pos;
}

}  // namespace

Token next_token(TokenCursor& cursor) {
  const std::string_view t = cursor.text;
  if (cursor.pos >= t.size()) return {};
  const char c = t[cursor.pos];
  Token token;
  token.ch = c;
  if (is_blank(c)) {
    skip_blanks(cursor);
    token.kind = TokenKind::Space;
    return token;
  }
  ++cursor.pos;
  switch (c) {
    case '%':
      cursor.pos = t.size();
      // With the cursor at the end, later calls return End too.
      return {};
    case '{':
      token.kind = TokenKind::BeginGroup;
      return token;
    case '}':
      token.kind = TokenKind::EndGroup;
      return token;
    case '$':
      token.kind = TokenKind::MathShift;
      return token;
    case '~':
      token.kind = TokenKind::Tie;
      return token;
    case '^':
      token.kind = TokenKind::Superscript;
      return token;
    case '_':
      token.kind = TokenKind::Subscript;
      return token;
    case '\\':
      break;
    default:
      // Takes a single byte, even of a UTF-8 character; parse_list steps back by one to read such
      // a character whole.
      token.kind = TokenKind::Character;
      return token;
  }
  // A control sequence.
  if (cursor.pos >= t.size()) {
    // A backslash ending the line gives an empty name, so callers must check before reading
    // name[0].
    token.kind = TokenKind::ControlSymbol;
    token.name = t.substr(cursor.pos, 0);
    return token;
  }
  const std::size_t start = cursor.pos;
  if (is_letter(t[cursor.pos])) {
    while (cursor.pos < t.size() && is_letter(t[cursor.pos])) ++cursor.pos;
    token.kind = TokenKind::ControlWord;
    token.name = t.substr(start, cursor.pos - start);
    // For "\frac  12" the name is "frac" and the cursor stops at "1".
    skip_blanks(cursor);
    return token;
  }
  ++cursor.pos;
  token.kind = TokenKind::ControlSymbol;
  token.name = t.substr(start, 1);
  if (is_blank(t[start])) skip_blanks(cursor);
  return token;
}

Token peek_token(const TokenCursor& cursor) {
  TokenCursor copy = cursor;
  return next_token(copy);
}

}  // namespace diagrix

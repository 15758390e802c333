// Splits a node text line into TeX tokens, with TeX's rules for blanks: a
// run of blanks is one space, blanks after a control word or a control
// space are skipped, and a "%" ends the line.
#pragma once

#include <cstddef>
#include <string_view>

namespace diagrix {

// The kinds of token the measurer tells apart.
enum class TokenKind {
  Character,      // a letter, digit or other character
  Space,          // one or more blanks or tabs
  ControlWord,    // "\" and letters; name holds the letters
  ControlSymbol,  // "\" and one other character; name holds that character
  BeginGroup,     // "{"
  EndGroup,       // "}"
  MathShift,      // "$"
  Tie,            // "~"
  Superscript,    // "^"
  Subscript,      // "_"
  End,            // the end of the line or a comment
};

// One token; `ch` is the character of a Character token.
struct Token {
  TokenKind kind = TokenKind::End;
  char ch = 0;
  std::string_view name;
};

// Reading position in a line.
struct TokenCursor {
  std::string_view text;
  std::size_t pos = 0;
};

// Reads the next token and moves past it.
Token next_token(TokenCursor& cursor);

// The next token, without moving.
Token peek_token(const TokenCursor& cursor);

}  // namespace diagrix

// Argument items of a command line: numbers and words.
#pragma once

#include <string_view>

namespace diagrix {

// A read position inside a command's argument text. The text it walks must be
// followed by a NUL byte in memory (a std::string's data), since numbers are
// converted by the C library.
struct ItemCursor {
  const char* pos;
  const char* end;
};

// Makes the C locale that numbers are read in, once; returns newlocale's
// errno when it could not be made (and then no number may be read), else 0.
int number_locale_error();

// Makes a cursor over the whole of `args`, whose data is NUL-terminated.
ItemCursor items_of(std::string_view args);

// True for the C white-space characters that separate items.
inline bool is_item_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number: the longest prefix strtof accepts in the C locale after
// white space, with strtof's value even on a range error. Returns false and
// leaves the cursor unchanged when no prefix is accepted.
bool read_number(ItemCursor& cursor, float& value);

// Reads a word: white space skipped, then a maximal run of other bytes.
// Returns false when only white space is left.
bool read_word(ItemCursor& cursor, std::string_view& word);

}  // namespace diagrix

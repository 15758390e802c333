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

// Makes a cursor over the whole of `args`, whose data is NUL-terminated.
ItemCursor items_of(std::string_view args);

// True for the C white-space characters that separate items.
inline bool is_item_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The largest number the language accepts. Every number is a size, a
// length, a factor or a gap, so it is a finite magnitude up to this bound.
inline constexpr float kLargestNumber = 1e6f;

// Reads a number: the longest prefix strtof accepts in the C locale after
// white space, when the float strtof returns lies from 0 to kLargestNumber
// (an underflow to zero or a subnormal counts, -0 is read as 0). Returns
// false and leaves both the cursor and `value` unchanged otherwise: nan,
// infinity, an overflow, a negative value or one beyond the bound is not a
// number but a word.
bool read_number(ItemCursor& cursor, float& value);

// Reads a word: white space skipped, then a maximal run of other bytes.
// Returns false when only white space is left.
bool read_word(ItemCursor& cursor, std::string_view& word);

}  // namespace diagrix

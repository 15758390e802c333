// Argument items of a command line: numbers and words.
#pragma once

#include <string_view>

namespace diagrix {

// A read position inside a command's argument text.
struct ItemCursor {
  const char* pos;
  const char* end;
};

// Makes the C locale that numbers are read in, once; returns newlocale's
// errno when it could not be made (and then no number may be read), else 0.
int number_locale_error();

// Makes a cursor over the whole of `args`.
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

// The most numbers one command reads.
inline constexpr int kMostNumbers = 4;

// The most words before a command's numbers (a decision's four labels).
inline constexpr int kMostLeadingWords = 4;

// A command's argument text read once: its leading words, the numbers that
// follow them, and what stood where reading them stopped.
struct NumberItems {
  // The leading words read, in order (fewer when the text ends first).
  int word_count = 0;
  std::string_view words[kMostLeadingWords];
  // False when the text held fewer words than the leading ones; then no
  // number is read.
  bool leading_read = false;
  // How many numbers were read, in order, into `values`.
  int count = 0;
  float values[kMostNumbers] = {};
  // Each number read as the text spells it.
  std::string_view texts[kMostNumbers];
  // When fewer numbers than wanted were read: the item that stood where the
  // next one belonged, up to the next white space; empty when the text
  // ended first.
  std::string_view stopped_at;
};

// Reads `leading_words` (at most kMostLeadingWords) words of `args`, then
// up to `wanted` (at most kMostNumbers) numbers one after another, stopping
// at the first item that is not a number.
NumberItems read_numbers(std::string_view args, int leading_words, int wanted);

}  // namespace diagrix

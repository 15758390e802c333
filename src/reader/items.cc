#include "reader/items.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace diagrix {

namespace {

// The C locale, made once, and newlocale's errno when that failed.
struct NumberLocale {
  locale_t locale;
  int error;
};

// The C locale, so numbers read the same whatever locale an embedding
// program has set.
const NumberLocale& number_locale() {
  static const NumberLocale made = [] {
    errno = 0;
    locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return NumberLocale{locale, locale != static_cast<locale_t>(0) ? 0
                                : errno != 0                       ? errno
                                                                   : ENOMEM};
  }();
  return made;
}

locale_t c_locale() {
  return number_locale().locale;
}

// Powers of ten that a float holds exactly.
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// True for the bytes a text strtof reads can begin with (after white
// space): a digit, a point, a sign, or the first letter of inf or nan.
bool may_begin_number(char c) {
  return is_digit(c) || c == '.' || c == '+' || c == '-' || c == 'i' || c == 'I' || c == 'n' ||
         c == 'N';
}

// Reads the common plain decimals ("12", "-0.5", "3.25") without the C
// library: a mantissa below 2^24 and at most ten fraction digits make both
// operands of one float division exact, so its result is the correctly
// rounded value strtof returns. Declines (false) anything else.
bool read_plain_decimal(const char* p, const char* end, float& value, const char*& stop) {
  while (p < end && is_item_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint32_t mantissa = 0;
  bool any_digit = false;
  int fraction_digits = 0;
  for (; p < end && is_digit(*p); ++p) {
    mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
    if (mantissa >= (1u << 24)) return false;
    any_digit = true;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && is_digit(*p); ++p) {
      mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
      if (mantissa >= (1u << 24) || ++fraction_digits > 10) return false;
      any_digit = true;
    }
  }
  if (!any_digit) return false;
  // An exponent or a hex prefix: leave those to strtof.
  if (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')) return false;
  float v = static_cast<float>(mantissa);
  if (fraction_digits > 0) v /= kExactPowersOfTen[fraction_digits];
  value = negative ? -v : v;
  stop = p;
  return true;
}

// Reads what strtof reads from `p` on in the C locale; false when it reads
// nothing. strtof needs a NUL-terminated text and reads nothing beyond the
// next white space, so a copy of the item up to there is enough.
bool read_with_strtof(const char* p, const char* end, float& value, const char*& stop) {
  const char* item_end = p;
  while (item_end < end && !is_item_space(*item_end)) ++item_end;
  std::string item(p, item_end);
  char* library_stop = nullptr;
  value = strtof_l(item.c_str(), &library_stop, c_locale());
  if (library_stop == item.c_str()) return false;
  stop = p + (library_stop - item.c_str());
  return true;
}

// True for a float the language reads as a number: finite, from 0 (or -0)
// to kLargestNumber. Nan fails both comparisons.
bool is_magnitude(float v) {
  return v >= 0 && v <= kLargestNumber;
}

// A magnitude as the language holds it: -0 becomes 0.
float magnitude(float v) {
  return v == 0 ? 0.0f : v;
}

// Reads an item of one to six digits alone, the commonest number: below
// 10^6, so a float holds it exactly, as strtof reads it. Declines (false)
// anything else.
bool read_short_whole(const char* p, const char* end, float& value, const char*& stop) {
  const char* const start = p;
  std::uint32_t whole = 0;
  for (; p < end && p - start < 6 && is_digit(*p); ++p) {
    whole = whole * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  if (p == start || (p < end && !is_item_space(*p))) return false;
  value = static_cast<float>(whole);
  stop = p;
  return true;
}

}  // namespace

int number_locale_error() {
  return number_locale().error;
}

ItemCursor items_of(std::string_view args) {
  return {args.data(), args.data() + args.size()};
}

namespace {

// Reads a number that begins at `start` and is not a short whole one.
[[gnu::noinline]] bool read_other_number(ItemCursor& cursor, const char* start, float& value) {
  float v = 0;
  const char* stop = nullptr;
  if (!read_plain_decimal(start, cursor.end, v, stop) &&
      !read_with_strtof(start, cursor.end, v, stop)) {
    return false;
  }
  if (!is_magnitude(v)) return false;
  cursor.pos = stop;
  value = magnitude(v);
  return true;
}

}  // namespace

bool read_number(ItemCursor& cursor, float& value) {
  const char* start = cursor.pos;
  while (start < cursor.end && is_item_space(*start)) ++start;
  if (start == cursor.end || !may_begin_number(*start)) return false;
  const char* stop = nullptr;
  if (read_short_whole(start, cursor.end, value, stop)) {
    cursor.pos = stop;
    return true;
  }
  return read_other_number(cursor, start, value);
}

bool read_word(ItemCursor& cursor, std::string_view& word) {
  const char* p = cursor.pos;
  while (p < cursor.end && is_item_space(*p)) ++p;
  const char* start = p;
  while (p < cursor.end && !is_item_space(*p)) ++p;
  cursor.pos = p;
  if (p == start) return false;
  word = std::string_view(start, static_cast<std::size_t>(p - start));
  return true;
}

NumberItems read_numbers(std::string_view args, int leading_words, int wanted) {
  NumberItems items;
  ItemCursor cursor = items_of(args);
  std::string_view word;
  for (int i = 0; i < leading_words && i < kMostLeadingWords; ++i) {
    if (!read_word(cursor, word)) return items;
    items.words[items.word_count++] = word;
  }
  items.leading_read = true;
  while (items.count < wanted && items.count < kMostNumbers) {
    const char* start = cursor.pos;
    while (start < cursor.end && is_item_space(*start)) ++start;
    if (!read_number(cursor, items.values[items.count])) {
      ItemCursor rest{start, cursor.end};
      if (read_word(rest, word)) items.stopped_at = word;
      break;
    }
    items.texts[items.count] =
        std::string_view(start, static_cast<std::size_t>(cursor.pos - start));
    ++items.count;
  }
  return items;
}

}  // namespace diagrix

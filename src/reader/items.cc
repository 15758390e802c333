#include "reader/items.h"

#include <locale.h>
#include <stdlib.h>

namespace diagrix {

namespace {

// The C locale, so numbers read the same whatever locale an embedding
// program has set.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

ItemCursor items_of(std::string_view args) {
  return {args.data(), args.data() + args.size()};
}

bool read_number(ItemCursor& cursor, float& value) {
  if (cursor.pos >= cursor.end) return false;
  char* stop = nullptr;
  float v = strtof_l(cursor.pos, &stop, c_locale());
  if (stop == cursor.pos || stop > cursor.end) return false;
  cursor.pos = stop;
  value = v;
  return true;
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

}  // namespace diagrix

#include "reader/slip.h"

namespace diagrix {

namespace {

// ASCII letters in lower case; every other byte as it is.
char fold_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when two bytes are equal ignoring letter case.
bool same_letter(char a, char b) {
  return fold_case(a) == fold_case(b);
}

// True when `a` and `b` are equal ignoring letter case.
bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_letter(a[i], b[i])) return false;
  }
  return true;
}

// True when deleting one byte from `longer` gives `shorter` (case ignored).
bool one_deletion(std::string_view longer, std::string_view shorter) {
  std::size_t i = 0;
  while (i < shorter.size() && same_letter(longer[i], shorter[i])) ++i;
  return equal_folded(longer.substr(i + 1), shorter.substr(i));
}

}  // namespace

bool within_one_slip(std::string_view a, std::string_view b) {
  if (a.size() == b.size() + 1) return one_deletion(a, b);
  if (b.size() == a.size() + 1) return one_deletion(b, a);
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size() && same_letter(a[i], b[i])) ++i;
  if (i == a.size()) return true;
  // One replaced byte, or the byte at i swapped with the one after it.
  if (equal_folded(a.substr(i + 1), b.substr(i + 1))) return true;
  return i + 1 < a.size() && same_letter(a[i], b[i + 1]) && same_letter(a[i + 1], b[i]) &&
         equal_folded(a.substr(i + 2), b.substr(i + 2));
}

std::string_view similar_word(std::span<const std::string_view> known, std::string_view word) {
  for (std::string_view k : known) {
    if (within_one_slip(word, k)) return k;
  }
  return {};
}

}  // namespace diagrix

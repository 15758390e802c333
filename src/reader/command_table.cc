#include "reader/command_table.h"

#include <cstring>

namespace diagrix {

namespace {

// ASCII letters in lower case; every other byte as it is.
char fold_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

Lookup lookup_command(std::span<const CommandRow> rows, const InputReader& reader,
                      std::string_view& args) {
  std::string_view line = reader.current_line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string_view word = rows[i].word;
    if (line.size() >= word.size() && line[0] == word[0] &&
        std::memcmp(line.data(), word.data(), word.size()) == 0) {
      args = line.substr(word.size());
      return {LineKind::Command, i};
    }
  }
  if (!line.empty() && line[0] == '%') return {LineKind::Comment, 0};
  if (reader.at_end || (line.size() > 0 && line[0] == '\n')) return {LineKind::End, 0};
  return {LineKind::Uninterpretable, 0};
}

std::size_t similar_command(std::span<const CommandRow> rows, std::string_view word) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (within_one_slip(word, rows[i].word)) return i;
  }
  return rows.size();
}

}  // namespace diagrix

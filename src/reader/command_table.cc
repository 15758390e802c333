/*
 * Matches the reader's current line against the table's words by plain prefix, and sorts a line
 * without a match into comment, end or uninterpretable. The full scan and the indexed search share
 * that fallback and both take the earliest matching row. The slip search works on a bare word,
 * without the reader.
 */
#include "reader/command_table.h"

#include <cstring>

#include "reader/slip.h"

namespace diagrix {

namespace {

// What a line that no word starts holds.
Lookup lookup_no_command(const InputReader& reader) {
  std::string_view line = reader.current_line;
  // Tested only after every word has failed, so a table word starting with `%` would win over a
  // comment.
  if (!line.empty() && line[0] == '%') return {LineKind::Comment, 0};
  if (reader.at_end || (line.size() > 0 && line[0] == '\n')) return {LineKind::End, 0};
  return {LineKind::Uninterpretable, 0};
}

}  // namespace

Lookup lookup_command(std::span<const CommandRow> rows, const InputReader& reader,
                      std::string_view& args) {
  std::string_view line = reader.current_line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string_view word = rows[i].word;
    if (line.size() >= word.size() && line[0] == word[0] &&
        std::memcmp(line.data(), word.data(), word.size()) == 0) {
      // No separator is needed: a word "box" matches "boxes\n" and leaves "es\n".
      args = line.substr(word.size());
      return {LineKind::Command, i};
    }
  }
  return lookup_no_command(reader);
}

Lookup lookup_command(std::span<const CommandRow> rows, const CommandIndex& index,
                      const InputReader& reader, std::string_view& args) {
  std::string_view line = reader.current_line;
  if (!line.empty()) {
    // Where char is signed, byte 0xE9 would otherwise give a negative index.
    const auto first = static_cast<unsigned char>(line[0]);
    for (std::size_t k = index.begin[first]; k < index.begin[first + 1]; ++k) {
      const std::size_t i = index.rows[k];
      std::string_view word = rows[i].word;
      if (line.size() >= word.size() && std::memcmp(line.data(), word.data(), word.size()) == 0) {
        args = line.substr(word.size());
        return {LineKind::Command, i};
      }
    }
  }
  return lookup_no_command(reader);
}

std::size_t similar_command(std::span<const CommandRow> rows, std::string_view word) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Table order decides, not closeness: an earlier near miss hides a later better match.
    if (within_one_slip(word, rows[i].word)) return i;
  }
  return rows.size();
}

}  // namespace diagrix

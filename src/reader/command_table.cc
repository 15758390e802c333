#include "reader/command_table.h"

#include <cstring>

#include "reader/slip.h"

namespace diagrix {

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

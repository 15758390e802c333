#include "reader/command_table.h"

#include <cstring>

namespace diagrix {

Lookup lookup_command(std::span<const CommandRow> rows, const InputReader& reader,
                      std::string& args) {
  std::string_view line = reader.current_line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string_view word = rows[i].word;
    if (line.size() >= word.size() && line[0] == word[0] &&
        std::memcmp(line.data(), word.data(), word.size()) == 0) {
      args.assign(line.substr(word.size()));
      return {LineKind::Command, i};
    }
  }
  if (reader.at_end || (line.size() > 0 && line[0] == '\n')) return {LineKind::End, 0};
  return {LineKind::Uninterpretable, 0};
}

}  // namespace diagrix

#include "reader/command_table.h"

#include <cstring>

#include "base/output_buffer.h"

namespace diagrix {

CommandTable initial_command_table() {
  return CommandTable{{{
      {"SetTrack", 0, 0, false},
      {"Up", 0, 0, false},
      {"Down", 0, 0, false},
      {"Left", 0, 0, false},
      {"Right", 0, 0, false},
      {"Box", 4, 2, true},
      {"Oval", 4, 2, true},
      {"Choice", 4, 4, true},
      {"Tag", 0, 0, false},
      {"ToTag", 0, 0, false},
      {"Scale", 0, 0, false},
      {"Tilt", 4, 2, true},
      {"Text", 4, 2, true},
      {"TxtPos", 0, 0, false},
      {"Skip", 0, 0, false},
  }}};
}

CommandId lookup_command(const CommandTable& table, const InputReader& reader, std::string& args,
                         OutputBuffer& messages) {
  std::string_view line = reader.current_line;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    std::string_view name = table.rows[i].name;
    if (line.size() >= name.size() && line[0] == name[0] &&
        std::memcmp(line.data(), name.data(), name.size()) == 0) {
      args.assign(line.substr(name.size()));
      return static_cast<CommandId>(i);
    }
  }
  if (!reader.at_end && !(line.size() > 0 && line[0] == '\n')) {
    messages.write("diagrix error : can't interpret line ");
    messages.write_unsigned(reader.line_number);
    messages.write("\n");
  }
  return kNoCommand;
}

}  // namespace diagrix

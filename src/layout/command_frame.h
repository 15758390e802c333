// One conversion's state and the frame every command runs through.
#pragma once

#include <string>
#include <string_view>

#include "layout/layout_state.h"
#include "base/output_buffer.h"
#include "reader/command_table.h"
#include "reader/input_reader.h"

namespace diagrix {

// Everything one conversion owns: its command table (with its sticky sizes),
// drawing state and input, and where statements and messages go. Two
// conversions never share anything.
struct Conversion {
  Conversion(OutputBuffer& statements_out, OutputBuffer& messages_out)
      : statements(statements_out), messages(messages_out) {}

  CommandTable table = initial_command_table();
  LayoutState layout;
  InputReader reader;
  // Argument text of the command being executed.
  std::string args;
  OutputBuffer& statements;
  OutputBuffer& messages;
};

// Runs one command: size arguments, sizing of the first element, the
// automatic connector, the command's action, and the tail that resets the
// one-shot scale and moves the input to the next command line.
bool execute_command(Conversion& c, CommandId id, std::string_view args);

}  // namespace diagrix

// The fixed set of command words of the description language.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "reader/input_reader.h"

namespace diagrix {

class OutputBuffer;

// Index of a command's row in the table; kNoCommand means the line holds none.
using CommandId = int;
constexpr CommandId kNoCommand = -1;

// Row indices, in table order.
enum CommandIndex : CommandId {
  kSetTrack = 0,
  kUp = 1,
  kDown = 2,
  kLeft = 3,
  kRight = 4,
  kBox = 5,
  kOval = 6,
  kChoice = 7,
  kTag = 8,
  kToTag = 9,
  kScale = 10,
  kTilt = 11,
  kText = 12,
  kTxtPos = 13,
  kSkip = 14,
};

// One command word with the node size it currently gives.
struct CommandEntry {
  std::string_view name;
  // Node size; size arguments replace it for the rest of the conversion.
  float default_width;
  float default_height;
  // Set for node commands: they take sizes, draw a node and read node text.
  bool takes_size;
};

// The 15 command rows of one conversion; each conversion has its own copy,
// since the default sizes are sticky.
struct CommandTable {
  std::array<CommandEntry, 15> rows;
};

// The table as a conversion starts with it.
CommandTable initial_command_table();

// Maps the reader's current line to a command: the first row whose word
// starts the line. Copies the rest of the line into `args`. When no row
// matches a line that is neither empty nor the end of input, reports it on
// `messages`.
CommandId lookup_command(const CommandTable& table, const InputReader& reader, std::string& args,
                         OutputBuffer& messages);

}  // namespace diagrix

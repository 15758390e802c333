// One conversion's state and the frame every command runs through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/output_buffer.h"
#include "checks/node_checks.h"
#include "draw/primitives.h"
#include "layout/layout_state.h"
#include "layout/node_text.h"
#include "reader/command_table.h"
#include "reader/input_reader.h"
#include "reader/items.h"

namespace diagrix {

// Bytes of a command's line a conversion keeps for its messages: more than
// the most a quote shows (60 characters of up to four bytes each).
inline constexpr std::size_t kKeptCommandBytes = 256;

// Everything one conversion owns: its drawing state (with the sticky node
// sizes) and input, what it draws with and where messages go. Two
// conversions never share anything.
struct Conversion {
  // Draws on `drawing_out` and writes messages to `messages_out`, in the
  // order they arise.
  Conversion(Drawing& drawing_out, OutputBuffer& messages_out);
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  LayoutState layout;
  InputReader reader;
  // Line number of the command being executed.
  std::uint64_t command_line_number = 0;
  // The arguments of a command line too long to hold, as they were read
  // from it (see long_words.h), and whether the command's are those.
  std::string long_arguments;
  bool arguments_compacted = false;
  // The start of that command's line (without its newline), kept for the
  // messages that quote it after its text lines were read: as many bytes
  // as a quote can show, so a longer line is quoted as if it were whole.
  std::array<char, kKeptCommandBytes> command_line_start{};
  std::size_t command_line_kept = 0;
  // Line number of the last node command, 0 before the first.
  std::uint64_t node_command_line = 0;
  // The words that stand where the node's size belongs, when they look like
  // its text; said again as a hint if no text line follows. Empty otherwise.
  std::string text_in_size;
  // A decision's labels, read with its other arguments and kept for its
  // action, which draws them after its text lines have been read over the
  // command's own line.
  std::array<std::string, kMostLeadingWords> labels;
  int label_count = 0;
  // The text lines of the node being drawn, when they were read ahead.
  NodeTextCursor node_text;
  Drawing& drawing;
  // Where the conversion writes its messages.
  OutputBuffer& messages;
  // Errors found in the description so far (lines that cannot be
  // interpreted, ToTag on an empty stack).
  std::uint64_t description_errors = 0;
  // Text measuring, --fit and the overlap index.
  NodeChecks checks;
};

// How reading and executing a description ended.
enum class RunStatus {
  // The description ended (end of input, empty or uninterpretable line).
  Complete,
  // Reading the description failed; the reader holds the errno.
  ReadFailed,
  // Writing the drawing failed; `body` holds the errno.
  WriteFailed,
  // The input is UTF-16 text, not a description; nothing was drawn.
  Utf16Input,
};

// Runs one command of `row`: size arguments, sizing of the first element,
// the automatic connector, the command's action, and the tail that resets
// the one-shot scale and moves the input to the next command line.
void execute_command(Conversion& c, std::size_t row, std::string_view args);

// Reads the first line, then looks up and executes commands until the
// description ends or a write to `body` (where the drawing goes) fails.
RunStatus run_description(Conversion& c, OutputBuffer& body);

}  // namespace diagrix

// One conversion's state and the frame every command runs through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/output_buffer.h"
#include "draw/primitives.h"
#include "layout/layout_state.h"
#include "layout/node_checks.h"
#include "reader/command_table.h"
#include "reader/input_reader.h"

namespace diagrix {

class CheckWorker;

// Everything one conversion owns: its drawing state (with the sticky node
// sizes) and input, what it draws with and where messages go. Two
// conversions never share anything.
struct Conversion {
  // Messages go straight to `messages_out`, and the checks stay on this
  // thread.
  Conversion(Drawing& drawing_out, OutputBuffer& messages_out);
  // The conversion writes its messages to `staged` (a buffer in memory, which
  // the drawing should write to as well), and they reach `messages_out` in
  // order with the checks', which may then run on a thread of their own.
  Conversion(Drawing& drawing_out, OutputBuffer& staged, OutputBuffer& messages_out);
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  ~Conversion();

  LayoutState layout;
  InputReader reader;
  // Argument text kept past its command's line: a decision's labels are
  // drawn after its text lines have been read.
  std::string kept_args;
  Drawing& drawing;
  // Where the conversion writes its messages.
  OutputBuffer& messages;
  // Where all messages end up, in order: `messages` itself, or the buffer
  // staged ones are passed on to.
  OutputBuffer& ordered_messages;
  // Errors found in the description so far (lines that cannot be
  // interpreted, ToTag on an empty stack).
  std::uint64_t description_errors = 0;
  // Text measuring, --fit and the overlap index, while they run here.
  NodeChecks checks;
  // Nodes checked here so far.
  std::uint64_t nodes_checked = 0;
  // The checks once they run on a thread of their own.
  std::unique_ptr<CheckWorker> check_worker;
  // Blocks of the body whose writes had begun on a helper thread at the
  // last command's start.
  std::uint64_t writes_begun = 0;
};

// How reading and executing a description ended.
enum class RunStatus {
  // The description ended (end of input, empty or uninterpretable line).
  Complete,
  // Reading the description failed; the reader holds the errno.
  ReadFailed,
  // Writing the drawing failed; `body` holds the errno.
  WriteFailed,
};

// Runs one command of `row`: size arguments, sizing of the first element,
// the automatic connector, the command's action, and the tail that resets
// the one-shot scale and moves the input to the next command line.
void execute_command(Conversion& c, std::size_t row, std::string_view args);

// Reads the first line, then looks up and executes commands until the
// description ends or a write to `body` (where the drawing goes) fails.
RunStatus run_description(Conversion& c, OutputBuffer& body);

}  // namespace diagrix

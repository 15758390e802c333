// The command words of the description language and how a line finds its
// command.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "reader/input_reader.h"

namespace diagrix {

// The state of one conversion, which command actions work on. The reader
// only carries pointers to the actions; the layout defines both.
struct Conversion;

// What a command does once the frame has applied sizes and the connector.
using CommandAction = void (*)(Conversion& c, std::string_view args);

// The numbers a command reads, and what it does instead when a word stands
// where one of them belongs.
struct NumberArguments {
  // How many numbers the command reads after its leading words.
  int count = 0;
  // How the numbers are named when they act only all together ("a width
  // and a height"); empty when each number read acts on its own.
  std::string_view all_named;
  // What the command does when a word stands where its first number
  // belongs, and where a later one belongs.
  std::string_view instead_of_first;
  std::string_view instead_of_later;
};

// One command: its word, how the frame treats it, and its action.
struct CommandRow {
  std::string_view word;
  // Node size a conversion starts with (0 x 0 for commands that draw no
  // node); size arguments replace it for the rest of the conversion.
  float initial_width;
  float initial_height;
  // Set for node commands: they take sizes, draw a node and read node text.
  bool takes_size;
  // Words before the size arguments (the labels of a decision node).
  int leading_words;
  // Set for the command that sets the one-shot scale, which must survive it.
  bool keeps_scale;
  CommandAction action;
  // The numbers it reads, for the warnings about them.
  NumberArguments numbers;
};

// What the reader's current line holds.
enum class LineKind { Command, Comment, End, Uninterpretable };

// A line's command: its row in the table when `kind` is Command.
struct Lookup {
  LineKind kind;
  std::size_t row;
};

// Maps the reader's current line to a command: the first row whose word
// starts the line, with `args` the rest of the line (a view into the
// reader's current line, valid until the next read). A line that starts
// with `%` is a comment. An empty line and the end of input end the
// description; any other line that no word starts cannot be interpreted.
Lookup lookup_command(std::span<const CommandRow> rows, const InputReader& reader,
                      std::string_view& args);

// True when `a` and `b` differ in letter case only, or by one letter
// inserted, deleted, replaced, or swapped with its neighbour (letter case
// ignored): one slip of the pen.
bool within_one_slip(std::string_view a, std::string_view b);

// The first row whose word `word` could be a slip of: the same letters in
// another case, or one letter inserted, deleted, replaced, or swapped with
// its neighbour (letter case ignored). The table's size when there is none.
std::size_t similar_command(std::span<const CommandRow> rows, std::string_view word);

}  // namespace diagrix

// The command words of the description language and how a line finds its
// command.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The most rows a CommandIndex sorts.
inline constexpr std::size_t kMostIndexedRows = 64;

// A table's rows by the first byte of their words, each byte's in table
// order, so a line is compared only with the words that begin as it does.
struct CommandIndex {
  // The row numbers, sorted by first byte; those of byte b stand from
  // begin[b] to begin[b + 1].
  std::uint8_t rows[kMostIndexedRows] = {};
  std::uint8_t begin[257] = {};
};

// The index of `rows` (at most kMostIndexedRows, each word not empty).
constexpr CommandIndex index_commands(std::span<const CommandRow> rows) {
  CommandIndex index;
  std::size_t count[256] = {};
  for (const CommandRow& row : rows) ++count[static_cast<unsigned char>(row.word[0])];
  std::size_t at = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    index.begin[b] = static_cast<std::uint8_t>(at);
    at += count[b];
  }
  index.begin[256] = static_cast<std::uint8_t>(at);
  std::size_t next[256] = {};
  for (std::size_t b = 0; b < 256; ++b) next[b] = index.begin[b];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    index.rows[next[static_cast<unsigned char>(rows[i].word[0])]++] = static_cast<std::uint8_t>(i);
  }
  return index;
}

// lookup_command through the index `index` of `rows`: the same answer.
Lookup lookup_command(std::span<const CommandRow> rows, const CommandIndex& index,
                      const InputReader& reader, std::string_view& args);

// True when `a` and `b` differ in letter case only, or by one letter
// inserted, deleted, replaced, or swapped with its neighbour (letter case
// ignored): one slip of the pen.
bool within_one_slip(std::string_view a, std::string_view b);

// The first row whose word `word` could be a slip of: the same letters in
// another case, or one letter inserted, deleted, replaced, or swapped with
// its neighbour (letter case ignored). The table's size when there is none.
std::size_t similar_command(std::span<const CommandRow> rows, std::string_view word);

}  // namespace diagrix

// The one line of description input being interpreted, and the stream it
// comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "reader/fnv1a.h"

namespace diagrix {

// Longest line held whole (its newline besides); a longer one is held only
// as far as this, and the rest of it comes piece by piece.
constexpr std::size_t kLongLineBytes = std::size_t{1} << 20;

// Reads a description line by line from a file descriptor or from memory.
// Lines up to kLongLineBytes are read whole, longer ones in pieces; a UTF-8
// byte order mark before the first line and a carriage return directly
// before a newline are dropped; every other byte is kept.
struct InputReader {
  // The current line, with its newline at the end when it had one; valid
  // until the next read. It points into the block being split, or into
  // `assembled` when it had to be put together.
  std::string_view current_line;
  // Number of reads so far, so the physical number of the current line.
  std::uint64_t line_number = 0;
  // Set once a read found no more input (or failed).
  bool at_end = false;
  // errno of a failed read, 0 while reading works.
  int error = 0;
  // Set when the first line shows UTF-16 text (its byte order mark, or an
  // ASCII letter beside a zero byte), which holds no command diagrix reads.
  bool utf16 = false;

  // Set when the caller needs `description_hash`; hashing costs time on
  // every byte.
  bool hashing = false;
  // With `hashing` set, the hash of every block read so far.
  std::uint64_t hash = kFnvOffsetBasis;

  // Source: a file descriptor (fd >= 0) or the text in `memory`; either way
  // it is split into lines block by block, by the same code.
  int fd = -1;
  std::string_view memory;
  std::size_t memory_pos = 0;
  std::unique_ptr<char[]> buffer;
  // The block being split: in `buffer` or in `memory`.
  const char* block = nullptr;
  std::size_t block_pos = 0;
  std::size_t block_len = 0;
  // A line that runs on past the end of its block, or one from memory
  // whose carriage return is dropped, put together here.
  std::string assembled;

  // Set while the current line holds only the first kLongLineBytes of a
  // longer line (and no newline): its rest comes from read_line_piece.
  bool line_continues = false;
  // A carriage return held back from the end of a piece until the next
  // byte shows whether a newline follows it; and a newline still to come
  // as a piece of its own after a carriage return dropped before it.
  bool held_return = false;
  bool held_newline = false;
};

// Makes a reader over a file descriptor, which the caller keeps open.
void reader_from_fd(InputReader& reader, int fd);

// Makes a reader over text in memory, which must outlive the reader.
void reader_from_text(InputReader& reader, std::string_view text);

// With `hashing` set, the FNV-1a hash of every byte read so far: once the
// input has ended, a hash of the whole description.
std::uint64_t description_hash(const InputReader& reader);

// Replaces the current line with the next line of the input and counts it
// (reading over the rest of a long current line first). At the end of
// input the line is left empty and `at_end` is set.
void read_next_line(InputReader& reader);

// With `line_continues` set, the next piece of the current line's rest:
// a view into the block being split, valid until the next read, with the
// line's newline at the end of its last piece when it has one. False, and
// `line_continues` cleared, once the line is over.
bool read_line_piece(InputReader& reader, std::string_view& piece);

// Reads over the rest of a long current line without keeping it.
void skip_rest_of_line(InputReader& reader);

// Reads the rest of the input, block by block and without keeping it, and
// returns how many of its lines hold more than blanks (spaces, tabs,
// carriage returns, form feeds). Afterwards the input is at its end and
// the current line empty; `line_number` still counts the lines read before.
std::uint64_t count_lines_left(InputReader& reader);

}  // namespace diagrix

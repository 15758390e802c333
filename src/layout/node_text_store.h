// The text lines of one node, kept so they can be handed out again: the
// node's size under --fit, and the SVG writer's placing of a text box, need
// every line measured before the first is drawn.
//
// Each line is a record of its length (4 bytes) and its bytes. The first
// kNodeTextInMemory bytes of records stay in memory; later ones gather in a
// tail that goes into a file of its own (made like the body's intermediate
// file, and nameless) each time it holds kNodeTextBlock bytes, so a node of
// any length keeps a few megabytes. Without a way to make such a file the
// tail stays in memory and grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Bytes of records kept in memory before any goes to the file (4 MiB).
inline constexpr std::size_t kNodeTextInMemory = std::size_t{4} << 20;

// Bytes written to the file, and read from it, at a time (64 KiB).
inline constexpr std::size_t kNodeTextBlock = std::size_t{1} << 16;

// The lines of the node being drawn, in the order they were read.
struct NodeTextStore {
  // The first records, in memory.
  std::string head;
  // Bytes of the records that follow them in the file, and the records
  // after those, still in memory.
  std::uint64_t in_file = 0;
  std::string tail;
  // Makes the file (set by whoever can make files); its descriptor, -1
  // while there is none.
  SpillFile spill;
  int fd = -1;
  // Set when the file could not be made; `error` is then why.
  bool create_failed = false;
  // errno of the first failed making or writing of the file, 0 if none;
  // once set, no more lines are kept.
  int error = 0;
  // errno of the first failed read of the file, 0 if none.
  int read_error = 0;
  // The bytes of the file read last, and where in the file they start.
  std::string block;
  std::uint64_t block_start = 0;
  // A line read back from the file.
  std::string line;
};

// Forgets every line, giving back memory beyond a little, to keep the next
// node's; the file is written from its start again.
void clear_node_text(NodeTextStore& store);

// Keeps one more line; false when it could not be kept (`error` says why).
bool keep_node_text_line(NodeTextStore& store, std::string_view line);

// The line whose record starts at `at`, which then moves on to the next;
// false after the last, or when reading the file failed (`read_error`
// says why). The line is valid until the next call.
bool kept_node_text_line(NodeTextStore& store, std::uint64_t& at, std::string_view& line);

}  // namespace diagrix

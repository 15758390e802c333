// The elements saved by Tag, to branch back to with ToTag, the last saved
// on top.
//
// The records nearest the top stay in memory, up to two blocks of them.
// When a Tag finds both blocks full, the older block goes into a file of
// its own (made like the body's intermediate file, and nameless), below
// the blocks written before it; a ToTag that empties the memory reads the
// block on top of the file back. So a chart of a million Tags never taken
// back keeps a few hundred kilobytes of them, and a chart going up and
// down by less than a block never touches the file. Without a way to make
// such a file every record stays in memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/output_buffer.h"
#include "layout/tag_record.h"

namespace diagrix {

// Records written to the file, and read from it, at a time (96 KiB).
inline constexpr std::size_t kTagBlock = 4096;

// The stack of saved elements.
struct TagStack {
  // The records above those in the file, the top last.
  std::vector<TagRecord> top;
  // How many records lie below them in the file.
  std::size_t in_file = 0;
  // Records a block holds; a test sets fewer to reach the file soon.
  std::size_t block = kTagBlock;
  // Makes the file (set by whoever can make files); its descriptor, -1
  // while there is none.
  SpillFile spill;
  int fd = -1;
  // Set when the file could not be made; `error` is then why.
  bool create_failed = false;
  // errno of the first failed making or writing of the file, 0 if none.
  int error = 0;
  // errno of the first failed read of the file, 0 if none.
  int read_error = 0;
  // The bytes of a block on their way to the file or from it.
  std::string bytes;
};

// Saves `record` on top; the record is kept even when moving older ones to
// the file fails (`error` then says why, and the conversion fails).
void push_tag(TagStack& stack, const TagRecord& record);

// Takes the top record into `record`; false when the stack is empty, or
// when reading the file back failed (`read_error` says why).
bool pop_tag(TagStack& stack, TagRecord& record);

// Records on the stack.
inline std::size_t tag_count(const TagStack& stack) {
  return stack.top.size() + stack.in_file;
}

// True once the file could not be made, written or read back: the
// conversion fails (the stack says why).
inline bool tag_stack_failed(const TagStack& stack) {
  return stack.error != 0 || stack.read_error != 0;
}

}  // namespace diagrix

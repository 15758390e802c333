// Joins to a Tag further down: each Join whose name has not been given yet
// is kept, with the element it stands at and its way of travel, until the
// Tag of that name comes (and draws it) or the description ends (and
// reports it). One record of 40 bytes a join; the records of one name form
// a chain in the order of their lines, and the names waited for are kept
// in a table of names that goes to files past a bound, as the Tags' names
// do.
//
// The first kPendingInMemory records are kept in memory. Later ones gather
// in a tail of kPendingBlock records, which goes into a file of its own
// (made like the body's intermediate file, and nameless) each time it is
// full, so a chart of a million waiting Joins stays within a few
// megabytes. Without such a file, or once writing it fails, the tail stays
// in memory and grows (a table of names that fails fails the conversion).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/output_buffer.h"
#include "draw/primitives.h"
#include "layout/name_table.h"

namespace diagrix {

// What a waiting Join needs to be drawn later, or reported, in 40 bytes.
struct PendingJoin {
  // The element the Join stands at: its top-left corner and its size.
  float x;
  float y;
  float width;
  float height;
  // The automatic connector's length in the direction of travel: the
  // shortest leg a target ahead allows.
  float shortest_leg;
  // The next record of the same name, kNoPendingJoin for none.
  std::uint32_t next;
  // The Join's line from bit 26 up; the step it leaves (0 for none, or
  // past the steps a record can name) in bits 6-25; the side it leaves by
  // in bits 4-5; the direction in bits 2-3 and the connector style (as
  // LineStyle value) in bits 0-1.
  std::uint64_t line_and_way;
  // Where the name it waits for is kept.
  NameRef name;
};
static_assert(sizeof(PendingJoin) == 40, "a pending join takes 40 bytes");

// No record: the end of a chain.
inline constexpr std::uint32_t kNoPendingJoin = 0xffffffff;

// Records kept in memory before any goes to the file (1.25 MiB).
inline constexpr std::size_t kPendingInMemory = 32768;

// Records written to the file at a time (80 KiB).
inline constexpr std::size_t kPendingBlock = 2048;

// Records read from the file at a time (5 KiB): a chain's records follow
// each other in the file, but chains of many names interleave.
inline constexpr std::size_t kPendingReadBlock = 128;

// Whether a name still waits for its Tag, and what the report of its Joins
// suggests instead.
enum class NameWait : std::uint8_t { Waiting, Taken, Suggested, NothingToSuggest };

// What the table keeps for a name waited for: the chain of its records,
// its first and last, whether it still waits, and the name it may have
// been meant as (where the Tags' names keep it).
struct PendingName {
  std::uint32_t first;
  std::uint32_t last;
  NameWait wait = NameWait::Waiting;
  NameRef meant = 0;
};

// The value the table keeps for `name`.
NameValue encode_pending_name(const PendingName& name);

// The name kept as `value`.
PendingName decode_pending_name(const NameValue& value);

// Every Join still waiting for its Tag.
struct PendingJoins {
  // The first records, in memory.
  std::vector<PendingJoin> head;
  // How many records follow them in the file, and the ones after those.
  std::size_t in_file = 0;
  std::vector<PendingJoin> tail;
  // Makes the file (set by whoever can make files); its descriptor, -1
  // while there is none.
  SpillFile spill;
  int fd = -1;
  // Set once the file could not be made or written: the tail stays in
  // memory.
  bool memory_only = false;
  // Links of records in the file whose rewrite failed.
  std::map<std::uint32_t, std::uint32_t> moved_links;
  // The block of the file read last, and its number (-1 for none).
  std::vector<PendingJoin> block;
  std::int64_t block_number = -1;
  // errno of the first failed read of the file, 0 if none.
  int read_error = 0;
  // Records not drawn or reported yet; all records and names go once none
  // is left.
  std::size_t waiting = 0;
  // The names waited for, by their bytes as read; a name drawn stays, as
  // taken, until none is left.
  NameTable names;
};

// The most steps a record names; a Join from a later step is left out of
// the flow (a description names far fewer).
inline constexpr std::uint32_t kLastPackedStep = (1u << 20) - 1;

// Packs what a record keeps besides the element into one word.
inline std::uint64_t pack_line_and_way(std::uint64_t line, Direction d, int style,
                                       std::uint32_t from_step, Direction from_side) {
  const std::uint64_t step = from_step <= kLastPackedStep ? from_step : 0;
  return line << 26 | step << 6 | static_cast<std::uint64_t>(from_side) << 4 |
         static_cast<std::uint64_t>(d) << 2 | static_cast<std::uint64_t>(style);
}
// The Join's line kept in a record.
inline std::uint64_t pending_line(const PendingJoin& p) {
  return p.line_and_way >> 26;
}
// The step the Join leaves, kept in a record.
inline std::uint32_t pending_flow_step(const PendingJoin& p) {
  return static_cast<std::uint32_t>(p.line_and_way >> 6 & kLastPackedStep);
}
// The side the Join leaves its step by, kept in a record.
inline Direction pending_flow_side(const PendingJoin& p) {
  return static_cast<Direction>(p.line_and_way >> 4 & 3);
}
// The direction of travel kept in a record.
inline Direction pending_direction(const PendingJoin& p) {
  return static_cast<Direction>(p.line_and_way >> 2 & 3);
}
// The connector style kept in a record, as a LineStyle value.
inline int pending_style(const PendingJoin& p) {
  return static_cast<int>(p.line_and_way & 3);
}

// Records kept, done or not: the number the next one gets.
inline std::size_t pending_count(const PendingJoins& joins) {
  return joins.head.size() + joins.in_file + joins.tail.size();
}

// Keeps a Join to `name`, which no Tag has given yet; its `name` is set
// here.
void add_pending_join(PendingJoins& joins, std::string_view name, const PendingJoin& join);

// Record `i`; false when reading it from the file failed (read_error says
// why).
bool read_pending(PendingJoins& joins, std::uint32_t i, PendingJoin& record);

// Takes the chain of `name` out of the waiting names: its first record, or
// kNoPendingJoin when nothing waits for the name (or the table failed).
std::uint32_t take_pending_chain(PendingJoins& joins, std::string_view name);

// Marks `count` records as done (drawn or reported); once none waits, the
// records' memory is given back, the names are forgotten and the files are
// written from their start again.
void finish_pending(PendingJoins& joins, std::size_t count);

}  // namespace diagrix

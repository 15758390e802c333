/*
 * Keeps join records in lists chained by name, for later use once a name is taken. A record's
 * number is its position across the head, then the file, then the tail, and records link to each
 * other by these numbers. Adding a record appends it to its name's chain. Taking a chain gives its
 * first number, from which read_pending reaches each record and its next. Storage is emptied only
 * when finish_pending has brought the waiting count to zero, because freeing part of it would
 * shift the numbers still in use.
 */
#include "layout/pending_joins.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "base/fd_io.h"

namespace diagrix {

namespace {

// Records whose memory is kept once none waits.
constexpr std::size_t kKeptPendingJoins = 1024;

// Where record `i` of the file starts.
off_t file_offset(std::size_t i) {
  return static_cast<off_t>(i * sizeof(PendingJoin));
}

// Writes the tail to the file once it is a whole block, making the file
// first; a failure keeps the tail, and every later record, in memory.
void spill_tail(PendingJoins& joins) {
  if (joins.memory_only || joins.tail.size() < kPendingBlock) return;
  if (joins.fd < 0) {
    joins.fd = joins.spill.create != nullptr ? joins.spill.create(joins.spill.context) : -1;
    if (joins.fd < 0) {
      joins.memory_only = true;
      return;
    }
  }
  const int err = write_all_at(joins.fd, reinterpret_cast<const char*>(joins.tail.data()),
                               joins.tail.size() * sizeof(PendingJoin), file_offset(joins.in_file));
  if (err != 0) {
    // The count of records in the file has not moved, so the tail's records keep their numbers
    // whatever part of them was written.
    joins.memory_only = true;
    return;
  }
  // The tail's records keep their numbers as they move: with 10 in the head, 4 in the file and 2
  // in the tail, record 15 is tail[1], and after the write it is the file's record 5.
  joins.in_file += joins.tail.size();
  joins.tail.clear();
}

// Points record `i` at record `next`, wherever record `i` is.
void link(PendingJoins& joins, std::uint32_t i, std::uint32_t next) {
  if (i < joins.head.size()) {
    joins.head[i].next = next;
    return;
  }
  const std::size_t in_file = i - joins.head.size();
  if (in_file >= joins.in_file) {
    joins.tail[in_file - joins.in_file].next = next;
    return;
  }
  // The block read last is a copy of the file, so it needs the new link too, or a later read from
  // it would give the old one.
  if (joins.block_number == static_cast<std::int64_t>(in_file / kPendingReadBlock)) {
    joins.block[in_file % kPendingReadBlock].next = next;
  }
  const int err = write_all_at(joins.fd, reinterpret_cast<const char*>(&next), sizeof next,
                               file_offset(in_file) + offsetof(PendingJoin, next));
  // read_pending puts this link over the one the file still holds.
  if (err != 0) joins.moved_links[i] = next;
}

}  // namespace

NameValue encode_pending_name(const PendingName& name) {
  // Bytes past the 17 used stay zero. decode_pending_name relies on the same offsets.
  NameValue value{};
  std::memcpy(value.bytes, &name.first, 4);
  std::memcpy(value.bytes + 4, &name.last, 4);
  std::memcpy(value.bytes + 8, &name.meant, 8);
  value.bytes[16] = static_cast<char>(name.wait);
  return value;
}

PendingName decode_pending_name(const NameValue& value) {
  PendingName name{};
  std::memcpy(&name.first, value.bytes, 4);
  std::memcpy(&name.last, value.bytes + 4, 4);
  std::memcpy(&name.meant, value.bytes + 8, 8);
  name.wait = static_cast<NameWait>(value.bytes[16]);
  return name;
}

void add_pending_join(PendingJoins& joins, std::string_view name, const PendingJoin& join) {
  const auto index = static_cast<std::uint32_t>(pending_count(joins));
  // Once a record stands behind the head, the head must not grow, as that would shift the numbers
  // of all later records.
  if (joins.in_file == 0 && joins.tail.empty() && joins.head.size() < kPendingInMemory) {
    joins.head.push_back(join);
  } else {
    // Spilling comes before the push, so the new record is still in memory when its link and name
    // are set below.
    spill_tail(joins);
    joins.tail.push_back(join);
  }
  PendingJoin& added = joins.tail.empty() ? joins.head.back() : joins.tail.back();
  // The new record stands in memory, so it can be linked there.
  link(joins, index, kNoPendingJoin);
  ++joins.waiting;
  NameRef ref = 0;
  NameValue value;
  if (find_name(joins.names, name, ref, value)) {
    PendingName waited = decode_pending_name(value);
    if (waited.wait == NameWait::Waiting) {
      // If records 3 and 7 share a name, record 3 now points to 7, and the name holds first 3 and
      // last 7.
      link(joins, waited.last, index);
      waited.last = index;
    } else {
      // The earlier chain was already handed out, so this record starts a new one.
      waited = PendingName{index, index};
    }
    change_name_value(joins.names, ref, encode_pending_name(waited));
  } else {
    keep_name(joins.names, name, encode_pending_name(PendingName{index, index}), ref);
  }
  added.name = ref;
}

bool read_pending(PendingJoins& joins, std::uint32_t i, PendingJoin& record) {
  if (i < joins.head.size()) {
    record = joins.head[i];
    return true;
  }
  const std::size_t in_file = i - joins.head.size();
  if (in_file >= joins.in_file) {
    record = joins.tail[in_file - joins.in_file];
    return true;
  }
  const auto number = static_cast<std::int64_t>(in_file / kPendingReadBlock);
  if (joins.block_number != number) {
    joins.block.resize(kPendingReadBlock);
    const std::size_t bytes = kPendingReadBlock * sizeof(PendingJoin);
    char* data = reinterpret_cast<char*>(joins.block.data());
    std::size_t got = 0;
    // The buffer is about to be overwritten, so a failed read must not leave it passing for the
    // old block.
    joins.block_number = -1;
    while (got < bytes) {
      const ssize_t n =
          read_some_at(joins.fd, data + got, bytes - got,
                       file_offset(static_cast<std::size_t>(number) * kPendingReadBlock) +
                           static_cast<off_t>(got));
      if (n <= 0) {
        if (n == 0) errno = EIO;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    // A block is whole unless it is the file's last.
    const std::size_t needed =
        (std::min(joins.in_file, (static_cast<std::size_t>(number) + 1) * kPendingReadBlock) -
         static_cast<std::size_t>(number) * kPendingReadBlock) *
        sizeof(PendingJoin);
    // The file's end is no failure if the block's records all arrived: with 10 records in the file
    // and blocks of 4, block 2 needs only 2.
    if (got < needed) {
      if (joins.read_error == 0) joins.read_error = errno;
      return false;
    }
    joins.block_number = number;
  }
  record = joins.block[in_file % kPendingReadBlock];
  if (!joins.moved_links.empty()) {
    auto moved = joins.moved_links.find(i);
    if (moved != joins.moved_links.end()) record.next = moved->second;
  }
  return true;
}

std::uint32_t take_pending_chain(PendingJoins& joins, std::string_view name) {
  if (joins.waiting == 0) return kNoPendingJoin;
  NameRef ref = 0;
  NameValue value;
  if (!find_name(joins.names, name, ref, value)) return kNoPendingJoin;
  PendingName waited = decode_pending_name(value);
  if (waited.wait != NameWait::Waiting) return kNoPendingJoin;
  // Marking the name makes a second call return no chain until another join is added for it.
  waited.wait = NameWait::Taken;
  if (!change_name_value(joins.names, ref, encode_pending_name(waited))) return kNoPendingJoin;
  return waited.first;
}

void finish_pending(PendingJoins& joins, std::size_t count) {
  // The count must not exceed the records waiting, since the subtraction is unsigned.
  joins.waiting -= count;
  if (joins.waiting != 0) return;
  // A few records keep their memory for the next ones; many give it back.
  if (joins.head.capacity() > kKeptPendingJoins) {
    std::vector<PendingJoin>().swap(joins.head);
  } else {
    joins.head.clear();
  }
  std::vector<PendingJoin>().swap(joins.tail);
  std::vector<PendingJoin>().swap(joins.block);
  // The file is written from its start again and numbers restart at 0, so an old block or moved
  // link would be taken for a new record's.
  joins.block_number = -1;
  joins.in_file = 0;
  joins.moved_links.clear();
  clear_name_table(joins.names);
}

}  // namespace diagrix

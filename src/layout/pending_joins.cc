#include "layout/pending_joins.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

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
    joins.memory_only = true;
    return;
  }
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
  if (joins.block_number == static_cast<std::int64_t>(in_file / kPendingReadBlock)) {
    joins.block[in_file % kPendingReadBlock].next = next;
  }
  const int err = write_all_at(joins.fd, reinterpret_cast<const char*>(&next), sizeof next,
                               file_offset(in_file) + offsetof(PendingJoin, next));
  if (err != 0) joins.moved_links[i] = next;
}

}  // namespace

void add_pending_join(PendingJoins& joins, std::string_view name, const PendingJoin& join) {
  const auto index =
      static_cast<std::uint32_t>(joins.head.size() + joins.in_file + joins.tail.size());
  if (joins.in_file == 0 && joins.tail.empty() && joins.head.size() < kPendingInMemory) {
    joins.head.push_back(join);
  } else {
    spill_tail(joins);
    joins.tail.push_back(join);
  }
  // The new record stands in memory, so it can be linked there.
  link(joins, index, kNoPendingJoin);
  ++joins.waiting;
  auto found = joins.names.find(name);
  if (found == joins.names.end()) {
    joins.names.emplace(std::string(name), PendingChain{index, index});
  } else {
    link(joins, found->second.last, index);
    found->second.last = index;
  }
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
  if (joins.names.empty()) return kNoPendingJoin;
  auto found = joins.names.find(name);
  if (found == joins.names.end()) return kNoPendingJoin;
  const std::uint32_t first = found->second.first;
  joins.names.erase(found);
  return first;
}

void finish_pending(PendingJoins& joins, std::size_t count) {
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
  joins.block_number = -1;
  joins.in_file = 0;
  joins.moved_links.clear();
}

}  // namespace diagrix

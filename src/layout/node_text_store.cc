#include "layout/node_text_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/fd_io.h"

namespace diagrix {

namespace {

// Bytes of a record's length.
constexpr std::size_t kLengthBytes = 4;

// Memory of the records and of a line read back that is kept once a node
// is done; more is given back.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;

// Appends a record of `line` to `bytes`.
void append_record(std::string& bytes, std::string_view line) {
  const auto length = static_cast<std::uint32_t>(line.size());
  char prefix[kLengthBytes];
  std::memcpy(prefix, &length, kLengthBytes);
  bytes.append(prefix, kLengthBytes);
  bytes.append(line);
}

// The line of the record at `offset` of `bytes`, which holds whole records.
std::string_view record_at(const std::string& bytes, std::size_t offset, std::size_t& size) {
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + offset, kLengthBytes);
  size = kLengthBytes + length;
  return std::string_view(bytes).substr(offset + kLengthBytes, length);
}

// Writes `n` bytes at the file's end, making the file first; false (with
// `error` set) when that fails.
bool write_to_file(NodeTextStore& s, const char* data, std::size_t n) {
  if (!open_spill_file(s.spill, s.fd, s.create_failed, s.error)) return false;
  const int err = write_all_at(s.fd, data, n, static_cast<off_t>(s.in_file));
  if (err != 0) {
    s.error = err;
    return false;
  }
  s.in_file += n;
  return true;
}

// Writes the tail to the file; false (with `error` set) when that fails.
bool write_tail(NodeTextStore& s) {
  if (!write_to_file(s, s.tail.data(), s.tail.size())) return false;
  s.tail.clear();
  return true;
}

// Reads `n` bytes of the file from `offset` into `out`, through the block
// of the file read last; false (with `read_error` set) when that fails.
bool read_file_bytes(NodeTextStore& s, std::uint64_t offset, char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t at = offset + done;
    if (at < s.block_start || at >= s.block_start + s.block.size()) {
      // Reads a block from `at`, up to the file's end.
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kNodeTextBlock, s.in_file - at));
      s.block.resize(want);
      s.block_start = at;
      std::size_t got = 0;
      while (got < want) {
        const ssize_t r =
            read_some_at(s.fd, s.block.data() + got, want - got, static_cast<off_t>(at + got));
        if (r <= 0) {
          if (s.read_error == 0) s.read_error = r == 0 ? EIO : errno;
          s.block.clear();
          return false;
        }
        got += static_cast<std::size_t>(r);
      }
    }
    const std::size_t from = static_cast<std::size_t>(at - s.block_start);
    const std::size_t count = std::min(n - done, s.block.size() - from);
    std::memcpy(out + done, s.block.data() + from, count);
    done += count;
  }
  return true;
}

// Gives back a string's memory when it holds more than kKeptCapacity.
void release_large(std::string& bytes) {
  if (bytes.capacity() > kKeptCapacity) {
    std::string().swap(bytes);
  } else {
    bytes.clear();
  }
}

}  // namespace

void clear_node_text(NodeTextStore& store) {
  // A node of many lines gives back their memory, for what comes after.
  release_large(store.head);
  store.in_file = 0;
  release_large(store.tail);
  release_large(store.line);
  std::string().swap(store.block);
  store.block_start = 0;
}

bool keep_node_text_line(NodeTextStore& store, std::string_view line) {
  if (store.error != 0) return false;
  const std::size_t size = kLengthBytes + line.size();
  if (store.in_file == 0 && store.tail.empty() && store.head.size() + size <= kNodeTextInMemory) {
    // Past a block the memory is taken once, not grown by copies that
    // hold the old and the new together.
    if (store.head.size() + size > kNodeTextBlock) store.head.reserve(kNodeTextInMemory);
    append_record(store.head, line);
    return true;
  }
  if (store.spill.create == nullptr) {
    append_record(store.tail, line);
    return true;
  }
  if (size < kNodeTextBlock) {
    append_record(store.tail, line);
    if (store.tail.size() < kNodeTextBlock || write_tail(store)) return true;
    // The records before it stay in memory; the line is not kept.
    store.tail.resize(store.tail.size() - size);
    return false;
  }
  // A long line goes to the file as it is, after the tail.
  if (!store.tail.empty() && !write_tail(store)) return false;
  const std::uint64_t start = store.in_file;
  const auto length = static_cast<std::uint32_t>(line.size());
  char prefix[kLengthBytes];
  std::memcpy(prefix, &length, kLengthBytes);
  if (write_to_file(store, prefix, kLengthBytes) &&
      write_to_file(store, line.data(), line.size())) {
    return true;
  }
  // Without its line the record's length is no record.
  store.in_file = start;
  return false;
}

bool kept_node_text_line(NodeTextStore& store, std::uint64_t& at, std::string_view& line) {
  std::size_t size = 0;
  if (at < store.head.size()) {
    line = record_at(store.head, static_cast<std::size_t>(at), size);
    at += size;
    return true;
  }
  const std::uint64_t file_end = store.head.size() + store.in_file;
  if (at < file_end) {
    const std::uint64_t offset = at - store.head.size();
    char prefix[kLengthBytes];
    if (!read_file_bytes(store, offset, prefix, kLengthBytes)) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, prefix, kLengthBytes);
    store.line.resize(length);
    if (!read_file_bytes(store, offset + kLengthBytes, store.line.data(), length)) return false;
    line = store.line;
    at += kLengthBytes + length;
    return true;
  }
  if (at - file_end < store.tail.size()) {
    line = record_at(store.tail, static_cast<std::size_t>(at - file_end), size);
    at += size;
    return true;
  }
  return false;
}

}  // namespace diagrix

#include "layout/tag_stack.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/fd_io.h"

namespace diagrix {

namespace {

// Bytes of a record in the file.
constexpr std::size_t kRecordBytes = kTagRecordBytes;

// Where record `i` of the file starts.
off_t file_offset(std::size_t i) {
  return static_cast<off_t>(i * kRecordBytes);
}

// Moves the oldest block in memory to the file, making the file first;
// false (with `error` set) when that fails, the block then staying.
bool write_oldest_block(TagStack& s) {
  if (!open_spill_file(s.spill, s.fd, s.create_failed, s.error)) return false;
  s.bytes.resize(s.block * kRecordBytes);
  for (std::size_t i = 0; i < s.block; ++i)
    encode_tag_record(s.top[i], s.bytes.data() + i * kRecordBytes);
  const int err = write_all_at(s.fd, s.bytes.data(), s.bytes.size(), file_offset(s.in_file));
  if (err != 0) {
    s.error = err;
    return false;
  }
  s.top.erase(s.top.begin(), s.top.begin() + static_cast<std::ptrdiff_t>(s.block));
  s.in_file += s.block;
  return true;
}

// Reads the block on top of the file back into memory; false (with
// `read_error` set) when that fails.
bool read_top_block(TagStack& s) {
  const std::size_t count = std::min(s.block, s.in_file);
  const std::size_t want = count * kRecordBytes;
  s.bytes.resize(want);
  const off_t start = file_offset(s.in_file - count);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t r =
        read_some_at(s.fd, s.bytes.data() + got, want - got, start + static_cast<off_t>(got));
    if (r <= 0) {
      if (s.read_error == 0) s.read_error = r == 0 ? EIO : errno;
      return false;
    }
    got += static_cast<std::size_t>(r);
  }
  for (std::size_t i = 0; i < count; ++i)
    s.top.push_back(decode_tag_record(s.bytes.data() + i * kRecordBytes));
  s.in_file -= count;
  return true;
}

}  // namespace

void push_tag(TagStack& stack, const TagRecord& record) {
  if (stack.top.size() >= 2 * stack.block && stack.spill.create != nullptr && stack.error == 0) {
    write_oldest_block(stack);
  }
  stack.top.push_back(record);
}

bool pop_tag(TagStack& stack, TagRecord& record) {
  if (stack.top.empty()) {
    if (stack.in_file == 0 || stack.read_error != 0 || !read_top_block(stack)) return false;
  }
  record = stack.top.back();
  stack.top.pop_back();
  return true;
}

}  // namespace diagrix

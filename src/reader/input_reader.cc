#include "reader/input_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/fd_io.h"

namespace diagrix {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// The UTF-8 byte order mark, which some editors put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// True for the bytes a line may hold and still count as holding nothing.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// True for the start of UTF-16 text: either byte order mark, or an ASCII
// letter in two bytes, the other zero, followed by another such pair (no
// command starts so).
bool looks_like_utf16(std::string_view line) {
  if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) return true;
  if (line.size() < 4) return false;
  auto letter = [](char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); };
  const bool little = letter(line[0]) && line[1] == '\0' && line[3] == '\0';
  const bool big = line[0] == '\0' && letter(line[1]) && line[2] == '\0';
  return little || big;
}

// Makes the next block of input current: read from the file descriptor into
// the buffer, or the next piece of the text in memory. Returns false at the
// end of input or when a read failed.
bool next_block(InputReader& r) {
  if (r.fd < 0) {
    if (r.memory_pos >= r.memory.size()) return false;
    r.block = r.memory.data() + r.memory_pos;
    r.block_len = std::min(kReadBlock, r.memory.size() - r.memory_pos);
    r.memory_pos += r.block_len;
  } else {
    const ssize_t n = read_some(r.fd, r.buffer.get(), kReadBlock);
    if (n < 0) {
      r.error = errno;
      return false;
    }
    if (n == 0) return false;
    r.block = r.buffer.get();
    r.block_len = static_cast<std::size_t>(n);
  }
  r.block_pos = 0;
  if (r.hashing) r.hash = fnv1a(r.hash, r.block, r.block_len);
  return true;
}

// Ends a line that has reached kLongLineBytes at the block's current byte:
// a newline, or a carriage return and a newline (folded by the caller),
// end it whole; anything else leaves the rest to come in pieces, with a
// carriage return read here held back for it.
void end_held_line(InputReader& r, std::string& line) {
  const char c = r.block[r.block_pos];
  if (c == '\n') {
    ++r.block_pos;
    line.push_back('\n');
    return;
  }
  r.line_continues = true;
  if (c != '\r') return;
  ++r.block_pos;
  if ((r.block_pos < r.block_len || next_block(r)) && r.block[r.block_pos] == '\n') {
    ++r.block_pos;
    line.append("\r\n");
    r.line_continues = false;
    return;
  }
  r.held_return = true;
}

// Appends input up to and including the next newline to `line`, as long as
// `line` stays within kLongLineBytes (and its newline); sets
// `line_continues` when the line goes on past that. Returns false when the
// input held nothing more (or a read failed).
bool append_line(InputReader& r, std::string& line) {
  bool got_any = false;
  for (;;) {
    if (r.block_pos == r.block_len && !next_block(r)) return got_any;
    const char* start = r.block + r.block_pos;
    std::size_t avail = std::min(r.block_len - r.block_pos, kLongLineBytes - line.size());
    if (avail == 0) {
      end_held_line(r, line);
      return true;
    }
    const void* nl = std::memchr(start, '\n', avail);
    std::size_t take =
        nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : avail;
    line.append(start, take);
    r.block_pos += take;
    got_any = true;
    if (nl) return true;
  }
}

}  // namespace

std::uint64_t description_hash(const InputReader& reader) {
  return reader.hash;
}

void reader_from_fd(InputReader& reader, int fd) {
  reader.fd = fd;
  // Not zeroed: only the bytes a read fills are ever looked at.
  reader.buffer = std::make_unique_for_overwrite<char[]>(kReadBlock);
}

void reader_from_text(InputReader& reader, std::string_view text) {
  reader.fd = -1;
  reader.memory = text;
  reader.memory_pos = 0;
  reader.block = nullptr;
  reader.block_pos = reader.block_len = 0;
}

namespace {

// Makes the next line of the input current; false at the end of input (or
// when a read failed before anything of the line was read).
bool take_next_line(InputReader& reader) {
  if (reader.block_pos == reader.block_len && !next_block(reader)) return false;
  const char* start = reader.block + reader.block_pos;
  std::size_t avail = reader.block_len - reader.block_pos;
  const void* nl = std::memchr(start, '\n', avail);
  if (nl == nullptr) {
    // The line runs on into the next block (or ends the input).
    reader.assembled.assign(start, avail);
    reader.block_pos = reader.block_len;
    append_line(reader, reader.assembled);
    std::string& line = reader.assembled;
    std::size_t n = line.size();
    if (n >= 2 && line[n - 1] == '\n' && line[n - 2] == '\r') {
      line[n - 2] = '\n';
      line.pop_back();
    } else if (reader.line_continues && !reader.held_return && line[n - 1] == '\r') {
      // It may come before the newline that ends the line.
      line.pop_back();
      reader.held_return = true;
    }
    reader.current_line = line;
    return true;
  }
  // Most lines lie inside the block and are used where they are.
  std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
  reader.block_pos += n;
  if (n >= 2 && start[n - 2] == '\r') {
    if (reader.fd >= 0) {
      // The block is the reader's own buffer: the newline moves over the
      // carriage return.
      reader.buffer[reader.block_pos - 2] = '\n';
    } else {
      reader.assembled.assign(start, n - 2);
      reader.assembled.push_back('\n');
      reader.current_line = reader.assembled;
      return true;
    }
    --n;
  }
  reader.current_line = std::string_view(start, n);
  return true;
}

}  // namespace

bool read_line_piece(InputReader& r, std::string_view& piece) {
  static constexpr char kReturn = '\r', kNewline = '\n';
  if (r.held_newline) {
    r.held_newline = false;
    r.line_continues = false;
    piece = std::string_view(&kNewline, 1);
    return true;
  }
  while (r.line_continues) {
    if (r.block_pos == r.block_len && !next_block(r)) {
      r.line_continues = false;
      if (!r.held_return) return false;
      r.held_return = false;
      piece = std::string_view(&kReturn, 1);
      return true;
    }
    const char* start = r.block + r.block_pos;
    if (r.held_return) {
      r.held_return = false;
      // A carriage return before the newline is dropped; any other is text.
      if (*start != '\n') {
        piece = std::string_view(&kReturn, 1);
        return true;
      }
    }
    const std::size_t avail = r.block_len - r.block_pos;
    const void* nl = std::memchr(start, '\n', avail);
    std::size_t take =
        nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : avail;
    r.block_pos += take;
    if (nl) {
      if (take >= 2 && start[take - 2] == '\r') {
        // The newline follows as a piece of its own.
        take -= 2;
        if (take == 0) {
          r.line_continues = false;
          piece = std::string_view(&kNewline, 1);
          return true;
        }
        r.held_newline = true;
        piece = std::string_view(start, take);
        return true;
      }
      r.line_continues = false;
    } else if (start[take - 1] == '\r') {
      r.held_return = true;
      --take;
    }
    piece = std::string_view(start, take);
    if (!piece.empty()) return true;
  }
  return false;
}

void skip_rest_of_line(InputReader& reader) {
  std::string_view piece;
  while (read_line_piece(reader, piece)) {
  }
}

void read_next_line(InputReader& reader) {
  if (reader.line_continues || reader.held_newline) skip_rest_of_line(reader);
  reader.current_line = {};
  ++reader.line_number;
  if (reader.at_end) return;
  if (!take_next_line(reader)) {
    reader.at_end = true;
    return;
  }
  if (reader.line_number == 1) reader.utf16 = looks_like_utf16(reader.current_line);
  if (reader.line_number == 1 && reader.current_line.starts_with(kByteOrderMark)) {
    reader.current_line.remove_prefix(kByteOrderMark.size());
    // A description of the mark alone is an empty input.
    if (reader.current_line.empty()) reader.at_end = true;
  }
}

std::uint64_t count_lines_left(InputReader& reader) {
  std::uint64_t count = 0;
  bool filled = false;
  if (reader.at_end) return 0;
  if (reader.line_continues || reader.held_newline) skip_rest_of_line(reader);
  for (;;) {
    if (reader.block_pos == reader.block_len && !next_block(reader)) break;
    const char* p = reader.block + reader.block_pos;
    const char* end = reader.block + reader.block_len;
    for (; p < end; ++p) {
      if (*p == '\n') {
        if (filled) ++count;
        filled = false;
      } else if (!filled && !is_blank(*p)) {
        filled = true;
      }
    }
    reader.block_pos = reader.block_len;
  }
  if (filled) ++count;
  reader.at_end = true;
  reader.current_line = {};
  return count;
}

}  // namespace diagrix

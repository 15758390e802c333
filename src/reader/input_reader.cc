#include "reader/input_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace diagrix {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// Appends input up to and including the next newline to `line`; returns
// false when the input held nothing more (or a read failed).
bool append_from_fd(InputReader& r, std::string& line) {
  bool got_any = false;
  for (;;) {
    if (r.buffer_pos == r.buffer_len) {
      ssize_t n;
      do {
        n = ::read(r.fd, r.buffer.get(), kReadBlock);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        r.error = errno;
        return false;
      }
      if (n == 0) return got_any;
      r.buffer_pos = 0;
      r.buffer_len = static_cast<std::size_t>(n);
    }
    const char* start = r.buffer.get() + r.buffer_pos;
    std::size_t avail = r.buffer_len - r.buffer_pos;
    const void* nl = std::memchr(start, '\n', avail);
    std::size_t take = nl ? static_cast<const char*>(nl) - start + 1 : avail;
    line.append(start, take);
    r.buffer_pos += take;
    got_any = true;
    if (nl) return true;
  }
}

// The same for text in memory.
bool append_from_memory(InputReader& r, std::string& line) {
  if (r.memory_pos >= r.memory.size()) return false;
  const char* start = r.memory.data() + r.memory_pos;
  std::size_t avail = r.memory.size() - r.memory_pos;
  const void* nl = std::memchr(start, '\n', avail);
  std::size_t take = nl ? static_cast<const char*>(nl) - start + 1 : avail;
  line.append(start, take);
  r.memory_pos += take;
  return true;
}

}  // namespace

void reader_from_fd(InputReader& reader, int fd) {
  reader.fd = fd;
  reader.buffer = std::make_unique<char[]>(kReadBlock);
}

void reader_from_text(InputReader& reader, std::string_view text) {
  reader.fd = -1;
  reader.memory = text;
  reader.memory_pos = 0;
}

void read_next_line(InputReader& reader) {
  std::string& line = reader.current_line;
  line.clear();
  ++reader.line_number;
  if (reader.at_end) return;
  bool got = reader.fd >= 0 ? append_from_fd(reader, line) : append_from_memory(reader, line);
  if (!got) {
    line.clear();
    reader.at_end = true;
    return;
  }
  std::size_t n = line.size();
  if (n >= 2 && line[n - 1] == '\n' && line[n - 2] == '\r') {
    line[n - 2] = '\n';
    line.pop_back();
  }
}

}  // namespace diagrix

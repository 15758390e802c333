#include "base/quoted_text.h"

namespace diagrix {

namespace {

// True for the bytes a message shows as \xNN.
bool is_control(unsigned char b) {
  return b < 0x20 || b == 0x7f;
}

// Bytes of the piece of `text` that starts at `i` and must not be split:
// a UTF-8 lead byte with the continuation bytes after it, or one byte.
std::size_t piece_length(std::string_view text, std::size_t i) {
  auto b = static_cast<unsigned char>(text[i]);
  std::size_t want = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
  std::size_t n = 1;
  while (n < want && i + n < text.size() &&
         (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) {
    ++n;
  }
  return n;
}

}  // namespace

void write_quoted(OutputBuffer& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t shown = 0;  // characters written
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (is_control(b)) {
      if (shown + 4 > kQuotedCharacters) break;
      const char escape[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 0xf]};
      out.write(std::string_view(escape, 4));
      shown += 4;
      ++i;
      continue;
    }
    std::size_t n = piece_length(text, i);
    if (shown + 1 > kQuotedCharacters) break;
    out.write(text.substr(i, n));
    ++shown;
    i += n;
  }
  if (i < text.size()) out.write("...");
}

}  // namespace diagrix

#include "checks/utf8_text.h"

#include <cstdint>
#include <cstring>

#include "base/message_head.h"
#include "measure/accents.h"

namespace diagrix {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Where the first byte past ASCII stands in `text` from `i` on (its size
// when there is none), eight bytes at a time: most node text is ASCII.
std::size_t next_non_ascii(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  // Fewer than eight bytes left: the text's last eight, those before `i`
  // known to be ASCII, tell at once whether any of them is not.
  if (i + 8 > text.size() && text.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    if ((word & kHighBits) == 0) return text.size();
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// Where the first byte that is not UTF-8 stands in `text` (its size when
// every character is).
std::size_t first_stray_byte(std::string_view text) {
  std::size_t i = next_non_ascii(text, 0);
  while (i < text.size()) {
    // A malformed sequence decodes as one byte; a character takes two or more.
    const Utf8Char ch = decode_utf8(text, i);
    if (ch.length == 1) return i;
    i = next_non_ascii(text, i + ch.length);
  }
  return i;
}

}  // namespace

bool warn_not_utf8(std::string_view text, std::uint64_t line, std::size_t indent_columns,
                   OutputBuffer& messages) {
  const std::size_t at = first_stray_byte(text);
  if (at == text.size()) return false;
  // Columns count characters: before the first stray byte every byte but a
  // continuation byte starts one.
  std::uint64_t column = indent_columns + 1;
  for (std::size_t i = 0; i < at; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  const auto b = static_cast<unsigned char>(text[at]);
  write_column_warning_head(messages, line, column);
  messages.write("byte 0x");
  messages.put(kHex[b >> 4]);
  messages.put(kHex[b & 0xf]);
  messages.write(
      " is not UTF-8: LaTeX stops on it and the SVG shows U+FFFD; save the description as "
      "UTF-8\n");
  return true;
}

}  // namespace diagrix

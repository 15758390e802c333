#include "checks/utf8_text.h"

#include "base/message_head.h"
#include "measure/accents.h"

namespace diagrix {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

bool warn_not_utf8(std::string_view text, std::uint64_t line, std::size_t indent_columns,
                   OutputBuffer& messages) {
  // Columns count characters: each valid character one, each stray byte one.
  std::uint64_t column = indent_columns + 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      ++column;
      continue;
    }
    // A malformed sequence decodes as one byte; a character takes two or more.
    const Utf8Char ch = decode_utf8(text, i);
    if (ch.length > 1) {
      i += ch.length;
      ++column;
      continue;
    }
    write_column_warning_head(messages, line, column);
    messages.write("byte 0x");
    messages.put(kHex[b >> 4]);
    messages.put(kHex[b & 0xf]);
    messages.write(
        " is not UTF-8: LaTeX stops on it and the SVG shows U+FFFD; save the description as "
        "UTF-8\n");
    return true;
  }
  return false;
}

}  // namespace diagrix

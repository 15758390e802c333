#include "layout/description_messages.h"

#include "base/message_head.h"
#include "layout/commands.h"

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

// The first word of a line: the bytes before its first white space.
std::string_view first_word(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && !is_item_space(line[n])) ++n;
  return line.substr(0, n);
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

void report_uninterpretable(Conversion& c) {
  OutputBuffer& out = c.messages;
  std::uint64_t number = c.reader.line_number;
  std::string_view line = c.reader.current_line;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  out.write("diagrix error : can't interpret line ");
  out.write_unsigned(number);
  out.write("\n  ");
  out.write_unsigned(number);
  out.write(" | ");
  write_quoted(out, line);
  out.write("\n");
  std::string_view word = first_word(line);
  std::size_t meant = similar_command(kCommandTable, word);
  if (meant < kCommandTable.size()) {
    out.write("  did you mean '");
    out.write(kCommandTable[meant].word);
    out.write("'?\n");
  }
}

void warn_long_command_line(Conversion& c) {
  write_warning_head(c.messages, c.reader.line_number);
  c.messages.write(
      "the line is longer than 1 MiB: it is read as its first 8 words, each cut to 64 KiB\n");
}

void warn_text_after_end(Conversion& c, std::uint64_t line, std::uint64_t lines_left) {
  OutputBuffer& out = c.messages;
  out.write("diagrix warning : the description ends at the empty line ");
  out.write_unsigned(line);
  out.write("; the ");
  out.write_unsigned(lines_left);
  out.write(lines_left == 1 ? " line after it is not drawn\n" : " lines after it are not drawn\n");
}

void warn_about_numbers(Conversion& c, const CommandRow& row, const NumberItems& items) {
  const NumberArguments& wanted = row.numbers;
  if (!items.leading_read || items.count >= wanted.count) return;
  OutputBuffer& out = c.messages;
  if (!items.stopped_at.empty()) {
    write_warning_head(out, c.reader.line_number);
    out.write("'");
    write_quoted(out, items.stopped_at);
    out.write("' is not a number from 0 to ");
    out.write_unsigned(static_cast<std::uint64_t>(kLargestNumber));
    out.write("; ");
    out.write(items.count == 0 ? wanted.instead_of_first : wanted.instead_of_later);
    out.write("\n");
  } else if (items.count > 0 && !wanted.all_named.empty()) {
    write_warning_head(out, c.reader.line_number);
    out.write(row.word);
    out.write(" takes ");
    out.write(wanted.all_named);
    out.write("; '");
    for (int i = 0; i < items.count; ++i) {
      if (i > 0) out.put(' ');
      write_quoted(out, items.texts[i]);
    }
    out.write("' alone changes nothing\n");
  }
}

}  // namespace diagrix

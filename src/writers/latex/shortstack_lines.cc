#include "writers/latex/shortstack_lines.h"

#include <cstring>

namespace diagrix {

namespace {

// Longest node text line written through reserved room.
constexpr std::size_t kLongLine = 1024;

// True when `piece` holds only blanks and carriage returns.
bool is_blank(std::string_view piece) {
  // A plain loop: most pieces end it at their first byte.
  for (const char c : piece) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

// Writes a piece of a blank line: its carriage returns left out.
void put_blank_line_piece(OutputBuffer& out, std::string_view piece) {
  for (char c : piece) {
    if (c != '\r') out.put(c);
  }
}

// Writes a line of only blanks and carriage returns as the empty line it is
// to TeX: the guard, then the blanks. A carriage return is TeX's end of a
// line, which would drop the break after it (and, leading the line, end
// \shortstack's argument), so it is left out.
void put_blank_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                    std::string_view suffix) {
  out.write("{}");
  for (std::string_view piece : {prefix, text, suffix}) put_blank_line_piece(out, piece);
}

}  // namespace

void put_text_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                   std::string_view suffix) {
  // An empty line would leave a blank source line, which ends \shortstack's
  // argument; a line led by [ or * after the break \\ would be taken as
  // the break's own argument. An empty group prevents both.
  if (is_blank(prefix) && is_blank(text) && is_blank(suffix)) {
    put_blank_line(out, prefix, text, suffix);
    return;
  }
  std::string_view first = !prefix.empty() ? prefix : !text.empty() ? text : suffix;
  bool guarded = first.empty() || first[0] == '[' || first[0] == '*';
  std::size_t size = 2 + prefix.size() + text.size() + suffix.size();
  if (size > kLongLine) {
    // Long lines go through write(), which passes them on without growing
    // the buffer.
    if (guarded) out.write("{}");
    out.write(prefix);
    out.write(text);
    out.write(suffix);
    return;
  }
  char* p = out.reserve(size);
  if (guarded) {
    std::memcpy(p, "{}", 2);
    p += 2;
  }
  for (std::string_view piece : {prefix, text, suffix}) {
    std::memcpy(p, piece.data(), piece.size());
    p += piece.size();
  }
  out.commit(p);
}

void put_long_text_line(OutputBuffer& out, std::string_view prefix, std::string_view start,
                        TextPieces& rest, std::string_view suffix) {
  std::string_view piece;
  // A start that was all indentation: the text starts with the first piece.
  if (start.empty() && rest.next(piece)) start = piece;
  if (is_blank(prefix) && is_blank(start)) {
    put_blank_line(out, prefix, start, {});
    while (rest.next(piece)) put_blank_line_piece(out, piece);
    put_blank_line_piece(out, suffix);
    return;
  }
  const std::string_view first = !prefix.empty() ? prefix : start;
  if (first[0] == '[' || first[0] == '*') out.write("{}");
  out.write(prefix);
  out.write(start);
  while (rest.next(piece)) out.write(piece);
  out.write(suffix);
}

void put_text_break(OutputBuffer& out) {
  out.write("\\\\\n");
}

void put_text_end(OutputBuffer& out) {
  out.put('\n');
}

}  // namespace diagrix

#include "writers/latex/shortstack_lines.h"

#include <cstring>

namespace diagrix {

namespace {

// Longest node text line written through reserved room.
constexpr std::size_t kLongLine = 1024;

}  // namespace

void put_text_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                   std::string_view suffix) {
  // An empty line would leave a blank source line, which ends \shortstack's
  // argument; a line led by [ or * after the break \\ would be taken as
  // the break's own argument. An empty group prevents both.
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

void put_text_break(OutputBuffer& out) {
  out.write("\\\\\n");
}

void put_text_end(OutputBuffer& out) {
  out.put('\n');
}

}  // namespace diagrix

#include "writers/picture/statements.h"

#include <cstring>

namespace diagrix {

namespace {

// Most bytes of a statement besides its numbers and the words passed in:
// its fixed text and two integers of up to 20 characters.
constexpr std::size_t kStatementTextMax = 96;

// Room for a statement with `numbers` formatted numbers and `words` bytes
// of words.
char* reserve_statement(OutputBuffer& out, std::size_t numbers, std::size_t words = 0) {
  return out.reserve(kStatementTextMax + numbers * kNumberTextMax + words);
}

// Copies `text` to `p`; returns the end of the copy.
template <std::size_t N>
char* put_text(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + (N - 1);
}

// Writes a number as "%.4f" does at `p`; returns its end.
char* put_number(char* p, double value) {
  return p + format_fixed4(value, p);
}

// Writes an integer (a slope component, from -6 to 6) in decimal at `p`.
char* put_integer(char* p, std::int64_t value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0 - magnitude;
  }
  if (magnitude < 10) {
    *p++ = static_cast<char>('0' + magnitude);
    return p;
  }
  char digits[20];
  char* d = digits + sizeof digits;
  do {
    *--d = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  auto count = static_cast<std::size_t>(digits + sizeof digits - d);
  std::memcpy(p, d, count);
  return p + count;
}

// "\put(x,y){" shared by every statement.
char* put_position(char* p, double x, double y) {
  p = put_text(p, "\\put(");
  p = put_number(p, x);
  *p++ = ',';
  p = put_number(p, y);
  return put_text(p, "){");
}

// "(dx,dy){length}}\n" of a sloped line.
char* put_slope_and_length(char* p, std::int64_t dx, std::int64_t dy, double length) {
  *p++ = '(';
  p = put_integer(p, dx);
  *p++ = ',';
  p = put_integer(p, dy);
  p = put_text(p, "){");
  p = put_number(p, length);
  return put_text(p, "}}\n");
}

}  // namespace

void put_segment(OutputBuffer& out, double x, double y, std::string_view kind, std::int64_t dx,
                 std::int64_t dy, double length) {
  char* p = reserve_statement(out, 3, kind.size());
  p = put_position(p, x, y);
  *p++ = '\\';
  std::memcpy(p, kind.data(), kind.size());
  p = put_slope_and_length(p + kind.size(), dx, dy, length);
  out.commit(p);
}

void put_line(OutputBuffer& out, double x, double y, std::int64_t dx, std::int64_t dy,
              double length) {
  char* p = reserve_statement(out, 3);
  p = put_position(p, x, y);
  p = put_text(p, "\\line");
  out.commit(put_slope_and_length(p, dx, dy, length));
}

void put_box_open(OutputBuffer& out, bool framed, double x, double y, double width, double height,
                  std::string_view box_pos, std::string_view stack_align) {
  char* p = reserve_statement(out, 4);
  p = put_position(p, x, y);
  p = framed ? put_text(p, "\\framebox(") : put_text(p, "\\makebox(");
  p = put_number(p, width);
  *p++ = ',';
  p = put_number(p, height);
  *p++ = ')';
  out.commit(p);
  // The author's option words may be of any length.
  out.write(box_pos);
  out.write("{\\shortstack");
  out.write(stack_align);
  out.write("{\n");
}

void put_box_close(OutputBuffer& out) {
  out.write("}}}\n");
}

void put_oval(OutputBuffer& out, double x, double y, double width, double height) {
  char* p = reserve_statement(out, 4);
  p = put_position(p, x, y);
  p = put_text(p, "\\oval(");
  p = put_number(p, width);
  *p++ = ',';
  p = put_number(p, height);
  out.commit(put_text(p, ")}\n"));
}

void put_label(OutputBuffer& out, LabelAnchor anchor, double x, double y, std::string_view word) {
  char* p = reserve_statement(out, 2);
  p = put_position(p, x, y);
  switch (anchor) {
    case LabelAnchor::LeftTop:
      p = put_text(p, "\\makebox(0,0)[lt]{");
      break;
    case LabelAnchor::RightTop:
      p = put_text(p, "\\makebox(0,0)[rt]{");
      break;
    case LabelAnchor::LeftBottom:
      p = put_text(p, "\\makebox(0,0)[lb]{");
      break;
  }
  out.commit(p);
  out.write(word);
  out.write("}}\n");
}

}  // namespace diagrix

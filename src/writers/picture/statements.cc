#include "writers/picture/statements.h"

namespace diagrix {

namespace {

// "\put(x,y){" shared by every statement.
void put_position(OutputBuffer& out, double x, double y) {
  out.write("\\put(");
  out.write_fixed4(x);
  out.put(',');
  out.write_fixed4(y);
  out.write("){");
}

// "(dx,dy){length}}\n" of a sloped line.
void put_slope_and_length(OutputBuffer& out, std::int64_t dx, std::int64_t dy, double length) {
  out.put('(');
  out.write_signed(dx);
  out.put(',');
  out.write_signed(dy);
  out.write("){");
  out.write_fixed4(length);
  out.write("}}\n");
}

}  // namespace

void put_segment(OutputBuffer& out, double x, double y, std::string_view kind, std::int64_t dx,
                 std::int64_t dy, double length) {
  put_position(out, x, y);
  out.put('\\');
  out.write(kind);
  put_slope_and_length(out, dx, dy, length);
}

void put_line(OutputBuffer& out, double x, double y, std::int64_t dx, std::int64_t dy,
              double length) {
  put_position(out, x, y);
  out.write("\\line");
  put_slope_and_length(out, dx, dy, length);
}

void put_box_open(OutputBuffer& out, bool framed, double x, double y, double width, double height,
                  std::string_view box_pos, std::string_view stack_align) {
  put_position(out, x, y);
  out.write(framed ? "\\framebox(" : "\\makebox(");
  out.write_fixed4(width);
  out.put(',');
  out.write_fixed4(height);
  out.put(')');
  out.write(box_pos);
  out.write("{\\shortstack");
  out.write(stack_align);
  out.write("{\n");
}

void put_box_close(OutputBuffer& out) {
  out.write("}}}\n");
}

void put_oval(OutputBuffer& out, double x, double y, double width, double height) {
  put_position(out, x, y);
  out.write("\\oval(");
  out.write_fixed4(width);
  out.put(',');
  out.write_fixed4(height);
  out.write(")}\n");
}

void put_label(OutputBuffer& out, LabelAnchor anchor, double x, double y, std::string_view word) {
  put_position(out, x, y);
  switch (anchor) {
    case LabelAnchor::LeftTop:
      out.write("\\makebox(0,0)[lt]{");
      break;
    case LabelAnchor::RightTop:
      out.write("\\makebox(0,0)[rt]{");
      break;
    case LabelAnchor::LeftBottom:
      out.write("\\makebox(0,0)[lb]{");
      break;
  }
  out.write(word);
  out.write("}}\n");
}

void put_text_line(OutputBuffer& out, std::string_view prefix, std::string_view text,
                   std::string_view suffix) {
  // An empty line would leave a blank source line, which ends \shortstack's
  // argument; a line led by [ or * after the break \\ would be taken as
  // the break's own argument. An empty group prevents both.
  std::string_view first = !prefix.empty() ? prefix : !text.empty() ? text : suffix;
  if (first.empty() || first[0] == '[' || first[0] == '*') out.write("{}");
  out.write(prefix);
  out.write(text);
  out.write(suffix);
}

void put_text_break(OutputBuffer& out) {
  out.write("\\\\\n");
}

void put_text_end(OutputBuffer& out) {
  out.put('\n');
}

}  // namespace diagrix

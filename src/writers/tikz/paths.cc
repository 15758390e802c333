#include "writers/tikz/paths.h"

namespace diagrix {

namespace {

// "(x,y)".
void put_point(OutputBuffer& out, double x, double y) {
  out.put('(');
  out.write_fixed4(x);
  out.put(',');
  out.write_fixed4(y);
  out.put(')');
}

// One component of a relative step: "0" on the axis the step does not
// move along.
void put_component(OutputBuffer& out, double v) {
  if (v == 0) {
    out.put('0');
  } else {
    out.write_fixed4(v);
  }
}

}  // namespace

void draw_line(OutputBuffer& out, Point start, double dx, double dy, bool arrow) {
  out.write(arrow ? "\\draw[-latex] " : "\\draw ");
  put_point(out, start.x, start.y);
  out.write(" -- ++(");
  put_component(out, dx);
  out.put(',');
  put_component(out, dy);
  out.write(");\n");
}

void draw_arrow_head(OutputBuffer& out, Point tip, int degrees) {
  out.write("\\begin{scope}[shift={");
  put_point(out, tip.x, tip.y);
  out.write("},rotate=");
  out.write_signed(degrees);
  out.write("]\\pgfarrowdraw{latex}\\end{scope}\n");
}

void draw_rectangle(OutputBuffer& out, double x, double y, double width, double height) {
  out.write("\\draw ");
  put_point(out, x, y);
  out.write(" rectangle ++");
  put_point(out, width, height);
  out.write(";\n");
}

void draw_rounded_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                            double radius) {
  out.write("\\draw[rounded corners={min(20pt,");
  out.write_fixed4(radius);
  out.write("\\unitlength)}] ");
  put_point(out, x, y);
  out.write(" rectangle ++");
  put_point(out, width, height);
  out.write(";\n");
}

void draw_outline(OutputBuffer& out, const Point (&corners)[4]) {
  out.write("\\draw[line join=round] ");
  for (const Point& p : corners) {
    put_point(out, p.x, p.y);
    out.write(" -- ");
  }
  out.write("cycle;\n");
}

void open_text_node(OutputBuffer& out, const TextPlacement& place, std::string_view stack) {
  out.write("\\node[inner sep=0pt,outer sep=0pt,anchor=");
  out.write(place.anchor);
  out.write("] at ");
  put_point(out, place.at.x, place.at.y);
  out.write(" {\\shortstack");
  out.write(stack);
  out.write("{\n");
}

void close_text_node(OutputBuffer& out) {
  out.write("}};\n");
}

void put_label_node(OutputBuffer& out, std::string_view anchor, Point at, std::string_view word) {
  out.write("\\node[inner sep=0pt,outer sep=0pt,anchor=");
  out.write(anchor);
  out.write("] at ");
  put_point(out, at.x, at.y);
  out.write(" {");
  out.write(word);
  out.write("};\n");
}

}  // namespace diagrix

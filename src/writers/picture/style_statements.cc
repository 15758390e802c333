/*
 * Formats LaTeX picture statements straight into the output buffer and keeps no state between
 * calls. Each fill opens its \put with put_at, sets its colour inside that brace and closes the
 * brace in its last write, so the colour ends with the fill. The style group and the styled box
 * are left open, and the caller must write the matching close after the content.
 */
#include "writers/picture/style_statements.h"

namespace diagrix {

namespace {

// "(x,y)".
void put_pair(OutputBuffer& out, double x, double y) {
  out.put('(');
  out.write_fixed4(x);
  out.put(',');
  out.write_fixed4(y);
  out.put(')');
}

// "\put(x,y){".
void put_at(OutputBuffer& out, double x, double y) {
  out.write("\\put");
  put_pair(out, x, y);
  out.put('{');
}

// Writes 0xRRGGBB as six upper-case hex digits.
void put_hex(OutputBuffer& out, std::uint32_t rgb) {
  // Starts at the top nibble of 24 bits, so leading zeros are kept: 0x0A2B3C gives 0A2B3C.
  for (int shift = 20; shift >= 0; shift -= 4) out.put("0123456789ABCDEF"[(rgb >> shift) & 0xF]);
}

}  // namespace

void put_colour(OutputBuffer& out, const Colour& colour) {
  // An unset colour writes nothing, which leaves the surrounding colour in force.
  if (colour.kind == ColourKind::Named) {
    out.write("\\color{");
    out.write(named_colours()[colour.named].name);
    out.put('}');
  } else if (colour.kind == ColourKind::Hex) {
    out.write("\\color[HTML]{");
    put_hex(out, colour.rgb);
    out.put('}');
  }
}

void put_style_group_open(OutputBuffer& out, const ChartStyle& style) {
  out.put('{');
  put_colour(out, style.line);
  if (style.weight_pt > 0) {
    out.write("\\linethickness{");
    out.write_fixed4(style.weight_pt);
    out.write("pt}");
  }
  // The "%" swallows the newline, which TeX would otherwise read as a space.
  out.write("%\n");
}

void put_style_group_close(OutputBuffer& out) {
  out.write("}%\n");
}

void put_fill_rule(OutputBuffer& out, const Colour& fill, double x, double y, double width,
                   double height) {
  put_at(out, x, y);
  put_colour(out, fill);
  out.write("\\rule{");
  out.write_fixed4(width);
  out.write("\\unitlength}{");
  out.write_fixed4(height);
  out.write("\\unitlength}}\n");
}

void put_fill_polygon(OutputBuffer& out, const Colour& fill, std::span<const Point> corners) {
  // Put at the origin, so the corners stay absolute picture coordinates.
  put_at(out, 0, 0);
  put_colour(out, fill);
  out.write("\\polygon*");
  for (const Point& p : corners) put_pair(out, p.x, p.y);
  out.write("}\n");
}

void put_fill_rounded(OutputBuffer& out, const Colour& fill, double x, double y, double width,
                      double height, double radius) {
  // A quarter circle as one cubic Bezier: its control points lie this far
  // along the tangents, in radii.
  constexpr double kKappa = 0.5523;
  // With radius 10, k is 5.523 and a control point lies 4.477 from the corner. The radius must not
  // exceed half of either side, or the straight edges run backwards.
  const double r = radius, k = kKappa * radius;
  const double left = x, right = x + width, bottom = y, top = y + height;
  put_at(out, 0, 0);
  put_colour(out, fill);
  // Runs counter-clockwise from the bottom edge; each \curveto takes two control points, then its
  // end point.
  out.write("\\moveto");
  put_pair(out, left + r, bottom);
  out.write("\\lineto");
  put_pair(out, right - r, bottom);
  out.write("\\curveto");
  put_pair(out, right - r + k, bottom);
  put_pair(out, right, bottom + r - k);
  put_pair(out, right, bottom + r);
  out.write("\\lineto");
  put_pair(out, right, top - r);
  out.write("\\curveto");
  put_pair(out, right, top - r + k);
  put_pair(out, right - r + k, top);
  put_pair(out, right - r, top);
  out.write("\\lineto");
  put_pair(out, left + r, top);
  out.write("\\curveto");
  put_pair(out, left + r - k, top);
  put_pair(out, left, top - r + k);
  put_pair(out, left, top - r);
  out.write("\\lineto");
  put_pair(out, left, bottom + r);
  out.write("\\curveto");
  put_pair(out, left, bottom + r - k);
  put_pair(out, left + r - k, bottom);
  put_pair(out, left + r, bottom);
  out.write("\\closepath\\fillpath}\n");
}

void put_styled_box_open(OutputBuffer& out, StyledFrame frame, double dash, double x, double y,
                         double width, double height, std::string_view box_pos,
                         std::string_view stack_align, const Colour& text) {
  put_at(out, x, y);
  switch (frame) {
    case StyledFrame::Solid:
      out.write("\\framebox");
      break;
    case StyledFrame::Dashed:
      out.write("\\dashbox{");
      out.write_fixed4(dash);
      out.put('}');
      break;
    case StyledFrame::Plain:
      out.write("\\makebox");
      break;
  }
  put_pair(out, width, height);
  out.write(box_pos);
  out.put('{');
  // Set inside the box's braces, so the frame keeps the outer colour while the text doesn't
  // inherit a style group's line colour.
  if (text.kind == ColourKind::Unset) {
    out.write("\\normalcolor");
  } else {
    put_colour(out, text);
  }
  out.write("\\shortstack");
  out.write(stack_align);
  // Three braces stay open here: those of \shortstack, the box and the \put.
  out.write("{\n");
}

}  // namespace diagrix

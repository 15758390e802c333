/*
 * Writes TikZ source for shapes, arrow heads and text nodes straight into an output buffer,
 * keeping no state between calls. A style travels as a bare name: define_tikz_style turns it into
 * two keys, one for paths and one for node text, and the drawing functions refer to those keys, so
 * the definitions must come earlier in the TeX output than their uses. An empty name leaves the
 * style reference out. Most functions write a complete statement, but open_text_node leaves its
 * braces open for close_text_node.
 */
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
  // The test is for exact zero, which negative zero also passes; any other value, however small,
  // is written as a number.
  if (v == 0) {
    out.put('0');
  } else {
    out.write_fixed4(v);
  }
}

// "\draw" and its options: the style's, then `more` (each may be empty).
void put_draw(OutputBuffer& out, std::string_view style, std::string_view more,
              std::string_view command = "\\draw") {
  out.write(command);
  // Without options the brackets are dropped too, leaving just the command and a space.
  if (style.empty() && more.empty()) {
    out.put(' ');
    return;
  }
  out.put('[');
  if (!style.empty()) {
    out.write("diagrix/");
    out.write(style);
    if (!more.empty()) out.put(',');
  }
  // These come after the style because TikZ applies options from left to right, so they win over
  // what the style sets.
  out.write(more);
  out.write("] ");
}

// A colour as TikZ options name it: its xcolor name, or an rgb mix.
void put_tikz_colour(OutputBuffer& out, const Colour& colour) {
  if (colour.kind == ColourKind::Named) {
    out.write(named_colours()[colour.named].name);
    return;
  }
  out.write("{rgb,255:red,");
  // The channels are packed as 0xRRGGBB: 0x336699 gives red 51, green 102, blue 153.
  out.write_unsigned((colour.rgb >> 16) & 0xff);
  out.write(";green,");
  out.write_unsigned((colour.rgb >> 8) & 0xff);
  out.write(";blue,");
  out.write_unsigned(colour.rgb & 0xff);
  out.put('}');
}

// "\pgfkeysifdefined{/tikz/KEY/.@cmd}{}{\tikzset{KEY/.style={" for the key
// diagrix/NAME followed by `suffix`.
void open_definition(OutputBuffer& out, std::string_view name, std::string_view suffix) {
  // The empty first branch keeps a definition that already exists, so a document can set its own
  // look beforehand. Three braces stay open here, and the caller closes them with "}}}" after the
  // options.
  out.write("\\pgfkeysifdefined{/tikz/diagrix/");
  out.write(name);
  out.write(suffix);
  out.write("/.@cmd}{}{\\tikzset{diagrix/");
  out.write(name);
  out.write(suffix);
  out.write("/.style={");
}

}  // namespace

void define_tikz_style(OutputBuffer& out, const ChartStyle& style) {
  open_definition(out, style.name, "");
  bool first = true;
  // Puts a comma before each option but the first, whichever of the optional settings turn out to
  // be present.
  auto separate = [&] {
    if (!first) out.put(',');
    first = false;
  };
  if (style.line.kind != ColourKind::Unset) {
    separate();
    out.write("draw=");
    put_tikz_colour(out, style.line);
  }
  if (style.fill.kind != ColourKind::Unset) {
    separate();
    out.write("fill=");
    put_tikz_colour(out, style.fill);
  }
  // A weight of zero or less writes no width, so the one in force around the path holds.
  if (style.weight_pt > 0) {
    separate();
    out.write("line width=");
    out.write_fixed4(style.weight_pt);
    out.write("pt");
  }
  if (style.dash_set) {
    separate();
    out.write(style.dash == Dash::Dashed   ? "dashed"
              : style.dash == Dash::Dotted ? "dotted"
                                           : "solid");
  }
  out.write("}}}\n");
  // Written even when no text colour is set, as an empty style, because text nodes name this key
  // whenever they have a style.
  open_definition(out, style.name, "/text");
  if (style.text.kind != ColourKind::Unset) {
    out.write("text=");
    put_tikz_colour(out, style.text);
  }
  out.write("}}}\n");
}

void draw_line(OutputBuffer& out, Point start, double dx, double dy, bool arrow,
               std::string_view style) {
  put_draw(out, style, arrow ? "-latex" : "");
  put_point(out, start.x, start.y);
  // The "++" makes the end relative to the start, so a horizontal line has a plain 0 as its second
  // component.
  out.write(" -- ++(");
  put_component(out, dx);
  out.put(',');
  put_component(out, dy);
  out.write(");\n");
}

void draw_arrow_head(OutputBuffer& out, Point tip, int degrees, std::string_view style) {
  out.write("\\begin{scope}[");
  if (!style.empty()) {
    out.write("diagrix/");
    out.write(style);
    out.put(',');
  }
  // The shift comes before the rotation, so the head turns about the tip; in the other order the
  // shift itself would be rotated.
  out.write("shift={");
  put_point(out, tip.x, tip.y);
  out.write("},rotate=");
  out.write_signed(degrees);
  out.write("]\\pgfarrowdraw{latex}\\end{scope}\n");
}

void draw_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                    std::string_view style) {
  put_draw(out, style, "");
  put_point(out, x, y);
  out.write(" rectangle ++");
  put_point(out, width, height);
  out.write(";\n");
}

void fill_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                    std::string_view style) {
  // \path paints nothing by itself, so the fill has to come from the style, while draw=none
  // cancels the outline colour the style may set.
  put_draw(out, style, "draw=none", "\\path");
  put_point(out, x, y);
  out.write(" rectangle ++");
  put_point(out, width, height);
  out.write(";\n");
}

void draw_rounded_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                            double radius, std::string_view style) {
  out.write("\\draw[");
  if (!style.empty()) {
    out.write("diagrix/");
    out.write(style);
    out.put(',');
  }
  out.write("rounded corners={min(20pt,");
  out.write_fixed4(radius);
  out.write("\\unitlength)}] ");
  put_point(out, x, y);
  out.write(" rectangle ++");
  put_point(out, width, height);
  out.write(";\n");
}

void draw_outline(OutputBuffer& out, const Point (&corners)[4], std::string_view style) {
  put_draw(out, style, "line join=round");
  for (const Point& p : corners) {
    put_point(out, p.x, p.y);
    out.write(" -- ");
  }
  // The last corner's " -- " leads into cycle, which closes the path with a proper join at the
  // first corner.
  out.write("cycle;\n");
}

namespace {

// ",diagrix/NAME/text" after a node's options when it is drawn in a style.
void put_text_style(OutputBuffer& out, std::string_view style) {
  // The leading comma means this can only follow another option.
  if (style.empty()) return;
  out.write(",diagrix/");
  out.write(style);
  out.write("/text");
}

}  // namespace

void open_text_node(OutputBuffer& out, const TextPlacement& place, std::string_view stack,
                    std::string_view style) {
  out.write("\\node[inner sep=0pt,outer sep=0pt,anchor=");
  out.write(place.anchor);
  put_text_style(out, style);
  out.write("] at ");
  put_point(out, place.at.x, place.at.y);
  out.write(" {\\shortstack");
  // Lands between \shortstack and its braces, where LaTeX expects the optional alignment argument.
  out.write(stack);
  out.write("{\n");
}

void close_text_node(OutputBuffer& out) {
  // Closes the \shortstack, then the node.
  out.write("}};\n");
}

void put_label_node(OutputBuffer& out, std::string_view anchor, Point at, std::string_view word,
                    std::string_view style) {
  out.write("\\node[inner sep=0pt,outer sep=0pt,anchor=");
  out.write(anchor);
  put_text_style(out, style);
  out.write("] at ");
  put_point(out, at.x, at.y);
  out.write(" {");
  // Goes out unchanged, so it must already be valid TeX.
  out.write(word);
  out.write("};\n");
}

}  // namespace diagrix

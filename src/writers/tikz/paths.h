// Writers of the TikZ statements inside the tikzpicture. They only format:
// every coordinate is computed by the caller.
#pragma once

#include <string_view>

#include "base/output_buffer.h"
#include "draw/primitives.h"
#include "writers/tikz/text_placement.h"

namespace diagrix {

// Every path below takes the name of the style it is drawn in, or none:
// a named one adds the option "diagrix/NAME" to it.

// "\draw (x,y) -- ++(dx,dy);", with "[-latex]" when it ends in an arrow
// head; a zero component is written as "0".
void draw_line(OutputBuffer& out, Point start, double dx, double dy, bool arrow,
               std::string_view style = {});

// An arrow head alone, its tip at `tip`, pointing `degrees` counterclockwise
// from the x axis: what picture mode draws for a vector of length zero.
void draw_arrow_head(OutputBuffer& out, Point tip, int degrees, std::string_view style = {});

// "\draw (x,y) rectangle ++(w,h);" from the lower-left corner.
void draw_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                    std::string_view style = {});

// The rectangle filled as the style says and not drawn: the background of
// a text box without a frame.
void fill_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                    std::string_view style);

// The same rectangle with rounded corners of radius min(20pt, radius units),
// left to TeX so the document's \unitlength decides which one holds.
void draw_rounded_rectangle(OutputBuffer& out, double x, double y, double width, double height,
                            double radius, std::string_view style = {});

// A closed outline through four corners, its joins rounded so that no
// sharp corner reaches beyond its point.
void draw_outline(OutputBuffer& out, const Point (&corners)[4], std::string_view style = {});

// Opens a node of node text: "\node[...] at (x,y) {\shortstack[c]{" and a
// newline.
// A style adds "diagrix/NAME/text" to the node's options.
void open_text_node(OutputBuffer& out, const TextPlacement& place, std::string_view stack,
                    std::string_view style = {});

// Closes the \shortstack, the node text and the node of open_text_node.
void close_text_node(OutputBuffer& out);

// A node holding a label word with its anchor corner at `at`.
void put_label_node(OutputBuffer& out, std::string_view anchor, Point at, std::string_view word,
                    std::string_view style = {});

// The definitions of style `style` at the top of a picture, each unless
// the document has one: "diagrix/NAME" for its paths and
// "diagrix/NAME/text" for its text.
void define_tikz_style(OutputBuffer& out, const ChartStyle& style);

}  // namespace diagrix

// The picture-mode statements of a chart drawn in styles: colour groups,
// line thickness, fills under outlines and dashed boxes and lines. Only
// a chart that uses styles writes them, and it needs xcolor (and pict2e
// for filled diamonds, slanted boxes and ovals).
#pragma once

#include <span>
#include <string_view>

#include "base/output_buffer.h"
#include "draw/primitives.h"

namespace diagrix {

// "\color{red}" or "\color[HTML]{RRGGBB}".
void put_colour(OutputBuffer& out, const Colour& colour);

// Opens the group of an element drawn in `style`: its line colour and
// line thickness, then "%" and a newline.
void put_style_group_open(OutputBuffer& out, const ChartStyle& style);

// Closes that group: "}%" and a newline.
void put_style_group_close(OutputBuffer& out);

// A rectangle of colour `fill` from the lower-left corner (x, y): a \rule
// of width x height units.
void put_fill_rule(OutputBuffer& out, const Colour& fill, double x, double y, double width,
                   double height);

// A filled polygon through `corners` (pict2e's \polygon*).
void put_fill_polygon(OutputBuffer& out, const Colour& fill, std::span<const Point> corners);

// A filled rounded rectangle of corner radius `radius` from the lower-left
// corner (x, y), through pict2e's path commands.
void put_fill_rounded(OutputBuffer& out, const Colour& fill, double x, double y, double width,
                      double height, double radius);

// How a styled text box is framed: by a \framebox, a \dashbox or not.
enum class StyledFrame { Solid, Dashed, Plain };

// Opens a text box like put_box_open, its frame as `frame` says (a
// \dashbox's dashes `dash` units long) and its text in `text` colour, or
// the document's normal colour when unset.
void put_styled_box_open(OutputBuffer& out, StyledFrame frame, double dash, double x, double y,
                         double width, double height, std::string_view box_pos,
                         std::string_view stack_align, const Colour& text);

}  // namespace diagrix

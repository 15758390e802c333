// Checks of an SVG chart as diagrix writes it: the envelope, well-formed
// XML, and nothing in it that could act or reach outside the document.
#pragma once

#include <string>
#include <string_view>

namespace diagrix {

// Returns what is wrong with `svg`, or "" when: its first two lines are
// the XML declaration and the header comment; the third opens the <svg>
// root with the SVG namespace and a "diagrix-" class of 16 hex digits; the
// last line is "</svg>"; the document is well-formed; only the elements
// svg, title, desc, style, g, path, text, tspan, defs and use appear, with
// only presentation, geometry and accessibility attributes (no event
// handler, no url() anywhere, no script, no foreignObject); a use has only
// an href, x and y, its href "#ID" naming a path of the chart (no other
// element has an href); every id and
// aria-labelledby name starts with the chart's class; and the style sheet
// names only its own chart's class.
std::string svg_problem(std::string_view svg);

}  // namespace diagrix

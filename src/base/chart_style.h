// A named style of a chart: the colours, line weight and dashes of what is
// drawn in it, as the author's Style line set them.
#pragma once

#include <string>

#include "base/colour.h"

namespace diagrix {

// How lines are drawn.
enum class Dash { Solid, Dashed, Dotted };

// The line weights the words thin and thick stand for, in points (picture
// mode's \thinlines and \thicklines).
inline constexpr double kThinLinePt = 0.4;
inline constexpr double kThickLinePt = 0.8;

// The heaviest line weight a style may give, in points.
inline constexpr double kHeaviestLinePt = 20;

// One style: every part left unset draws as a chart without styles does.
struct ChartStyle {
  // A word of ASCII letters, digits and '-', beginning with a letter.
  std::string name;
  // The inside of closed outlines and text boxes, the lines and arrow
  // heads, and the node text and labels.
  Colour fill;
  Colour line;
  Colour text;
  // Line width in points; 0 when unset.
  double weight_pt = 0;
  // Set when the style says how lines are dashed.
  bool dash_set = false;
  Dash dash = Dash::Solid;
};

// True when the style draws its lines in pieces.
inline bool is_broken(const ChartStyle& s) {
  return s.dash_set && s.dash != Dash::Solid;
}

}  // namespace diagrix

/*
 * Turns drawing calls into picture-mode statements appended to body_. A shape comes as a rectangle
 * given by its top left corner, with y growing upward; under a current style it is wrapped in a
 * group, its fill written before its outline so that the lines stay on top. A text box spans
 * several calls: text_begin opens it, the line methods add to it and text_end closes it, with
 * has_line_, box_grouped_, prefix_ and suffix_ carrying its state between them. Prologue and
 * epilogue go to the buffer the caller passes.
 */
#include "writers/picture/picture_writer.h"

#include <algorithm>
#include <cmath>

#include "base/units.h"
#include "base/version.h"
#include "writers/latex/shortstack_lines.h"
#include "writers/picture/choice_slope.h"
#include "writers/picture/statements.h"
#include "writers/picture/style_statements.h"

namespace diagrix {

namespace {

// Unit slope of a direction of travel.
struct UnitSlope {
  int dx;
  int dy;
};

// Right leaves the switch and shares the final return, so a value is returned on every path.
UnitSlope slope_of(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0, 1};
    case Direction::Down:
      return {0, -1};
    case Direction::Left:
      return {-1, 0};
    case Direction::Right:
      break;
  }
  return {1, 0};
}

// The most pieces one dashed segment is drawn in; a longer one gets
// longer dashes and gaps.
constexpr double kMostPieces = 500;

// pict2e's largest corner radius of an oval, in points.
constexpr double kMaxOvalRadiusPt = 20;

}  // namespace

// Lengths in points are divided by unit_pt_, so a unit that is zero, negative, infinite or not a
// number is replaced by the default here.
PictureWriter::PictureWriter(OutputBuffer& body, double unit_pt)
    : body_(body), unit_pt_(unit_pt > 0 && std::isfinite(unit_pt) ? unit_pt : kDefaultUnitPt) {}

void PictureWriter::define_style(int id, const ChartStyle& style) {
  define_in(styles_, id, style);
}

void PictureWriter::use_style(int id) {
  styles_.current = id;
}

// Writes one statement for each dash, at multiples of the period. With dashes of 4 and gaps of 2
// units, a length of 15 gives 15 / 6 = 2.5, so 3 pieces starting at 0, 6 and 12, the last cut to
// the 3 units left.
void PictureWriter::broken_segment(const Segment& s, const ChartStyle& style) {
  UnitSlope slope = slope_of(s.direction);
  DashPattern dash = dash_pattern(style);
  double on = dash.on_pt / unit_pt_, period = (dash.on_pt + dash.off_pt) / unit_pt_;
  // A remainder of a thousandth of a dash and gap adds no piece of its own.
  double pieces = std::max(1.0, std::ceil(s.length / period - 1e-3));
  // Dash and period grow by the same factor, which keeps their proportion: a length of 6000 at
  // period 6 asks for 1000 pieces, so a dash of 4 becomes 8 and the period 12.
  if (pieces > kMostPieces) {
    on *= pieces / kMostPieces;
    period = s.length / kMostPieces;
    pieces = kMostPieces;
  }
  const auto count = static_cast<int>(pieces);
  for (int i = 0; i < count; ++i) {
    double along = i * period, rest = s.length - along;
    double x = s.start.x + slope.dx * along, y = s.start.y + slope.dy * along;
    // An arrow's last piece runs to the tip, so the head stands there.
    if (i == count - 1 && s.arrow) {
      put_segment(body_, x, y, "vector", slope.dx, slope.dy, rest);
    } else {
      // When the segment ends inside a gap, the dash keeps its own length and stops short of the
      // end.
      put_segment(body_, x, y, "line", slope.dx, slope.dy, std::min(on, rest));
    }
  }
}

void PictureWriter::segment(const Segment& s) {
  UnitSlope slope = slope_of(s.direction);
  const ChartStyle* style = current_style(styles_);
  if (style == nullptr) {
    put_segment(body_, s.start.x, s.start.y, s.arrow ? "vector" : "line", slope.dx, slope.dy,
                s.length);
    return;
  }
  put_style_group_open(body_, *style);
  if (is_broken(*style)) {
    broken_segment(s, *style);
  } else {
    put_segment(body_, s.start.x, s.start.y, s.arrow ? "vector" : "line", slope.dx, slope.dy,
                s.length);
  }
  put_style_group_close(body_);
}

void PictureWriter::oval(const Rect& r) {
  const ChartStyle* style = current_style(styles_);
  if (style != nullptr) {
    put_style_group_open(body_, *style);
    if (style->fill.kind != ColourKind::Unset) {
      // The fill's corners are limited by half of each side and by the largest oval radius,
      // converted from points to units: at 10pt a unit, a 6 by 3 oval gets min(3, 1.5, 2) = 1.5.
      double radius = std::min({r.width / 2, r.height / 2, kMaxOvalRadiusPt / unit_pt_});
      put_fill_rounded(body_, style->fill, r.x, r.y - r.height, r.width, r.height, radius);
    }
  }
  // \oval is placed by its centre, unlike the fill above, which takes the lower left corner.
  put_oval(body_, r.x + r.width / 2, r.y - r.height / 2, r.width, r.height);
  if (style != nullptr) put_style_group_close(body_);
}

bool PictureWriter::draws_exactly(const Rect& diamond) const {
  return choice_slope(diamond.width, diamond.height).exact;
}

void PictureWriter::diamond(const Rect& r) {
  // Picture mode draws only a few slopes; the diamond gets the nearest one,
  // and its corners miss the rectangle a little when none is exact.
  ChoiceSlope slope = choice_slope(r.width, r.height);
  const ChartStyle* style = current_style(styles_);
  if (style != nullptr) {
    put_style_group_open(body_, *style);
    if (style->fill.kind != ColourKind::Unset) {
      const Point corners[4] = {{r.x, r.y - r.height / 2},
                                {r.x + r.width / 2, r.y},
                                {r.x + r.width, r.y - r.height / 2},
                                {r.x + r.width / 2, r.y - r.height}};
      put_fill_polygon(body_, style->fill, corners);
    }
  }
  // A sloped \line's length is measured along x, so half the width reaches
  // the middle; a vertical one's along y, so it takes half the height.
  double edge = slope.a == 0 ? r.height / 2 : r.width / 2;
  double middle_y = r.y - r.height / 2;
  // Two edges start at the left corner and two at the right, so an inexact slope shows only at the
  // top and bottom. A 4 by 2 node has slope (2,1) and edge 2, so each edge rises 1, exactly half
  // the height.
  put_line(body_, r.x, middle_y, slope.a, slope.b, edge);
  put_line(body_, r.x, middle_y, slope.a, -slope.b, edge);
  put_line(body_, r.x + r.width, middle_y, -slope.a, -slope.b, edge);
  put_line(body_, r.x + r.width, middle_y, -slope.a, slope.b, edge);
  if (style != nullptr) put_style_group_close(body_);
}

void PictureWriter::slanted_box(const Rect& r) {
  double x = r.x, y = r.y, w = r.width, h = r.height;
  // The top edge moves right by s, the bottom edge left by s, and each
  // slanted edge (slope 1:3) rises by the full height.
  double slant = slant_of(h);
  // A sloped \line is measured along x, so at slope 1:3 a third of the height makes it rise by all
  // of it. The edges run from x - slant to x + slant, which meets the top corners when the slant
  // is a sixth of the height.
  double edge = h / 3.0;
  const ChartStyle* style = current_style(styles_);
  if (style != nullptr) {
    put_style_group_open(body_, *style);
    if (style->fill.kind != ColourKind::Unset) {
      const Point corners[4] = {
          {x - slant, y - h}, {x - slant + w, y - h}, {x + slant + w, y}, {x + slant, y}};
      put_fill_polygon(body_, style->fill, corners);
    }
  }
  put_line(body_, x + slant, y, 1, 0, w);
  put_line(body_, x - slant, y - h, 1, 0, w);
  put_line(body_, x - slant, y - h, 1, 3, edge);
  put_line(body_, x - slant + w, y - h, 1, 3, edge);
  if (style != nullptr) put_style_group_close(body_);
}

void PictureWriter::text_begin(const Rect& r, TextFrame frame, const TextStyle& style) {
  const ChartStyle* chart_style = current_style(styles_);
  // text_end goes by this flag and not by the current style, so the group opened here is closed
  // even if use_style is called in between.
  box_grouped_ = chart_style != nullptr;
  if (chart_style == nullptr) {
    put_box_open(body_, frame == TextFrame::Framed, r.x, r.y - r.height, r.width, r.height,
                 style.box_pos, style.stack_align);
  } else {
    put_style_group_open(body_, *chart_style);
    if (frame != TextFrame::InOutline && chart_style->fill.kind != ColourKind::Unset) {
      put_fill_rule(body_, chart_style->fill, r.x, r.y - r.height, r.width, r.height);
    }
    // Only a Framed box gets a frame, so a broken style has no effect on the other kinds.
    StyledFrame kind = frame != TextFrame::Framed ? StyledFrame::Plain
                       : is_broken(*chart_style)  ? StyledFrame::Dashed
                                                  : StyledFrame::Solid;
    DashPattern dash = dash_pattern(*chart_style);
    put_styled_box_open(body_, kind, dash.on_pt / unit_pt_, r.x, r.y - r.height, r.width, r.height,
                        style.box_pos, style.stack_align, chart_style->text);
  }
  // If these are views of the caller's text, as the members are, that text must stay alive until
  // the last line is written.
  prefix_ = style.prefix;
  suffix_ = style.suffix;
  has_line_ = false;
}

void PictureWriter::text_line(std::string_view text) {
  // The break is written before a following line, not after each one, so the last line never ends
  // in a stray break.
  if (has_line_) put_text_break(body_);
  put_text_line(body_, prefix_, text, suffix_);
  has_line_ = true;
}

void PictureWriter::long_text_line(std::string_view start, TextPieces& rest) {
  if (has_line_) put_text_break(body_);
  put_long_text_line(body_, prefix_, start, rest, suffix_);
  has_line_ = true;
}

void PictureWriter::text_end() {
  // A box that received no line gets no newline either, which would leave a blank line in
  // \shortstack's argument.
  if (has_line_) put_text_end(body_);
  put_box_close(body_);
  if (box_grouped_) put_style_group_close(body_);
  box_grouped_ = false;
  has_line_ = false;
}

void PictureWriter::label(Point at, LabelAnchor anchor, std::string_view word) {
  const ChartStyle* style = current_style(styles_);
  // A label takes only the style's text colour, so without one no group is opened.
  bool coloured = style != nullptr && style->text.kind != ColourKind::Unset;
  if (coloured) {
    body_.put('{');
    put_colour(body_, style->text);
    // The % hides the line end from TeX, which would otherwise read it as a space.
    body_.write("%\n");
  }
  put_label(body_, anchor, at.x, at.y, word);
  if (coloured) put_style_group_close(body_);
}

void PictureWriter::write_prologue(OutputBuffer& out, const ChartSummary& chart) {
  const BoundingBox& box = chart.box;
  double min_x = box.min_x, min_y = box.min_y, max_x = box.max_x, max_y = box.max_y;
  out.write("\\begin{picture}(");
  // The size comes first, then the lower left corner, which lets coordinates be negative: x from
  // -2 to 5 gives width 7 and offset -2.
  out.write_fixed6(max_x - min_x);
  out.put(',');
  out.write_fixed6(max_y - min_y);
  out.write(")(");
  out.write_fixed6(min_x);
  out.put(',');
  out.write_fixed6(min_y);
  out.write(")\n");
  out.write("% picture environment flowchart generated by diagrix ");
  out.write(kVersion);
  out.write("\n");
}

void PictureWriter::write_epilogue(OutputBuffer& out) {
  out.write("\\end{picture}\n");
}

}  // namespace diagrix

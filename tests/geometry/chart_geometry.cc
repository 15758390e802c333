/*
 * Lays out a chart description with a drawing that only records, so the comparison works from the
 * program's own layout. Each diamond the layout draws reaches GeometryRecorder; when its slope
 * fails the test, a PictureWriter draws it alone and the statements it wrote are parsed for their
 * extent. The recorder holds a reference to the result, which must therefore outlive the
 * conversion.
 */
#include "chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "driver/conversion.h"
#include "writers/picture/picture_writer.h"

namespace diagrix {

namespace {

// The region picture mode's diamond edges cover: the picture writer draws
// the diamond alone and its four \line statements are read back.
UnitBox picture_diamond_extent(const Rect& r) {
  OutputBuffer lines;
  PictureWriter picture(lines);
  picture.diamond(r);
  // Starts from the true diamond, with r.y as its top edge, so the lines read below can only widen
  // the region.
  UnitBox extent{r.x, r.y - r.height, r.x + r.width, r.y};
  std::string text(lines.text());
  std::size_t at = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       at = end + 1, end = text.find('\n', at)) {
    double x, y, length;
    long dx, dy;
    std::string line = text.substr(at, end - at);
    if (std::sscanf(line.c_str(), "\\put(%lf,%lf){\\line(%ld,%ld){%lf}}", &x, &y, &dx, &dy,
                    &length) != 5) {
      continue;
    }
    // A sloped \line's length runs along x, a vertical one's along y.
    double ex = dx == 0 ? x : x + (dx > 0 ? length : -length);
    // A line from (0,0) with slope (2,-3) and length 4 ends at x = 4, y = 4 * -3 / 2 = -6.
    double ey = dx == 0 ? y + (dy > 0 ? length : -length)
                        : y + length * static_cast<double>(dy) / std::abs(static_cast<double>(dx));
    extent.left = std::min({extent.left, x, ex});
    extent.right = std::max({extent.right, x, ex});
    extent.bottom = std::min({extent.bottom, y, ey});
    extent.top = std::max({extent.top, y, ey});
  }
  return extent;
}

// Records what the comparison needs while the layout draws.
class GeometryRecorder : public Drawing {
 public:
  explicit GeometryRecorder(ChartGeometry& g) : g_(g) {}

  void diamond(const Rect& r) override {
    if (!picture_can_draw_diamond(r.width, r.height)) {
      g_.inexact_diamonds.push_back(picture_diamond_extent(r));
    }
  }
  void segment(const Segment&) override {}
  void oval(const Rect&) override {}
  void slanted_box(const Rect&) override {}
  void text_begin(const Rect&, TextFrame, const TextStyle&) override {}
  void text_line(std::string_view) override {}
  void text_end() override {}
  void label(Point, LabelAnchor, std::string_view) override {}

 private:
  ChartGeometry& g_;
};

}  // namespace

bool picture_can_draw_diamond(double width, double height) {
  if (width == 0 || height == 0) return true;  // straight lines
  for (int p = 1; p <= 6; ++p) {
    for (int q = 0; q <= 6; ++q) {
      // A 4 x 2 diamond passes at p = 2, q = 1, since 2 * 2 - 4 * 1 = 0; a 7 x 1 one would need p
      // = 7 and fails.
      if (std::abs(height * p - width * q) <= 1e-6 * std::max(width, height)) return true;
    }
  }
  return false;
}

ChartGeometry chart_geometry(std::string_view description) {
  ChartGeometry g;
  GeometryRecorder recorder(g);
  OutputBuffer body, messages;
  Conversion c(recorder, messages);
  reader_from_text(c.reader, description);
  run_description(c, body);
  // The box is complete only after the run.
  g.box = c.layout.box;
  return g;
}

}  // namespace diagrix

// The SVG writer: a standalone SVG 1.1 document, safe to publish whoever
// wrote the description, that can also be inlined in HTML beside others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/units.h"
#include "writers/svg/markup.h"
#include "writers/svg/text_layout.h"
#include "writers/writer.h"
#include "writers/writers.h"

namespace diagrix {

// Draws the chart at the picture's geometry, one picture unit being the
// chosen unit. The body uses the layout's coordinates with y negated, so
// it needs no extent; the prologue's viewBox places it.
class SvgWriter : public Writer {
 public:
  SvgWriter(OutputBuffer& body, const WriterOptions& options);

  void segment(const Segment& s) override;
  void oval(const Rect& r) override;
  void diamond(const Rect& r) override;
  void slanted_box(const Rect& r) override;
  void text_begin(const Rect& r, TextFrame frame, const TextStyle& style) override;
  void text_line(std::string_view text) override;
  void text_end() override;
  void label(Point at, LabelAnchor anchor, std::string_view word) override;
  void write_prologue(OutputBuffer& out, const ChartSummary& chart) override;
  void write_epilogue(OutputBuffer& out) override;

 private:
  // Appends "x,y" of a layout point in SVG's coordinates.
  void point(double x, double y);
  // Appends a path outlining a rectangle.
  void rectangle(double left, double top, double right, double bottom);

  OutputBuffer& body_;
  double unit_pt_;
  // Arrow head length in picture units.
  double head_length_;
  // The rest of each direction's arrow head path after its tip, relative.
  std::string head_paths_[4];

  // The open text box: its rectangle and placement, and its lines so far:
  // their shown text one after another in `lines_` (the runs of each line
  // end where `line_run_ends_` says), and their estimated extents. All
  // lines share one text and one run list, so a node of many lines costs
  // little beyond its bytes.
  Rect box_;
  BoxPlacement placement_;
  Horizontal alignment_ = Horizontal::Centre;
  std::string_view prefix_;
  std::string_view suffix_;
  ShownText lines_;
  std::vector<std::size_t> line_run_ends_;
  std::vector<LineExtent> extents_;
  TextBlock block_;
  // What each line of the open text box begins with, up to its y.
  std::string line_start_;
  // The source (prefix, text, suffix) of the line being shown, and the
  // label being shown.
  std::string source_;
  ShownText shown_;
};

}  // namespace diagrix

// The LaTeX picture-environment writer.
#pragma once

#include <vector>

#include "writers/style_book.h"
#include "writers/writer.h"

namespace diagrix {

// Draws with picture-mode statements that need no package: \put, \line,
// \vector, \oval, \framebox, \makebox and \shortstack. What is drawn in
// a style is grouped with its colours (xcolor) and line thickness, filled
// and dashed as picture mode can.
class PictureWriter : public Writer {
 public:
  // `unit_pt` is the length of a unit in points, for the lengths a style
  // gives in points (dashes, an oval's round corners); 0 takes 8mm.
  explicit PictureWriter(OutputBuffer& body, double unit_pt = 0);
  bool draws_exactly(const Rect& diamond) const override;
  bool dashes_outlines() const override { return false; }

  void segment(const Segment& s) override;
  void oval(const Rect& r) override;
  void diamond(const Rect& r) override;
  void slanted_box(const Rect& r) override;
  void text_begin(const Rect& r, TextFrame frame, const TextStyle& style) override;
  void text_line(std::string_view text) override;
  void long_text_line(std::string_view start, TextPieces& rest) override;
  void text_end() override;
  void label(Point at, LabelAnchor anchor, std::string_view word) override;
  void define_style(int id, const ChartStyle& style) override;
  void use_style(int id) override;
  void write_prologue(OutputBuffer& out, const ChartSummary& chart) override;
  void write_epilogue(OutputBuffer& out) override;

 private:
  // Writes a segment in pieces, as the current style's dashes say.
  void broken_segment(const Segment& s, const ChartStyle& style);

  OutputBuffer& body_;
  // Prefix and suffix of the open text box's lines.
  std::string_view prefix_;
  std::string_view suffix_;
  // Set once the open text box has a line, so the next one needs a break.
  bool has_line_ = false;
  double unit_pt_;
  StyleBook styles_;
  // Set while the open text box stands in a style group.
  bool box_grouped_ = false;
};

}  // namespace diagrix

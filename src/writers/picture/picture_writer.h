// The LaTeX picture-environment writer.
#pragma once

#include "writers/writer.h"

namespace diagrix {

// Draws with picture-mode statements that need no package: \put, \line,
// \vector, \oval, \framebox, \makebox and \shortstack.
class PictureWriter : public Writer {
 public:
  explicit PictureWriter(OutputBuffer& body) : body_(body) {}
  bool draws_exactly(const Rect& diamond) const override;

  void segment(const Segment& s) override;
  void oval(const Rect& r) override;
  void diamond(const Rect& r) override;
  void slanted_box(const Rect& r) override;
  void text_begin(const Rect& r, TextFrame frame, const TextStyle& style) override;
  void text_line(std::string_view text) override;
  void long_text_line(std::string_view start, TextPieces& rest) override;
  void text_end() override;
  void label(Point at, LabelAnchor anchor, std::string_view word) override;
  void write_prologue(OutputBuffer& out, const ChartSummary& chart) override;
  void write_epilogue(OutputBuffer& out) override;

 private:
  OutputBuffer& body_;
  // Prefix and suffix of the open text box's lines.
  std::string_view prefix_;
  std::string_view suffix_;
  // Set once the open text box has a line, so the next one needs a break.
  bool has_line_ = false;
};

}  // namespace diagrix

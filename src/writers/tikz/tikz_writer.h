// The TikZ writer: the same chart as the picture writer's, drawn with the
// exact shapes, for a document that loads tikz.
#pragma once

#include "writers/style_book.h"
#include "writers/tikz/text_placement.h"
#include "writers/writer.h"

namespace diagrix {

// Draws in a tikzpicture whose unit is the document's \unitlength, so a
// chart takes the size and place its picture would, with plain TikZ (no
// library): lines, rectangles, rounded rectangles, closed outlines and
// nodes holding \shortstack text.
class TikzWriter : public Writer {
 public:
  explicit TikzWriter(OutputBuffer& body) : body_(body) {}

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
  // The current style's name, empty without one.
  std::string_view style_name() const;

  OutputBuffer& body_;
  StyleBook styles_;
  // Where the open text box's node goes and how its lines are set; the
  // node is opened with the first line, so a box without text adds none.
  TextPlacement place_;
  std::string_view stack_;
  std::string_view prefix_;
  std::string_view suffix_;
  // Set once the open text box has a line, so the next one needs a break.
  bool has_line_ = false;
};

}  // namespace diagrix

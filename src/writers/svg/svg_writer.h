// The SVG writer: a standalone SVG 1.1 document, safe to publish whoever
// wrote the description, that can also be inlined in HTML beside others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/units.h"
#include "measure/typeset_line.h"
#include "writers/style_book.h"
#include "writers/svg/flow_description.h"
#include "writers/svg/number_cache.h"
#include "writers/svg/outline_text.h"
#include "writers/svg/text_layout.h"
#include "writers/svg/typeset_text.h"
#include "writers/writer.h"
#include "writers/writers.h"

namespace diagrix {

// Draws the chart at the picture's geometry, one picture unit being the
// chosen unit. The body uses the layout's coordinates in points with y
// negated, so it needs no extent; the prologue's viewBox places it.
class SvgWriter : public Writer {
 public:
  SvgWriter(OutputBuffer& body, const WriterOptions& options);

  void segment(const Segment& s) override;
  void oval(const Rect& r) override;
  void diamond(const Rect& r) override;
  void slanted_box(const Rect& r) override;
  void text_begin(const Rect& r, TextFrame frame, const TextStyle& style) override;
  bool places_lines_by_extent() const override { return true; }
  void text_measure(std::string_view text, bool long_line) override;
  bool measured_row(TypesetRow& row) const override;
  void text_line(std::string_view text) override;
  void long_text_line(std::string_view start, TextPieces& rest) override;
  void text_end() override;
  void label(Point at, LabelAnchor anchor, std::string_view word) override;
  void flow_step(const FlowStep& step) override;
  void flow_link(const FlowLink& link) override;
  void define_style(int id, const ChartStyle& style) override;
  void use_style(int id) override;
  void write_prologue(OutputBuffer& out, const ChartSummary& chart) override;
  bool rewrites_body() const override { return svg_text_ == SvgText::Paths; }
  void write_body(OutputBuffer& out, std::string_view piece) override;
  void write_epilogue(OutputBuffer& out) override;

 private:
  // Appends "x,y" of a layout point in SVG's coordinates: points, y down.
  void point(double x, double y);
  // Appends the SVG x of a layout x, and the SVG y of a layout y.
  void across(double x);
  void down(double y);
  // Appends a path outlining a rectangle, in the current style; `extra`
  // is a class it gets besides the style's.
  void rectangle(double left, double top, double right, double bottom, std::string_view extra = {});
  // Appends "<path", with the current style's class (and `extra`) when
  // one is current.
  void open_path(std::string_view extra = {});
  // Writes the style sheet's rules of the styles, for the scheme named.
  void write_style_rules(OutputBuffer& out, std::string_view root, bool dark) const;

  OutputBuffer& body_;
  // The coordinates written last, and their text.
  NumberCache numbers_;
  // How text is written, and the glyphs drawn as outlines so far (their
  // references in the body marked, to be given the chart's id prefix on
  // the way out).
  SvgText svg_text_;
  GlyphBook glyphs_;
  // The chart's glyph id prefix, "diagrix-HASH-g-", set by the prologue.
  std::string glyph_prefix_;
  StyleBook styles_;
  double unit_pt_;
  // The colour of every line and text: black, or the surrounding text's.
  SvgColor color_;
  std::string ink_;
  // The author's title and description; empty for the generated ones.
  std::string title_;
  std::string desc_;
  // Arrow head length in picture units.
  double head_length_;
  // The rest of each direction's arrow head path after its tip, relative.
  std::string head_paths_[4];

  // Writes the batches of a typeset line, opening the text group before
  // the first that shows something.
  class LineWriter;

  // Notes where the next text group stands, at the layout point (x, y);
  // it is written when something is shown in it.
  void plan_text_group(double x, double y);
  // Writes the planned group's opening unless it is open: coordinates in
  // points from its layout point, the style of `first` (its first line
  // that shows something) set for its lines.
  void open_text_group(const TypesetParts& first);
  // Writes a typeset line of the open group, as text or as outlines.
  void write_line(const TypesetParts& line, double left, double baseline);
  // Closes the text group if one was opened.
  void close_text_group();
  // Starts a text block: nothing measured or kept yet.
  void start_text_block();
  // True when the block keeps `line` (typeset, or empty for a line typeset
  // only as it is written) besides the lines kept so far; once one is not
  // kept, no later one is.
  bool keeps_line(const TypesetLine& line);
  // Notes the extent of a line text_measure typeset, for measured_row().
  void note_measured_row(const TypesetLine& line);
  // The source of a node text line, its text between the prefix and the
  // suffix; valid until the next call.
  std::string_view line_source(std::string_view text);
  // Places the block's next line, of `extent`: the left end and baseline
  // it is written at in the text group. The first plans the group.
  void place_line(const LineExtent& extent, double& left, double& baseline);
  // Writes a typeset line's parts at `left` and `baseline`, its words
  // added to `words` (when not null) for the chart's description.
  void write_parts(const TypesetParts& parts, std::string* words, double left, double baseline);
  // Writes the text of a line too long to hold as one <text> element at
  // `left` and `baseline`.
  void write_long_line(std::string_view start, TextPieces& rest, double left, double baseline);

  FontSize font_size_;
  // The document's text style, which the root sets, and the open group's.
  TextStyleSheet sheet_;
  TextStyleSheet group_sheet_;
  // The open text box: its rectangle and placement, and its block of
  // lines: all of them are measured (text_measure) before the first is
  // drawn (text_line). While measuring, the first lines, up to
  // kKeptBlockBytes of them, keep what they were typeset into in `kept_`
  // (a line over kKeptLineBytes only its extent: it is typeset as it is
  // written); the rest are typeset again as they are drawn.
  Rect box_;
  BoxPlacement placement_;
  HorizontalAlign alignment_ = HorizontalAlign::Centre;
  std::string_view prefix_;
  std::string_view suffix_;
  // Where a kept line's parts end, its extent, and whether it is typeset
  // only as it is written.
  struct KeptLine {
    std::size_t runs = 0;
    std::size_t rules = 0;
    LineExtent extent;
    bool deferred = false;
  };
  std::vector<KeptLine> kept_lines_;
  bool keeping_ = true;
  TypesetLine kept_;
  // The block's extent, and how many of its lines are placed; the first
  // one's baseline, and the last placed one's with its extent.
  StackExtent stack_;
  std::size_t lines_placed_ = 0;
  double origin_baseline_ = 0;
  double line_baseline_ = 0;
  LineExtent previous_extent_;
  // A line's source, put together.
  std::string source_;
  // The text group planned, and whether its opening is written.
  double group_x_ = 0;
  double group_y_ = 0;
  bool group_open_ = false;
  // A line being typeset.
  TypesetLine line_;
  // The extent of the line text_measure typeset last, if it typeset it.
  TypesetRow measured_;
  bool row_measured_ = false;
  // A label's batches, kept until its extent is known, and where each ends.
  class LabelKeeper;
  TypesetLine label_;
  // Where a batch of the label's typeset parts ends.
  struct BatchEnd {
    std::size_t runs = 0;
    std::size_t rules = 0;
  };
  std::vector<BatchEnd> label_ends_;
  // The steps and links the title and description are made of.
  FlowDescription flow_;
};

}  // namespace diagrix

#include "writers/svg/svg_writer.h"

#include <algorithm>
#include <cmath>

#include "base/number_format.h"
#include "base/version.h"
#include "measure/text_measure.h"
#include "writers/svg/dark_colours.h"
#include "writers/svg/xml_text.h"

namespace diagrix {

namespace {

// Everything is drawn as LaTeX draws it at 10pt with thin lines: sizes in
// points, converted to the unit.
constexpr double kLineWidthPt = 0.4;
// An arrow head like pict2e's: width and length from the line width, its
// sides curved in toward the shaft.
constexpr double kHeadWidthPt = 3.2 * kLineWidthPt + 1.5;
constexpr double kHeadLengthPt = 1.52 * kHeadWidthPt;
// pict2e's largest corner radius of an oval.
constexpr double kMaxOvalRadiusPt = 20;

// Lines and text on a dark background, and the background the dark style
// paints behind them, so that they stand out on a light page too.
constexpr std::string_view kDarkInk = "#e6e6e6";
constexpr std::string_view kDarkBackground = "#121212";

// Direction of travel in SVG's coordinates, y downwards.
struct Heading {
  double dx;
  double dy;
};

Heading heading_of(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0, -1};
    case Direction::Down:
      return {0, 1};
    case Direction::Left:
      return {-1, 0};
    case Direction::Right:
      break;
  }
  return {1, 0};
}

// Appends "a,b" with six decimals, never as "-0.000000".
void append_pair(std::string& s, double a, double b) {
  char buf[kNumberTextMax];
  s.append(buf, format_fixed6(a + 0.0, buf));
  s.push_back(',');
  s.append(buf, format_fixed6(b + 0.0, buf));
}

// The relative path of an arrow head after its tip: a curved side back to
// one corner of its base, the base, and the other side back to the tip.
std::string head_path(Direction direction, double length, double width) {
  Heading d = heading_of(direction);
  Heading n{-d.dy, d.dx};  // across the shaft
  std::string s = "q";
  append_pair(s, -length / 2 * d.dx + width / 8 * n.dx, -length / 2 * d.dy + width / 8 * n.dy);
  s.push_back(' ');
  append_pair(s, -length * d.dx + width / 2 * n.dx, -length * d.dy + width / 2 * n.dy);
  s.push_back('l');
  append_pair(s, -width * n.dx, -width * n.dy);
  s.push_back('q');
  append_pair(s, length / 2 * d.dx + 3 * width / 8 * n.dx,
              length / 2 * d.dy + 3 * width / 8 * n.dy);
  s.push_back(' ');
  append_pair(s, length * d.dx + width / 2 * n.dx, length * d.dy + width / 2 * n.dy);
  s.push_back('z');
  return s;
}

// Appends the 16 hex digits of a hash.
void write_hex(OutputBuffer& out, std::uint64_t v) {
  for (int shift = 60; shift >= 0; shift -= 4) out.put("0123456789abcdef"[(v >> shift) & 0xF]);
}

// "diagrix-" and the 16 hex digits of the description's hash: the chart's
// class, which begins each of its ids too.
std::string chart_class(std::uint64_t hash) {
  std::string cls = "diagrix-";
  for (int shift = 60; shift >= 0; shift -= 4)
    cls.push_back("0123456789abcdef"[(hash >> shift) & 0xF]);
  return cls;
}

// Writes the element `name` with the id CLASS-NAME, holding the author's
// text, or what `generated` makes of the chart's flow when there is none.
void write_named_text(OutputBuffer& out, const std::string& cls, std::string_view name,
                      const std::string& authors, const FlowDescription& flow,
                      void (*generated)(OutputBuffer&, const FlowDescription&)) {
  out.put('<');
  out.write(name);
  out.write(" id=\"");
  out.write(cls);
  out.put('-');
  out.write(name);
  out.write("\">");
  if (authors.empty()) {
    generated(out, flow);
  } else {
    write_xml_text(out, authors);
  }
  out.write("</");
  out.write(name);
  out.write(">\n");
}

// The document size of a font size in points (10, 11 or 12).
FontSize font_size_of(int points) {
  return points == 12 ? FontSize::Twelve : points == 11 ? FontSize::Eleven : FontSize::Ten;
}

// The longest line typeset as it comes and kept until its box closes;
// a longer one is typeset then, its runs written as they are set.
constexpr std::size_t kKeptLineBytes = 4096;

// The most a text box keeps of its lines typeset while it measures them
// (their text, runs and rules); the lines after are typeset again as they
// are drawn.
constexpr std::size_t kKeptBlockBytes = std::size_t{1} << 20;

// Points of a length in scaled points.
double points_of(std::int64_t sp) {
  return static_cast<double>(sp) / 65536.0;
}

// Share of a line's width left of its anchor.
double anchor_share(TextAnchor anchor) {
  return anchor == TextAnchor::Start ? 0 : anchor == TextAnchor::Middle ? 0.5 : 1;
}

// The ink of a colouring: black, which the style sheet may lighten, or the
// text colour of whatever holds the chart.
std::string_view ink_of(SvgColor color) {
  return color == SvgColor::Current ? "currentColor" : "#000";
}

}  // namespace

SvgWriter::SvgWriter(OutputBuffer& body, const WriterOptions& options)
    : body_(body),
      svg_text_(options.svg_text == SvgText::Paths && outlines_compiled_in() ? SvgText::Paths
                                                                             : SvgText::Text),
      unit_pt_(options.unit_pt > 0 && std::isfinite(options.unit_pt) ? options.unit_pt
                                                                     : kDefaultUnitPt),
      color_(options.svg_color),
      ink_(ink_of(options.svg_color)),
      title_(options.title),
      desc_(options.desc),
      head_length_(kHeadLengthPt / unit_pt_),
      font_size_(font_size_of(options.font_points)) {
  const Font roman = text_font(font_size_, TextShape::Upright, TextWeight::Medium);
  sheet_.size_pt = points_of(roman.size_sp);
  sheet_.design_points = design_points_of(roman.file);
  sheet_.family = font_family_of(TypeFace::Roman, sheet_.design_points);
  for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
    head_paths_[static_cast<int>(d)] = head_path(d, kHeadLengthPt, kHeadWidthPt);
  }
}

void SvgWriter::point(double x, double y) {
  across(x);
  body_.put(',');
  down(y);
}

void SvgWriter::across(double x) {
  write_cached_fixed4(body_, numbers_, x * unit_pt_);
}

void SvgWriter::down(double y) {
  write_cached_fixed4(body_, numbers_, 0.0 - y * unit_pt_);
}

void SvgWriter::define_style(int id, const ChartStyle& style) {
  define_in(styles_, id, style);
}

void SvgWriter::use_style(int id) {
  styles_.current = id;
}

void SvgWriter::open_path(std::string_view extra) {
  const ChartStyle* style = current_style(styles_);
  if (style == nullptr) {
    body_.write("<path");
    return;
  }
  body_.write("<path class=\"");
  if (!extra.empty()) {
    body_.write(extra);
    body_.put(' ');
  }
  body_.write("s-");
  body_.write(style->name);
  body_.put('"');
}

void SvgWriter::rectangle(double left, double top, double right, double bottom,
                          std::string_view extra) {
  open_path(extra);
  body_.write(" d=\"M");
  point(left, top);
  body_.put('H');
  across(right);
  body_.put('V');
  down(bottom);
  body_.put('H');
  across(left);
  body_.write("Z\"/>\n");
}

void SvgWriter::segment(const Segment& s) {
  Heading h = heading_of(s.direction);
  bool horizontal = h.dx != 0;
  // Layout coordinates: y upwards, so SVG's dy is negated.
  double end_x = s.start.x + h.dx * s.length;
  double end_y = s.start.y - h.dy * s.length;
  // An arrow's shaft stops at the head's base; a head longer than the
  // segment stands on its own, reaching back past the start.
  double shaft = s.arrow ? s.length - head_length_ : s.length;
  if (!s.arrow || shaft > 0) {
    open_path();
    body_.write(" d=\"M");
    point(s.start.x, s.start.y);
    if (horizontal) {
      body_.put('H');
      across(s.start.x + h.dx * shaft);
    } else {
      body_.put('V');
      down(s.start.y - h.dy * shaft);
    }
    body_.write("\"/>\n");
  }
  if (s.arrow) {
    if (current_style(styles_) == nullptr) {
      body_.write("<path class=\"h\"");
    } else {
      open_path("h");
    }
    body_.write(" fill=\"");
    body_.write(ink_);
    body_.write("\" stroke=\"none\" d=\"M");
    point(end_x, end_y);
    body_.write(head_paths_[static_cast<int>(s.direction)]);
    body_.write("\"/>\n");
  }
}

void SvgWriter::oval(const Rect& r) {
  double left = r.x, right = r.x + r.width, top = r.y, bottom = r.y - r.height;
  double radius = std::min({r.width / 2, r.height / 2, kMaxOvalRadiusPt / unit_pt_});
  // A quarter circle, clockwise on the page, to the point (x, y).
  auto corner = [&](double x, double y) {
    body_.put('A');
    write_cached_fixed4(body_, numbers_, radius * unit_pt_);
    body_.put(',');
    write_cached_fixed4(body_, numbers_, radius * unit_pt_);
    body_.write(" 0 0 1 ");
    point(x, y);
  };
  open_path();
  body_.write(" d=\"M");
  point(left + radius, top);
  body_.put('H');
  across(right - radius);
  corner(right, top - radius);
  body_.put('V');
  down(bottom + radius);
  corner(right - radius, bottom);
  body_.put('H');
  across(left + radius);
  corner(left, bottom + radius);
  body_.put('V');
  down(top - radius);
  corner(left + radius, top);
  body_.write("Z\"/>\n");
}

void SvgWriter::diamond(const Rect& r) {
  double middle_x = r.x + r.width / 2, middle_y = r.y - r.height / 2;
  open_path();
  body_.write(" d=\"M");
  point(r.x, middle_y);
  body_.put('L');
  point(middle_x, r.y);
  body_.put('L');
  point(r.x + r.width, middle_y);
  body_.put('L');
  point(middle_x, r.y - r.height);
  body_.write("Z\"/>\n");
}

void SvgWriter::slanted_box(const Rect& r) {
  double slant = slant_of(r.height);
  double top = r.y, bottom = r.y - r.height;
  open_path();
  body_.write(" d=\"M");
  point(r.x - slant, bottom);
  body_.put('L');
  point(r.x - slant + r.width, bottom);
  body_.put('L');
  point(r.x + slant + r.width, top);
  body_.put('L');
  point(r.x + slant, top);
  body_.write("Z\"/>\n");
}

class SvgWriter::LineWriter final : public TypesetReceiver {
 public:
  // `words`, when not null, gathers the line's words for the description.
  LineWriter(SvgWriter& writer, double left, double baseline, std::string* words = nullptr)
      : writer_(writer), left_(left), baseline_(baseline), words_(words) {}

  void take(const TypesetLine& batch) override {
    if (batch.runs.empty() && batch.rules.empty()) return;
    const TypesetParts parts{batch.text, batch.runs, batch.rules};
    if (words_ != nullptr) append_plain_words(*words_, parts);
    writer_.open_text_group(parts);
    writer_.write_line(parts, left_, baseline_);
  }

 private:
  SvgWriter& writer_;
  double left_;
  double baseline_;
  std::string* words_;
};

void SvgWriter::text_begin(const Rect& r, TextFrame frame, const TextStyle& style) {
  if (frame == TextFrame::Framed) {
    rectangle(r.x, r.y, r.x + r.width, r.y - r.height);
  } else if (frame == TextFrame::Plain) {
    // A text box without a frame shows its style's fill alone.
    const ChartStyle* style = current_style(styles_);
    if (style != nullptr && style->fill.kind != ColourKind::Unset) {
      rectangle(r.x, r.y, r.x + r.width, r.y - r.height, "b");
    }
  }
  box_ = r;
  placement_ = box_placement_of(style.box_pos);
  alignment_ = stack_alignment_of(style.stack_align);
  prefix_ = style.prefix;
  suffix_ = style.suffix;
  start_text_block();
}

void SvgWriter::start_text_block() {
  kept_.text.clear();
  kept_.runs.clear();
  kept_.rules.clear();
  kept_lines_.clear();
  keeping_ = true;
  stack_ = StackExtent{};
  lines_placed_ = 0;
}

std::string_view SvgWriter::line_source(std::string_view text) {
  source_.clear();
  source_.append(prefix_).append(text).append(suffix_);
  return source_;
}

void SvgWriter::text_measure(std::string_view text, bool long_line) {
  const std::string_view source = line_source(text);
  row_measured_ = false;
  if (long_line || source.size() > kKeptLineBytes) {
    const TextExtent e = measure_text_line(source, font_size_);
    const LineExtent extent{e.width_pt, e.height_pt, e.depth_pt};
    add_stack_line(stack_, extent);
    // A long line is the block's last, drawn by long_text_line.
    if (!long_line && keeps_line({})) {
      kept_lines_.push_back({kept_.runs.size(), kept_.rules.size(), extent, true});
    }
    return;
  }
  if (!keeping_) {
    // Only the extent is needed now: the line is typeset again when drawn.
    typeset_line(source, font_size_, line_);
    note_measured_row(line_);
    add_stack_line(stack_,
                   {points_of(line_.width), points_of(line_.height), points_of(line_.depth)});
    return;
  }
  // Typeset straight behind the kept lines, and taken back when that
  // outgrows what a block keeps.
  const std::size_t bytes = kept_.text.size(), runs = kept_.runs.size(), rules = kept_.rules.size();
  typeset_another_line(source, font_size_, kept_);
  note_measured_row(kept_);
  const LineExtent extent{points_of(kept_.width), points_of(kept_.height), points_of(kept_.depth)};
  add_stack_line(stack_, extent);
  if (!keeps_line({})) {
    kept_.text.resize(bytes);
    kept_.runs.resize(runs);
    kept_.rules.resize(rules);
    return;
  }
  kept_lines_.push_back({kept_.runs.size(), kept_.rules.size(), extent, false});
}

void SvgWriter::note_measured_row(const TypesetLine& line) {
  measured_ = {line.width, line.height, line.depth, line.missing};
  row_measured_ = true;
}

bool SvgWriter::measured_row(TypesetRow& row) const {
  if (row_measured_) row = measured_;
  return row_measured_;
}

bool SvgWriter::keeps_line(const TypesetLine& line) {
  const std::size_t bytes = kept_.text.size() + line.text.size() +
                            (kept_.runs.size() + line.runs.size()) * sizeof(TypesetRun) +
                            (kept_.rules.size() + line.rules.size()) * sizeof(TypesetRule) +
                            (kept_lines_.size() + 1) * sizeof(KeptLine);
  keeping_ = keeping_ && bytes <= kKeptBlockBytes;
  return keeping_;
}

void SvgWriter::text_line(std::string_view text) {
  std::string* words = step_words(flow_);
  const std::size_t i = lines_placed_;
  if (i < kept_lines_.size()) {
    const KeptLine& end = kept_lines_[i];
    const KeptLine start = i > 0 ? kept_lines_[i - 1] : KeptLine{};
    double left = 0, baseline = 0;
    place_line(end.extent, left, baseline);
    if (end.deferred) {
      LineWriter writer(*this, left, baseline, words);
      typeset_line(line_source(text), font_size_, line_, &writer);
    } else if (end.runs > start.runs || end.rules > start.rules) {
      const std::span<const TypesetRun> runs = kept_.runs;
      const std::span<const TypesetRule> rules = kept_.rules;
      write_parts({kept_.text, runs.subspan(start.runs, end.runs - start.runs),
                   rules.subspan(start.rules, end.rules - start.rules)},
                  words, left, baseline);
    }
    return;
  }
  // A line past those kept is typeset again.
  const std::string_view source = line_source(text);
  double left = 0, baseline = 0;
  if (source.size() > kKeptLineBytes) {
    const TextExtent e = measure_text_line(source, font_size_);
    place_line({e.width_pt, e.height_pt, e.depth_pt}, left, baseline);
    LineWriter writer(*this, left, baseline, words);
    typeset_line(source, font_size_, line_, &writer);
    return;
  }
  typeset_line(source, font_size_, line_);
  place_line({points_of(line_.width), points_of(line_.height), points_of(line_.depth)}, left,
             baseline);
  if (!line_.runs.empty() || !line_.rules.empty()) {
    write_parts({line_.text, line_.runs, line_.rules}, words, left, baseline);
  }
}

void SvgWriter::place_line(const LineExtent& extent, double& left, double& baseline) {
  if (lines_placed_ == 0) {
    const StackOrigin origin = place_stack(box_, placement_, alignment_, stack_, unit_pt_);
    origin_baseline_ = origin.baseline;
    line_baseline_ = origin.baseline;
    plan_text_group(origin.x, origin.baseline);
  } else {
    line_baseline_ = next_baseline(line_baseline_, previous_extent_, extent, unit_pt_);
  }
  previous_extent_ = extent;
  ++lines_placed_;
  left = -anchor_share(anchor_of(alignment_)) * extent.width;
  baseline = (origin_baseline_ - line_baseline_) * unit_pt_;
}

void SvgWriter::write_parts(const TypesetParts& parts, std::string* words, double left,
                            double baseline) {
  if (words != nullptr) append_plain_words(*words, parts);
  open_text_group(parts);
  write_line(parts, left, baseline);
}

void SvgWriter::plan_text_group(double x, double y) {
  group_x_ = x;
  group_y_ = y;
  group_open_ = false;
}

void SvgWriter::open_text_group(const TypesetParts& first) {
  if (group_open_) return;
  group_open_ = true;
  group_sheet_ = group_style(first, sheet_);
  // Filled with the ink, not stroked.
  body_.write("<g class=\"t");
  if (const ChartStyle* style = current_style(styles_)) {
    body_.write(" s-");
    body_.write(style->name);
  }
  body_.write("\" fill=\"");
  body_.write(ink_);
  body_.write("\" stroke=\"none\"");
  // The root sets the family but no size: each group sets its own.
  // Outlines need no font.
  TextStyleSheet root = sheet_;
  root.size_pt = 0;
  if (svg_text_ == SvgText::Text) write_style(body_, group_sheet_, root);
  // The chart counts in points, as the group does: it only moves.
  body_.write(" transform=\"translate(");
  across(group_x_);
  body_.put(' ');
  down(group_y_);
  body_.write(")\">\n");
}

void SvgWriter::write_line(const TypesetParts& line, double left, double baseline) {
  if (svg_text_ == SvgText::Paths) {
    write_outline_line(body_, glyphs_, line, left, baseline);
  } else {
    write_typeset_line(body_, numbers_, line, left, baseline, group_sheet_);
  }
}

void SvgWriter::close_text_group() {
  if (group_open_) body_.write("</g>\n");
  group_open_ = false;
}

void SvgWriter::long_text_line(std::string_view start, TextPieces& rest) {
  // Measured by its start; its text cannot wait for the box to close, so
  // it ends the box's block, and the lines after it are a block of their
  // own.
  std::string source;
  source.reserve(prefix_.size() + start.size() + suffix_.size());
  source.append(prefix_).append(start).append(suffix_);
  const TextExtent e = measure_text_line(source, font_size_);
  source = std::string();
  double left = 0, baseline = 0;
  place_line({e.width_pt, e.height_pt, e.depth_pt}, left, baseline);
  write_long_line(start, rest, left, baseline);
  close_text_group();
  start_text_block();
}

void SvgWriter::write_long_line(std::string_view start, TextPieces& rest, double left,
                                double baseline) {
  open_text_group(TypesetParts{});
  body_.write("<text x=\"");
  body_.write_fixed4(left);
  body_.write("\" y=\"");
  body_.write_fixed4(baseline);
  body_.write("\">");
  XmlTextPieces pieces;
  write_xml_piece(body_, pieces, prefix_);
  write_xml_piece(body_, pieces, start);
  std::string_view piece;
  while (rest.next(piece)) write_xml_piece(body_, pieces, piece);
  write_xml_piece(body_, pieces, suffix_);
  finish_xml_pieces(body_, pieces);
  body_.write("</text>\n");
}

void SvgWriter::text_end() {
  flow_.reading_text = false;
  close_text_group();
}

class SvgWriter::LabelKeeper final : public TypesetReceiver {
 public:
  explicit LabelKeeper(SvgWriter& writer) : writer_(writer) {}

  void take(const TypesetLine& batch) override {
    TypesetLine& kept = writer_.label_;
    const auto offset = static_cast<std::uint32_t>(kept.text.size());
    kept.text.append(batch.text);
    for (TypesetRun run : batch.runs) {
      run.text_begin += offset;
      run.text_end += offset;
      kept.runs.push_back(run);
    }
    kept.rules.insert(kept.rules.end(), batch.rules.begin(), batch.rules.end());
    writer_.label_ends_.push_back({kept.runs.size(), kept.rules.size()});
  }

 private:
  SvgWriter& writer_;
};

void SvgWriter::label(Point at, LabelAnchor anchor, std::string_view word) {
  label_.text.clear();
  label_.runs.clear();
  label_.rules.clear();
  label_ends_.clear();
  LabelKeeper keeper(*this);
  typeset_line(word, font_size_, line_, &keeper);
  const LineExtent extent{points_of(line_.width), points_of(line_.height), points_of(line_.depth)};
  const double baseline = label_baseline(at, anchor, extent, unit_pt_);
  plan_text_group(at.x, baseline);
  const double left = -anchor_share(label_text_anchor(anchor)) * extent.width;
  const std::span<const TypesetRun> runs = label_.runs;
  const std::span<const TypesetRule> rules = label_.rules;
  BatchEnd start;
  for (const BatchEnd& end : label_ends_) {
    // Each batch as it came, but written now that the extent is known.
    if (end.runs > start.runs || end.rules > start.rules) {
      const TypesetParts parts{label_.text, runs.subspan(start.runs, end.runs - start.runs),
                               rules.subspan(start.rules, end.rules - start.rules)};
      open_text_group(parts);
      write_line(parts, left, 0);
    }
    start = end;
  }
  close_text_group();
}

void SvgWriter::flow_step(const FlowStep& step) {
  add_step(flow_, step, font_size_, line_);
}

void SvgWriter::flow_link(const FlowLink& link) {
  add_link(flow_, link);
}

void SvgWriter::write_prologue(OutputBuffer& out, const ChartSummary& chart) {
  constexpr double kMargin = 2.5;  // units on every side, for outlying labels
  constexpr double kMillimetresPerPoint = 25.4 / 72.27;
  const BoundingBox& box = chart.box;
  double width = static_cast<double>(box.max_x) - box.min_x + 2 * kMargin;
  double height = static_cast<double>(box.max_y) - box.min_y + 2 * kMargin;
  double unit_mm = unit_pt_ * kMillimetresPerPoint;
  out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.write("<!-- SVG flowchart generated by diagrix ");
  out.write(kVersion);
  out.write(" -->\n");
  out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"diagrix-");
  write_hex(out, chart.description_hash);
  // An image named by its title and described by its description, whose
  // ids begin with the chart's class.
  out.write("\" role=\"img\" aria-labelledby=\"diagrix-");
  write_hex(out, chart.description_hash);
  out.write("-title\" aria-describedby=\"diagrix-");
  write_hex(out, chart.description_hash);
  out.write("-desc");
  out.write("\" width=\"");
  out.write_fixed4(width * unit_mm);
  out.write("mm\" height=\"");
  out.write_fixed4(height * unit_mm);
  out.write("mm\" viewBox=\"");
  // User units are points, so that text is set at whole points, which
  // every renderer draws alike, however small the unit.
  out.write_fixed4((box.min_x - kMargin) * unit_pt_);
  out.put(' ');
  out.write_fixed4(0.0 - (box.max_y + kMargin) * unit_pt_);
  out.put(' ');
  out.write_fixed4(width * unit_pt_);
  out.put(' ');
  out.write_fixed4(height * unit_pt_);
  out.write("\" fill=\"none\" stroke=\"");
  out.write(ink_);
  out.write("\" stroke-width=\"");
  out.write_fixed6(kLineWidthPt);
  out.write("\" font-family=\"");
  out.write(font_family_of(TypeFace::Roman, sheet_.design_points));
  out.write("\">\n");
  const std::string cls = chart_class(chart.description_hash);
  write_named_text(out, cls, "title", title_, flow_, write_generated_title);
  write_named_text(out, cls, "desc", desc_, flow_, write_generated_description);
  if (svg_text_ == SvgText::Paths) {
    glyph_prefix_ = cls + "-g-";
    write_glyph_defs(out, glyphs_, glyph_prefix_);
  }
  // The selectors name this chart's class, so the rules reach no other
  // chart on the same page. The chart shrinks to fit a narrower container
  // and never grows past its size.
  const std::string root = "svg." + cls;
  out.write("<style type=\"text/css\">\n");
  out.write(root);
  out.write(" { max-width: 100%; height: auto");
  // The surrounding text's colour needs nothing more than the styles'
  // rules, whose unset colours are that colour too.
  if (color_ == SvgColor::Current) {
    out.write(" }\n");
    write_style_rules(out, root, false);
    out.write("</style>\n");
    return;
  }
  // Light ink on a dark background of its own, readable on any page; a
  // browser that takes the dark style also draws a dark canvas behind a
  // chart opened on its own.
  out.write("; color-scheme: light dark }\n");
  write_style_rules(out, root, false);
  out.write("@media (prefers-color-scheme: dark) {\n");
  out.write("svg.diagrix-");
  write_hex(out, chart.description_hash);
  out.write(" { stroke: ");
  out.write(kDarkInk);
  out.write("; background: ");
  out.write(kDarkBackground);
  out.write(" }\nsvg.diagrix-");
  write_hex(out, chart.description_hash);
  out.write(" .t, svg.diagrix-");
  write_hex(out, chart.description_hash);
  out.write(" .h { fill: ");
  out.write(kDarkInk);
  out.write(" }\n");
  write_style_rules(out, root, true);
  out.write("}\n</style>\n");
}

namespace {

// "#rrggbb".
void write_rgb(OutputBuffer& out, std::uint32_t rgb) {
  out.put('#');
  for (int shift = 20; shift >= 0; shift -= 4) out.put("0123456789abcdef"[(rgb >> shift) & 0xF]);
}

// Starts a rule for the elements of the chart `root` whose classes are
// `role` (empty for outlines and segments) and s-NAME. The selectors name
// classes only, so a page's rule that also names the element type
// ("svg[class|=diagrix] path.s-NAME") overrides them.
void open_rule(OutputBuffer& out, std::string_view root, std::string_view role,
               std::string_view name) {
  out.write(root);
  out.write(" .");
  if (!role.empty()) {
    out.write(role);
    out.put('.');
  }
  out.write("s-");
  out.write(name);
  out.write(" {");
}

}  // namespace

void SvgWriter::write_style_rules(OutputBuffer& out, std::string_view root, bool dark) const {
  // What text and arrow heads are drawn in when the style does not say:
  // the scheme's ink, or the surrounding text's colour.
  const std::uint32_t scheme_ink = dark ? kDarkSchemeInk : 0x000000;
  const bool current = color_ == SvgColor::Current;
  auto write_ink = [&](bool set, std::uint32_t rgb) {
    if (set || !current) {
      write_rgb(out, rgb);
    } else {
      out.write("currentColor");
    }
  };
  for (const ChartStyle& s : styles_.styles) {
    const bool has_line = s.line.kind != ColourKind::Unset;
    const bool has_fill = s.fill.kind != ColourKind::Unset;
    const bool has_text = s.text.kind != ColourKind::Unset;
    const std::uint32_t line = dark ? lightened_for_dark(s.line.rgb, kLineContrast) : s.line.rgb;
    const std::uint32_t text = dark ? lightened_for_dark(s.text.rgb, kTextContrast) : s.text.rgb;
    const std::uint32_t ink = has_text ? text : scheme_ink;
    // Outlines, boxes and segments.
    if (has_line || has_fill || (!dark && (s.weight_pt > 0 || is_broken(s)))) {
      open_rule(out, root, "", s.name);
      if (has_line) {
        out.write(" stroke: ");
        write_rgb(out, line);
        out.put(';');
      }
      if (has_fill) {
        out.write(" fill: ");
        write_rgb(out, dark ? darkened_fill(s.fill.rgb, ink) : s.fill.rgb);
        out.put(';');
      }
      if (!dark && s.weight_pt > 0) {
        out.write(" stroke-width: ");
        out.write_fixed6(s.weight_pt);
        out.put(';');
      }
      if (!dark && is_broken(s)) {
        DashPattern dash = dash_pattern(s);
        out.write(" stroke-dasharray: ");
        out.write_fixed6(dash.on_pt);
        out.put(' ');
        out.write_fixed6(dash.off_pt);
        out.put(';');
      }
      out.write(" }\n");
    }
    // Arrow heads are filled with the line's colour, text with its own;
    // neither takes the outlines' fill or stroke. A text box's background
    // has no line.
    if (has_line || has_fill) {
      open_rule(out, root, "h", s.name);
      out.write(" fill: ");
      write_ink(has_line, has_line ? line : scheme_ink);
      out.write("; stroke: none; }\n");
    }
    if (has_text || has_fill || has_line) {
      open_rule(out, root, "t", s.name);
      out.write(" fill: ");
      write_ink(has_text, ink);
      out.write("; stroke: none; }\n");
    }
    if (!dark && has_fill) {
      open_rule(out, root, "b", s.name);
      out.write(" stroke: none; }\n");
    }
  }
}

void SvgWriter::write_body(OutputBuffer& out, std::string_view piece) {
  if (svg_text_ == SvgText::Paths) {
    write_with_glyph_ids(out, piece, glyph_prefix_);
  } else {
    out.write(piece);
  }
}

void SvgWriter::write_epilogue(OutputBuffer& out) {
  out.write("</svg>\n");
}

}  // namespace diagrix

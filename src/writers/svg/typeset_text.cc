#include "writers/svg/typeset_text.h"

#include "base/number_format.h"
#include "measure/tex_scaling.h"
#include "writers/svg/xml_text.h"

namespace diagrix {
namespace {

// Points of a length in scaled points.
double points_of(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

// Whether a typeface is set in the text fonts' Latin Modern Roman.
bool is_roman_family(TypeFace face) {
  return face == TypeFace::Roman || face == TypeFace::Italic || face == TypeFace::Bold ||
         face == TypeFace::BoldItalic || face == TypeFace::MathItalic;
}

// The optical sizes Latin Modern Roman comes in.
int optical_size(int design_points) {
  static constexpr int kSizes[] = {5, 6, 7, 8, 9, 10, 12, 17};
  int best = 10;
  for (int s : kSizes) {
    if (s <= design_points) best = s;
  }
  return best;
}

// Appends the attributes a run needs beyond what the root sets.
void write_face(OutputBuffer& out, const TypesetRun& run, const TextStyleSheet& sheet) {
  const bool roman = is_roman_family(run.face);
  if (!roman || optical_size(run.design_points) != optical_size(sheet.design_points)) {
    out.write(" font-family=\"");
    out.write(font_family_of(run.face, run.design_points));
    out.put('"');
  }
  if (run.face == TypeFace::Italic || run.face == TypeFace::BoldItalic ||
      run.face == TypeFace::MathItalic) {
    out.write(" font-style=\"italic\"");
  }
  if (run.face == TypeFace::Bold || run.face == TypeFace::BoldItalic) {
    out.write(" font-weight=\"bold\"");
  }
  const double size_pt = points_of(run.size);
  if (size_pt != sheet.size_pt) {
    out.write(" font-size=\"");
    out.write_fixed4(size_pt);
    out.put('"');
  }
}

}  // namespace

std::string font_family_of(TypeFace face, int design_points) {
  if (is_roman_family(face)) {
    std::string family = "'LM Roman ";
    family += std::to_string(optical_size(design_points));
    // Greek letters and symbols that Latin Modern Roman lacks come from
    // the math font.
    family += "','Latin Modern Roman','Latin Modern Math','CMU Serif',serif";
    return family;
  }
  return "'Latin Modern Math','STIX Two Math','Cambria Math',serif";
}

void write_typeset_line(OutputBuffer& out, const TypesetParts& line, double left, double baseline,
                        const TextStyleSheet& sheet) {
  if (!line.runs.empty()) {
    // A text's y is 0 unless it says otherwise.
    if (baseline == 0) {
      out.write("<text>");
    } else {
      out.write("<text y=\"");
      out.write_fixed4(baseline);
      out.write("\">");
    }
    // A tspan's y holds for the tspans after it, so each run whose
    // baseline differs from the one before says so.
    std::int64_t current_shift = 0;
    for (const TypesetRun& run : line.runs) {
      out.write("<tspan x=\"");
      out.write_fixed4(left + points_of(run.x));
      out.put('"');
      if (run.shift != current_shift) {
        out.write(" y=\"");
        out.write_fixed4(baseline - points_of(run.shift));
        out.put('"');
        current_shift = run.shift;
      }
      write_face(out, run, sheet);
      out.write(" textLength=\"");
      out.write_fixed4(points_of(run.width));
      out.write("\" lengthAdjust=\"spacingAndGlyphs\">");
      write_xml_text(out, line.text.substr(run.text_begin, run.text_end - run.text_begin));
      out.write("</tspan>");
    }
    out.write("</text>\n");
  }
  for (const TypesetRule& rule : line.rules) {
    const double x = left + points_of(rule.x);
    const double bottom = baseline - points_of(rule.y);
    out.write("<path d=\"M");
    out.write_fixed4(x);
    out.put(',');
    out.write_fixed4(bottom - points_of(rule.thickness));
    out.put('H');
    out.write_fixed4(x + points_of(rule.width));
    out.put('V');
    out.write_fixed4(bottom);
    out.put('H');
    out.write_fixed4(x);
    out.write("Z\"/>\n");
  }
}

}  // namespace diagrix

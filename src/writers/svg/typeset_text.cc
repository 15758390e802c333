#include "writers/svg/typeset_text.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/number_format.h"
#include "measure/tex_scaling.h"
#include "writers/svg/xml_text.h"

namespace diagrix {
namespace {

// Points of a length in scaled points.
double points_of(std::int64_t sp) {
  return static_cast<double>(sp) / static_cast<double>(kScaledPerPoint);
}

// The typeface families of Latin Modern, by the faces they show.
enum class Family : std::uint8_t { Roman, RomanCaps, Mono, Sans, Math };

constexpr Family family_of(TypeFace face) {
  switch (face) {
    case TypeFace::SmallCaps:
      return Family::RomanCaps;
    case TypeFace::Mono:
    case TypeFace::MonoItalic:
    case TypeFace::MonoSmallCaps:
      return Family::Mono;
    case TypeFace::Sans:
    case TypeFace::SansItalic:
    case TypeFace::SansBold:
      return Family::Sans;
    case TypeFace::Symbols:
    case TypeFace::Extension:
      return Family::Math;
    default:
      return Family::Roman;
  }
}

// The optical size of a family nearest below a design size.
constexpr int optical_size(Family family, int design_points) {
  constexpr int kRoman[] = {5, 6, 7, 8, 9, 10, 12, 17};
  constexpr int kMono[] = {8, 9, 10, 12};
  constexpr int kSans[] = {8, 9, 10, 12, 17};
  constexpr int kTen[] = {10};
  const std::span<const int> sizes = family == Family::Roman  ? std::span<const int>(kRoman)
                                     : family == Family::Mono ? std::span<const int>(kMono)
                                     : family == Family::Sans ? std::span<const int>(kSans)
                                                              : std::span<const int>(kTen);
  int best = sizes.front();
  for (int s : sizes) {
    if (s <= design_points) best = s;
  }
  return best;
}

// The family list and size a run is shown in, which an element may set
// for the runs inside it.
struct Look {
  std::string_view family;
  double size_pt;
};

Look look_of(const TypesetRun& run) {
  return {font_family_of(run.face, run.design_points), points_of(run.size)};
}

// Appends the family and size of `look` where they differ from `around`.
void write_look(OutputBuffer& out, const Look& look, const Look& around) {
  if (look.family != around.family) {
    out.write(" font-family=\"");
    out.write(look.family);
    out.put('"');
  }
  if (look.size_pt != around.size_pt) {
    out.write(" font-size=\"");
    out.write_fixed4(look.size_pt);
    out.put('"');
  }
}

// Appends the attributes a run needs beyond what its line sets.
void write_face(OutputBuffer& out, const TypesetRun& run, const Look& line) {
  write_look(out, look_of(run), line);
  if (run.face == TypeFace::Italic || run.face == TypeFace::BoldItalic ||
      run.face == TypeFace::MathItalic || run.face == TypeFace::MonoItalic ||
      run.face == TypeFace::SansItalic) {
    out.write(" font-style=\"italic\"");
  }
  if (run.face == TypeFace::Bold || run.face == TypeFace::BoldItalic ||
      run.face == TypeFace::SansBold) {
    out.write(" font-weight=\"bold\"");
  }
}

// A CSS family list held in place, so that every face's list at every
// design size is worked out when the program is compiled.
struct FamilyList {
  std::array<char, 96> chars{};
  std::size_t size = 0;

  constexpr FamilyList& operator+=(std::string_view text) {
    for (char c : text) chars[size++] = c;
    return *this;
  }
  constexpr std::string_view view() const { return {chars.data(), size}; }
};

// The CSS family list of a face at a design size.
constexpr FamilyList family_list(TypeFace face, int design_points) {
  const Family family = family_of(face);
  const int optical = optical_size(family, design_points);
  // The optical size as text: 5 to 17.
  const char digits[] = {static_cast<char>('0' + optical / 10),
                         static_cast<char>('0' + optical % 10)};
  const std::string_view size =
      optical < 10 ? std::string_view(digits + 1, 1) : std::string_view(digits, 2);
  FamilyList list;
  // Characters a face lacks (Greek letters, symbols) come from the math
  // font, then from fonts a reader is likely to have.
  switch (family) {
    case Family::Roman:
      list += "'LM Roman ";
      list += size;
      list += "','Latin Modern Roman','Latin Modern Math','CMU Serif',serif";
      return list;
    case Family::RomanCaps:
      list += "'LM Roman Caps 10','Latin Modern Roman Caps','Latin Modern Roman','CMU Serif',serif";
      return list;
    case Family::Mono:
      list += "'LM Mono ";
      list += size;
      list += "','Latin Modern Mono','Latin Modern Math','CMU Typewriter Text',monospace";
      return list;
    case Family::Sans:
      list += "'LM Sans ";
      list += size;
      list += "','Latin Modern Sans','Latin Modern Math','CMU Sans Serif',sans-serif";
      return list;
    case Family::Math:
      break;
  }
  list += "'Latin Modern Math','STIX Two Math','Cambria Math',serif";
  return list;
}

}  // namespace

std::string_view font_family_of(TypeFace face, int design_points) {
  // Every face at every design size a font file has, worked out when the
  // program is compiled.
  static constexpr std::array<std::array<FamilyList, 18>, kTypeFaceCount> kFamilies = [] {
    std::array<std::array<FamilyList, 18>, kTypeFaceCount> t{};
    for (int f = 0; f < kTypeFaceCount; ++f) {
      for (int size = 0; size < 18; ++size) {
        t[static_cast<std::size_t>(f)][static_cast<std::size_t>(size)] =
            family_list(static_cast<TypeFace>(f), size);
      }
    }
    return t;
  }();
  const int size = design_points < 0 ? 0 : design_points > 17 ? 17 : design_points;
  return kFamilies[static_cast<std::size_t>(face)][static_cast<std::size_t>(size)].view();
}

TextStyleSheet group_style(const TypesetParts& line, const TextStyleSheet& document) {
  TextStyleSheet group = document;
  for (const TypesetRun& run : line.runs) {
    if (family_of(run.face) == Family::Math) continue;
    const Look look = look_of(run);
    group.family = look.family;
    group.size_pt = look.size_pt;
    break;
  }
  return group;
}

void write_style(OutputBuffer& out, const TextStyleSheet& group, const TextStyleSheet& around) {
  write_look(out, {group.family, group.size_pt}, {around.family, around.size_pt});
}

void write_typeset_line(OutputBuffer& out, NumberCache& numbers, const TypesetParts& line,
                        double left, double baseline, const TextStyleSheet& sheet) {
  if (!line.runs.empty()) {
    // The line sets the family and size of its first run of text (not of
    // symbols) where they differ from its group's; a text's y is 0 unless
    // it says otherwise.
    const Look group{sheet.family, sheet.size_pt};
    const TextStyleSheet line_style = group_style(line, sheet);
    const Look look{line_style.family, line_style.size_pt};
    out.write("<text");
    if (baseline != 0) {
      out.write(" y=\"");
      write_cached_fixed4(out, numbers, baseline);
      out.put('"');
    }
    write_look(out, look, group);
    out.put('>');
    // A tspan's y holds for the tspans after it, so each run whose
    // baseline differs from the one before says so.
    std::int64_t current_shift = 0;
    for (const TypesetRun& run : line.runs) {
      out.write("<tspan x=\"");
      write_cached_fixed4(out, numbers, left + points_of(run.x));
      out.put('"');
      if (run.shift != current_shift) {
        out.write(" y=\"");
        write_cached_fixed4(out, numbers, baseline - points_of(run.shift));
        out.put('"');
        current_shift = run.shift;
      }
      write_face(out, run, look);
      out.write(" textLength=\"");
      write_cached_fixed4(out, numbers, points_of(run.width));
      out.write("\" lengthAdjust=\"spacingAndGlyphs\">");
      write_xml_text(out, line.text.substr(run.text_begin, run.text_end - run.text_begin));
      out.write("</tspan>");
    }
    out.write("</text>\n");
  }
  write_typeset_rules(out, line, left, baseline);
}

void write_typeset_rules(OutputBuffer& out, const TypesetParts& line, double left,
                         double baseline) {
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

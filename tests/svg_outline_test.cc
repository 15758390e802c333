// --svg-text=paths: node text and labels drawn as the Latin Modern fonts'
// outlines, each glyph defined once per chart and drawn again by <use>;
// everything but the text as --svg-text=text writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "svg_check.h"
#include "writers/svg/outline_text.h"

namespace diagrix {
namespace {

// Whole contents of a file.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The bundled examples and the text charts: markup, math, every family
// and size, accents and UTF-8 letters.
std::vector<std::filesystem::path> charts() {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path root = DIAGRIX_SOURCE_DIR;
  for (const auto& dir : {root / "examples", root / "tests/svg_text/charts"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".flow") found.push_back(entry.path());
    }
  }
  return found;
}

ConversionText svg_of(const std::string& description, SvgText text) {
  return convert_text(description,
                      ConversionOptions{.format = OutputFormat::Svg, .svg_text = text});
}

// The lines of `svg` that start with `head`.
std::vector<std::string> lines_starting(const std::string& svg, std::string_view head) {
  std::vector<std::string> found;
  std::istringstream in(svg);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(head)) found.push_back(line);
  }
  return found;
}

// Every value of attribute `name` in `svg`, in order.
std::vector<std::string> values_of(const std::string& svg, const std::string& name) {
  std::vector<std::string> found;
  const std::string needle = " " + name + "=\"";
  for (std::size_t at = svg.find(needle); at != std::string::npos; at = svg.find(needle, at)) {
    at += needle.size();
    found.push_back(svg.substr(at, svg.find('"', at) - at));
  }
  return found;
}

TEST(SvgOutlines, EveryChartIsSafeAndDefinesEachGlyphOnce) {
  for (const auto& flow : charts()) {
    SCOPED_TRACE(flow.string());
    const std::string description = read_file(flow);
    const ConversionText paths = svg_of(description, SvgText::Paths);
    const ConversionText text = svg_of(description, SvgText::Text);
    EXPECT_EQ(svg_problem(paths.picture), "");
    EXPECT_EQ(paths.messages, text.messages);
    EXPECT_EQ(paths.picture.find("<text"), std::string::npos);
    // The glyphs are numbered from 0 in the order of the defs, each outline
    // once, and each is drawn at least once.
    const std::string cls = values_of(paths.picture, "class").front();
    const std::vector<std::string> defs = lines_starting(paths.picture, "<path id=\"");
    ASSERT_FALSE(defs.empty());
    std::set<std::string> outlines;
    for (std::size_t n = 0; n < defs.size(); ++n) {
      EXPECT_TRUE(defs[n].starts_with("<path id=\"" + cls + "-g-" + std::to_string(n) + "\" d=\""))
          << defs[n];
      EXPECT_TRUE(outlines.insert(defs[n].substr(defs[n].find(" d="))).second) << defs[n];
    }
    std::map<std::string, int> uses;
    for (const std::string& href : values_of(paths.picture, "href")) ++uses[href];
    EXPECT_EQ(uses.size(), defs.size());
    EXPECT_GT(values_of(paths.picture, "href").size(), defs.size());
  }
}

TEST(SvgOutlines, EverythingButTheTextIsWrittenAsWithText) {
  for (const auto& flow : charts()) {
    SCOPED_TRACE(flow.string());
    const std::string description = read_file(flow);
    const std::string paths = svg_of(description, SvgText::Paths).picture;
    const std::string text = svg_of(description, SvgText::Text).picture;
    // Shapes, rules, arrow heads and the text groups' places.
    for (std::string_view head : {"<path d=", "<path class=", "<g class=\"t\""}) {
      std::vector<std::string> want = lines_starting(text, head);
      if (head.starts_with("<g")) {
        for (std::string& line : want) {
          for (const std::string attribute : {" font-family=\"", " font-size=\""}) {
            const std::size_t at = line.find(attribute);
            if (at != std::string::npos)
              line.erase(at, line.find('"', at + attribute.size()) - at + 1);
          }
        }
      }
      EXPECT_EQ(lines_starting(paths, head), want) << head;
    }
    EXPECT_EQ(paths.substr(0, paths.find("<defs>")), text.substr(0, text.find("<style")));
  }
}

TEST(SvgOutlines, EachRunStandsWhereTexSetsItAndIsAsWide) {
  const std::string description = "Box\n  Start here\n";
  const std::string text = svg_of(description, SvgText::Text).picture;
  const std::string paths = svg_of(description, SvgText::Paths).picture;
  ASSERT_EQ(values_of(text, "x").size(), 1u);
  const double x = std::stod(values_of(text, "x")[0]);
  const double width = std::stod(values_of(text, "textLength")[0]);
  const std::vector<std::string> transforms = values_of(paths, "transform");
  ASSERT_EQ(transforms.size(), 2u);  // the group, then its one run
  double run_x = 0, run_y = 0, across = 0, up = 0;
  ASSERT_EQ(std::sscanf(transforms[1].c_str(), "translate(%lf %lf) scale(%lf %lf)", &run_x, &run_y,
                        &across, &up),
            4);
  EXPECT_DOUBLE_EQ(run_x, x);
  EXPECT_DOUBLE_EQ(run_y, 0);
  EXPECT_DOUBLE_EQ(up, 0.01);  // 10pt in a font of 1000 units to the em
  int advances = 0;
  for (char c : std::string("Start here")) {
    advances += outline_char(OutlineFont::Lmroman10Regular, static_cast<char32_t>(c)).advance;
  }
  // The scale has six decimals.
  EXPECT_NEAR(across * advances, width, 5e-7 * advances);
  // The space has no ink: nine glyphs, the last one after its advances.
  const std::vector<std::string> places = values_of(paths, "x");
  EXPECT_EQ(values_of(paths, "href").size(), 9u);
  const int last = outline_char(OutlineFont::Lmroman10Regular, U'e').advance;
  EXPECT_EQ(std::stoi(places.back()), advances - last);
}

TEST(SvgOutlines, FacesTakeTheirFontAtTheDesignSizeNearestBelow) {
  using F = OutlineFont;
  struct Case {
    TypeFace face;
    int points;
    OutlineFont font;
  } cases[] = {
      {TypeFace::Roman, 10, F::Lmroman10Regular},
      {TypeFace::Roman, 7, F::Lmroman7Regular},
      {TypeFace::Roman, 11, F::Lmroman10Regular},
      {TypeFace::Roman, 24, F::Lmroman17Regular},
      {TypeFace::Roman, 3, F::Lmroman5Regular},
      {TypeFace::Italic, 5, F::Lmroman7Italic},
      {TypeFace::MathItalic, 9, F::Lmroman9Italic},
      {TypeFace::Bold, 17, F::Lmroman12Bold},
      {TypeFace::BoldItalic, 12, F::Lmroman10Bolditalic},
      {TypeFace::SmallCaps, 12, F::Lmromancaps10Regular},
      {TypeFace::Mono, 6, F::Lmmono8Regular},
      {TypeFace::Mono, 12, F::Lmmono12Regular},
      {TypeFace::MonoSmallCaps, 10, F::Lmmonocaps10Regular},
      {TypeFace::SansItalic, 9, F::Lmsans9Oblique},
      {TypeFace::SansBold, 8, F::Lmsans10Bold},
      {TypeFace::Symbols, 10, F::LatinmodernMath},
      {TypeFace::Extension, 7, F::LatinmodernMath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.face) * 100 + c.points);
    EXPECT_EQ(outline_font_of(c.face, c.points), c.font);
  }
}

TEST(SvgOutlines, CharactersAFaceLacksComeFromTheMathFont) {
  const OutlineChar alpha = outline_char(OutlineFont::Lmroman10Regular, U'\u03B1');
  ASSERT_TRUE(alpha.found);
  EXPECT_EQ(alpha.outline, outline_char(OutlineFont::LatinmodernMath, U'\u03B1').outline);
  // A face's own letters are its own (the math font's upright letters are
  // Roman 10's), its accented letters as wide as theirs.
  const OutlineChar a = outline_char(OutlineFont::Lmroman10Regular, U'a');
  EXPECT_NE(a.outline, outline_char(OutlineFont::Lmroman10Italic, U'a').outline);
  EXPECT_NE(a.outline, outline_char(OutlineFont::Lmroman12Regular, U'a').outline);
  EXPECT_EQ(outline_char(OutlineFont::Lmroman10Regular, U'\u00E9').advance,
            outline_char(OutlineFont::Lmroman10Regular, U'e').advance);
  // What no encoding sets is not there.
  EXPECT_FALSE(outline_char(OutlineFont::Lmroman10Regular, U'\uFFFD').found);
  EXPECT_FALSE(outline_char(OutlineFont::Lmroman10Regular, U'\u4E00').found);
}

TEST(SvgOutlines, MathGreekIsTheMathFontsItalic) {
  // Math italic's Greek letters and partial sign are the math font's italic
  // ones, as TeX sets them, not its upright letters.
  const std::string svg = svg_of("Box\n  $\\alpha\\partial$\n", SvgText::Paths).picture;
  ASSERT_EQ(lines_starting(svg, "<path id=\"").size(), 2u);
  const std::vector<std::string> outlines = values_of(svg, "d");  // the defs come first
  const char32_t codes[] = {U'\U0001D6FC', U'\U0001D715'};
  for (std::size_t i = 0; i < 2; ++i) {
    const OutlineChar italic = outline_char(OutlineFont::LatinmodernMath, codes[i]);
    ASSERT_TRUE(italic.found);
    OutputBuffer want;
    write_outline_path(want, italic.outline);
    EXPECT_EQ(outlines[i], want.text());
  }
  EXPECT_NE(outline_char(OutlineFont::LatinmodernMath, U'\u03B1').outline,
            outline_char(OutlineFont::LatinmodernMath, codes[0]).outline);
}

TEST(SvgOutlines, LigaturesWhereTheFontSetsThem) {
  struct Case {
    std::string text;
    std::size_t glyphs;
  } cases[] = {
      {"fine", 3}, {"office", 4}, {"fluff", 3}, {"\\texttt{fine}", 4}, {"{\\sffamily fine}", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string svg = svg_of("Box\n  " + c.text + "\n", SvgText::Paths).picture;
    EXPECT_EQ(values_of(svg, "href").size(), c.glyphs);
  }
}

TEST(SvgOutlines, OtherFormatsIgnoreTheOption) {
  const std::string description =
      read_file(std::filesystem::path(DIAGRIX_SOURCE_DIR) / "examples/math_and_accents.flow");
  for (OutputFormat format : {OutputFormat::Picture, OutputFormat::Tikz}) {
    EXPECT_EQ(convert_text(description, {.format = format, .svg_text = SvgText::Paths}).picture,
              convert_text(description, {.format = format}).picture);
  }
}

}  // namespace
}  // namespace diagrix

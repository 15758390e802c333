// The SVG writer through the whole conversion: envelope, shapes, arrow
// heads, text placement, and descriptions written to attack a web page.
#include <gtest/gtest.h>

#include <string>

#include "driver/conversion.h"
#include "occurrences.h"
#include "svg_check.h"

namespace diagrix {
namespace {

// The messages without the text checks' warnings (text that does not fit,
// characters LaTeX lacks), which the SVG writer's unit turns on, and without
// the warnings about LaTeX mistakes in the text (the hostile texts hold '&'
// and '#'): they have tests of their own.
std::string without_text_warnings(const std::string& messages) {
  std::string kept;
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    end = end == std::string::npos ? messages.size() : end + 1;
    const std::string line = messages.substr(start, end - start);
    const bool text_warning = line.rfind("diagrix warning : line ", 0) == 0 &&
                              (line.find(": the text needs ") != std::string::npos ||
                               line.find(" measured as a quad\n") != std::string::npos ||
                               line.find(", column ") != std::string::npos);
    if (!text_warning) {
      kept += line;
    }
    start = end;
  }
  return kept;
}

std::string svg_of(std::string_view description, double unit_pt = 0) {
  ConversionText out =
      convert_text(description, ConversionOptions{.format = OutputFormat::Svg, .unit_pt = unit_pt});
  EXPECT_EQ(without_text_warnings(out.messages), "");
  return out.picture;
}

// True when `svg` holds `line` as a whole line.
bool has_line(const std::string& svg, std::string_view line) {
  std::string needle(1, '\n');
  needle.append(line).push_back('\n');
  std::string haystack(1, '\n');
  haystack.append(svg);
  return haystack.find(needle) != std::string::npos;
}

// The value of the root's attribute `name`.
std::string root_attribute(const std::string& svg, const std::string& name) {
  std::size_t root = svg.find("<svg ");
  std::size_t at = svg.find(" " + name + "=\"", root);
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return svg.substr(at, svg.find('"', at) - at);
}

TEST(SvgEnvelope, SizesTheDocumentFromTheUnitAndWidensTheBox) {
  // A 4 x 2 box: the viewBox reaches 2.5 units beyond it on every side,
  // in points: 8mm is 22.7622pt.
  std::string svg = svg_of("Box\n  a\n");
  EXPECT_EQ(svg_problem(svg), "");
  EXPECT_EQ(root_attribute(svg, "viewBox"), "-56.9055 -56.9055 204.8598 159.3354");
  EXPECT_EQ(root_attribute(svg, "width"), "72.0000mm");  // 9 units of 8mm
  EXPECT_EQ(root_attribute(svg, "height"), "56.0000mm");
  EXPECT_EQ(root_attribute(svg, "font-family"),
            "'LM Roman 10','Latin Modern Roman','Latin Modern Math','CMU Serif',serif");
  // 72.27pt to the inch: a unit of 72.27pt is 25.4mm.
  std::string inch = svg_of("Box\n  a\n", 72.27);
  EXPECT_EQ(root_attribute(inch, "width"), "228.6000mm");
  EXPECT_EQ(root_attribute(inch, "stroke-width"), "0.400000");
  EXPECT_EQ(root_attribute(inch, "viewBox"), "-180.6750 -180.6750 650.4300 505.8900");
}

TEST(SvgEnvelope, FlipsYSoTheChartGrowsDownward) {
  // Up 9 then a box: the box stands above the origin in the layout, so at
  // negative y in the SVG, inside the viewBox that starts 2.5 above it.
  std::string svg = svg_of("Up 9\nBox\n", 10);
  EXPECT_EQ(root_attribute(svg, "viewBox"), "-45.0000 -145.0000 90.0000 170.0000");
  EXPECT_TRUE(has_line(svg, "<path d=\"M-20.0000,-120.0000H20.0000V-100.0000H-20.0000Z\"/>"))
      << svg;
}

TEST(SvgEnvelope, ClassComesFromTheDescription) {
  std::string a = svg_of("Box\n  a\n"), again = svg_of("Box\n  a\n"), b = svg_of("Box\n  b\n");
  EXPECT_EQ(a, again);
  std::string cls = root_attribute(a, "class");
  EXPECT_EQ(cls.size(), 24u);
  EXPECT_NE(cls, root_attribute(b, "class"));
  // The chart shrinks to its container; the dark style, with a dark canvas,
  // names this chart's class and no other element.
  EXPECT_NE(a.find("svg." + cls + " { max-width: 100%; height: auto; color-scheme: light dark }"),
            std::string::npos);
  EXPECT_NE(a.find("svg." + cls + " { stroke: #e6e6e6; background: #121212 }"), std::string::npos);
  EXPECT_NE(a.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  // Every id begins with the class, so two charts on a page share none.
  for (std::size_t at = a.find(" id=\""); at != std::string::npos; at = a.find(" id=\"", at + 1)) {
    EXPECT_EQ(a.substr(at + 5, cls.size() + 1), cls + "-");
  }
  EXPECT_NE(a.find(" id=\"" + cls + "-title\""), std::string::npos);
}

TEST(SvgEnvelope, CurrentColourDrawsEverythingInTheSurroundingTextColour) {
  ConversionText out =
      convert_text("Box\nDown 1 *\nBox\n  a\n",
                   ConversionOptions{.format = OutputFormat::Svg, .svg_color = SvgColor::Current});
  const std::string& svg = out.picture;
  EXPECT_EQ(svg_problem(svg), "");
  EXPECT_EQ(root_attribute(svg, "stroke"), "currentColor");
  EXPECT_NE(svg.find("<path class=\"h\" fill=\"currentColor\" stroke=\"none\""), std::string::npos);
  EXPECT_NE(svg.find("<g class=\"t\" fill=\"currentColor\" stroke=\"none\""), std::string::npos);
  // No colour is named, and the style sheet only sizes the chart.
  EXPECT_EQ(svg.find("#000"), std::string::npos);
  EXPECT_EQ(svg.find("@media"), std::string::npos);
  EXPECT_EQ(svg.find("color-scheme"), std::string::npos);
  const std::string cls = root_attribute(svg, "class");
  EXPECT_NE(svg.find("<style type=\"text/css\">\nsvg." + cls +
                     " { max-width: 100%; height: auto }\n</style>\n"),
            std::string::npos);
}

TEST(SvgAccessibility, TheAuthorsTitleNamesTheImage) {
  ConversionText out = convert_text(
      "Box\n  a\n", ConversionOptions{.format = OutputFormat::Svg, .title = "Steps <1> & \"2\""});
  const std::string& svg = out.picture;
  EXPECT_EQ(svg_problem(svg), "");
  const std::string cls = root_attribute(svg, "class");
  EXPECT_EQ(root_attribute(svg, "role"), "img");
  EXPECT_EQ(root_attribute(svg, "aria-labelledby").substr(0, cls.size() + 6), cls + "-title");
  EXPECT_NE(
      svg.find(">\n<title id=\"" + cls + "-title\">Steps &lt;1&gt; &amp; &quot;2&quot;</title>\n"),
      std::string::npos)
      << svg;
}

TEST(SvgShapes, SegmentsCarryHeadsExactlyWhereThePictureHasVectors) {
  // Unit 10pt: the head is 4.2256pt long, so 0.42256 units.
  std::string svg = svg_of("Box\nRight 2 *\nDown 1\nBox\n", 10);
  // The marked segment: shaft to the head's base, then the head at (6, -1).
  EXPECT_TRUE(has_line(svg, "<path d=\"M40.0000,10.0000H55.7744\"/>")) << svg;
  EXPECT_NE(svg.find("<path class=\"h\" fill=\"#000\" stroke=\"none\" d=\"M60.0000,10.0000q"),
            std::string::npos);
  // The unmarked segment is a plain line; the connector after it an arrow.
  EXPECT_TRUE(has_line(svg, "<path d=\"M60.0000,10.0000V20.0000\"/>"));
  EXPECT_TRUE(has_line(svg, "<path d=\"M60.0000,20.0000V25.7744\"/>"));
  EXPECT_EQ(occurrences(svg, "class=\"h\""), 2u);
  // SetTrack line: connectors without heads; none: nothing drawn.
  EXPECT_EQ(svg_of("SetTrack line\nBox\nBox\n").find("class=\"h\""), std::string::npos);
  EXPECT_EQ(svg_of("SetTrack none\nBox\nBox\n").find("<path d=\"M2"), std::string::npos);
}

TEST(SvgShapes, HeadLongerThanItsSegmentStandsAlone) {
  std::string svg = svg_of("Right 0.1 *\n", 10);
  EXPECT_EQ(svg.find("<path d="), std::string::npos);
  EXPECT_NE(svg.find("d=\"M1.0000,0.0000q-2.112800,0.347500 -4.225600,1.390000l"),
            std::string::npos);
}

TEST(SvgShapes, DiamondPassesThroughItsCornersAtAnyRatioWithoutWarning) {
  ConversionText out =
      convert_text("Choice . . . . 14 4\n", {.format = OutputFormat::Svg, .unit_pt = 10});
  EXPECT_EQ(out.messages, "");
  EXPECT_TRUE(has_line(out.picture,
                       "<path d=\"M0.0000,20.0000L70.0000,0.0000L140.0000,20.0000L70.0000,"
                       "40.0000Z\"/>"));
  EXPECT_TRUE(has_line(svg_of("Choice . . . . 4.5 3\n", 10),
                       "<path d=\"M0.0000,15.0000L22.5000,0.0000L45.0000,15.0000L22.5000,"
                       "30.0000Z\"/>"));
}

TEST(SvgShapes, SlantedBoxThroughItsFourCorners) {
  // Default 4 x 2: top edge from x 1/3 to 4 1/3, bottom from -1/3 to 3 2/3.
  EXPECT_TRUE(has_line(svg_of("Tilt\n", 10),
                       "<path d=\"M-3.3333,20.0000L36.6667,20.0000L43.3333,"
                       "0.0000L3.3333,0.0000Z\"/>"));
}

TEST(SvgShapes, OvalCornersAreHalfTheSmallerSideUpToTwentyPoints) {
  std::string small = svg_of("Oval 1 0.5\n", 10);
  EXPECT_NE(small.find("<path d=\"M2.5000,0.0000H7.5000A2.5000,2.5000 0 0 1 10.0000,2.5000"),
            std::string::npos);
  // 20pt at 10pt a unit is 2 units, less than half of 6.
  std::string big = svg_of("Oval 10 6\n", 10);
  EXPECT_NE(
      big.find("<path d=\"M20.0000,0.0000H80.0000A20.0000,20.0000 0 0 1 100.0000,20.0000V40.0000"),
      std::string::npos);
}

// The opening of a text group at (x, y) points.
std::string text_group(std::string_view x, std::string_view y) {
  return "<g class=\"t\" fill=\"#000\" stroke=\"none\" font-size=\"10.0000\" "
         "transform=\"translate(" +
         std::string(x) + " " + std::string(y) + ")\">";
}

// A run of roman text at x points, `width` points wide.
std::string run(std::string_view x, std::string_view width, std::string_view text) {
  return "<tspan x=\"" + std::string(x) + "\" textLength=\"" + std::string(width) +
         "\" lengthAdjust=\"spacingAndGlyphs\">" + std::string(text) + "</tspan>";
}

TEST(SvgText, LinesFollowTheTextPositionWords) {
  struct Case {
    const char* txtpos;
    std::string group;  // the text group's opening
    std::string first;  // the first line's element
  } cases[] = {
      // Unit 10pt: "ab" is 10.5556pt wide and 6.9444pt tall, without depth;
      // a 4 x 2 box at the origin.
      {"TxtPos [c] [c]", text_group("20.0000", "13.4722"),
       "<text>" + run("-5.2778", "10.5556", "ab") + "</text>"},
      {"TxtPos [l] [tl]", text_group("0.0000", "6.9444"),
       "<text>" + run("0.0000", "10.5556", "ab") + "</text>"},
      {"TxtPos [r] [br]", text_group("40.0000", "20.0000"),
       "<text>" + run("-10.5556", "10.5556", "ab") + "</text>"},
      {"TxtPos", text_group("20.0000", "13.4722"),
       "<text>" + run("-5.2778", "10.5556", "ab") + "</text>"},
      // Bold extended is wider.
      {"TxtPos [c] [c] \\textbf{ }", text_group("20.0000", "13.4722"),
       "<text><tspan x=\"-5.9895\" font-weight=\"bold\" textLength=\"11.9791\" "
       "lengthAdjust=\"spacingAndGlyphs\">ab</tspan></text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.txtpos);
    std::string svg = svg_of(std::string(c.txtpos) + "\nBox\n  ab\n", 10);
    EXPECT_TRUE(has_line(svg, c.group)) << svg;
    EXPECT_TRUE(has_line(svg, c.first)) << svg;
  }
}

TEST(SvgText, EmptyLineDrawsNothingButKeepsItsGaps) {
  std::string svg = svg_of("Box\n  ab\n   \n  ab\n", 10);
  // Two 6.9444pt lines with an empty one between, each 3pt from the next:
  // 19.8889pt of stack.
  EXPECT_TRUE(has_line(svg, text_group("20.0000", "7.0000"))) << svg;
  EXPECT_TRUE(has_line(svg, "<text>" + run("-5.2778", "10.5556", "ab") + "</text>")) << svg;
  EXPECT_TRUE(has_line(svg, "<text y=\"12.9444\">" + run("-5.2778", "10.5556", "ab") + "</text>"));
  EXPECT_EQ(svg_of("Box\n   \n").find("<g class"), std::string::npos);
}

TEST(SvgText, LabelsStandAtTheirCorners) {
  std::string svg = svg_of("Choice ab cd ef gh\n", 10);
  const std::string labels[][2] = {
      {text_group("26.0000", "6.9444"), run("0.0000", "10.5556", "ab")},
      // The right corner's label ends there.
      {text_group("0.0000", "20.9444"), run("-10.0000", "10.0000", "cd")},
      {text_group("40.0000", "20.9444"), run("0.0000", "7.5000", "ef")},
      // "gh" has a descender: its depth stands on the bottom corner's line.
      {text_group("26.0000", "38.0556"), run("0.0000", "10.5556", "gh")},
  };
  for (const auto& [group, text] : labels) {
    EXPECT_TRUE(has_line(svg, group + "\n<text>" + text + "</text>")) << svg;
  }
}

TEST(SvgText, EachRunStandsWhereTexSetsIt) {
  std::string svg = svg_of("Box 6 2\n  $x^2 \\le \\frac{a}{b}$\n", 10);
  // x in math italic, its superscript 3.63pt up at 7pt in the 7pt design,
  // the relation from the math font on the baseline again.
  EXPECT_NE(svg.find("font-style=\"italic\" textLength=\"5.7153\" "
                     "lengthAdjust=\"spacingAndGlyphs\">x</tspan>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(" y=\"-3.6289\" font-family=\"'LM Roman 7','Latin Modern Roman','Latin "
                     "Modern Math','CMU Serif',serif\" font-size=\"7.0000\" textLength=\"3.9861\""),
            std::string::npos);
  EXPECT_NE(svg.find(" y=\"0.0000\" font-family=\"'Latin Modern Math','STIX Two Math','Cambria "
                     "Math',serif\" textLength=\"7.7778\" lengthAdjust=\"spacingAndGlyphs\">"
                     "\u2264</tspan>"),
            std::string::npos)
      << svg;
  // The fraction bar: 0.4pt thick, its middle on the axis 2.5pt up.
  EXPECT_NE(svg.find("V-2.3000H"), std::string::npos);
  EXPECT_NE(svg.find(",-2.7000H"), std::string::npos);
}

TEST(SvgText, TheDocumentSizeChoosesTheTypefaceAndSize) {
  struct Case {
    int points;
    std::string_view family;
    std::string_view size;
  } cases[] = {
      {10, "'LM Roman 10'", "10.0000"},
      {11, "'LM Roman 10'", "10.9500"},  // cmr10 at 10.95pt
      {12, "'LM Roman 12'", "12.0000"},
  };
  for (const Case& c : cases) {
    const ConversionText out =
        convert_text("Box 6 2\n  ab\n", {.format = OutputFormat::Svg, .font_size = c.points});
    EXPECT_EQ(root_attribute(out.picture, "font-family").rfind(c.family, 0), 0u) << c.points;
    EXPECT_NE(out.picture.find("<g class=\"t\" fill=\"#000\" stroke=\"none\" font-size=\"" +
                               std::string(c.size) + "\""),
              std::string::npos)
        << c.points;
  }
}

TEST(SvgText, UnknownCommandsAreLeftOutAndNamedOnceAChart) {
  const ConversionText out = convert_text(
      "Box 8 2\n  \\mymacro{kept} \\LaTeX\nBox 8 2\n  \\mymacro again\nChoice \\yes . . .\n",
      {.format = OutputFormat::Svg});
  EXPECT_EQ(out.messages,
            "diagrix warning : line 2: \\mymacro is not known; the SVG leaves it out\n"
            "diagrix warning : line 2: \\LaTeX is not known; the SVG leaves it out\n"
            "diagrix warning : line 5: \\yes is not known; the SVG leaves it out\n");
  EXPECT_EQ(out.picture.find("mymacro"), std::string::npos);
  EXPECT_EQ(out.picture.find("LaTeX"), std::string::npos);
  EXPECT_NE(out.picture.find(">kept</tspan>"), std::string::npos);
  // The picture and TikZ keep the author's text for LaTeX, where the
  // macro is defined: no word about it.
  for (OutputFormat format : {OutputFormat::Picture, OutputFormat::Tikz}) {
    const ConversionText latex = convert_text("Box 8 2\n  \\mymacro{kept}\n", {.format = format});
    EXPECT_EQ(latex.messages, "");
    EXPECT_NE(latex.picture.find("\\mymacro{kept}"), std::string::npos);
  }
}

TEST(SvgSafety, HostileTextGivesAnInertWellFormedChart) {
  const std::string hostile[] = {
      "<script>alert(1)</script>",
      "]]><svg onload=alert(1)>",
      "&amp; &#0; &lt;",
      std::string("nul\0byte", 8),
      "bad \xFF\xFE utf-8 \xC3",
      "<foreignObject><iframe src=\"http://x\"/></foreignObject>",
      "\\textbf{</text><image href=x onerror=alert(1)/>}",
      "$\" onmouseover=\"alert(1)$",
      "url(javascript:alert(1)) @import \"x\";",
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    std::string description = "Box\n  " + text + "\nChoice " + text.substr(0, text.find(' ')) +
                              " b c d\n  " + text + "\nTxtPos [c] [c] " + text + "\nText\n  x\n";
    std::string svg = svg_of(description);
    EXPECT_EQ(svg_problem(svg), "");
    ConversionText paths = convert_text(
        description, ConversionOptions{.format = OutputFormat::Svg, .svg_text = SvgText::Paths});
    EXPECT_EQ(svg_problem(paths.picture), "");
  }
}

}  // namespace
}  // namespace diagrix

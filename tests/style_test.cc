// Named styles: reading Style lines and their warnings, what each format
// draws in a style, and the dark scheme's colours.
#include <gtest/gtest.h>

#include <string>

#include "base/colour.h"
#include "driver/conversion.h"
#include "envelope_check.h"
#include "occurrences.h"
#include "reader/style_items.h"
#include "svg_check.h"
#include "tikz_envelope_check.h"
#include "writers/svg/dark_colours.h"

namespace diagrix {
namespace {

// Converts a description in memory into `format`.
ConversionText convert_as(std::string_view description, OutputFormat format) {
  // The other options keep their defaults, so a test that depends on the unit or on the SVG colour
  // mode calls convert_text itself.
  return convert_text(description, ConversionOptions{.format = format});
}

// True when `text` holds `part`.
bool holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// An item of a Style line and what reading it does.
struct ItemCase {
  const char* item;
  // What read_style_item must return. For a result other than Set the fields below must still be
  // those of an untouched style.
  StyleItemResult result;
  // The style's parts after reading it into an empty style.
  std::uint32_t fill_rgb;
  std::uint32_t line_rgb;
  std::uint32_t text_rgb;
  // 0 stands for no weight set. No accepted value clashes with it, since "weight=0pt" is refused.
  double weight_pt;
  // Tells "dash=solid" from no dash item at all: both leave `dash` at Dash::Solid, and the flag
  // alone differs.
  bool dash_set;
  Dash dash;
};

// The rows mark the edges of what is accepted. Names and keys must match in case ("fill=Red" and
// "Fill=red" fail), while hex digits may be in either case, so "#12aBcD" reads as 0x12abcd. A
// weight needs the unit pt and a plain decimal number above 0 and up to 20: "20pt" passes,
// "20.5pt", "0pt" and "1e1pt" do not.
const ItemCase kItemCases[] = {
    {"fill=red", StyleItemResult::Set, 0xff0000, 0, 0, 0, false, Dash::Solid},
    {"fill=#12aBcD", StyleItemResult::Set, 0x12abcd, 0, 0, 0, false, Dash::Solid},
    {"line=teal", StyleItemResult::Set, 0, 0x008080, 0, 0, false, Dash::Solid},
    {"text=lightgray", StyleItemResult::Set, 0, 0, 0xbfbfbf, 0, false, Dash::Solid},
    {"weight=thin", StyleItemResult::Set, 0, 0, 0, 0.4, false, Dash::Solid},
    {"weight=thick", StyleItemResult::Set, 0, 0, 0, 0.8, false, Dash::Solid},
    {"weight=1.5pt", StyleItemResult::Set, 0, 0, 0, 1.5, false, Dash::Solid},
    {"weight=20pt", StyleItemResult::Set, 0, 0, 0, 20, false, Dash::Solid},
    {"weight=.5pt", StyleItemResult::Set, 0, 0, 0, 0.5, false, Dash::Solid},
    {"weight=2.pt", StyleItemResult::Set, 0, 0, 0, 2, false, Dash::Solid},
    {"dash=dashed", StyleItemResult::Set, 0, 0, 0, 0, true, Dash::Dashed},
    {"dash=dotted", StyleItemResult::Set, 0, 0, 0, 0, true, Dash::Dotted},
    {"dash=solid", StyleItemResult::Set, 0, 0, 0, 0, true, Dash::Solid},
    // Values a key does not take.
    {"fill=Red", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"line=#12345", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"line=#12345g", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"text=", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=2", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=0pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=20.5pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=-1pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=1mm", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=1e1pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=1.2.3pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=.pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=+1pt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"weight=nanpt", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    {"dash=dashes", StyleItemResult::BadValue, 0, 0, 0, 0, false, Dash::Solid},
    // Items that name no key.
    {"colour=red", StyleItemResult::UnknownKey, 0, 0, 0, 0, false, Dash::Solid},
    {"Fill=red", StyleItemResult::UnknownKey, 0, 0, 0, 0, false, Dash::Solid},
    {"red", StyleItemResult::NotKeyValue, 0, 0, 0, 0, false, Dash::Solid},
    {"=red", StyleItemResult::NotKeyValue, 0, 0, 0, 0, false, Dash::Solid},
};

TEST(StyleItems, EachKeyTakesItsValuesAndNothingElse) {
  for (const ItemCase& t : kItemCases) {
    // A fresh style for each row, so that a value set by one row can't show up in the next.
    ChartStyle style;
    StyleItem read = read_style_item(t.item, style);
    EXPECT_EQ(read.result, t.result) << t.item;
    // The parts a row does not set are compared as well, so a key that wrote into another key's
    // part would fail here.
    EXPECT_EQ(style.fill.rgb, t.fill_rgb) << t.item;
    EXPECT_EQ(style.line.rgb, t.line_rgb) << t.item;
    EXPECT_EQ(style.text.rgb, t.text_rgb) << t.item;
    EXPECT_DOUBLE_EQ(style.weight_pt, t.weight_pt) << t.item;
    EXPECT_EQ(style.dash_set, t.dash_set) << t.item;
    EXPECT_EQ(style.dash, t.dash) << t.item;
  }
}

TEST(StyleItems, KnowsXcolorsNineteenColoursByName) {
  EXPECT_EQ(named_colours().size(), 19u);
  for (const NamedColour& named : named_colours()) {
    Colour colour;
    // Must hold before the lines below run, because they use colour.named, which a failed read
    // need not have set.
    ASSERT_TRUE(read_colour(named.name, colour)) << named.name;
    EXPECT_EQ(colour.kind, ColourKind::Named);
    // `named` is an index into named_colours(). Going from name to index and back shows that the
    // reader and the list agree on the order.
    EXPECT_EQ(named_colours()[colour.named].name, named.name);
  }
  Colour colour;
  EXPECT_TRUE(read_colour("#FF8000", colour));
  EXPECT_EQ(colour.kind, ColourKind::Hex);
  // The table has "gray" and no second spelling; names are matched exactly, so a capital letter is
  // refused too.
  EXPECT_FALSE(read_colour("grey", colour));
  EXPECT_FALSE(read_colour("Blue", colour));
}

// The outputs build a style's name into TikZ keys such as diagrix/e/text and SVG classes such as
// s-e, so its characters have to be harmless in both syntaxes.
TEST(StyleItems, NamesAreWordsOfLettersDigitsAndHyphens) {
  EXPECT_TRUE(is_style_name("error"));
  EXPECT_TRUE(is_style_name("step-2"));
  EXPECT_FALSE(is_style_name("2nd"));
  // A slash separates the parts of a TikZ key path, so "a/b" would read as a key below another.
  EXPECT_FALSE(is_style_name("a/b"));
  // A double quote would end the class attribute that carries the name in SVG.
  EXPECT_FALSE(is_style_name("a\"b"));
  // The two bytes are one accented letter in UTF-8. Letters outside ASCII are refused, however
  // they are encoded.
  EXPECT_FALSE(is_style_name("caf\xc3\xa9"));
}

// A description and the one message it must give (empty: none).
struct MessageCase {
  const char* description;
  // Compared with the whole message text, so an additional warning fails the test as a missing one
  // does.
  const char* messages;
};

// A suggestion appears when a known word is close: 'lin' gives 'line', while 'colour' is near no
// key and gets none. The first row defines a style, selects it and then clears it, without a
// message. The last row shows that an escape byte in a value is printed as the four characters
// \x1b, so a description can't send control sequences to the terminal.
const MessageCase kMessageCases[] = {
    {"Style error line=red\nStyle error\nStyle\n", ""},
    {"Style a lin=red\n",
     "diagrix warning : line 1: unknown Style key 'lin' (fill, line, text, weight, dash); "
     "'lin=red' changes nothing; did you mean 'line'?\n"},
    {"Style a colour=red\n",
     "diagrix warning : line 1: unknown Style key 'colour' (fill, line, text, weight, dash); "
     "'colour=red' changes nothing\n"},
    {"Style a fill=rde\n",
     "diagrix warning : line 1: unknown fill value 'rde' (red, green, blue, brown, lime, orange, "
     "pink, purple, teal, violet, cyan, magenta, yellow, olive, black, darkgray, gray, "
     "lightgray, white, or #RRGGBB); 'fill=rde' changes nothing; did you mean 'red'?\n"},
    {"Style a text=Grey\n",
     "diagrix warning : line 1: unknown text value 'Grey' (red, green, blue, brown, lime, orange, "
     "pink, purple, teal, violet, cyan, magenta, yellow, olive, black, darkgray, gray, "
     "lightgray, white, or #RRGGBB); 'text=Grey' changes nothing; did you mean 'gray'?\n"},
    {"Style a weight=thik\n",
     "diagrix warning : line 1: unknown weight value 'thik' (thin, thick, or a length in pt above "
     "0 and up to 20pt); 'weight=thik' changes nothing; did you mean 'thin'?\n"},
    {"Style a dash=dahsed\n",
     "diagrix warning : line 1: unknown dash value 'dahsed' (solid, dashed, dotted); "
     "'dash=dahsed' changes nothing; did you mean 'dashed'?\n"},
    {"Style a red\n",
     "diagrix warning : line 1: Style item 'red' is not KEY=VALUE (keys fill, line, text, "
     "weight, dash); 'red' changes nothing\n"},
    {"Style a/b line=red\n",
     "diagrix warning : line 1: Style name 'a/b' is not a word of ASCII letters, digits and '-' "
     "beginning with a letter; the line changes nothing\n"},
    {"Style error line=red\nStyle eror\n",
     "diagrix warning : line 2: no Style named 'eror' is defined; the style stays as it was; "
     "did you mean 'error'?\n"},
    {"Style ok\n",
     "diagrix warning : line 1: no Style named 'ok' is defined; the style stays as "
     "it was\n"},
    {"Style error line=red\nStyle error line=blue\n",
     "diagrix warning : line 2: Style 'error' is defined already; it is made current as it was "
     "defined\n"},
    {"Style a fill=\x1b[31m\n",
     "diagrix warning : line 1: unknown fill value '\\x1b[31m' (red, green, blue, brown, lime, "
     "orange, pink, purple, teal, violet, cyan, magenta, yellow, olive, black, darkgray, gray, "
     "lightgray, white, or #RRGGBB); 'fill=\\x1b[31m' changes nothing\n"},
};

TEST(StyleMessages, EachWarningNamesWhatIsKnown) {
  for (const MessageCase& t : kMessageCases) {
    ConversionText chart = convert_as(t.description, OutputFormat::Picture);
    EXPECT_EQ(chart.messages, t.messages) << t.description;
    // A faulty Style line is a warning and does not count as an error in the description.
    EXPECT_EQ(chart.description_errors, 0u) << t.description;
  }
}

// Styles past the thousandth, or past 1 MiB of names, are not defined, so
// endless Style lines keep bounded memory.
TEST(StyleMessages, AChartDefinesAtMostAThousandStylesAndAMebibyteOfNames) {
  std::string many;
  for (int i = 0; i <= 1000; ++i) many += "Style s" + std::to_string(i) + " line=red\n";
  many += "Style s1000\nStyle s999\n";
  // 600,001 bytes. With the second name, one byte longer, the total is 1,200,003, above the
  // 1,048,576 of 1 MiB. The later name "b" still fits, so a refused name takes up none of the
  // allowance and two styles end up defined.
  const std::string long_name = "n" + std::string(600000, 'x');
  // Messages cut a long name to its first 60 bytes, here "n" and 59 "x", followed by "...".
  const std::string quoted = "n" + std::string(59, 'x') + "...";
  struct Case {
    const char* what;
    std::string description;
    std::string messages;
    std::size_t defined;
  };
  const Case cases[] = {
      {"the thousand-and-first style", many,
       "diagrix warning : line 1001: Style 's1000' is not defined: a chart defines at most 1000 "
       "styles, with names of at most 1 MiB in all; the line changes nothing\n"
       "diagrix warning : line 1002: no Style named 's1000' is defined; the style stays as it "
       "was; did you mean 's100'?\n",
       1000},
      {"names past 1 MiB in all",
       "Style " + long_name + " line=red\nStyle " + long_name + "y line=blue\nStyle b fill=red\n",
       "diagrix warning : line 2: Style '" + quoted +
           "' is not defined: a chart defines at most 1000 styles, with names of at most 1 MiB in "
           "all; the line changes nothing\n",
       2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // TikZ output writes a definition for a style even if nothing is drawn in it, so the
    // definitions can be counted in a chart that has no nodes.
    ConversionText chart = convert_as(t.description, OutputFormat::Tikz);
    EXPECT_EQ(chart.messages, t.messages);
    // Each style defined: its outlines' key, and its text's.
    EXPECT_EQ(occurrences(chart.picture, "/.@cmd}{}{\\tikzset{diagrix/"), 2 * t.defined);
  }
}

TEST(StyleMessages, AWarnedItemLeavesTheRestOfTheLine) {
  ConversionText styled = convert_as("Style a fill=rde line=red\nBox\n", OutputFormat::Tikz);
  // The closing braces right after draw=red show that the refused fill left nothing in the
  // definition.
  EXPECT_TRUE(holds(styled.picture, "diagrix/a/.style={draw=red}}"));
}

// The first Box ends at y = -2 and the second spans -3 to -5. Down 1 reaches -6, and the third Box
// spans -7 to -9. An arrow that links a node to the one before belongs to the later node, so it
// takes the style current when that node is read.
TEST(StyleLayout, AppliesToWhatIsDrawnAfterItUntilTheNextStyle) {
  ConversionText chart = convert_as(
      "Box\nStyle hot line=red\nBox\nDown 1\nStyle\nBox\nStyle hot\nDown 1\n", OutputFormat::Tikz);
  // The blank straight after \draw matters: a styled outline would have its options there, so this
  // text matches an unstyled Box alone.
  EXPECT_TRUE(holds(chart.picture, "\\draw (0.0000,-2.0000) rectangle"));
  EXPECT_TRUE(holds(chart.picture, "\\draw[diagrix/hot,-latex] (2.0000,-2.0000)"));
  EXPECT_TRUE(holds(chart.picture, "\\draw[diagrix/hot] (0.0000,-5.0000) rectangle"));
  EXPECT_TRUE(holds(chart.picture, "\\draw[diagrix/hot] (2.0000,-5.0000) -- ++(0,-1.0000);"));
  // The bare Style line came before this Box, so its incoming arrow is plain although the line it
  // continues from was drawn in 'hot'.
  EXPECT_TRUE(holds(chart.picture, "\\draw[-latex] (2.0000,-6.0000)"));
  EXPECT_TRUE(holds(chart.picture, "\\draw (0.0000,-9.0000) rectangle"));
  // Style with a name and no items selects the earlier definition again.
  EXPECT_TRUE(holds(chart.picture, "\\draw[diagrix/hot] (2.0000,-9.0000) -- ++(0,-1.0000);"));
}

// Style back comes after all the nodes, so nothing but the Join can carry it. The route leaves the
// top of the Wait box at (8,-4), rises 3 to the level of the Fetch box's middle and runs 4 left to
// its right side at (4,-1). Both pieces are styled, and the last has the arrowhead.
TEST(StyleLayout, JoinRoutesAreDrawnInTheCurrentStyle) {
  ConversionText chart = convert_as(
      "Box\n  Fetch\nTag fetch\nChoice . . no .\n  Fetched?\nRight 1\nBox\n  Wait\nUp\n"
      "Style back line=blue\nJoin fetch\n",
      OutputFormat::Tikz);
  EXPECT_TRUE(holds(chart.picture,
                    "\\draw[diagrix/back] (8.0000,-4.0000) -- ++(0,3.0000);\n"
                    "\\draw[diagrix/back,-latex] (8.0000,-1.0000) -- "
                    "++(-4.0000,0);\n"));
  EXPECT_EQ(chart.messages, "");
}

TEST(StyleLayout, AFilledTiltIsDrawnUnderItsText) {
  ConversionText plain = convert_as("Tilt\n  t\n", OutputFormat::Tikz);
  ConversionText filled = convert_as("Style f fill=yellow\nTilt\n  t\n", OutputFormat::Tikz);
  // An unfilled Tilt may have its outline drawn after the text. With a fill that order would paint
  // over the text, so the outline has to come first.
  EXPECT_LT(plain.picture.find("\\node"), plain.picture.find("\\draw"));
  EXPECT_LT(filled.picture.find("\\draw"), filled.picture.find("\\node"));
}

TEST(PictureStyles, GroupsColoursLineThicknessAndFills) {
  std::string chart = convert_as(
                          "Style s fill=lightgray line=#FF8000 text=blue weight=thick\n"
                          "Box\n  a\nOval\n  b\nChoice x . . .\n  c\nTilt\n  d\nText\n  e\n",
                          OutputFormat::Picture)
                          .picture;
  // Line colour and thickness are set in a group around the whole node, so they end with it. The
  // fill and the text set their colours in inner braces, which keeps either from recolouring the
  // frame. The fill precedes the \framebox, so the frame and text lie on top of it.
  EXPECT_TRUE(holds(chart,
                    "{\\color[HTML]{FF8000}\\linethickness{0.8000pt}%\n"
                    "\\put(0.0000,-2.0000){\\color{lightgray}\\rule{4.0000\\unitlength}"
                    "{2.0000\\unitlength}}\n\\put(0.0000,-2.0000){\\framebox(4.0000,"
                    "2.0000)[c]{\\color{blue}\\shortstack[c]{\na\n}}}\n}%\n"));
  // The oval's area is painted as a path first and its outline is stroked afterwards, so the fill
  // doesn't cover the inner half of the line.
  EXPECT_TRUE(holds(chart, "\\closepath\\fillpath}\n\\put(2.0000,-4.0000){\\oval(4.0000,2.0000)}"));
  EXPECT_TRUE(holds(chart,
                    "\\put(0.0000,0.0000){\\color{lightgray}\\polygon*(0.0000,-8.0000)(2.0000,"
                    "-6.0000)(4.0000,-8.0000)(2.0000,-10.0000)}"));
  // The label on a Choice exit is text too: it takes the text colour, in a group of its own
  // outside the node's.
  EXPECT_TRUE(holds(chart, "{\\color{blue}%\n\\put(2.6000,-6.0000){\\makebox(0,0)[lt]{x}}\n}%"));
  // Text inside an outline gets no rule of its own; a Text node does.
  EXPECT_TRUE(holds(chart, "\\put(0.0000,-16.0000){\\color{lightgray}\\rule"));
  // The Choice spans y = -6 to -10 and is filled by its polygon. A \rule at its lower left corner
  // would be a second, rectangular fill behind its text.
  EXPECT_FALSE(holds(chart, "\\put(0.0000,-10.0000){\\color{lightgray}\\rule"));
}

TEST(PictureStyles, WithoutColoursItNeedsNoColourCommand) {
  std::string chart = convert_as("Style w weight=1.2pt\nBox\n", OutputFormat::Picture).picture;
  EXPECT_TRUE(holds(chart, "{\\linethickness{1.2000pt}%\n"));
  // A chart that sets nothing but a weight must not depend on a colour package being loaded.
  EXPECT_FALSE(holds(chart, "\\color{"));
}

TEST(PictureStyles, DashesBoxesAndBreaksLinesIntoPieces) {
  ConversionText chart =
      convert_as("Style d dash=dashed\nBox\nDown 1\nRight 1 *\n", OutputFormat::Picture);
  // 3pt dashes at 8mm a unit.
  EXPECT_TRUE(holds(chart.picture, "\\put(0.0000,-2.0000){\\dashbox{0.1318}(4.0000,2.0000)"));
  // The pieces start two dash lengths apart, a dash and an equal gap: 2 × 0.1318 = 0.2636.
  EXPECT_TRUE(holds(chart.picture,
                    "\\put(2.0000,-2.0000){\\line(0,-1){0.1318}}\n"
                    "\\put(2.0000,-2.2636){\\line(0,-1){0.1318}}\n"));
  // On the one-unit line from x = 2 the pieces start at 0, 0.2636, 0.5272 and 0.7908. The last one
  // runs through to the end, 1 - 0.7908 = 0.2092, so that the arrowhead touches its target instead
  // of stopping at a gap.
  EXPECT_TRUE(holds(chart.picture, "\\put(2.7908,-3.0000){\\vector(1,0){0.2092}}\n"));
  EXPECT_EQ(chart.messages, "");
}

TEST(PictureStyles, DashesAreThreePointsAtTheGivenUnit) {
  ConversionText chart =
      convert_text("Style d dash=dashed\nBox\n",
                   ConversionOptions{.format = OutputFormat::Picture, .unit_pt = 14.22638});
  // 3 / 14.22638 = 0.2109: the dash keeps its length in points, so its length in units grows as
  // the unit shrinks.
  EXPECT_TRUE(holds(chart.picture, "\\dashbox{0.2109}(4.0000,2.0000)"));
}

TEST(PictureStyles, AVeryLongDashedLineHasAtMostFiveHundredPieces) {
  std::string chart =
      convert_as("Style d dash=dotted\nDown 100000\n", OutputFormat::Picture).picture;
  // The cap bounds the output: at the 0.2636 step of a dashed line, 100000 units would take about
  // 379,000 pieces. The search text also matches \linethickness, so the style here must not set a
  // weight.
  EXPECT_EQ(occurrences(chart, "\\line"), 500u);
}

TEST(PictureStyles, DashedOutlinesAreDrawnSolidWithOneWarningPerStyle) {
  ConversionText chart = convert_as(
      "Style d dash=dashed\nOval\nChoice\nTilt\nStyle e dash=dotted\nOval\nStyle f dash=solid\n"
      "Oval\n",
      OutputFormat::Picture);
  // Style d is used for three such shapes and warned about once, e has its own warning, and f is
  // solid and gets none.
  EXPECT_EQ(chart.messages,
            "diagrix warning : picture mode draws no dashed or dotted ovals, diamonds or slanted "
            "boxes; those in Style 'd' are drawn solid\n"
            "diagrix warning : picture mode draws no dashed or dotted ovals, diamonds or slanted "
            "boxes; those in Style 'e' are drawn solid\n");
  // TikZ can dash these shapes itself, so the same chart gives no message there.
  EXPECT_EQ(convert_as("Style d dash=dashed\nOval\n", OutputFormat::Tikz).messages, "");
  std::string long_name = "n" + std::string(70, 'x');
  EXPECT_EQ(
      convert_as("Style " + long_name + " dash=dashed\nOval\n", OutputFormat::Picture).messages,
      "diagrix warning : picture mode draws no dashed or dotted ovals, diamonds or slanted "
      "boxes; those in Style '" +
          long_name.substr(0, 60) + "...' are drawn solid\n");
}

TEST(TikzStyles, DefinesEachStyleUnlessTheDocumentDid) {
  std::string chart =
      convert_as("Style e fill=#00FF7f line=red text=blue weight=2pt dash=dotted\nBox\n  x\n",
                 OutputFormat::Tikz)
          .picture;
  // The \pgfkeysifdefined guard lets a document define the key first and so restyle the chart
  // without editing it. The parts come in a fixed order, not that of the Style line, where fill
  // stands before line. The hex colour #00FF7f becomes 0, 255, 127 on a scale of 255.
  EXPECT_TRUE(holds(chart,
                    "\\pgfkeysifdefined{/tikz/diagrix/e/.@cmd}{}{\\tikzset{diagrix/e/"
                    ".style={draw=red,fill={rgb,255:red,0;green,255;blue,127},line "
                    "width=2.0000pt,dotted}}}\n"
                    "\\pgfkeysifdefined{/tikz/diagrix/e/text/.@cmd}{}{\\tikzset{diagrix/e/"
                    "text/.style={text=blue}}}\n"));
  // Text uses the separate /text key, so the outline's draw, fill and dash options don't reach the
  // node.
  EXPECT_TRUE(holds(chart, "\\node[inner sep=0pt,outer sep=0pt,anchor=center,diagrix/e/text]"));
}

TEST(TikzStyles, AFilledTextNodeGetsABackgroundWithoutAFrame) {
  std::string chart = convert_as("Style f fill=pink\nText\n  x\n", OutputFormat::Tikz).picture;
  // draw=none has to follow the style: later TikZ options win, so a line colour in the style could
  // otherwise frame the text.
  EXPECT_TRUE(holds(chart,
                    "\\path[diagrix/f,draw=none] (0.0000,-2.0000) rectangle "
                    "++(4.0000,2.0000);\n"));
}

TEST(SvgStyles, ElementsCarryTheirStylesClass) {
  std::string chart =
      convert_as("Style e line=red fill=yellow text=blue\nBox\n  x\nDown 1 *\nText\n  y\n",
                 OutputFormat::Svg)
          .picture;
  EXPECT_TRUE(holds(chart, "<path class=\"s-e\" d=\"M0.0000,0.0000H91.0488"));
  // The black fill attribute may stay beside the class, because a style sheet rule takes
  // precedence over a presentation attribute.
  EXPECT_TRUE(holds(chart, "<path class=\"h s-e\" fill=\"#000\""));
  EXPECT_TRUE(holds(chart, "<g class=\"t s-e\" fill=\"#000\" stroke=\"none\""));
  EXPECT_TRUE(holds(chart, "<path class=\"b s-e\" d=\"M0.0000,91.0488"));
}

TEST(SvgStyles, RulesStandUnderTheChartsClassForBothSchemes) {
  std::string chart =
      convert_as("Style e line=red fill=yellow text=blue weight=thick dash=dashed\nBox\n",
                 OutputFormat::Svg)
          .picture;
  std::size_t dark = chart.find("@media (prefers-color-scheme: dark)");
  std::size_t light = chart.find(
      " .s-e { stroke: #ff0000; fill: #ffff00; stroke-width: "
      "0.800000; stroke-dasharray: 3.000000 3.000000; }\n");
  // The offset is used in arithmetic below, so the test must stop here if the rule was not found.
  ASSERT_NE(light, std::string::npos);
  EXPECT_LT(light, dark);
  // The 28 characters before the rule are the 12 of "svg.diagrix-" and 16 more that complete the
  // chart's class. The prefix keeps the rule from reaching other charts on the same page.
  EXPECT_EQ(chart.compare(light - 28, 12, "svg.diagrix-"), 0);
  // Two classes in the selector outrank the single one of .s-e, whose yellow fill would otherwise
  // apply here instead of the line colour.
  EXPECT_TRUE(holds(chart, " .h.s-e { fill: #ff0000; stroke: none; }\n"));
  EXPECT_TRUE(holds(chart, " .t.s-e { fill: #0000ff; stroke: none; }\n"));
  // The search starts at the media query, so the light rule can't satisfy it. It stops at "#"
  // because the dark values are computed; the DarkScheme tests check those.
  EXPECT_NE(chart.find(" .s-e { stroke: #", dark), std::string::npos);
}

TEST(SvgStyles, InThePagesColourAnUnsetInkIsThePagesToo) {
  std::string chart =
      convert_text("Style e line=red\nBox\n  x\nDown 1 *\nBox\n",
                   ConversionOptions{.format = OutputFormat::Svg, .svg_color = SvgColor::Current})
          .picture;
  EXPECT_EQ(svg_problem(chart), "");
  EXPECT_TRUE(holds(chart, " .s-e { stroke: #ff0000; }\n"));
  EXPECT_TRUE(holds(chart, " .h.s-e { fill: #ff0000; stroke: none; }\n"));
  // The style sets no text colour, so the rule has to name currentColor explicitly; a fixed black
  // would not follow the page.
  EXPECT_TRUE(holds(chart, " .t.s-e { fill: currentColor; stroke: none; }\n"));
  EXPECT_TRUE(holds(chart, "<g class=\"t s-e\" fill=\"currentColor\" stroke=\"none\""));
  // The page's own colour already changes with its scheme, so no dark rules are needed.
  EXPECT_FALSE(holds(chart, "@media"));
  // This is also the start of #000000, so it rules out both spellings of black.
  EXPECT_FALSE(holds(chart, "#000"));
}

TEST(SvgStyles, TextIsNotStrokedInTheLinesColour) {
  std::string chart = convert_as("Style e line=red\nBox\n  x\n", OutputFormat::Svg).picture;
  EXPECT_TRUE(holds(chart, " .s-e { stroke: #ff0000; }\n"));
  // The text group carries the class s-e as well, so without stroke: none its glyphs would be
  // outlined in red.
  EXPECT_TRUE(holds(chart, " .t.s-e { fill: #000000; stroke: none; }\n"));
}

TEST(SvgStyles, AStyledChartIsStillSafeAndScoped) {
  std::string chart = convert_as(
                          "Style a-1 fill=#102030 line=red text=white weight=thin dash=dotted\n"
                          "Box\n  <b>&amp;\nStyle b fill=red\nText\n  t\nStyle\nOval\n",
                          OutputFormat::Svg)
                          .picture;
  // The Box text holds a tag and an entity, so this also covers escaping in a styled chart, along
  // with a style name that contains a hyphen and a digit.
  EXPECT_EQ(svg_problem(chart), "");
}

// A chart with every kind of element in styles of every key.
constexpr std::string_view kEveryStyledElement =
    "Style a fill=#10A0f0 line=red text=blue weight=2pt dash=dashed\n"
    "Box\n  b\nOval\n  o\nChoice x y . z\n  c\nTag\nRight 1 *\nTilt\n  t\nToTag\n"
    "Style b fill=pink dash=dotted\nDown 0 *\nText\n  x\nStyle\nBox\n";

TEST(StyledStatements, EveryStyledStatementHasAFormTheChecksKnow) {
  ConversionText picture = convert_as(kEveryStyledElement, OutputFormat::Picture);
  ConversionText tikz = convert_as(kEveryStyledElement, OutputFormat::Tikz);
  EXPECT_EQ(envelope_problem(picture.picture), "");
  EXPECT_EQ(statement_problem(picture.picture), "");
  EXPECT_EQ(tikz_envelope_problem(tikz.picture), "");
  EXPECT_EQ(tikz_statement_problem(tikz.picture), "");
  // The two outputs are also compared with each other, so styling must not make the chart's extent
  // differ between them.
  EXPECT_EQ(tikz_extent_mismatch(picture.picture, tikz.picture), "");
}

// The counterpart of the test above: a checker that accepted everything would pass there and fail
// here. Each fault goes into its own copy, so one can't hide another. If the searched text is
// gone, find gives npos and replace throws, so a changed output form can't slip through unnoticed.
TEST(StyledStatements, TheChecksNoticeABrokenStyledStatement) {
  std::string picture = convert_as(kEveryStyledElement, OutputFormat::Picture).picture;
  std::string tikz = convert_as(kEveryStyledElement, OutputFormat::Tikz).picture;
  std::string bad_rule = picture;
  bad_rule.replace(bad_rule.find("\\rule{4.0000"), 13, "\\rule{-4.0000");
  EXPECT_NE(statement_problem(bad_rule), "");
  std::string bad_polygon = picture;
  bad_polygon.replace(bad_polygon.find("\\polygon*("), 11, "\\polygon*(nan");
  EXPECT_NE(statement_problem(bad_polygon), "");
  std::string bad_name = tikz;
  bad_name.replace(bad_name.find("[diagrix/a,"), 11, "[diagrix/a$,");
  EXPECT_NE(tikz_statement_problem(bad_name), "");
}

TEST(DarkScheme, EveryNamedColourKeepsItsContrast) {
  for (const NamedColour& c : named_colours()) {
    std::uint32_t line = lightened_for_dark(c.rgb, kLineContrast);
    std::uint32_t text = lightened_for_dark(c.rgb, kTextContrast);
    EXPECT_GE(contrast_ratio(line, kDarkPage), kLineContrast) << c.name;
    EXPECT_GE(contrast_ratio(text, kDarkPage), kTextContrast) << c.name;
    // Light text on a darkened fill, whether the scheme's or a style's.
    EXPECT_GE(contrast_ratio(kDarkSchemeInk, darkened_fill(c.rgb, kDarkSchemeInk)), kTextContrast)
        << c.name;
    for (const NamedColour& ink : named_colours()) {
      // The ink is lightened first because darkened_fill takes the ink as its second argument: how
      // dark a fill must be depends on the text that will stand on it.
      std::uint32_t light_ink = lightened_for_dark(ink.rgb, kTextContrast);
      EXPECT_GE(contrast_ratio(light_ink, darkened_fill(c.rgb, light_ink)), kTextContrast)
          << c.name << " under " << ink.name;
    }
  }
}

TEST(DarkScheme, NamedColoursStayApart) {
  for (const NamedColour& a : named_colours()) {
    for (const NamedColour& b : named_colours()) {
      if (a.name == b.name) continue;
      // Lightening moves colours towards each other, and two names that ended on the same value
      // could not be told apart as lines in a dark chart.
      EXPECT_NE(lightened_for_dark(a.rgb, kLineContrast), lightened_for_dark(b.rgb, kLineContrast))
          << a.name << " and " << b.name;
    }
  }
}

}  // namespace
}  // namespace diagrix

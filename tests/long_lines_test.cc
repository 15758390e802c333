// Node text lines too long to hold, through the whole conversion: each is
// written as it streams by, with the guards and indentation every line gets,
// and the lines around it stay in their node.
#include <gtest/gtest.h>

#include <string>

#include "driver/conversion.h"
#include "reader/input_reader.h"
#include "svg_check.h"

namespace diagrix {
namespace {

// More than the reader holds of a line.
const std::size_t kLong = kLongLineBytes + kLongLineBytes / 2;

const std::string kWarning =
    "diagrix warning : line 2: the text line is longer than 1 MiB: it is written as it is, not "
    "checked for LaTeX mistakes, and measured by its first 1 MiB\n";

// The node text part of a picture: what stands between the box's opening
// and its closing.
std::string stack_of(const std::string& picture) {
  const std::string open = "\\shortstack[c]{\n";
  const std::size_t start = picture.find(open);
  const std::size_t end = picture.find("\n}}", start);
  if (start == std::string::npos || end == std::string::npos) return "(no stack)";
  return picture.substr(start + open.size(), end - start - open.size());
}

TEST(LongTextLine, GetsTheGuardsAndDropsItsIndentation) {
  const std::string x(kLong, 'x'), blanks(kLong, ' ');
  struct Case {
    const char* what;
    std::string text;  // the node text line after its two blanks
    std::string written;
  };
  const Case cases[] = {
      {"plain", x, x},
      {"led by a bracket", "[" + x, "{}[" + x},
      {"led by a star", "*" + x, "{}*" + x},
      {"indented past the held start", blanks + "word", "word"},
      {"blanks and carriage returns only", "\r" + blanks + "\r", "{}" + blanks},
      {"a carriage return that is text", "a\r" + x, "a\r" + x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (OutputFormat format : {OutputFormat::Picture, OutputFormat::Tikz}) {
      const ConversionText out = convert_text("Box\n  " + c.text + "\nBox\n  after\n",
                                              ConversionOptions{.format = format});
      EXPECT_EQ(out.messages, kWarning);
      const std::string stack = stack_of(out.picture);
      EXPECT_EQ(stack.size(), c.written.size());
      EXPECT_TRUE(stack == c.written) << stack.substr(0, 20);
    }
  }
}

TEST(LongTextLine, StaysBetweenTheLinesOfItsNode) {
  const std::string x(kLong, 'x');
  const std::string description = "Box\n  before\n  " + x + "\n  after\n";
  const std::string picture_lines = "before\\\\\n" + x + "\\\\\nafter";
  // With --fit the lines after the long one are read as the node is drawn.
  for (bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "--fit" : "as given");
    const ConversionText out = convert_text(description, ConversionOptions{.fit = fit});
    EXPECT_TRUE(stack_of(out.picture) == picture_lines);
  }
  const ConversionText svg =
      convert_text(description, ConversionOptions{.format = OutputFormat::Svg});
  EXPECT_EQ(svg_problem(svg.picture), "");
  const std::size_t before = svg.picture.find(">before</tspan>");
  const std::size_t long_line = svg.picture.find(">" + x + "</text>\n");
  const std::size_t after = svg.picture.find(">after</tspan>");
  EXPECT_NE(before, std::string::npos);
  EXPECT_NE(long_line, std::string::npos);
  EXPECT_NE(after, std::string::npos);
  EXPECT_LT(before, long_line);
  EXPECT_LT(long_line, after);
}

TEST(LongTextLine, IsEscapedForTheSvg) {
  std::string text = "<b>&";
  while (text.size() < kLong) text += "\xC3\xA9\x01";
  const ConversionText svg =
      convert_text("Box\n  " + text + "\n", ConversionOptions{.format = OutputFormat::Svg});
  EXPECT_EQ(svg_problem(svg.picture), "");
  EXPECT_NE(svg.picture.find(">&lt;b&gt;&amp;\xC3\xA9\xEF\xBF\xBD\xC3\xA9"), std::string::npos);
}

}  // namespace
}  // namespace diagrix

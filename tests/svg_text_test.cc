// Text in SVG charts: XML escaping with UTF-8 repair, and the rules that
// show LaTeX markup as readable text.
#include <gtest/gtest.h>

#include <string>

#include "writers/svg/markup.h"
#include "writers/svg/xml_text.h"

namespace diagrix {
namespace {

std::string escaped(std::string_view bytes) {
  OutputBuffer out;
  write_xml_text(out, bytes);
  return std::string(out.text());
}

std::string shown(std::string_view source) {
  ShownText text;
  show_markup(source, text);
  OutputBuffer out;
  write_shown_text(out, text);
  return std::string(out.text());
}

const std::string kFffd = "\xEF\xBF\xBD";

TEST(XmlText, EscapesMarkupCharactersAndKeepsUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
      {"]]>", "]]&gt;"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"tab\tnew\nline\rend", "tab new line end"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82",
       "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82"},
      {"\xEF\xBF\xBD", kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(escaped(c.in), c.out);
  }
}

TEST(XmlText, ReplacesControlsAndInvalidUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {std::string("a\0b", 3), "a" + kFffd + "b"},
      {"\x01\x1F\x7F", kFffd + kFffd + kFffd},
      {"\xC2\x80", kFffd},                          // C1 controls: the first,
      {"\xC2\x85", kFffd},                          // NEL,
      {"\xC2\x9F", kFffd},                          // the last
      {"\xC2\xA0", "\xC2\xA0"},                     // U+00A0 after them is text
      {"\xEF\xBF\xBE\xEF\xBF\xBF", kFffd + kFffd},  // U+FFFE, U+FFFF
      {"\xFF", kFffd},
      {"\x80\xBF", kFffd + kFffd},                          // stray continuation bytes
      {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong, three bytes
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\xE2\x82", kFffd},                                  // truncated at the end
      {"\xE2\x82x", kFffd + "x"},                           // truncated before ASCII
      {"\xF0\x9F\x99", kFffd},                              // truncated four-byte character
      {"\xC3", kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(escaped(c.in), c.out);
  }
}

TEST(Markup, EscapesDashesAndSpaces) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"100\\% \\& \\$5 \\#1 a\\_b \\{x\\}", "100% &amp; $5 #1 a_b {x}"},
      {"a~b",
       "a\xC2\xA0"
       "b"},
      {"1--2 a---b c-d ----",
       "1\xE2\x80\x93"
       "2 a\xE2\x80\x94"
       "b c-d \xE2\x80\x94-"},
      {"  lead  and   trail  ", "lead and trail"},
      {"a\\,b\\;c\\:d\\ e\\!f\\\\g\\quad h", "a b c d ef g h"},
      {"{braces} {dropped}", "braces dropped"},
      {"unmatched } and { open", "unmatched and open"},
      {"", ""},
      {"\\", ""},
      {"<&>", "&lt;&amp;&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(shown(c.in), c.out);
  }
}

TEST(Markup, BoldItalicAndMath) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\\textbf{Order} received", "<tspan font-weight=\"bold\">Order</tspan> received"},
      {"\\emph{a} \\textit{b}",
       "<tspan font-style=\"italic\">a</tspan> <tspan font-style=\"italic\">b</tspan>"},
      {"\\textbf{a \\emph{b}}",
       "<tspan font-weight=\"bold\">a </tspan>"
       "<tspan font-weight=\"bold\" font-style=\"italic\">b</tspan>"},
      {"\\textbf {spaced}", "<tspan font-weight=\"bold\">spaced</tspan>"},
      {"\\textbf{open to the end", "<tspan font-weight=\"bold\">open to the end</tspan>"},
      {"\\textbf alone", "alone"},
      {"$x$ and $y",
       "<tspan font-style=\"italic\">x</tspan> and <tspan font-style=\"italic\">y</tspan>"},
      {"$a \\le b \\ge c \\ne d$",
       "<tspan font-style=\"italic\">a \xE2\x89\xA4 b \xE2\x89\xA5 c \xE2\x89\xA0 d</tspan>"},
      {"$2 \\times 3 \\pm 1 \\to \\sum$",
       "<tspan font-style=\"italic\">2 \xC3\x97 3 \xC2\xB1 1 \xE2\x86\x92 \xE2\x88\x91</tspan>"},
      {"$\\alpha\\beta\\Omega$", "<tspan font-style=\"italic\">\xCE\xB1\xCE\xB2\xCE\xA9</tspan>"},
      {"$a-b--c$", "<tspan font-style=\"italic\">a-b--c</tspan>"},
      {"$x_i^2$", "<tspan font-style=\"italic\">x_i^2</tspan>"},
      {"\\alpha outside", "\xCE\xB1 outside"},
      {"\\LaTeX{} and \\foo bar", "LaTeX and foo bar"},
      {"\\textbf{<script>}", "<tspan font-weight=\"bold\">&lt;script&gt;</tspan>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(shown(c.in), c.out);
  }
}

TEST(Markup, BadBytesStayInTheirRunAndAreRepaired) {
  EXPECT_EQ(shown(std::string("\\textbf{a\0b}\xFF", 13)),
            "<tspan font-weight=\"bold\">a" + kFffd + "b</tspan>" + kFffd);
  EXPECT_EQ(shown("\\\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

TEST(Markup, ReusedTextForgetsTheLineBefore) {
  ShownText text;
  show_markup("\\textbf{{{a", text);
  show_markup("b}", text);
  ASSERT_EQ(text.runs.size(), 1u);
  EXPECT_EQ(text.text, "b");
  EXPECT_FALSE(text.runs[0].style.bold);
}

}  // namespace
}  // namespace diagrix

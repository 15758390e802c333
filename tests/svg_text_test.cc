// Text in SVG charts: XML escaping with UTF-8 repair.
#include <gtest/gtest.h>

#include <string>

#include "writers/svg/xml_text.h"

namespace diagrix {
namespace {

std::string escaped(std::string_view bytes) {
  OutputBuffer out;
  write_xml_text(out, bytes);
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

TEST(XmlTextPieces, WritesEveryCutOfATextAsTheWholeText) {
  // Each text cut into two and into three pieces at every place, characters
  // and broken sequences included, comes out as it does whole.
  const std::string texts[] = {
      "a<b>&\"c",
      "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82",
      "\xE2\x82x\xC3",
      "\xF0\x9F\x99\xF0\x9F",
      "\xC2\x9F\xC2\xA0\xEF\xBF\xBE",
      "\xE0\x80\xAF\xF4\x90\x80\x80\xED\xA0\x80",
  };
  for (const std::string& text : texts) {
    const std::string whole = escaped(text);
    for (std::size_t i = 0; i <= text.size(); ++i) {
      for (std::size_t j = i; j <= text.size(); ++j) {
        OutputBuffer out;
        XmlTextPieces pieces;
        write_xml_piece(out, pieces, std::string_view(text).substr(0, i));
        write_xml_piece(out, pieces, std::string_view(text).substr(i, j - i));
        write_xml_piece(out, pieces, std::string_view(text).substr(j));
        finish_xml_pieces(out, pieces);
        EXPECT_EQ(out.text(), whole) << "cut at " << i << " and " << j << " of " << text;
      }
    }
  }
}

}  // namespace
}  // namespace diagrix

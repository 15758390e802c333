#include "writers/svg/text_metrics.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace diagrix {

namespace {

constexpr double kFontSize = 10;  // points
constexpr double kBoldWidening = 1.1;

// Widths of the printable ASCII characters, from ' ' to '~', in thousandths
// of an em of Computer Modern roman (math symbols for + = < >).
constexpr short kWidths[95] = {
    333, 278, 500, 833, 500, 833, 778, 278,  389, 389, 500, 778, 278, 333, 278,
    500,  //  !"#$%&'()*+,-./
    500, 500, 500, 500, 500, 500, 500, 500,  500, 500, 278, 278, 778, 778, 778,
    472,  // 0-9 :;<=>?
    778, 750, 708, 722, 764, 681, 653, 785,  750, 361, 514, 778, 625, 917, 750,
    778,  // @A-O
    681, 778, 736, 556, 722, 750, 750, 1028, 750, 750, 611, 278, 500, 278, 500,
    500,  // P-Z [\]^_
    278, 500, 556, 444, 556, 444, 306, 500,  556, 278, 306, 528, 278, 833, 556,
    500,                                                                         // `a-o
    556, 528, 392, 394, 389, 556, 528, 722,  528, 528, 444, 500, 278, 500, 500,  // p-z {|}~
};

// Height and depth of a character, in hundredths of a point at 10pt.
struct CharVertical {
  short height;
  short depth;
};

// Heights and depths by character class, for the ASCII characters.
constexpr CharVertical classify(unsigned char c) {
  constexpr std::string_view x_height = "acemnorsuvwxz:;+=<>-";
  constexpr std::string_view descender = "gpqy";
  constexpr std::string_view brackets = "()[]{}/|";
  const char ch = static_cast<char>(c);
  if (c == ' ') return {0, 0};
  if (x_height.find(ch) != std::string_view::npos) return {431, c == ';' ? short{194} : short{0}};
  if (descender.find(ch) != std::string_view::npos) return {431, 194};
  if (brackets.find(ch) != std::string_view::npos) return {750, 250};
  if (c >= '0' && c <= '9') return {644, 0};
  if (c >= 'A' && c <= 'Z') return {683, c == 'Q' ? short{194} : short{0}};
  switch (c) {
    case 'i':
      return {668, 0};
    case 'j':
      return {668, 194};
    case 't':
      return {615, 0};
    case '.':
      return {106, 0};
    case ',':
      return {106, 194};
    case '_':
      return {0, 60};
    default:
      return {694, 0};
  }
}

// classify() of every ASCII character, looked up once per character.
constexpr std::array<CharVertical, 128> kAsciiVerticals = [] {
  std::array<CharVertical, 128> table{};
  for (unsigned c = 0; c < 128; ++c) table[c] = classify(static_cast<unsigned char>(c));
  return table;
}();

// Height and depth of a byte that starts a character; anything beyond
// ASCII is taken as tall as an "l", without depth.
CharVertical vertical_of(unsigned char c) {
  return c < 0x80 ? kAsciiVerticals[c] : CharVertical{694, 0};
}

}  // namespace

LineExtent estimate_extent(const ShownText& shown) {
  LineExtent e;
  double em_thousandths = 0;
  short height = 0, depth = 0;
  for (const TextRun& run : shown.runs) {
    double widening = run.style.bold ? kBoldWidening : 1.0;
    for (std::size_t i = run.begin; i < run.end; ++i) {
      unsigned char c = static_cast<unsigned char>(shown.text[i]);
      if ((c & 0xC0) == 0x80) continue;  // inside a multi-byte character
      double w = c >= 0x20 && c < 0x7F ? kWidths[c - 0x20] : 500;
      em_thousandths += w * widening;
      CharVertical v = vertical_of(c);
      height = std::max(height, v.height);
      depth = std::max(depth, v.depth);
    }
  }
  e.width = em_thousandths * kFontSize / 1000;
  e.height = height / 100.0;
  e.depth = depth / 100.0;
  return e;
}

}  // namespace diagrix

#include "writers/svg/text_metrics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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
constexpr CharVertical vertical_of(unsigned char c) {
  return c < 0x80 ? kAsciiVerticals[c] : CharVertical{694, 0};
}

// What one byte adds to a line's extent: the width of the character it
// starts, its height and its depth. A byte inside a multi-byte character
// adds nothing (all zero, which no maximum takes).
struct ByteMetrics {
  short width;
  CharVertical vertical;
};

constexpr std::array<ByteMetrics, 256> kByteMetrics = [] {
  std::array<ByteMetrics, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) == 0x80) continue;
    short width = b >= 0x20 && b < 0x7F ? kWidths[b - 0x20] : short{500};
    table[c] = {width, vertical_of(b)};
  }
  return table;
}();

// The heights and depths bytes can have, each in ascending order, so that
// a line's tallest (deepest) is the highest of its bits below.
struct VerticalValues {
  std::array<short, 16> heights{};
  std::array<short, 16> depths{};
  int height_count = 0;
  int depth_count = 0;
};

// Adds `v` to the ascending values[0, count) unless it is there.
constexpr void add_value(std::array<short, 16>& values, int& count, short v) {
  int i = 0;
  while (i < count && values[static_cast<std::size_t>(i)] < v) ++i;
  if (i < count && values[static_cast<std::size_t>(i)] == v) return;
  for (int k = count; k > i; --k) {
    values[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 1)];
  }
  values[static_cast<std::size_t>(i)] = v;
  ++count;
}

constexpr VerticalValues kVerticalValues = [] {
  VerticalValues v;
  for (const ByteMetrics& m : kByteMetrics) {
    add_value(v.heights, v.height_count, m.vertical.height);
    add_value(v.depths, v.depth_count, m.vertical.depth);
  }
  return v;
}();

// A byte's height and its depth as one bit each: the index of its height
// among the heights, and past them, that of its depth among the depths.
static_assert(kVerticalValues.height_count + kVerticalValues.depth_count <= 16);

constexpr int index_of(const std::array<short, 16>& values, short v) {
  int i = 0;
  while (values[static_cast<std::size_t>(i)] != v) ++i;
  return i;
}

constexpr std::array<ByteEstimate, 256> kByteEstimates = [] {
  std::array<ByteEstimate, 256> table{};
  for (std::size_t c = 0; c < 256; ++c) {
    const ByteMetrics& m = kByteMetrics[c];
    const int h = index_of(kVerticalValues.heights, m.vertical.height);
    const int d = kVerticalValues.height_count + index_of(kVerticalValues.depths, m.vertical.depth);
    table[c] = {static_cast<std::uint16_t>(m.width),
                static_cast<std::uint16_t>((1u << h) | (1u << d))};
  }
  return table;
}();

// The largest of `values` whose bits (from bit `first` on) are in `seen`.
short largest_of(std::uint32_t seen, const std::array<short, 16>& values, int first, int count) {
  const std::uint32_t mine = (seen >> first) & ((1u << count) - 1);
  return mine == 0 ? short{0} : values[static_cast<std::size_t>(std::bit_width(mine) - 1)];
}

}  // namespace

const std::array<ByteEstimate, 256>& byte_estimates() {
  return kByteEstimates;
}

void add_to_sum(EstimateSum& sum, std::string_view bytes) {
  for (char c : bytes) {
    const ByteEstimate& b = kByteEstimates[static_cast<unsigned char>(c)];
    sum.width += b.width;
    sum.verticals |= b.verticals;
  }
}

LineExtent extent_of(const EstimateSum& sum) {
  const VerticalValues& v = kVerticalValues;
  LineExtent e;
  // Without widening every partial sum is a whole number, which a double
  // holds exactly: the same sum, added up in integers.
  e.width = static_cast<double>(sum.width) * kFontSize / 1000;
  e.height = largest_of(sum.verticals, v.heights, 0, v.height_count) / 100.0;
  e.depth = largest_of(sum.verticals, v.depths, v.height_count, v.depth_count) / 100.0;
  return e;
}

LineExtent estimate_extent(const ShownText& shown) {
  return estimate_extent(shown.text, shown.runs);
}

LineExtent estimate_extent(std::string_view text, std::span<const TextRun> runs) {
  bool any_bold = false;
  for (const TextRun& run : runs) any_bold = any_bold || run.style.bold;
  if (!any_bold) {
    EstimateSum sum;
    for (const TextRun& run : runs) add_to_sum(sum, text.substr(run.begin, run.end - run.begin));
    return extent_of(sum);
  }
  std::uint32_t seen = 0;
  double em_thousandths = 0;
  for (const TextRun& run : runs) {
    const double widening = run.style.bold ? kBoldWidening : 1.0;
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const ByteEstimate& b = kByteEstimates[static_cast<unsigned char>(text[i])];
      em_thousandths += b.width * widening;
      seen |= b.verticals;
    }
  }
  const VerticalValues& v = kVerticalValues;
  LineExtent e;
  e.width = em_thousandths * kFontSize / 1000;
  e.height = largest_of(seen, v.heights, 0, v.height_count) / 100.0;
  e.depth = largest_of(seen, v.depths, v.height_count, v.depth_count) / 100.0;
  return e;
}

}  // namespace diagrix

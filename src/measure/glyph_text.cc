// The characters of OT1, OML, OMS and OMX as Unicode, and the letters a
// text accent composes with.
#include "measure/glyph_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "measure/text_symbol_table.h"
#include "measure/unicode_table.h"

namespace diagrix {
namespace {

// clang-format off
// OT1, the text fonts (cmr, cmbx, cmti, cmbxti); cmti has a pound sign for "$".
constexpr std::string_view kText[128] = {
    "\u0393", "\u0394", "\u0398", "\u039B", "\u039E", "\u03A0", "\u03A3", "\u03A5",  // 0
    "\u03A6", "\u03A8", "\u03A9", "ff", "fi", "fl", "ffi", "ffl",  // 8
    "\u0131", "\u0237", "`", "\u00B4", "\u02C7", "\u02D8", "\u00AF", "\u02DA",  // 16
    "\u00B8", "\u00DF", "\u00E6", "\u0153", "\u00F8", "\u00C6", "\u0152", "\u00D8",  // 24
    "\u0337", "!", "\u201D", "#", "$", "%", "&", "\u2019",  // 32
    "(", ")", "*", "+", ",", "-", ".", "/",  // 40
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48
    "8", "9", ":", ";", "\u00A1", "=", "\u00BF", "?",  // 56
    "@", "A", "B", "C", "D", "E", "F", "G",  // 64
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80
    "X", "Y", "Z", "[", "\u201C", "]", "\u02C6", "\u02D9",  // 88
    "\u2018", "a", "b", "c", "d", "e", "f", "g",  // 96
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112
    "x", "y", "z", "\u2013", "\u2014", "\u02DD", "\u02DC", "\u00A8",  // 120
};

// Every code of a text font shows something.
static_assert([] {
  // The check runs during compilation. An initializer list with fewer than 128 strings leaves its
  // last entries as empty views, so a dropped entry in the table stops the build here instead of
  // making a character vanish from the output.
  for (std::string_view text : kText) {
    if (text.empty()) return false;
  }
  return true;
}());

// OML, the math letters (cmmi).
constexpr std::string_view kMathLetters[128] = {
    "\u0393", "\u0394", "\u0398", "\u039B", "\u039E", "\u03A0", "\u03A3", "\u03A5",  // 0
    "\u03A6", "\u03A8", "\u03A9", "\u03B1", "\u03B2", "\u03B3", "\u03B4", "\u03F5",  // 8
    "\u03B6", "\u03B7", "\u03B8", "\u03B9", "\u03BA", "\u03BB", "\u03BC", "\u03BD",  // 16
    "\u03BE", "\u03C0", "\u03C1", "\u03C3", "\u03C4", "\u03C5", "\u03D5", "\u03C7",  // 24
    "\u03C8", "\u03C9", "\u03B5", "\u03D1", "\u03D6", "\u03F1", "\u03C2", "\u03C6",  // 32
    "\u21BC", "\u21BD", "\u21C0", "\u21C1", "\u02BE", "\u02BF", "\u25B9", "\u25C3",  // 40
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48
    "8", "9", ".", ",", "<", "/", ">", "\u22C6",  // 56
    "\u2202", "A", "B", "C", "D", "E", "F", "G",  // 64
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80
    "X", "Y", "Z", "\u266D", "\u266E", "\u266F", "\u2323", "\u2322",  // 88
    "\u2113", "a", "b", "c", "d", "e", "f", "g",  // 96
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112
    "x", "y", "z", "\u0131", "\u0237", "\u2118", "\u20D7", "\u2040",  // 120
};

// OMS, the math symbols (cmsy); 54 is the negation slash.
constexpr std::string_view kMathSymbols[128] = {
    "\u2212", "\u00B7", "\u00D7", "\u2217", "\u00F7", "\u22C4", "\u00B1", "\u2213",  // 0
    "\u2295", "\u2296", "\u2297", "\u2298", "\u2299", "\u25EF", "\u2218", "\u2219",  // 8
    "\u224D", "\u2261", "\u2286", "\u2287", "\u2264", "\u2265", "\u2AAF", "\u2AB0",  // 16
    "\u223C", "\u2248", "\u2282", "\u2283", "\u226A", "\u226B", "\u227A", "\u227B",  // 24
    "\u2190", "\u2192", "\u2191", "\u2193", "\u2194", "\u2197", "\u2198", "\u2243",  // 32
    "\u21D0", "\u21D2", "\u21D1", "\u21D3", "\u21D4", "\u2196", "\u2199", "\u221D",  // 40
    "\u2032", "\u221E", "\u2208", "\u220B", "\u25B3", "\u25BD", "\u0338", "\u21A6",  // 48
    "\u2200", "\u2203", "\u00AC", "\u2205", "\u211C", "\u2111", "\u22A4", "\u22A5",  // 56
    "\u2135", "A", "B", "C", "D", "E", "F", "G",  // 64
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80
    "X", "Y", "Z", "\u222A", "\u2229", "\u228E", "\u2227", "\u2228",  // 88
    "\u22A2", "\u22A3", "\u230A", "\u230B", "\u2308", "\u2309", "{", "}",  // 96
    "\u27E8", "\u27E9", "|", "\u2016", "\u2195", "\u21D5", "\\", "\u2240",  // 104
    "\u221A", "\u2A3F", "\u2207", "\u222B", "\u2294", "\u2293", "\u2291", "\u2292",  // 112
    "\u00A7", "\u2020", "\u2021", "\u00B6", "\u2663", "\u2662", "\u2661", "\u2660",  // 120
};

// OMX, the math extension (cmex): delimiters of every size, big operators.
constexpr std::string_view kMathExtension[128] = {
    "(", ")", "[", "]", "\u230A", "\u230B", "\u2308", "\u2309",  // 0
    "{", "}", "\u27E8", "\u27E9", "|", "\u2016", "/", "\\",  // 8
    "(", ")", "(", ")", "[", "]", "\u230A", "\u230B",  // 16
    "\u2308", "\u2309", "{", "}", "\u27E8", "\u27E9", "/", "\\",  // 24
    "(", ")", "[", "]", "\u230A", "\u230B", "\u2308", "\u2309",  // 32
    "{", "}", "\u27E8", "\u27E9", "/", "\\", "/", "\\",  // 40
    "\u239B", "\u239E", "\u23A1", "\u23A4", "\u23A3", "\u23A6", "\u23A2", "\u23A5",  // 48
    "\u23A7", "\u23AB", "\u23A9", "\u23AD", "\u23A8", "\u23AC", "\u23AA", "\u23D0",  // 56
    "\u239D", "\u23A0", "\u239C", "\u239F", "\u27E8", "\u27E9", "\u2A06", "\u2A06",  // 64
    "\u222E", "\u222E", "\u2A00", "\u2A00", "\u2A01", "\u2A01", "\u2A02", "\u2A02",  // 72
    "\u2211", "\u220F", "\u222B", "\u22C3", "\u22C2", "\u2A04", "\u22C0", "\u22C1",  // 80
    "\u2211", "\u220F", "\u222B", "\u22C3", "\u22C2", "\u2A04", "\u22C0", "\u22C1",  // 88
    "\u2210", "\u2210", "\u02C6", "\u02C6", "\u02C6", "\u02DC", "\u02DC", "\u02DC",  // 96
    "[", "]", "\u230A", "\u230B", "\u2308", "\u2309", "{", "}",  // 104
    "\u221A", "\u221A", "\u221A", "\u221A", "\u23B7", "\u23D0", "\u231C", "\u2016",  // 112
    "\u2191", "\u2193", "\u25DC", "\u25DD", "\u25DF", "\u25DE", "\u21D1", "\u21D3",  // 120
};

// Printable ASCII, each character as itself.
constexpr std::string_view kAscii[] = {
      " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
      "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
      "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
      "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~"};

// OT1 as the typewriter fonts (cmtt, cmitt, cmtcsc) have it: ASCII where
// the text fonts have ligatures, dashes and quotes, and a visible space.
constexpr std::array<std::string_view, 128> kTypewriter = [] {
  std::array<std::string_view, 128> t{};
  // Starting from OT1 leaves the codes the later lines don't touch, 0 to 10, 16 to 31 and 127,
  // with the same Greek letters, accents and special letters as the text fonts.
  for (std::size_t c = 0; c < 128; ++c) t[c] = kText[c];
  // kAscii begins at the space, so code c sits at index c - 32: code 65 takes index 33, "A", and
  // the last one, 126, takes index 94, "~". Code 127 has no ASCII character and keeps its accent.
  for (std::size_t c = 32; c < 127; ++c) t[c] = kAscii[c - 32];
  // Has to follow the ASCII loop, which has just put a plain space in this slot.
  t[32] = "\u2423";
  // Codes 11 to 15 are the ff, fi, fl, ffi and ffl ligatures in kText. They lie below 32, where
  // the ASCII loop does not reach, so each one is replaced by hand.
  t[11] = "\u2191";
  t[12] = "\u2193";
  t[13] = "'";
  t[14] = "\u00A1";
  t[15] = "\u00BF";
  return t;
}();

// A letter and an OT1 accent that Unicode has as one character.
struct Composed {
  // The accent's OT1 code, the same number as its slot in kText (19 is the acute). It is the first
  // key of the table's order.
  std::uint8_t accent;
  // The plain ASCII letter. Accented i and j are listed under 'i' and 'j', although the accent is
  // set over the dotless characters 16 and 17, so append_accented translates those codes before it
  // searches.
  char base;
  char32_t letter;
};

// Sorted by accent, then letter.
constexpr Composed kComposed[] = {
    {18, 'A', 0x00C0},
    {18, 'E', 0x00C8},
    {18, 'I', 0x00CC},
    {18, 'N', 0x01F8},
    {18, 'O', 0x00D2},
    {18, 'U', 0x00D9},
    {18, 'W', 0x1E80},
    {18, 'Y', 0x1EF2},
    {18, 'a', 0x00E0},
    {18, 'e', 0x00E8},
    {18, 'i', 0x00EC},
    {18, 'n', 0x01F9},
    {18, 'o', 0x00F2},
    {18, 'u', 0x00F9},
    {18, 'w', 0x1E81},
    {18, 'y', 0x1EF3},
    {19, 'A', 0x00C1},
    {19, 'C', 0x0106},
    {19, 'E', 0x00C9},
    {19, 'G', 0x01F4},
    {19, 'I', 0x00CD},
    {19, 'K', 0x1E30},
    {19, 'L', 0x0139},
    {19, 'M', 0x1E3E},
    {19, 'N', 0x0143},
    {19, 'O', 0x00D3},
    {19, 'P', 0x1E54},
    {19, 'R', 0x0154},
    {19, 'S', 0x015A},
    {19, 'U', 0x00DA},
    {19, 'W', 0x1E82},
    {19, 'Y', 0x00DD},
    {19, 'Z', 0x0179},
    {19, 'a', 0x00E1},
    {19, 'c', 0x0107},
    {19, 'e', 0x00E9},
    {19, 'g', 0x01F5},
    {19, 'i', 0x00ED},
    {19, 'k', 0x1E31},
    {19, 'l', 0x013A},
    {19, 'm', 0x1E3F},
    {19, 'n', 0x0144},
    {19, 'o', 0x00F3},
    {19, 'p', 0x1E55},
    {19, 'r', 0x0155},
    {19, 's', 0x015B},
    {19, 'u', 0x00FA},
    {19, 'w', 0x1E83},
    {19, 'y', 0x00FD},
    {19, 'z', 0x017A},
    {20, 'A', 0x01CD},
    {20, 'C', 0x010C},
    {20, 'D', 0x010E},
    {20, 'E', 0x011A},
    {20, 'G', 0x01E6},
    {20, 'H', 0x021E},
    {20, 'I', 0x01CF},
    {20, 'K', 0x01E8},
    {20, 'L', 0x013D},
    {20, 'N', 0x0147},
    {20, 'O', 0x01D1},
    {20, 'R', 0x0158},
    {20, 'S', 0x0160},
    {20, 'T', 0x0164},
    {20, 'U', 0x01D3},
    {20, 'Z', 0x017D},
    {20, 'a', 0x01CE},
    {20, 'c', 0x010D},
    {20, 'd', 0x010F},
    {20, 'e', 0x011B},
    {20, 'g', 0x01E7},
    {20, 'h', 0x021F},
    {20, 'i', 0x01D0},
    {20, 'j', 0x01F0},
    {20, 'k', 0x01E9},
    {20, 'l', 0x013E},
    {20, 'n', 0x0148},
    {20, 'o', 0x01D2},
    {20, 'r', 0x0159},
    {20, 's', 0x0161},
    {20, 't', 0x0165},
    {20, 'u', 0x01D4},
    {20, 'z', 0x017E},
    {21, 'A', 0x0102},
    {21, 'E', 0x0114},
    {21, 'G', 0x011E},
    {21, 'I', 0x012C},
    {21, 'O', 0x014E},
    {21, 'U', 0x016C},
    {21, 'a', 0x0103},
    {21, 'e', 0x0115},
    {21, 'g', 0x011F},
    {21, 'i', 0x012D},
    {21, 'o', 0x014F},
    {21, 'u', 0x016D},
    {22, 'A', 0x0100},
    {22, 'E', 0x0112},
    {22, 'G', 0x1E20},
    {22, 'I', 0x012A},
    {22, 'O', 0x014C},
    {22, 'U', 0x016A},
    {22, 'Y', 0x0232},
    {22, 'a', 0x0101},
    {22, 'e', 0x0113},
    {22, 'g', 0x1E21},
    {22, 'i', 0x012B},
    {22, 'o', 0x014D},
    {22, 'u', 0x016B},
    {22, 'y', 0x0233},
    {23, 'A', 0x00C5},
    {23, 'U', 0x016E},
    {23, 'a', 0x00E5},
    {23, 'u', 0x016F},
    {23, 'w', 0x1E98},
    {23, 'y', 0x1E99},
    {24, 'C', 0x00C7},
    {24, 'D', 0x1E10},
    {24, 'E', 0x0228},
    {24, 'G', 0x0122},
    {24, 'H', 0x1E28},
    {24, 'K', 0x0136},
    {24, 'L', 0x013B},
    {24, 'N', 0x0145},
    {24, 'R', 0x0156},
    {24, 'S', 0x015E},
    {24, 'T', 0x0162},
    {24, 'c', 0x00E7},
    {24, 'd', 0x1E11},
    {24, 'e', 0x0229},
    {24, 'g', 0x0123},
    {24, 'h', 0x1E29},
    {24, 'k', 0x0137},
    {24, 'l', 0x013C},
    {24, 'n', 0x0146},
    {24, 'r', 0x0157},
    {24, 's', 0x015F},
    {24, 't', 0x0163},
    {94, 'A', 0x00C2},
    {94, 'C', 0x0108},
    {94, 'E', 0x00CA},
    {94, 'G', 0x011C},
    {94, 'H', 0x0124},
    {94, 'I', 0x00CE},
    {94, 'J', 0x0134},
    {94, 'O', 0x00D4},
    {94, 'S', 0x015C},
    {94, 'U', 0x00DB},
    {94, 'W', 0x0174},
    {94, 'Y', 0x0176},
    {94, 'Z', 0x1E90},
    {94, 'a', 0x00E2},
    {94, 'c', 0x0109},
    {94, 'e', 0x00EA},
    {94, 'g', 0x011D},
    {94, 'h', 0x0125},
    {94, 'i', 0x00EE},
    {94, 'j', 0x0135},
    {94, 'o', 0x00F4},
    {94, 's', 0x015D},
    {94, 'u', 0x00FB},
    {94, 'w', 0x0175},
    {94, 'y', 0x0177},
    {94, 'z', 0x1E91},
    {95, 'A', 0x0226},
    {95, 'B', 0x1E02},
    {95, 'C', 0x010A},
    {95, 'D', 0x1E0A},
    {95, 'E', 0x0116},
    {95, 'F', 0x1E1E},
    {95, 'G', 0x0120},
    {95, 'H', 0x1E22},
    {95, 'I', 0x0130},
    {95, 'M', 0x1E40},
    {95, 'N', 0x1E44},
    {95, 'O', 0x022E},
    {95, 'P', 0x1E56},
    {95, 'R', 0x1E58},
    {95, 'S', 0x1E60},
    {95, 'T', 0x1E6A},
    {95, 'W', 0x1E86},
    {95, 'X', 0x1E8A},
    {95, 'Y', 0x1E8E},
    {95, 'Z', 0x017B},
    {95, 'a', 0x0227},
    {95, 'b', 0x1E03},
    {95, 'c', 0x010B},
    {95, 'd', 0x1E0B},
    {95, 'e', 0x0117},
    {95, 'f', 0x1E1F},
    {95, 'g', 0x0121},
    {95, 'h', 0x1E23},
    {95, 'm', 0x1E41},
    {95, 'n', 0x1E45},
    {95, 'o', 0x022F},
    {95, 'p', 0x1E57},
    {95, 'r', 0x1E59},
    {95, 's', 0x1E61},
    {95, 't', 0x1E6B},
    {95, 'w', 0x1E87},
    {95, 'x', 0x1E8B},
    {95, 'y', 0x1E8F},
    {95, 'z', 0x017C},
    {125, 'O', 0x0150},
    {125, 'U', 0x0170},
    {125, 'o', 0x0151},
    {125, 'u', 0x0171},
    {126, 'A', 0x00C3},
    {126, 'E', 0x1EBC},
    {126, 'I', 0x0128},
    {126, 'N', 0x00D1},
    {126, 'O', 0x00D5},
    {126, 'U', 0x0168},
    {126, 'V', 0x1E7C},
    {126, 'Y', 0x1EF8},
    {126, 'a', 0x00E3},
    {126, 'e', 0x1EBD},
    {126, 'i', 0x0129},
    {126, 'n', 0x00F1},
    {126, 'o', 0x00F5},
    {126, 'u', 0x0169},
    {126, 'v', 0x1E7D},
    {126, 'y', 0x1EF9},
    {127, 'A', 0x00C4},
    {127, 'E', 0x00CB},
    {127, 'H', 0x1E26},
    {127, 'I', 0x00CF},
    {127, 'O', 0x00D6},
    {127, 'U', 0x00DC},
    {127, 'W', 0x1E84},
    {127, 'X', 0x1E8C},
    {127, 'Y', 0x0178},
    {127, 'a', 0x00E4},
    {127, 'e', 0x00EB},
    {127, 'h', 0x1E27},
    {127, 'i', 0x00EF},
    {127, 'o', 0x00F6},
    {127, 't', 0x1E97},
    {127, 'u', 0x00FC},
    {127, 'w', 0x1E85},
    {127, 'x', 0x1E8D},
    {127, 'y', 0x00FF},
};
// clang-format on

// The combining mark of an OT1 accent, or 0.
char32_t combining_mark(int accent) {
  // The cases are the codes at which kText holds the accents as characters of their own, and the
  // same twelve codes appear in kComposed. An accent added to one place needs the other too:
  // without a case here, a letter that has no composed form would lose its accent.
  switch (accent) {
    case 18:
      return 0x0300;
    case 19:
      return 0x0301;
    case 20:
      return 0x030C;
    case 21:
      return 0x0306;
    case 22:
      return 0x0304;
    case 23:
      return 0x030A;
    case 24:
      return 0x0327;
    case 94:
      return 0x0302;
    case 95:
      return 0x0307;
    case 125:
      return 0x030B;
    case 126:
      return 0x0303;
    case 127:
      return 0x0308;
    default:
      // Zero can mean "no mark" because U+0000 is not a combining character; append_accented tests
      // for it before appending.
      return 0;
  }
}

// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t c) {
  // The branch picks the number of bytes, and each byte after the first carries six bits under the
  // marker 0x80. U+00C0 takes two: 0xC0 | 3 and 0x80 | 0, giving C3 80. U+1EF9 takes three: E1 BB
  // B9. The value must be a real code point, as no branch checks for surrogates or for numbers
  // above 0x10FFFF.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

namespace {

// The face of a font file by its name: the longest prefix that names one.
constexpr TypeFace face_by_name(FontFileId file) {
  // The search takes the first match, so a longer name has to stand before any shorter one it
  // begins with. With "cmbx" ahead of "cmbxti", the bold italic files would come out as Bold, and
  // "cmss" ahead of "cmssbx" or "cmssi" would hide those in the same way.
  constexpr std::pair<std::string_view, TypeFace> kPrefixes[] = {
      {"cmbxti", TypeFace::BoldItalic}, {"cmtcsc", TypeFace::MonoSmallCaps},
      {"cmssbx", TypeFace::SansBold},   {"cmitt", TypeFace::MonoItalic},
      {"cmssi", TypeFace::SansItalic},  {"cmcsc", TypeFace::SmallCaps},
      {"cmbsy", TypeFace::Symbols},     {"cmbx", TypeFace::Bold},
      {"cmti", TypeFace::Italic},       {"cmmi", TypeFace::MathItalic},
      {"cmsy", TypeFace::Symbols},      {"cmex", TypeFace::Extension},
      {"cmtt", TypeFace::Mono},         {"cmss", TypeFace::Sans},
      {"tcrm", TypeFace::Roman},        {"tcti", TypeFace::Italic},
      {"tcbx", TypeFace::Bold},         {"tcbi", TypeFace::BoldItalic},
      {"tcss", TypeFace::Sans},         {"tcsi", TypeFace::SansItalic},
      {"tcsx", TypeFace::SansBold},     {"tctt", TypeFace::Mono},
      {"tcit", TypeFace::MonoItalic},
  };
  const std::string_view name = kFontFileNames[static_cast<int>(file)];
  for (const auto& [prefix, face] : kPrefixes) {
    if (name.starts_with(prefix)) return face;
  }
  // The cmr files match no entry and get their face here, as would a new file whose prefix has not
  // been added to the table.
  return TypeFace::Roman;
}

// The encoding of a font file by its name and face.
constexpr FontEncoding encoding_by_name(FontFileId file) {
  // This test comes before the switch because the TS1 files share faces with the OT1 ones: tctt
  // has the face Mono and would be taken for Typewriter, and tcrm, being Roman, for Text.
  if (kFontFileNames[static_cast<int>(file)].starts_with("tc")) return FontEncoding::TextSymbols;
  switch (face_by_name(file)) {
    case TypeFace::MathItalic:
      return FontEncoding::MathLetters;
    case TypeFace::Symbols:
      return FontEncoding::MathSymbols;
    case TypeFace::Extension:
      return FontEncoding::MathExtension;
    case TypeFace::Mono:
    case TypeFace::MonoItalic:
    case TypeFace::MonoSmallCaps:
      return FontEncoding::Typewriter;
    default:
      // The roman, italic, bold, small caps and sans serif faces differ in look but share the OT1
      // layout, so one answer serves them.
      return FontEncoding::Text;
  }
}

// The TS1 symbols' characters by slot: each symbol's name is the LaTeX of
// the UTF-8 character that stands for it.
const std::array<std::string, 128>& text_symbol_texts() {
  // Built on the first call and kept until the program ends, because glyph_text hands out views
  // into these strings. The language makes the first call run the initializer once even when
  // several threads arrive together.
  static const std::array<std::string, 128> texts = [] {
    // The strings start empty, and a slot that no symbol below fills stays so; glyph_text then
    // returns empty text for that code.
    std::array<std::string, 128> t;
    // The symbols that stand for ASCII characters, which no UTF-8 letter
    // needs; the compound word marks print nothing.
    static constexpr std::pair<std::string_view, std::string_view> kAsciiSymbols[] = {
        {"textdollar", "$"},
        {"textquotesingle", "'"},
        {"textquotestraightbase", ","},
        {"textquotestraightdblbase", "\""},
    };
    // For each symbol the ASCII list is tried first and the Unicode letters second. The order
    // matters, since the second search writes to a slot only while it is empty, and so an ASCII
    // choice stands.
    for (const TextSymbol& symbol : kTs1Symbols) {
      for (const auto& [name, text] : kAsciiSymbols) {
        // The mask keeps the index inside the 128 entries whatever the slot's value.
        if (name == symbol.name) t[symbol.slot & 127] = text;
      }
      for (const UnicodeLetter& letter : kUnicodeLetters) {
        const std::string_view latex = letter.latex;
        // The letter's LaTeX must be a backslash and then exactly the symbol's name, so
        // "\textdollar" would match "textdollar" while a command with an argument or a longer name
        // would not. Comparing the sizes first also guarantees at least one character before
        // latex[0] is read.
        if (latex.size() == symbol.name.size() + 1 && latex[0] == '\\' &&
            latex.substr(1) == symbol.name) {
          std::string& text = t[symbol.slot & 127];
          // When several letters have the same LaTeX, the first in the table wins. Without the
          // test for empty, append_utf8 would add each of them and the slot would hold two or more
          // characters.
          if (text.empty()) append_utf8(text, letter.code_point);
        }
      }
    }
    return t;
  }();
  return texts;
}

}  // namespace

// The searches through the name prefixes happen during compilation, which leaves one array read
// per call. The index is not checked, so `file` must be one of the kFontFileCount real files.
FontEncoding encoding_of(FontFileId file) {
  // Worked out for every file when the program is compiled.
  static constexpr std::array<FontEncoding, kFontFileCount> kEncodings = [] {
    std::array<FontEncoding, kFontFileCount> t{};
    for (int i = 0; i < kFontFileCount; ++i) {
      t[static_cast<std::size_t>(i)] = encoding_by_name(static_cast<FontFileId>(i));
    }
    return t;
  }();
  return kEncodings[static_cast<std::size_t>(file)];
}

// Kept apart from the encodings because neither follows from the other: tcrm and cmr files are
// both Roman, yet one is laid out as TS1 and the other as OT1.
TypeFace type_face_of(FontFileId file) {
  // Worked out for every file when the program is compiled.
  static constexpr std::array<TypeFace, kFontFileCount> kFaces = [] {
    std::array<TypeFace, kFontFileCount> t{};
    for (int i = 0; i < kFontFileCount; ++i) t[i] = face_by_name(static_cast<FontFileId>(i));
    return t;
  }();
  return kFaces[static_cast<std::size_t>(file)];
}

// The code makes a difference for MathItalic files alone; for the others the result is the file's
// own face.
TypeFace type_face_of(FontFileId file, int code) {
  return glyph_face(type_face_of(file), code);
}

TypeFace glyph_face(TypeFace face, int code) {
  if (face != TypeFace::MathItalic) return face;
  // These ranges are positions in kMathLetters: 40 to 47 are the harpoons, half rings and
  // triangles, 58 to 63 run from "." to the star, 91 to 95 are the musical signs and the two
  // curves, and 127 is the tie. So code 59, the comma, becomes Symbols, while the digits at 48 to
  // 57 and the letters stay MathItalic. A change to that table's layout has to be repeated here.
  const bool upright = (code >= 40 && code <= 47) || (code >= 58 && code <= 63) ||
                       (code >= 91 && code <= 95) || code == 127;
  return upright ? TypeFace::Symbols : face;
}

int design_points_of(FontFileId file) {
  // design_size is a fix_word of points: 2^20 a point.
  return static_cast<int>((font_file(file).design_size + (1 << 19)) >> 20);
}

// The returned view points at a string literal or into the TS1 table, so it stays valid after the
// call and callers need not copy it.
std::string_view glyph_text(FontFileId file, int code) {
  if (code < 0 || code > 127) return {};
  // The text italic fonts have a pound sign where the others have "$".
  const TypeFace face = type_face_of(file);
  // The encoding is tested as well as the face because the TS1 italic files, such as tcti, also
  // have the face Italic, and their code 36 must come from the TS1 table.
  if (code == '$' && encoding_of(file) == FontEncoding::Text &&
      (face == TypeFace::Italic || face == TypeFace::BoldItalic || face == TypeFace::SansItalic)) {
    return "\u00A3";
  }
  // The overload for an encoding knows nothing of the face. A caller that uses it directly gets
  // "$" for code 36 even when the character came from an italic font.
  return glyph_text(encoding_of(file), code);
}

std::string_view glyph_text(FontEncoding encoding, int code) {
  // Repeated from the overload above because callers can come here directly, and the code is about
  // to become an unsigned index, where a negative one would turn into a huge number.
  if (code < 0 || code > 127) return {};
  const auto c = static_cast<std::size_t>(code);
  switch (encoding) {
    case FontEncoding::MathLetters:
      return kMathLetters[c];
    case FontEncoding::MathSymbols:
      return kMathSymbols[c];
    case FontEncoding::MathExtension:
      return kMathExtension[c];
    case FontEncoding::Typewriter:
      return kTypewriter[c];
    case FontEncoding::TextSymbols:
      return text_symbol_texts()[c];
    case FontEncoding::Text:
      // Text leaves the switch for the return at the end, which gives the function a result on
      // every path.
      break;
  }
  return kText[c];
}

void append_typed_text(std::string& out, std::string_view typed, bool single_blanks) {
  // The bytes that are not copied as they are, [0] when runs of blanks may
  // be longer than one byte, [1] when they are not: all but the characters
  // OT1 prints as themselves and, in [1], the space.
  static constexpr std::array<std::array<bool, 256>, 2> kChanged = [] {
    std::array<std::array<bool, 256>, 2> t{};
    for (std::size_t c = 0; c < 256; ++c) {
      // The test c < 128 comes first because kText has no entries beyond it. "A" prints as itself
      // and is copied, while "<" is a change, since OT1 has an inverted exclamation mark at its
      // code. The space counts as changed here because kText holds an overlay stroke at 32, hence
      // the exception for it in [1].
      const bool itself = c < 128 && kText[c].size() == 1 && kText[c][0] == static_cast<char>(c);
      t[0][c] = !itself;
      t[1][c] = !itself && c != ' ';
    }
    return t;
  }();
  const std::array<bool, 256>& changed = kChanged[single_blanks ? 1 : 0];
  // As a number, so that eight of them are or-ed without a branch.
  const auto at = [&](const char* p) {
    // A plain char may be negative for bytes of 128 and up, so it goes through unsigned char to
    // give an index from 0 to 255.
    return static_cast<unsigned>(changed[static_cast<unsigned char>(*p)]);
  };
  const char* p = typed.data();
  const char* const end = p + typed.size();
  // Each round copies one unchanged stretch and then deals with the byte that ended it, so p moves
  // forward every time. Empty input skips the loop.
  while (p != end) {
    // The bytes up to the next one to change are copied at once.
    const char* q = p;
    // The length test keeps the eight reads inside the text. The loop stops when a changed byte is
    // among the next eight or fewer than eight remain, and the single steps after it find the
    // exact place.
    while (end - q >= 8 && !(at(q) | at(q + 1) | at(q + 2) | at(q + 3) | at(q + 4) | at(q + 5) |
                             at(q + 6) | at(q + 7))) {
      q += 8;
    }
    while (q != end && !at(q)) ++q;
    out.append(p, static_cast<std::size_t>(q - p));
    // Leaves before *q is read, as there is no byte at `end`.
    if (q == end) break;
    const auto c = static_cast<unsigned char>(*q++);
    if (c == ' ' || c == '\t') {
      // One space stands for the whole run, whose remaining blanks are then skipped: "a \t b"
      // becomes "a b". With single_blanks a space never gets here, having been copied with its
      // neighbours, but a tab still does and turns into a space.
      out.push_back(' ');
      while (q != end && (*q == ' ' || *q == '\t')) ++q;
    } else if (c < 128) {
      // The byte is used as an OT1 code, so a typed apostrophe gives the right single quote and a
      // backquote the left one. Bytes of 128 and above match neither branch and add nothing to the
      // output.
      out.append(kText[c]);
    }
    p = q;
  }
}

void append_accented(std::string& out, FontFileId file, int base, int accent) {
  // Accents go over the dotless i and j.
  const char letter = base == 16 ? 'i' : base == 17 ? 'j' : static_cast<char>(base);
  // The binary search relies on kComposed being sorted by accent and then by letter, with capitals
  // before small letters as in ASCII; an entry out of place could be missed. Base 16 with accent
  // 19 is looked up as (19, 'i') and finds U+00ED.
  const auto it = std::lower_bound(
      std::begin(kComposed), std::end(kComposed), std::pair<int, char>(accent, letter),
      [](const Composed& c, const std::pair<int, char>& key) {
        return c.accent != key.first ? c.accent < key.first : c.base < key.second;
      });
  // The search returns the first entry not below the key, which may be a different pair or the
  // end. Accent 18 on 'B' lands on the entry for 'E' and is turned down here. The end has to be
  // ruled out before the entry is read.
  if (it != std::end(kComposed) && it->accent == accent && it->base == letter) {
    append_utf8(out, it->letter);
    return;
  }
  // Uses `base` and not `letter`, so a dotless i without a composed form stays dotless under its
  // mark: accent 125 on code 16 gives U+0131 and then U+030B.
  out.append(glyph_text(file, base));
  // Unicode puts a combining mark after the character it belongs to, so the base has to be written
  // first. An accent code without a mark leaves the base alone.
  if (const char32_t mark = combining_mark(accent)) append_utf8(out, mark);
}

}  // namespace diagrix

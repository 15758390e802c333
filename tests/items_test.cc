// Number and word items of a command's argument text.
#include "reader/items.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace diagrix {
namespace {

struct NumberCase {
  std::string text;
  bool read;
  float value;
  std::string rest;  // what is left after the item
};

TEST(ReadNumber, TakesLongestPrefixStrtofAccepts) {
  const NumberCase cases[] = {
      {" 2.5 3\n", true, 2.5f, " 3\n"},
      {"\t4", true, 4.0f, ""},
      {"+7x", true, 7.0f, "x"},
      {"2e", true, 2.0f, "e"},
      {"2e3*", true, 2000.0f, "*"},
      {"0x", true, 0.0f, "x"},
      {"0x1p3 ", true, 8.0f, " "},
      {".5", true, 0.5f, ""},
      {"5.", true, 5.0f, ""},
      {"word", false, 0, "word"},
      {"", false, 0, ""},
      {"   \n", false, 0, "   \n"},
      {"-", false, 0, "-"},
      {"*", false, 0, "*"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    ItemCursor cursor = items_of(c.text);
    float value = 0;
    EXPECT_EQ(read_number(cursor, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(std::string(cursor.pos, cursor.end), c.rest);
  }
}

// A number is a finite magnitude from 0 to a million. Anything else that
// strtof reads is a word: not read, the cursor left before it and the
// value untouched (here it stays at its marker 99).
TEST(ReadNumber, AcceptsOnlyFiniteMagnitudesUpToAMillion) {
  const NumberCase cases[] = {
      {" nan 1", false, 99, " nan 1"},
      {"-nan", false, 99, "-nan"},
      {"nan(123)", false, 99, "nan(123)"},
      {" inf", false, 99, " inf"},
      {"-inf", false, 99, "-inf"},
      {"Infinity 2", false, 99, "Infinity 2"},
      {"-infinity", false, 99, "-infinity"},
      {"1e39", false, 99, "1e39"},  // overflows to infinity
      {"-1e39", false, 99, "-1e39"},
      {"3.5e38", false, 99, "3.5e38"},
      {"\t-4 5", false, 99, "\t-4 5"},  // negative
      {"-3.25", false, 99, "-3.25"},
      {"-0x1p-1", false, 99, "-0x1p-1"},
      {"-1e-45", false, 99, "-1e-45"},  // a negative subnormal is negative
      {"-0", true, 0, ""},              // -0 counts as zero
      {"-0.0 x", true, 0, " x"},
      {"-1e-50", true, 0, ""},  // underflows to -0
      {"0", true, 0, ""},
      {"1e6", true, 1e6f, ""},
      {"1000000", true, 1e6f, ""},
      {"1000000.03", true, 1e6f, ""},         // strtof's float is exactly a million
      {"1000000.1", false, 99, "1000000.1"},  // the float just above a million
      {"1000001", false, 99, "1000001"},
      {"0x1.000002p19 ", true, 524288.0625f, " "},
      {"1e-45", true, 1e-45f, ""},  // subnormal
      {"1e-50", true, 0, ""},       // underflow to zero
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    ItemCursor cursor = items_of(c.text);
    float value = 99;
    EXPECT_EQ(read_number(cursor, value), c.read);
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(std::signbit(value));
    EXPECT_EQ(std::string(cursor.pos, cursor.end), c.rest);
  }
}

TEST(ReadNumber, RejectedNumberIsLeftForTheNextItem) {
  std::string text = " -2 3";
  ItemCursor cursor = items_of(text);
  float value = 7;
  EXPECT_FALSE(read_number(cursor, value));
  std::string_view word;
  ASSERT_TRUE(read_word(cursor, word));
  EXPECT_EQ(word, "-2");
  ASSERT_TRUE(read_number(cursor, value));
  EXPECT_EQ(value, 3.0f);
}

// Reads `text` with strtof itself, for comparison.
std::pair<float, std::size_t> strtof_reading(const std::string& text) {
  char* stop = nullptr;
  float v = std::strtof(text.c_str(), &stop);
  return {v, static_cast<std::size_t>(stop - text.c_str())};
}

// The fast path for plain decimals and strtof must read every text alike:
// the same length, the same bits, and the same verdict on the range.
TEST(ReadNumber, AgreesWithStrtofOnDecimalsOfEveryShape) {
  std::mt19937 rng(7);
  // Both cases of the exponent and hex letters: strtof reads "1E1" and
  // "0X1P3" as it reads "1e1" and "0x1p3".
  const char* const pieces[] = {"0", "1", "5", "9", ".", "-", "+",  "e",        "E", "x",
                                "X", "p", "P", "a", "F", " ", "00", "16777216", "0x"};
  const std::size_t piece_count = std::size(pieces);
  std::vector<std::string> texts = {"16777215",     "16777216",      "16777217",
                                    "0.1",          "0.30000001",    "3.4028235e38",
                                    "-0",           "-0.0",          "0.0000000001",
                                    "12345678901",  "1.00000000005", "00000000000000000001.5",
                                    "2.",           "-.5",           "999999.99",
                                    "1000000.0625", "1000000.0626",  "-0.00000000001",
                                    "1E1",          "1e1",           "2E-1",
                                    "1E+2",         "0X1P3",         "0x1p3",
                                    "0XAp-2",       "0xFP1",         "0X1.8P1",
                                    "1E39",         "0X1P20",        "0XG"};
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    int length = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < length; ++k) text += pieces[rng() % piece_count];
    texts.push_back(text);
    // Plain decimals with many digits, where rounding is hardest.
    std::string number = std::to_string(rng() % 100000000u);
    std::size_t at = rng() % (number.size() + 1);
    std::string with_point(number, 0, at);
    with_point.push_back('.');
    with_point.append(number, at, std::string::npos);
    texts.push_back(with_point);
  }
  for (const std::string& text : texts) {
    auto [expected, length] = strtof_reading(text);
    bool in_range = expected >= 0 && expected <= 1e6f;
    if (expected == 0) expected = 0.0f;
    ItemCursor cursor = items_of(text);
    float value = 0;
    bool read = read_number(cursor, value);
    ASSERT_EQ(read, length > 0 && in_range) << text;
    if (!read) {
      ASSERT_EQ(cursor.pos, text.data()) << text;
      continue;
    }
    ASSERT_EQ(static_cast<std::size_t>(cursor.pos - text.data()), length) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected)) << text;
  }
}

// Argument text is a view into the line being read: a number that the
// bytes after the view would continue ends with the view.
TEST(ReadNumber, ReadsNothingBeyondTheEndOfItsText) {
  const std::string line = "0x1p3 1e5 2.5e1";
  struct Case {
    std::size_t length;
    float last;        // the last number read
    std::string rest;  // what is left of the view after it
  } cases[] = {{3, 1.0f, ""}, {5, 8.0f, ""}, {8, 1.0f, "e"}, {13, 2.5f, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ItemCursor cursor = items_of(std::string_view(line.data(), c.length));
    float value = 0;
    while (read_number(cursor, value)) {
    }
    EXPECT_EQ(value, c.last);
    EXPECT_EQ(std::string(cursor.pos, cursor.end), c.rest);
  }
}

TEST(ReadNumber, StopsAtNulByte) {
  std::string text("3\0 4", 4);
  ItemCursor cursor = items_of(text);
  float value = 0;
  ASSERT_TRUE(read_number(cursor, value));
  EXPECT_EQ(value, 3.0f);
  EXPECT_FALSE(read_number(cursor, value));
}

TEST(ReadWord, SplitsAtCWhiteSpace) {
  std::string text = " yes\tno\v.\f*\r\nlast";
  ItemCursor cursor = items_of(text);
  std::string_view word;
  const char* expected[] = {"yes", "no", ".", "*", "last"};
  for (const char* e : expected) {
    ASSERT_TRUE(read_word(cursor, word));
    EXPECT_EQ(word, e);
  }
  EXPECT_FALSE(read_word(cursor, word));
}

TEST(ReadWord, KeepsNulAndHighBytesAndAnyLength) {
  std::string long_word(100000, 'w');
  std::string text = std::string(" a\0\xff", 4) + " " + long_word + "\n";
  ItemCursor cursor = items_of(text);
  std::string_view word;
  ASSERT_TRUE(read_word(cursor, word));
  EXPECT_EQ(word, std::string_view("a\0\xff", 3));
  ASSERT_TRUE(read_word(cursor, word));
  EXPECT_EQ(word, long_word);
}

TEST(ReadNumbers, ReadsAfterTheLeadingWordsUntilAnItemIsNoNumber) {
  struct Case {
    std::string args;
    int leading;
    int wanted;
    bool leading_read;
    std::vector<std::string> texts;  // the numbers read, as spelt
    std::string stopped_at;
  } cases[] = {
      {" 6 3\n", 0, 2, true, {"6", "3"}, ""},
      {" 6 3 9\n", 0, 2, true, {"6", "3"}, ""},
      {" 6\n", 0, 2, true, {"6"}, ""},
      {"\t1e1  x 2", 0, 2, true, {"1e1"}, "x"},
      {" 2cm 1cm", 0, 2, true, {"2"}, "cm"},
      {" -1 2", 0, 1, true, {}, "-1"},
      {"", 0, 1, true, {}, ""},
      {" a b c d 4 5", 4, 2, true, {"4", "5"}, ""},
      {" a b c 4 5", 4, 2, true, {"5"}, ""},
      {" a b", 4, 2, false, {}, ""},
      {" 1 2 3 4 5", 0, 4, true, {"1", "2", "3", "4"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;  // NUL-terminated, as the frame's text is
    NumberItems items = read_numbers(args, c.leading, c.wanted);
    EXPECT_EQ(items.leading_read, c.leading_read);
    ASSERT_EQ(items.count, static_cast<int>(c.texts.size()));
    for (int i = 0; i < items.count; ++i) {
      EXPECT_EQ(items.texts[i], c.texts[i]);
      EXPECT_EQ(items.values[i], std::strtof(c.texts[i].c_str(), nullptr));
    }
    EXPECT_EQ(items.stopped_at, c.stopped_at);
  }
}

}  // namespace
}  // namespace diagrix

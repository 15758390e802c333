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
      {"\t-4", true, -4.0f, ""},
      {"+7x", true, 7.0f, "x"},
      {"2e", true, 2.0f, "e"},
      {"2e3*", true, 2000.0f, "*"},
      {"0x", true, 0.0f, "x"},
      {"0x1p3 ", true, 8.0f, " "},
      {".5", true, 0.5f, ""},
      {"1e39", true, INFINITY, ""},
      {"-1e39", true, -INFINITY, ""},
      {"1e-50", true, 0.0f, ""},
      {"1e-45", true, 1e-45f, ""},
      {"inf", true, INFINITY, ""},
      {"-Infinity z", true, -INFINITY, " z"},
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

// Reads `text` with strtof itself, for comparison.
std::pair<float, std::size_t> strtof_reading(const std::string& text) {
  char* stop = nullptr;
  float v = std::strtof(text.c_str(), &stop);
  return {v, static_cast<std::size_t>(stop - text.c_str())};
}

TEST(ReadNumber, AgreesWithStrtofOnDecimalsOfEveryShape) {
  std::mt19937 rng(7);
  const char* const pieces[] = {"0", "1", "5", "9", ".", "-", "+", "e", "x", " ", "00", "16777216"};
  std::vector<std::string> texts = {"16777215",
                                    "16777216",
                                    "16777217",
                                    "0.1",
                                    "0.30000001",
                                    "3.4028235e38",
                                    "-0",
                                    "-0.0",
                                    "0.0000000001",
                                    "12345678901",
                                    "1.00000000005",
                                    "00000000000000000001.5",
                                    "2.",
                                    "-.5"};
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    int length = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < length; ++k) text += pieces[rng() % 12];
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
    ItemCursor cursor = items_of(text);
    float value = 0;
    bool read = read_number(cursor, value);
    ASSERT_EQ(read, length > 0) << text;
    if (!read) continue;
    ASSERT_EQ(static_cast<std::size_t>(cursor.pos - text.data()), length) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected)) << text;
  }
}

TEST(ReadNumber, NanIsANumber) {
  std::string text = " nan 1";
  ItemCursor cursor = items_of(text);
  float value = 0;
  ASSERT_TRUE(read_number(cursor, value));
  EXPECT_TRUE(std::isnan(value));
  ASSERT_TRUE(read_number(cursor, value));
  EXPECT_EQ(value, 1.0f);
}

TEST(ReadNumber, RoundsToFloat) {
  std::string text = "0.1";
  ItemCursor cursor = items_of(text);
  float value = 0;
  ASSERT_TRUE(read_number(cursor, value));
  EXPECT_EQ(value, 0.1f);
  EXPECT_NE(static_cast<double>(value), 0.1);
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

}  // namespace
}  // namespace diagrix

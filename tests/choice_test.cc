// The decision node's slope and warnings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>

#include "conversion_fixture.h"
#include "writers/picture/choice_slope.h"

namespace diagrix {
namespace {

// Slopes are a:b for width to height, in lowest terms with neither part above 6. For 14 x 4 the
// ratio 4/14 is 0.286, nearer to 1/4 than to 1/3, so the answer is 4:1 and inexact.
TEST(ChoiceSlope, NearestDrawableSlopeToTheNodeShape) {
  struct Case {
    float w, h;
    std::int64_t a, b;
    bool exact;
  } cases[] = {
      {4, 4, 1, 1, true},      {6, 4, 3, 2, true},       {9, 6, 3, 2, true},
      {4.5f, 3, 3, 2, true},   {14, 4, 4, 1, false},     {7, 4, 5, 3, false},
      {10, 0.7f, 1, 0, false}, {1.8f, 7.2f, 1, 4, true},  // the floats are within 1e-6 of 1:4
      {0, 5, 0, 1, true},      {5, 0, 1, 0, true},       {0, 0, 1, 1, true},
      {12, 1, 1, 0, false},  // midway between 0 and 1/6: the smaller p + q
      {1, 12, 0, 1, false},    {2.9f, 10, 1, 4, false},  {13, 7, 2, 1, false},
      {8, 1, 6, 1, false},     {1e6f, 1e6f, 1, 1, true}, {1e6f, 1e-45f, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    ChoiceSlope slope = choice_slope(c.w, c.h);
    EXPECT_EQ(slope.a, c.a);
    EXPECT_EQ(slope.b, c.b);
    EXPECT_EQ(slope.exact, c.exact);
  }
}

// Every ratio lies within half the widest gap between drawable slopes,
// 1/12, of the slope it gets, and that slope is one picture mode draws.
TEST(ChoiceSlope, EverySizeGivesADrawableSlopeNearItsRatio) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> size(0.0f, 60.0f);
  for (int i = 0; i < 100000; ++i) {
    float w = size(rng), h = size(rng);
    // Every third width is drawn as a bit pattern rather than a value, which gives tiny and
    // subnormal floats a large share. The bound keeps the sign bit clear, so the width is never
    // negative.
    if (i % 3 == 0) w = std::bit_cast<float>(static_cast<std::uint32_t>(rng() % 0x49742401u));
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    ChoiceSlope slope = choice_slope(w, h);
    ASSERT_GE(slope.a, 0);
    ASSERT_GE(slope.b, 0);
    ASSERT_LE(slope.a, 6);
    ASSERT_LE(slope.b, 6);
    // gcd(0, 1) is 1 but gcd(0, 0) is 0, so a zero part is accepted only as 0:1 or 1:0.
    ASSERT_EQ(std::gcd(slope.a, slope.b), 1);
    // Dividing the smaller side by the larger keeps the ratio within 0 to 1, and the drawn slope
    // is turned the same way.
    double shape = h <= w ? double{h} / w : double{w} / h;
    double drawn = h <= w ? static_cast<double>(slope.b) / static_cast<double>(slope.a)
                          : static_cast<double>(slope.a) / static_cast<double>(slope.b);
    // The widest gaps, 0 to 1/6 and 5/6 to 1, put a midpoint 1/12 from either end; the small extra
    // term absorbs rounding there.
    ASSERT_LE(std::fabs(drawn - shape), 1.0 / 12 + 1e-12);
    // Exact means within 1e-6 as a ratio, not equal: 1e6 x 1e-45 in the table above counts as an
    // exact 1:0.
    ASSERT_EQ(slope.exact, std::fabs(drawn - shape) <= 1e-6);
  }
}

// Once means once for each node, not once for each conversion.
TEST(Choice, WarnsOnceForADiamondItCannotDrawExactly) {
  EXPECT_EQ(Converted("Choice . . . . 14 4\n").messages_text(),
            "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 14 4\n");
  EXPECT_EQ(Converted("Choice . . . . 13 7\n").messages_text(),
            "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 13 7\n");
  EXPECT_EQ(Converted("Choice . . . . 6 4\nChoice\n").messages_text(), "");
  EXPECT_EQ(Converted("Choice . . . . 7 4\nChoice\n").messages_text(),
            "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 7 4\n"
            "Diagrix warning - illegal Choice aspect ratio\n  2 | Choice\n");
}

// A picture line's length is its horizontal extent unless it is vertical. At width 0 that extent
// would be 0, so the edges carry half the height, 2.5, and the left and right corners coincide.
TEST(Choice, VerticalEdgesTakeHalfTheHeight) {
  Converted flat("Choice . . . . 0 5\n");
  EXPECT_EQ(flat.body(),
            "\\put(0.0000,-2.5000){\\line(0,1){2.5000}}\n"
            "\\put(0.0000,-2.5000){\\line(0,-1){2.5000}}\n"
            "\\put(0.0000,-2.5000){\\line(0,-1){2.5000}}\n"
            "\\put(0.0000,-2.5000){\\line(0,1){2.5000}}\n"
            "\\put(0.0000,-5.0000){\\makebox(0.0000,5.0000)[c]{\\shortstack[c]{\n}}}\n");
  EXPECT_EQ(flat.messages_text(), "");
}

// A dotted word leaves its corner empty without shifting the others: c stays at the third corner.
TEST(Choice, LabelsOnlyForWordsGivenWithoutLeadingDot) {
  Converted three("Choice a .b c\n");
  EXPECT_EQ(three.body(),
            "\\put(0.0000,-2.0000){\\line(1,1){2.0000}}\n"
            "\\put(0.0000,-2.0000){\\line(1,-1){2.0000}}\n"
            "\\put(4.0000,-2.0000){\\line(-1,-1){2.0000}}\n"
            "\\put(4.0000,-2.0000){\\line(-1,1){2.0000}}\n"
            "\\put(0.0000,-4.0000){\\makebox(4.0000,4.0000)[c]{\\shortstack[c]{\n}}}\n"
            "\\put(2.6000,0.0000){\\makebox(0,0)[lt]{a}}\n"
            "\\put(4.0000,-1.4000){\\makebox(0,0)[lt]{c}}\n");
  // The label's math and escaped percent sign must come through unchanged.
  Converted fourth("Choice . . . $x_i\\%$\n");
  EXPECT_TRUE(fourth.has_line("\\put(2.6000,-4.0000){\\makebox(0,0)[lb]{$x_i\\%$}}"));
}

}  // namespace
}  // namespace diagrix

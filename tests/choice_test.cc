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

TEST(ChoiceSlope, ReducesClampsAndReducesAgain) {
  struct Case {
    float w, h;
    std::int64_t a, b;
    int clamped;
  } cases[] = {
      {4, 4, 1, 1, 0},
      {6, 4, 3, 2, 0},
      {9, 6, 3, 2, 0},
      {4.5f, 3, 4, 3, 0},
      {14, 4, 3, 1, 1},
      {8, 1, 6, 1, 1},
      {1, 8, 1, 6, 1},
      {0.5f, 2, 0, 1, 0},
      {0, -5, 0, -1, 0},
      {-14, 4, -3, 1, 1},
      {-4.9f, -2, -2, -1, 0},
      {1000000000.0f, 999999936.0f, 1, 1, 2},
      {0.5f, 0.5f, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1e30f, 3, 2, 1, 1},
      {INFINITY, INFINITY, 1, 1, 0},
      {INFINITY, 8, 1, 1, 2},
      {-INFINITY, 2, -3, 1, 1},
      {NAN, 5, 0, 1, 0},
      {NAN, NAN, 0, 0, 0},
      {-1e30f, -1e30f, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    ChoiceSlope slope = choice_slope(c.w, c.h);
    EXPECT_EQ(slope.a, c.a);
    EXPECT_EQ(slope.b, c.b);
    EXPECT_EQ(slope.clamped, c.clamped);
  }
}

TEST(ChoiceSlope, EverySizeGivesADrawableSlope) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> size(-60.0f, 60.0f);
  for (int i = 0; i < 100000; ++i) {
    float w = size(rng), h = size(rng);
    if (i % 3 == 0) w = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    ChoiceSlope slope = choice_slope(w, h);
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    ASSERT_LE(std::abs(slope.a), 6);
    ASSERT_LE(std::abs(slope.b), 6);
    ASSERT_LE(std::gcd(slope.a, slope.b), 1);
  }
}

TEST(Choice, WarnsOncePerClampedComponent) {
  EXPECT_EQ(Converted("Choice . . . . 14 4\n").messages_text(),
            "Diagrix warning - illegal Choice aspect ratio\n");
  EXPECT_EQ(Converted("Choice . . . . 13 7\n").messages_text(),
            "Diagrix warning - illegal Choice aspect ratio\n"
            "Diagrix warning - illegal Choice aspect ratio\n");
  EXPECT_EQ(Converted("Choice . . . . 6 4\n").messages_text(), "");
}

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
  Converted fourth("Choice . . . $x_i\\%$\n");
  EXPECT_TRUE(fourth.has_line("\\put(2.6000,-4.0000){\\makebox(0,0)[lb]{$x_i\\%$}}"));
}

}  // namespace
}  // namespace diagrix

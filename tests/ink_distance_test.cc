// The measure behind the cross-format geometry test: how far the ink of one
// render lies from the other's.
#include "geometry/ink_distance.h"

#include <gtest/gtest.h>

#include "geometry/chart_geometry.h"

namespace diagrix {
namespace {

// A white 40 x 20 image with a vertical black line at column x.
GrayImage vertical_line_at(int x) {
  GrayImage image{40, 20, std::vector<std::uint8_t>(40 * 20, 255)};
  for (int y = 2; y < 18; ++y) image.pixels[static_cast<std::size_t>(y * 40 + x)] = 0;
  return image;
}

TEST(InkDistance, MeasuresHowFarALineMoved) {
  std::vector<bool> none(40 * 20, false);
  struct Case {
    int shift;
    double distance;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {12, 9}};  // 9: nothing within reach
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    InkDistance d = ink_distance(vertical_line_at(10 + c.shift), vertical_line_at(10), none, {});
    EXPECT_EQ(d.max_distance, c.distance);
    EXPECT_EQ(d.measured, 16);
    EXPECT_EQ(d.beyond_tolerance, c.distance > 2 ? 16 : 0);
  }
}

TEST(InkDistance, LeavesMaskedInkOutAndKeepsGreyInk) {
  GrayImage moved = vertical_line_at(20);
  std::vector<bool> masked(40 * 20, false);
  for (int y = 0; y < 10; ++y) masked[static_cast<std::size_t>(y * 40 + 20)] = true;
  InkDistance d = ink_distance(moved, vertical_line_at(10), masked, {});
  EXPECT_EQ(d.measured, 8);
  // Light grey is no ink, mid grey is.
  GrayImage grey = vertical_line_at(10);
  for (std::uint8_t& p : grey.pixels) p = p == 0 ? 230 : p;
  EXPECT_EQ(ink_distance(grey, vertical_line_at(10), std::vector<bool>(800), {}).measured, 0);
  for (std::uint8_t& p : grey.pixels) p = p == 230 ? 200 : p;
  EXPECT_EQ(ink_distance(grey, vertical_line_at(10), std::vector<bool>(800), {}).measured, 16);
}

TEST(ChartGeometry, FindsDiamondsPictureModeCannotDraw) {
  ChartGeometry g = chart_geometry("Box\nChoice . . . . 7 2\nChoice . . . . 6 4\n");
  // 7 x 2 has no slope of components up to 6: the region holds its
  // rectangle and the picture's edges with the nearest slope (4,1), which
  // stay inside it.
  ASSERT_EQ(g.inexact_diamonds.size(), 1u);
  EXPECT_EQ(g.inexact_diamonds[0].left, -1.5);
  EXPECT_EQ(g.inexact_diamonds[0].right, 5.5);
  EXPECT_EQ(g.inexact_diamonds[0].top, -3);
  EXPECT_EQ(g.inexact_diamonds[0].bottom, -5);
  // 7 x 2.3 gets (3,1), whose corners stand out above and below.
  ChartGeometry steeper = chart_geometry("Choice . . . . 7 2.3\n");
  ASSERT_EQ(steeper.inexact_diamonds.size(), 1u);
  EXPECT_GT(steeper.inexact_diamonds[0].top, 0.01);
  EXPECT_LT(steeper.inexact_diamonds[0].bottom, -2.31);
  struct Case {
    double w, h;
    bool drawable;
  } cases[] = {{4, 4, true},  {6, 4, true},   {4.5, 3, true},   {1.8, 7.2, true}, {5, 3, true},
               {7, 2, false}, {14, 4, false}, {10, 0.7, false}, {0, 5, true},     {1, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(picture_can_draw_diamond(c.w, c.h), c.drawable);
  }
}

}  // namespace
}  // namespace diagrix

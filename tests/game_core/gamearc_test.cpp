// The game's own arc tangent and arc sine against the maths library (an
// oracle here only): within two units in the last place of a float over
// every quadrant, the axes and the edges of asin's range.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/kernel/gamearc.h"

namespace {

TEST(GameArc, Atan2MatchesTheLibraryInEveryQuadrant) {
  for (int i = -200; i <= 200; ++i) {
    for (int j = -200; j <= 200; j += 7) {
      const float y = static_cast<float>(i) * 0.37f, x = static_cast<float>(j) * 0.53f;
      const float expected = static_cast<float>(std::atan2(double{y}, double{x}));
      const float got = GameAtan2(y, x);
      EXPECT_NEAR(got, expected, 2.0f * std::fabs(std::nextafter(expected, 10.0f) - expected) + 1e-30f)
          << y << ", " << x;
    }
  }
  EXPECT_EQ(GameAtan2(0.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(GameAtan2(1.0f, 0.0f), 1.5707964f);
  EXPECT_FLOAT_EQ(GameAtan2(0.0f, -1.0f), 3.1415927f);
  EXPECT_TRUE(std::isnan(GameAtan2(NAN, 1.0f)));
}

TEST(GameArc, AsinMatchesTheLibraryAndClamps) {
  for (int i = -1000; i <= 1000; ++i) {
    const float x = static_cast<float>(i) * 0.001f;
    const float expected = static_cast<float>(std::asin(double{x}));
    EXPECT_NEAR(GameAsin(x), expected, 2.0f * std::fabs(std::nextafter(expected, 10.0f) - expected) + 1e-30f) << x;
  }
  EXPECT_FLOAT_EQ(GameAsin(1.5f), 1.5707964f);
  EXPECT_FLOAT_EQ(GameAsin(-1.5f), -1.5707964f);
}

}  // namespace

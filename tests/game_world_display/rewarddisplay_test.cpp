// The chests' display curves: the landing sparkles, the opening's light and
// motes, and the fade at the end of an open chest's life.
#include "game/world/display/rewarddisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(RewardDisplay, LandingSparklesGrowAsTheyFade) {
  struct Case {
    int32_t msLeft;
    int32_t alpha;
    float size;
  };
  const Case cases[] = {
      {2500, 255, 0.7f},  // just landed: bright and small
      {1250, 127, 1.6f},  // half way
      {0, 0, 2.5f},       // gone
      {9000, 255, 0.7f},  // never more than the landing's
      {-40, 0, 2.5f},
  };
  for (const Case& c : cases) {
    const RewardDisplay::SparkleLook look = RewardDisplay::SparklesAt(c.msLeft);
    EXPECT_EQ(look.alpha, c.alpha) << c.msLeft;
    EXPECT_NEAR(look.size, c.size, 1e-4f) << c.msLeft;
  }
}

TEST(RewardDisplay, TheOpeningLightSwellsToBlueAndFadesAtTheEnd) {
  // Closed light at the start, the full blue once opened, none in the last
  // ten turns.
  const RewardDisplay::OpenLook start = RewardDisplay::OpenAt(0, 200);
  EXPECT_EQ(start.light & 0xFFFFFFu, 0u);
  EXPECT_EQ(start.moteAlpha, 0);
  const RewardDisplay::OpenLook half = RewardDisplay::OpenAt(RewardDisplay::kOpeningMs / 2, 200);
  EXPECT_FLOAT_EQ(half.progress, 0.5f);
  EXPECT_EQ(half.light & 0xFFu, 116u);
  const RewardDisplay::OpenLook open = RewardDisplay::OpenAt(RewardDisplay::kOpeningMs * 5, 200);
  EXPECT_FLOAT_EQ(open.progress, 1.0f);
  EXPECT_EQ(open.light, 0xFF203DE8u);
  EXPECT_EQ(open.moteAlpha, 230);
  const RewardDisplay::OpenLook ending = RewardDisplay::OpenAt(RewardDisplay::kOpeningMs * 5, 10);
  EXPECT_EQ(ending.light & 0xFFFFFFu, 0u);
  EXPECT_EQ(ending.moteAlpha, 0);
}

TEST(RewardDisplay, AnOpenChestFadesOverItsLastThirtyTurns) {
  const int32_t cases[][2] = {{200, 255}, {30, 255}, {29, 242}, {20, 127}, {11, 12}, {10, 0}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(RewardDisplay::FadeOfLife(c[0]), c[1]) << c[0];
}

}  // namespace

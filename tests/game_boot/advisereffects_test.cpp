// An adviser's trail ribbon: nothing while the character stands; moving, a
// strip oldest first whose width follows how fast the trail moves at each
// point, across the way it moves, at an alpha of at most 64. Its glow: a
// square at the glow's place, as large as its size says, none without one.
#include <gtest/gtest.h>

#include <cmath>

#include "game/boot/advisereffects.h"
#include "game/help/helpdude.h"
#include "tw3dlib/camera/camera.h"

namespace {

class QuietVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 640; }
  int32_t ScreenHeight() override { return 480; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = 320.0f;
    *y = 240.0f;
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
};

TEST(AdviserTrail, AStandingTrailHasNoRibbonAMovingOneFollowsItsSpeed) {
  QuietVoice voice;
  HelpDude* speaker = nullptr;
  HelpDude dude(0, &voice, &speaker);
  dude.Load(DefaultHelpDudeFile(0));
  dude.JumpToScreenPoint(320.0f, 240.0f);
  AdviserRibbon ribbon;
  EXPECT_FALSE(BuildAdviserTrail(dude, 640.0f, 480.0f, &ribbon)) << "the trail stands at the point jumped to";

  // Rightwards, 10 pixels (1/32 of half the screen) every 20 ms.
  for (int k = 1; k <= 32; ++k) {
    dude.MoveToScreenPoint(320.0f + 10.0f * static_cast<float>(k), 240.0f, 0.0f, false);
    dude.UpdateTrail(0.02f);
  }
  ASSERT_TRUE(BuildAdviserTrail(dude, 640.0f, 480.0f, &ribbon));
  EXPECT_LT(ribbon.points[0].x, ribbon.points[62].x) << "oldest first";
  // Inside: its neighbours two steps apart, v = 1/16 + 0.2, half-width
  // v x 5 / 15 x 150 pixels, across the way it moves.
  const float v = 0.0625f + 0.2f, half = v * 5.0f / 15.0f * 150.0f;
  const TW3DVector& a = ribbon.points[20];
  const TW3DVector& b = ribbon.points[21];
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_NEAR(a.y - b.y, 2.0f * half, 1e-3f);
  EXPECT_NEAR((a.y + b.y) * 0.5f, 240.0f, 1e-3f);
  EXPECT_EQ(ribbon.colours[20] >> 24, 20u + static_cast<uint32_t>(std::lround(100.0f * v)));
  EXPECT_EQ(ribbon.colours[20] & 0x00FFFFFFu, 0x00FFFFFFu) << "white: the texture gives the colours";
  // The oldest point has only the next one: half the speed.
  EXPECT_NEAR(ribbon.points[0].y - ribbon.points[1].y, 2.0f * (0.03125f + 0.2f) * 5.0f / 15.0f * 150.0f, 1e-3f);
  for (int i = 0; i < 2 * AdviserRibbon::kPoints; ++i) EXPECT_LE(ribbon.colours[i] >> 24, 64u) << i;
  EXPECT_FLOAT_EQ(ribbon.uvs[4 * 8], 8.0f / 32.0f);
  EXPECT_FLOAT_EQ(ribbon.uvs[4 * 8 + 3], 1.0f);
}

TEST(AdviserGlow, TheGlowSitsAtItsPlaceAtItsSizeAndNoneWithoutOne) {
  TW3DCamera::Init(640, 480);
  QuietVoice voice;
  HelpDude* speaker = nullptr;
  HelpDude dude(0, &voice, &speaker);
  dude.Load(DefaultHelpDudeFile(0));
  dude.JumpToScreenPoint(200.0f, 150.0f);
  int32_t rect[4] = {};
  EXPECT_FALSE(AdviserGlowRect(dude, rect)) << "the default pair has no glow";
  HelpDudeFile glowing = DefaultHelpDudeFile(0);
  glowing.glowSize = 0.05f;
  dude.Load(glowing);
  dude.JumpToScreenPoint(200.0f, 150.0f);
  ASSERT_TRUE(AdviserGlowRect(dude, rect));
  // At the figure's own point (no offset), 5 x 0.05 x 1 x 100 = 25 pixels a side.
  EXPECT_NEAR((rect[0] + rect[2]) * 0.5f, 200.0f, 1.0f);
  EXPECT_NEAR((rect[1] + rect[3]) * 0.5f, 150.0f, 1.0f);
  EXPECT_NEAR(static_cast<float>(rect[2] - rect[0]), 25.0f, 1.0f);
  EXPECT_NEAR(static_cast<float>(rect[3] - rect[1]), 25.0f, 1.0f);
}

}  // namespace

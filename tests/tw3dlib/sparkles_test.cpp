// Sparkles, glows and footprints: a sparkle's colour and life by mode, its
// sprites' start; the glows' per-frame cap and the marker over the marked
// object; footprint kinds, the first of April, the 256 cap and the fade.
#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/glow_phase.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// Checks sparkles, glows and footprints through their static interfaces, whose lists outlive a
// single call; the fixture therefore shuts the effects down and resets the glows after each test.
// Footprints ask a date callback for the day, and the fixture installs TestDate, which reports
// gMonth and gDay, so a test picks the day by setting these two before it adds a footprint. Time
// passes only through the milliseconds given to the update and draw calls.
int gMonth = 6, gDay = 15;
void TestDate(int* month, int* day) {
  *month = gMonth;
  *day = gDay;
}

class SparklesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DFootprints::SetDateSource(&TestDate);
    gMonth = 6, gDay = 15;
  }
  void TearDown() override {
    TW3DEffect::Shutdown();
    TW3DGlow::Reset();
    TW3DFootprints::SetDateSource(nullptr);
  }
};

TEST_F(SparklesTest, AFastSparkleIsOpaqueToLifePointSevenThenFadesOutAtOneAndAHalfSeconds) {
  const struct {
    std::int32_t mode;
    std::uint32_t colour;
    // In mode 1 the alpha is full down to life 0.7 and then falls in proportion: 0.35 / 0.7 x 255
    // = 127.5, cut to 0x7F. Mode 0 fades over its whole life from 0x64 (100), so life 0.5 gives
    // 0x32 (50). White is replaced by a colour of the mode's own, while 0x123456 is kept.
    float life;
    std::uint32_t want;
  } cases[] = {
      {1, 0xFFFFFFFFu, 1.0f, 0xFF68503Du},  {1, 0xFFFFFFFFu, 0.7f, 0xFF68503Du},
      {1, 0xFFFFFFFFu, 0.35f, 0x7F68503Du}, {1, 0xFFFFFFFFu, 0.0f, 0x0068503Du},
      {0, 0xFFFFFFFFu, 0.5f, 0x32808080u},  {0, 0x00123456u, 1.0f, 0x64123456u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TW3DEffect::SparkleColour(c.mode, c.colour, c.life), c.want) << c.mode << " at " << c.life;

  TW3DEffect::CreateSparkle({0, 0, 0}, 1, 2.0f, 0xFFFFFFFFu);
  TW3DEffect::CreateSparkle({0, 0, 0}, 0, 2.0f, 0xFFFFFFFFu);
  ASSERT_EQ(TW3DEffect::SparkleCount(), 2);
  // The steps add up to 1499, 1501, 2999 and 3001 ms, one on each side of both lifetimes.
  TW3DEffect::UpdateSparkles(1499);
  EXPECT_EQ(TW3DEffect::SparkleCount(), 2) << "both alive before 1.5 s";
  TW3DEffect::UpdateSparkles(2);
  EXPECT_EQ(TW3DEffect::SparkleCount(), 1) << "the fast one is gone after 1.5 s";
  EXPECT_EQ(TW3DEffect::FirstSparkle()->mode, 0);
  TW3DEffect::UpdateSparkles(1498);
  EXPECT_EQ(TW3DEffect::SparkleCount(), 1);
  TW3DEffect::UpdateSparkles(2);
  EXPECT_EQ(TW3DEffect::SparkleCount(), 0) << "the slow one after 3 s";
}

TEST_F(SparklesTest, ASparklesSpritesStartWithinItsSpreadAndMoveOutward) {
  const float a = 3.0f;
  const TW3DVector at{100.0f, 20.0f, 50.0f};
  TW3DSparkle* fast = TW3DEffect::CreateSparkle(at, 1, a, 0xFFFFFFFFu);
  TW3DSparkle* slow = TW3DEffect::CreateSparkle(at, 0, a, 0xFFFFFFFFu);
  ASSERT_NE(fast, nullptr);
  ASSERT_NE(slow, nullptr);
  // The slow sparkle was made last, so it heads the list.
  EXPECT_EQ(TW3DEffect::FirstSparkle(), slow) << "newest first";
  for (int k = 0; k < TW3DSparkle::kSprites; ++k) {
    const TW3DVector& p = fast->sprites[k].position;
    EXPECT_LE(std::fabs(p.x - at.x), a);
    EXPECT_LE(std::fabs(p.y - at.y), a);
    EXPECT_LE(std::fabs(p.z - at.z), a);
    // Frame 16 at birth lies above the frames that life x 15 gives once the sparkle has been
    // updated.
    EXPECT_EQ(fast->sprites[k].flags & TW3DSprite::kFrameMask, 0x10u);
    const TW3DVector& v = fast->velocity[k];
    // With a = 3 every fast sprite moves at 4.5 units a second, whatever its direction; the slow
    // ones range from 0.9 to 3.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.5f * a, 1e-3f);
    EXPECT_GT(v.y, 0.0f) << "a sparkle rises";
    const TW3DVector& w = slow->velocity[k];
    const float ws = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    EXPECT_GE(ws, 0.3f * a - 1e-3f);
    EXPECT_LE(ws, a + 1e-3f);
  }
  const TW3DVector before = fast->sprites[0].position;
  TW3DEffect::UpdateSparkles(100);
  // Velocity is per second, so 100 ms moves the sprite by a tenth of it.
  EXPECT_NEAR(fast->sprites[0].position.y, before.y + fast->velocity[0].y * 0.1f, 1e-4f);
  // The product is truncated: a life of 0.5 gives 7.5 and so frame 7.
  EXPECT_EQ(fast->sprites[0].flags & TW3DSprite::kFrameMask,
            static_cast<std::uint32_t>(static_cast<int>(fast->life * 15.0f)));
}

TEST_F(SparklesTest, GlowsStopAtTheFramesCapAndTheMarkerFloatsOverTheMarkedObject) {
  TW3DGlow::BeginFrame(0);
  // Only the address matters; it stands for the marked object and is compared with the one passed
  // to Add.
  int marked = 0;
  TW3DGlow::MarkedObject() = &marked;
  TW3DGlow::MarkerCode() = 35;
  TW3DGlows::Add({0, 10, 0}, 2.0f, &marked);
  ASSERT_NE(TW3DGlows::Marker(), nullptr);
  // 10 + 2.5 x 2 = 15.
  EXPECT_FLOAT_EQ(TW3DGlows::Marker()->position.y, 15.0f) << "2.5 x the size above the point";
  EXPECT_EQ(TW3DGlows::Marker()->flags & TW3DSprite::kFrameMask, 3u);
  // Starts at 1 because the marked glow already took sprite 0, which makes each sprite's index
  // equal its x. Glows 1024 to 1099 find no room.
  for (int i = 1; i < 1100; ++i) TW3DGlows::Add({static_cast<float>(i), 0, 0}, 1.0f);
  EXPECT_EQ(TW3DGlow::UsedCount(), 1024);
  EXPECT_FLOAT_EQ(TW3DGlows::Sprite(1023)->position.x, 1023.0f) << "the 1,025th glow is dropped";
  TW3DGlow::BeginFrame(20);
  EXPECT_EQ(TW3DGlow::UsedCount(), 0);
}

TEST_F(SparklesTest, FootprintKindsAprilFoolsTheCapAndTheFade) {
  // A kind outside 0..17 is kind 0: column 0 at twice the size.
  EXPECT_EQ(TW3DFootprints::GetColumn(18), 0);
  EXPECT_EQ(TW3DFootprints::GetColumn(-1), 0);
  EXPECT_EQ(TW3DFootprints::GetColumn(17), 7);
  TW3DFootprints::Add({50, 0, 50}, 0.0f, 1.0f, 18, 0);
  TW3DFootprints::Add({60, 0, 50}, 0.0f, 1.0f, 8, 0);
  EXPECT_FLOAT_EQ(TW3DFootprints::FirstU(0), 0.0f);
  // Kind 8 uses column 6; u is the column divided by the 8 columns across the texture.
  EXPECT_FLOAT_EQ(TW3DFootprints::FirstU(1), 6.0f / 8.0f);
  gMonth = 4, gDay = 1;
  TW3DFootprints::Add({70, 0, 50}, 0.0f, 1.0f, 8, 0);
  EXPECT_FLOAT_EQ(TW3DFootprints::FirstU(2), 7.0f / 8.0f) << "the first of April shows column 7";
  gMonth = 6;
  // Three footprints exist already, so i matches the index until the cap: 3 to 255 are added and
  // the remaining 44 are ignored.
  for (int i = 3; i < 300; ++i) TW3DFootprints::Add({static_cast<float>(i), 0, 0}, 0.0f, 1.0f, 1, i & 1);
  EXPECT_EQ(TW3DFootprints::Count(), TW3DFootprints::kMax) << "a 257th footprint is not made";

  // 250 ms a frame: 6.25 off each frame, truncated to whole alphas.
  const std::int32_t want[4] = {128, 121, 114, 107};
  EXPECT_EQ(TW3DFootprints::Alpha(0), want[0]);
  int frames = 0;
  while (TW3DFootprints::Count() > 0 && frames < 100) {
    TW3DFootprints::DrawAndFade(250);
    ++frames;
    // The limit on frames keeps the index inside want, and at that point footprint 0 still exists.
    if (frames < 4) EXPECT_EQ(TW3DFootprints::Alpha(0), want[frames]) << "frame " << frames;
  }
  // After 18 frames 128 - 18 x 7 = 2 is left, and the next 6.25 takes it below zero.
  EXPECT_EQ(frames, 19) << "every footprint expires on the 19th frame";
}

}  // namespace

// The temple heart's look: the death's curves at and between their keys, the
// glow over a dying heart, and the heart hidden and blended as its death ends.
#include "game/world/display/citadelheartdisplay.h"

#include <gtest/gtest.h>

#include "game/world/temple/citadelheart.h"

namespace {

TEST(CitadelHeartDisplayTest, TheCurvesRunBetweenTheirKeys) {
  struct Case {
    float (*curve)(float);
    float t, value;
  };
  const Case cases[] = {
      {&CitadelHeartDisplay::GuidanceRate, -1.0f, 0.63662f}, {&CitadelHeartDisplay::GuidanceRate, 19.0f, 1.27324f},
      {&CitadelHeartDisplay::GuidanceRate, 22.0f, 2.626055f}, {&CitadelHeartDisplay::GuidanceRate, 30.0f, 3.97887f},
      {&CitadelHeartDisplay::GlowSize, 0.0f, 0.0f},          {&CitadelHeartDisplay::GlowSize, 0.5f, 0.5f},
      {&CitadelHeartDisplay::GlowSize, 14.0f, 1.0f},         {&CitadelHeartDisplay::GlowSize, 21.0f, 1.5f},
      {&CitadelHeartDisplay::GlowSize, 23.0f, 2.0f},         {&CitadelHeartDisplay::ScrollerSpeed, 0.2f, 1.0f},
      {&CitadelHeartDisplay::ScrollerSpeed, 10.0f, 5.0f},    {&CitadelHeartDisplay::ScrollerSpeed, 21.0f, 7.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve(c.t), c.value, 1e-4f) << c.t;
}

TEST(CitadelHeartDisplayTest, TheGlowDarkensThePlayersColourFromThreeAndAHalfSeconds) {
  struct Case {
    bool dying;
    float t, guidance;
    uint32_t glow;
  };
  const Case cases[] = {
      {false, 10.0f, 1.0f, 0u},           // no death, no glow
      {true, 3.5f, 1.0f, 0u},             // not yet
      {true, 5.0f, 0.0f, 0x80090503u},    // a = 10: each channel c x 10 / 256, alpha kept
      {true, 6.5f, 1.0f, 0x80381E16u},    // a = 60
      {true, 20.0f, 1.0f, 0x80381E16u},   // stays at 60
      {true, 5.0f, 1.0f, 0x8020110Du},    // e = 0.5: a = 35
  };
  const uint32_t player = 0x80F08060u;
  for (const Case& c : cases)
    EXPECT_EQ(CitadelHeartDisplay::GlowColour(player, c.dying, c.t, c.guidance), c.glow) << c.t << " " << c.guidance;
}

TEST(CitadelHeartDisplayTest, ADyingHeartIsBlendedOnceFadedAndHiddenAtTheEnd) {
  CitadelHeart heart;
  CitadelHeartDisplay::Look look = CitadelHeartDisplay::LookOf(heart, 0xFFFFFFFFu, 1.0f);
  EXPECT_EQ(look.colour, 0xFFFFFFFFu);
  EXPECT_FALSE(look.blended);
  EXPECT_FALSE(look.hidden);
  heart.destroying = 1;
  heart.destructionTime = 15.0f;
  heart.displayColour = 0xBFFFFFFFu;  // alpha 191 a quarter into the fade
  look = CitadelHeartDisplay::LookOf(heart, 0xFFFFFFFFu, 1.0f);
  EXPECT_EQ(look.colour, 0xBFFFFFFFu);
  EXPECT_TRUE(look.blended);
  EXPECT_FALSE(look.hidden);
  heart.destructionTime = 21.85f;
  EXPECT_TRUE(CitadelHeartDisplay::LookOf(heart, 0xFFFFFFFFu, 1.0f).hidden);
  heart.destroying = 0;
  EXPECT_FALSE(CitadelHeartDisplay::LookOf(heart, 0xFFFFFFFFu, 1.0f).hidden);
}

}  // namespace

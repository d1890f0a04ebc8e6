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

// What is drawn with the heart: posts only for a creature's modes on a whole
// heart, lamps past 0.07 of it, the post's tint from the ambient light, the
// symbol's alpha, and the posts' spin wrapped in its ranges.
TEST(CitadelHeartDisplayTest, PostsLampsAndSymbolFollowTheirRules) {
  using namespace CitadelHeartDisplay;
  struct Shown {
    bool creature;
    float progress;
    bool mode, post;
  } const posts[] = {{true, 1.0f, true, true}, {false, 1.0f, true, false}, {true, 0.99f, true, false},
                     {true, 1.0f, false, false}};
  for (const Shown& c : posts) EXPECT_EQ(PostShown(c.creature, c.progress, c.mode), c.post) << c.progress;
  EXPECT_FALSE(LampsShown(true, 0.07f));
  EXPECT_TRUE(LampsShown(true, 0.0701f));
  EXPECT_FALSE(LampsShown(false, 1.0f));
  // (0x30 + 0x60 + 0x90) / 6 = 0x30 in the alpha byte.
  EXPECT_EQ(PostSpriteColour(0xFF306090u, false), 0x30FFFFFFu);
  EXPECT_EQ(PostSpriteColour(0xFF306090u, true), 0x30C18119u);
  EXPECT_EQ(SymbolAlpha(-1.0f), 55u);
  EXPECT_EQ(SymbolAlpha(0.5f), 82u);
  EXPECT_EQ(SymbolAlpha(3.0f), 110u);

  PostSpin spin{0.9f, 6.2f, 6.0f, 15.5f};
  AdvanceSpin(&spin, 0.5f);
  EXPECT_NEAR(spin.phase, 0.15f, 1e-5f);
  EXPECT_NEAR(spin.angleA, 6.25f, 1e-5f);
  EXPECT_NEAR(spin.angleB, 6.5f - 6.28318531f, 1e-5f);
  EXPECT_NEAR(spin.spriteFrame, 4.5f, 1e-4f);
}

}  // namespace

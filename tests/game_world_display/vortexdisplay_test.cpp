// The vortices' swirl: how bright it is through a vortex's states, its
// colour and turn by kind, and where its arms lie.
#include "game/world/display/vortexdisplay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core/state/landscapevortex.h"

namespace {

TEST(VortexDisplay, TheSwirlShowsAsTheVortexOpensAndGoesAsItCloses) {
  struct Case {
    int32_t state;
    float seconds;
    int32_t alpha;
  };
  const Case cases[] = {
      {LandscapeVortex::kStateIdle, 3.0f, 0},
      {LandscapeVortex::kStateOpening, 1.0f, 0},     // still dark for 2 s
      {LandscapeVortex::kStateOpening, 4.5f, 117},   // half open, strong texture
      {LandscapeVortex::kStateOpen, 30.0f, 197},     // open: 235 at strength 0.6
      {LandscapeVortex::kStateClosing, 2.5f, 117},   // half shut
      {LandscapeVortex::kStateClosing, 6.0f, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VortexDisplay::LookOf(kVortexKindIn, c.state, c.seconds).alpha, c.alpha)
        << "state " << c.state << " at " << c.seconds << " s";
}

TEST(VortexDisplay, EachKindHasItsColourAndTurn) {
  const VortexDisplay::SwirlLook in = VortexDisplay::LookOf(kVortexKindIn, LandscapeVortex::kStateOpen, 1.0f);
  const VortexDisplay::SwirlLook out = VortexDisplay::LookOf(kVortexKindOut, LandscapeVortex::kStateOpen, 1.0f);
  const VortexDisplay::SwirlLook volcano =
      VortexDisplay::LookOf(kVortexKindVolcano, LandscapeVortex::kStateOpen, 1.0f);
  EXPECT_GT(in.spinSpeed, 0.0f);
  EXPECT_LT(out.spinSpeed, 0.0f);  // what comes out turns the other way
  EXPECT_NE(in.rgb, out.rgb);
  EXPECT_NE(in.rgb, volcano.rgb);
  EXPECT_GT(volcano.rgb >> 16 & 0xFF, volcano.rgb & 0xFF);  // fire, not water
}

TEST(VortexDisplay, TheArmsWindInFromTheRim) {
  // Each arm's last sprite is on the rim, its first near the centre; the
  // three arms are a third of a turn apart at the rim.
  float x = 0, z = 0, size = 0;
  for (int32_t arm = 0; arm < VortexDisplay::kArms; ++arm) {
    VortexDisplay::SwirlPoint(arm * VortexDisplay::kPerArm + VortexDisplay::kPerArm - 1, 0.0f, &x, &z, &size);
    EXPECT_NEAR(std::hypot(x, z), VortexDisplay::kSwirlRadius, 1e-3f);
    EXPECT_NEAR(std::atan2(z, x), std::remainder(arm * 2.0f * 3.14159265f / 3.0f, 2.0f * 3.14159265f), 1e-3f);
    VortexDisplay::SwirlPoint(arm * VortexDisplay::kPerArm, 0.0f, &x, &z, &size);
    EXPECT_LT(std::hypot(x, z), VortexDisplay::kSwirlRadius / 5.0f);
  }
  // Turning the swirl turns every point about the centre.
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  VortexDisplay::SwirlPoint(7, 0.0f, &x0, &z0, &size);
  VortexDisplay::SwirlPoint(7, 0.5f, &x1, &z1, &size);
  EXPECT_NEAR(std::hypot(x0, z0), std::hypot(x1, z1), 1e-4f);
  EXPECT_NEAR(std::remainder(std::atan2(z1, x1) - std::atan2(z0, x0), 2.0f * 3.14159265f), 0.5f, 1e-4f);
}

}  // namespace

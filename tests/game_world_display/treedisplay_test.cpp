// The trees' shared sway and their burning look: the phases turn with the
// frame time and take new speeds every two seconds; the brightness follows
// the view against the light; a burning tree's glow and darkening follow
// its temperature and life.
#include "game/world/display/treedisplay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/maths/vector.h"

namespace {

TEST(TreeSway, PhasesTurnWithTheFrameTimeAndTakeNewSpeedsAfterTwoSeconds) {
  TreeDisplay::Reset();
  const TW3DVector focus{0.0f, 0.0f, 0.0f}, eye{0.0f, 10.0f, -10.0f}, light{0.0f, -1.0f, -1.0f};
  const float speed = TreeDisplay::Phase(5).speed;
  EXPECT_GE(speed, 1.0f);
  EXPECT_LE(speed, 2.0f);
  TreeDisplay::StepSway(100, focus, eye, light);
  const float angle = 100.0f * speed * 0.0010606061f;
  EXPECT_NEAR(TreeDisplay::Phase(5).angle, angle, 1e-6f);
  EXPECT_NEAR(TreeDisplay::Phase(5).x, -0.03f * std::cos(angle), 1e-7f);
  EXPECT_FLOAT_EQ(TreeDisplay::Phase(5).z, 0.0f);
  EXPECT_EQ(&TreeDisplay::Phase(5 + TreeDisplay::kSwayPhases), &TreeDisplay::Phase(5));
  // 2000 ms more: the counter has not passed 2000, the speed holds; one
  // more millisecond and every phase draws a new one.
  TreeDisplay::StepSway(1900, focus, eye, light);
  EXPECT_FLOAT_EQ(TreeDisplay::Phase(5).speed, speed);
  bool changed = false;
  TreeDisplay::StepSway(1, focus, eye, light);
  for (int i = 0; i < TreeDisplay::kSwayPhases; ++i) {
    EXPECT_GE(TreeDisplay::Phase(i).speed, 1.0f);
    EXPECT_LE(TreeDisplay::Phase(i).speed, 2.0f);
  }
  changed = TreeDisplay::Phase(5).speed != speed;
  EXPECT_TRUE(changed || TreeDisplay::Phase(6).speed != speed) << "new speeds drawn";
}

TEST(TreeSway, BrightnessFollowsTheViewAgainstTheLight) {
  struct Case {
    float lightX, lightZ;
    int32_t brightness;
  };
  const TW3DVector focus{5.0f, 0.0f, 5.0f}, eye{5.0f, 30.0f, -5.0f};  // seen from -z
  for (const Case& c : {Case{0.0f, -1.0f, 255}, Case{0.0f, 1.0f, 200}, Case{1.0f, 0.0f, 200},
                        Case{1.0f, -1.0f, 239}, Case{0.0f, 0.0f, 200}}) {
    TreeDisplay::StepSway(16, focus, eye, TW3DVector{c.lightX, -2.0f, c.lightZ});
    EXPECT_EQ(TreeDisplay::Brightness(), c.brightness) << c.lightX << "," << c.lightZ;
  }
  TreeDisplay::Reset();
  EXPECT_EQ(TreeDisplay::Brightness(), 200);
}

TEST(TreeBurning, GlowDarkeningAndColourFollowTheFire) {
  struct Heat {
    float temperature, ignition;
    int32_t heat;
  };
  for (const Heat& c : {Heat{100.0f, 100.0f, 0}, Heat{125.0f, 100.0f, 128}, Heat{150.0f, 100.0f, 255},
                        Heat{151.0f, 100.0f, 255}, Heat{10.0f, 0.0f, 255}})
    EXPECT_EQ(TreeDisplay::BurnHeat(c.temperature, c.ignition), c.heat) << c.temperature << "/" << c.ignition;
  struct Dark {
    float life;
    int32_t level;
  };
  for (const Dark& c : {Dark{1.0f, 255}, Dark{0.96f, 153}, Dark{0.92f, 51}, Dark{0.91f, 50}, Dark{0.5f, 50}})
    EXPECT_EQ(TreeDisplay::BurnDarkening(c.life), c.level) << c.life;
  EXPECT_EQ(TreeDisplay::ScaleColour(0x80FF8040u, 128), 0x807F4020u);
  EXPECT_EQ(TreeDisplay::ScaleColour(0xFFFFFFFFu, 256), 0xFFFFFFFFu);
  EXPECT_EQ(TreeDisplay::ScaleColour(0xFFFFFFFFu, -5), 0xFF000000u);
}

}  // namespace

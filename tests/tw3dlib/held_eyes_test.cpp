// Held people's eyes and turning: blinks, the squint floor, the meshes by
// kind, the yaw turn rate and the animation cross-fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tw3dlib/effects/held_eyes.h"

namespace {

TEST(HeldEyes, ABlinkClosesFullyAndLastsItsClosedTimeAndAHundredMs) {
  TW3DEyeMotion::ResetShared();
  TW3DEyeMotion eyes;
  // Several blinks, stepped a millisecond at a time.
  int32_t blinks = 0, length = 0, closedAtMiddle = 0;
  bool was = false;
  for (int32_t ms = 0; ms < 30000 && blinks < 4; ++ms) {
    eyes.Step(1);
    if (eyes.Blinking()) {
      ++length;
      if (length == 75) closedAtMiddle += eyes.Closure() == 1.0f ? 1 : 0;
    } else if (was) {
      // The first blink's closed time is 0; the later ones 100..200 ms.
      if (blinks > 0) {
        EXPECT_GE(length, 200);
        EXPECT_LE(length, 301);
      }
      ++blinks;
      length = 0;
    }
    // The squint floor: with a minimum of 0.3 the lids never open beyond 70 %.
    EXPECT_GE(eyes.Closure(), TW3DEyeMotion::MinimumClosure());
    EXPECT_LE(TW3DEyeMotion::MinimumClosure(), 0.3f);
    was = eyes.Blinking();
  }
  EXPECT_EQ(blinks, 4);
  EXPECT_EQ(closedAtMiddle, 3);  // every blink with a closed time is shut 75 ms in
}

TEST(HeldEyes, MeshesAndIrisByKind) {
  for (int32_t part = 0; part < kEyeParts; ++part) EXPECT_STREQ(EyePartMesh(0, part), EyePartMesh(1, part));
  EXPECT_STREQ(EyePartMesh(2, 4), "Data\\MISC\\Eyes\\eye_ball2.t3d");
  EXPECT_EQ(EyePartMesh(3, 0), nullptr);
  EXPECT_EQ(EyeIrisColumn(0), 4);
  EXPECT_EQ(EyeIrisColumn(1), 3);
  EXPECT_EQ(EyeIrisColumn(2), 5);
  // Light from behind the eye gives the base level; straight on, full light.
  EXPECT_EQ(EyeLight(0, 0, 0.0f, 0.0f, -1.0f, 90), 90);
  EXPECT_EQ(EyeLight(0, 0, 0.0f, 0.0f, 1.0f, 90), ((165 * 255) >> 8) + 90);
}

TEST(HeldPose, AQuarterTurnIsShownOverFourTenthsOfASecond) {
  TW3DHeldPose pose(0.0f);
  const float quarter = 1.5707964f;
  for (int i = 0; i < 20; ++i) pose.Turn(quarter, 10);
  EXPECT_NEAR(pose.ShownYaw(), quarter / 2.0f, 0.001f);
  for (int i = 0; i < 19; ++i) pose.Turn(quarter, 10);
  EXPECT_LT(pose.ShownYaw(), quarter);
  pose.Turn(quarter, 10);
  pose.Turn(quarter, 10);
  EXPECT_FLOAT_EQ(pose.ShownYaw(), quarter);
  // The short way round: from 0.1 to 6.2 turns down through 0.
  TW3DHeldPose wrap(0.1f);
  wrap.Turn(6.2f, 10);
  EXPECT_NEAR(wrap.ShownYaw(), 0.1f - 0.0392699f, 0.0001f);
  // A pose told to keep the yaw follows at once.
  TW3DHeldPose kept(0.0f, true);
  EXPECT_FLOAT_EQ(kept.Turn(1.0f, 10), 1.0f);
}

TEST(HeldPose, AnAnimationChangeCrossFadesOverThreeHundredMs) {
  TW3DHeldPose pose(0.0f);
  auto* walk = reinterpret_cast<TW3DAnim*>(0x10);  // only compared
  auto* wave = reinterpret_cast<TW3DAnim*>(0x20);
  pose.Animate(walk, 100, 20);
  pose.Animate(walk, 120, 20);
  EXPECT_EQ(pose.BlendTimer(), 0);
  pose.Animate(wave, 0, 20);
  EXPECT_EQ(pose.FadingAnimation(), walk);
  EXPECT_EQ(pose.FadingTime(), 120);
  EXPECT_FLOAT_EQ(pose.BlendWeight(), 1.0f);
  pose.Animate(wave, 150, 150);
  EXPECT_FLOAT_EQ(pose.BlendWeight(), 0.5f);
  pose.Animate(wave, 300, 200);
  EXPECT_EQ(pose.BlendTimer(), 0);
}

}  // namespace

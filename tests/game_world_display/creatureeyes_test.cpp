// The creature's eyes as numbers: the eye's size by the body's size, the
// eye axis turned to the look point and held in its socket, the wide-eyed
// tremble, and the lid's angle through the lid states and a blink.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/display/creatureeyes.h"

namespace {

using namespace creatureeyes;

constexpr float kPi = 3.14159265f;
const int32_t kStill[3] = {100, 100, 100};

TEST(CreatureEyes, TheEyesSizeFollowsTheBodysSizeAlignmentAndScale) {
  struct Case {
    float size, alignment, scale;
    int32_t state;
    float expected;
  } const cases[] = {
      {1.0f, 0.0f, 1.0f, kLidsBlinking, 1.0f * 1.3f * 0.1f},          // (1.1 - 0.1) x k(1) = 1.3 at size 1
      {2.0f, 0.0f, 1.0f, kLidsBlinking, 0.9f * 0.8f * 2.0f * 0.1f},    // k = 0.8 from size 2
      {3.0f, 0.0f, 1.0f, kLidsBlinking, 0.9f * 0.8f * 3.0f * 0.1f},    // the size factor held at 2
      {0.5f, 1.0f, 2.0f, kLidsBlinking, 1.05f * 1.05f * 1.55f * 2.0f * 0.5f * 0.1f},
      {1.0f, 0.0f, 1.0f, kWideEyed, 1.3f * 0.1f * 1.1f},              // wide eyes are bigger
      {0.0f, 0.0f, 1.0f, kLidsBlinking, 0.0f},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(EyeSize(k.size, k.alignment, k.scale, k.state), k.expected, 1e-5f) << k.size << " " << k.state;
}

TEST(CreatureEyes, TheEyeTurnsToTheLookPointButNeverIntoTheHead) {
  const TW3DVector eye{0.0f, 10.0f, 0.0f};
  const TW3DVector inward{0.0f, 0.0f, -1.0f};  // the eye's normal: into the head, which faces +z
  // A point in front: the axis runs from it back to the eye.
  const TW3DVector ahead{3.0f, 10.0f, 4.0f};
  TW3DVector d = EyeAxis(kLidsBlinking, eye, inward, &ahead, 0.0f, kStill);
  EXPECT_NEAR(d.x, -0.6f, 1e-5f);
  EXPECT_NEAR(d.z, -0.8f, 1e-5f);
  // A point behind the head: held at the socket's limit, N . D = 0.1 before
  // the axis is made unit again.
  const TW3DVector behind{0.0f, 10.0f, -5.0f};
  d = EyeAxis(kLidsBlinking, eye, inward, &behind, 0.0f, kStill);
  EXPECT_NEAR(d.z, -1.0f, 1e-5f) << "0.1 of the normal, alone, made unit";
  const TW3DVector behindSide{4.0f, 10.0f, -3.0f};
  d = EyeAxis(kLidsBlinking, eye, inward, &behindSide, 0.0f, kStill);
  const float limitX = -0.8f, limitZ = -0.1f;  // (-0.8, 0, 0.6) + N x (0.1 - (-0.6))
  const float length = std::sqrt(limitX * limitX + limitZ * limitZ);
  EXPECT_NEAR(d.x, limitX / length, 1e-5f);
  EXPECT_NEAR(d.z, limitZ / length, 1e-5f);
  // No look point, or eyes fixed ahead: the reverse of the facing.
  const TW3DVector facingBack{-1.0f, 0.0f, 0.0f};  // the normal of an eye facing +x
  for (const TW3DVector* look : {static_cast<const TW3DVector*>(nullptr), &ahead}) {
    d = EyeAxis(look == nullptr ? kLidsBlinking : kBlinkingStraightAhead, eye, facingBack, look, kPi / 2.0f, kStill);
    EXPECT_NEAR(d.x, -1.0f, 1e-4f);
    EXPECT_NEAR(d.z, 0.0f, 1e-4f);
  }
}

TEST(CreatureEyes, AWideEyedCreaturesEyesTrembleByAtMostNineTenthsAnAxis) {
  const TW3DVector eye{0.0f, 0.0f, 0.0f};
  const TW3DVector normal{0.0f, 0.0f, -1.0f};
  const TW3DVector ahead{0.0f, 0.0f, 10.0f};
  const int32_t most[3] = {200, 0, 100};
  const TW3DVector d = EyeAxis(kWideEyed, eye, normal, &ahead, 0.0f, most);
  const float x = 0.9f, y = -0.9f, z = -1.0f, length = std::sqrt(x * x + y * y + z * z);
  EXPECT_NEAR(d.x, x / length, 1e-5f);
  EXPECT_NEAR(d.y, y / length, 1e-5f);
  EXPECT_NEAR(d.z, z / length, 1e-5f);
  // Other states do not tremble.
  const TW3DVector still = EyeAxis(kLidsBlinking, eye, normal, &ahead, 0.0f, most);
  EXPECT_NEAR(still.z, -1.0f, 1e-6f);
}

TEST(CreatureEyes, TheLidsAngleThroughItsStatesAndABlink) {
  const float rest = -0.15f, closed = 0.5f, open = -0.75f;
  const float q = 0.0f;  // asin(0) = 0: the open angle is the open half turns' alone
  struct Case {
    int32_t state, phase, timer;
    float droop;
    float expected;
  } const cases[] = {
      {kLidsClosed, 0, 0, 0.0f, closed * kPi},
      {kLidsAtRest, 1, 50, 0.0f, rest * kPi},
      {kWideEyed, 0, 0, 0.0f, rest * kPi},
      {kLidsBlinking, 0, 0, 0.0f, open * kPi},
      {kLidsBlinking, 0, 0, 1.0f, open * kPi + 0.3f},                            // droop lowers the lid
      {kLidsBlinking, 1, 200, 0.0f, open * kPi},                                 // closing starts open
      {kLidsBlinking, 1, 0, 0.0f, closed * kPi},                                 // and ends closed
      {kLidsBlinking, 1, 100, 0.0f, (open + (closed - open) * 0.5f) * kPi},
      {kLidsBlinking, 2, 200, 0.0f, closed * kPi},                               // opening starts closed
      {kLidsBlinking, 2, 0, 0.0f, open * kPi},
      {kBlinkingStraightAhead, 1, 0, 0.0f, closed * kPi},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(LidAngle(k.state, k.phase, k.timer, k.droop, q, rest, closed, open), k.expected, 1e-4f)
        << k.state << " " << k.phase << " " << k.timer;
  // The eye's tilt against the lid: looking straight out of the lid (q = -1)
  // raises the open lid a quarter turn.
  EXPECT_NEAR(LidAngle(kLidsBlinking, 0, 0, 0.0f, -1.0f, rest, closed, open), open * kPi + kPi / 2.0f, 1e-3f);
}

}  // namespace

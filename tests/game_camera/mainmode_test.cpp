// The main camera on a flat sea-level land: the start-of-game show-place,
// the wheel, turn and pitch amounts, double-click flights 100/60/30/15, a
// pan that keeps the grabbed land under the cursor, a cylinder zone and a
// square force field.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game_camera/camera_fixture.h"
#include "tw3dlib/landscape/landscape.h"

namespace {
using cameratest::CameraTest;
using cameratest::Distance;

float Yaw(const TW3DVector& e, const TW3DVector& f) {
  float yaw = 0, pitch = 0;
  AnglesBetweenPoints(e, f, &yaw, &pitch);
  return yaw;
}
float Pitch(const TW3DVector& e, const TW3DVector& f) {
  float yaw = 0, pitch = 0;
  AnglesBetweenPoints(e, f, &yaw, &pitch);
  return pitch;
}
TW3DVector LandAt(int x, int y) {
  float lx = 0, lz = 0;
  EXPECT_EQ(TW3DScreenToLand(x, y, &lx, &lz, 0, 0.0f), 1);
  return TW3DVector{lx, 0.0f, lz};
}

TEST_F(CameraTest, ShowPlaceReaches130FromThePlace) {
  CameraModeNew3* main = camera->TopMain();
  ASSERT_NE(main, nullptr);
  main->ShowPlace(2700.0f, 2400.0f, 130.0f, 0.785398f, false);
  Frames(250);
  const TW3DVector place{2700.0f, 3.0f, 2400.0f};
  EXPECT_NEAR(Distance(camera->EyeValue(), place), 130.0f, 1.0f);
  EXPECT_NEAR(Pitch(camera->EyeValue(), place), 0.785398f, 0.02f);
  // A second request near the same place returns to the view before it.
  const TW3DVector before = camera->EyeValue();
  main->ShowPlace(2700.0f, 2400.0f, 130.0f, 0.785398f, false);
  Frames(250);
  EXPECT_GT(Distance(camera->EyeValue(), before), 50.0f);
}

TEST_F(CameraTest, WheelNotchZoomsBy60TimesTheHeightFactor) {
  Frames(150);
  const TW3DVector e = camera->EyeTarget(), f = camera->FocusTarget();
  const float s = std::fmin(2000.0f, std::fmax(60.0f, 3.0f * (e.y - f.y)));
  CameraInputState().wheelSum = 120;
  n.actions[kCamActionZoomIn] = true;
  camera->Update();
  n.actions[kCamActionZoomIn] = false;
  EXPECT_NEAR(camera->TopMain()->zoomDistance, Distance(e, f) - 60.0f * 0.0015f * s, 0.05f);
  EXPECT_EQ(CameraInputState().wheelSum, 0);
  // The eye moved that far in along its line of sight.
  EXPECT_NEAR(Distance(camera->EyeTarget(), e), 60.0f * 0.0015f * s, 0.05f);
  EXPECT_LT(Distance(camera->EyeTarget(), f), Distance(e, f));
  // A zoom key without wheel movement is a notch of -120: the other way.
  Frames(150);
  const TW3DVector e2 = camera->EyeTarget(), f2 = camera->FocusTarget();
  const float s2 = std::fmin(2000.0f, std::fmax(60.0f, 3.0f * (e2.y - f2.y)));
  n.actions[kCamActionZoomIn] = true;
  camera->Update();
  n.actions[kCamActionZoomIn] = false;
  EXPECT_NEAR(camera->TopMain()->zoomDistance, Distance(e2, f2) + 60.0f * 0.0015f * s2, 0.05f);
}

TEST_F(CameraTest, TurnAndPitchKeysMoveByTheirRates) {
  Frames(150);
  TW3DVector e = camera->EyeTarget(), f = camera->FocusTarget();
  const float yaw0 = Yaw(e, f);
  n.actions[kCamActionTurnB] = true;  // 400 x dt = 8 of turn input
  Frames(1);
  n.actions[kCamActionTurnB] = false;
  camera->Update();
  e = camera->EyeTarget();
  f = camera->FocusTarget();
  EXPECT_NEAR(WrapAngle(Yaw(e, f) - yaw0), 8.0f * 3.1415927f / 640.0f, 2e-3f);
  Frames(100);
  e = camera->EyeTarget();
  f = camera->FocusTarget();
  const float pitch0 = Pitch(e, f);
  n.actions[kCamActionPitchDown] = true;  // pitch input +8: 0.016 less pitch
  Frames(1);
  n.actions[kCamActionPitchDown] = false;
  camera->Update();
  EXPECT_NEAR(Pitch(camera->EyeTarget(), camera->FocusTarget()) - pitch0, -0.016f, 2e-3f);
}

// The spoken comments on the camera's speed watch the player's turning and
// tilting rates: given for a frame the player turns (tilts), taken once.
TEST_F(CameraTest, TurningAndTiltingGiveTheirRatesToTheSpokenComments) {
  Frames(150);
  float rate = 0.0f;
  EXPECT_FALSE(TakeCameraTurnRate(&rate)) << "no turning";
  n.actions[kCamActionTurnB] = true;  // 8 of turn input in a frame of 0.02 s
  Frames(1);
  n.actions[kCamActionTurnB] = false;
  camera->Update();
  ASSERT_TRUE(TakeCameraTurnRate(&rate));
  EXPECT_NEAR(rate, 8.0f * 3.1415927f / 640.0f / 0.02f, 0.01f);
  EXPECT_FALSE(TakeCameraTurnRate(&rate)) << "taken once";
  EXPECT_FALSE(TakeCameraTiltRate(&rate)) << "a turn is no tilt";
  n.actions[kCamActionPitchDown] = true;  // 0.016 of pitch in the frame
  Frames(1);
  n.actions[kCamActionPitchDown] = false;
  camera->Update();
  ASSERT_TRUE(TakeCameraTiltRate(&rate));
  EXPECT_NEAR(rate, 0.016f / 0.02f, 0.1f);
  Frames(2);
  EXPECT_FALSE(TakeCameraTiltRate(&rate)) << "the keys let go";
}

TEST_F(CameraTest, DoubleClicksFlyIn100_60_30_15) {
  // Start high and far so the first flight is a long one.
  camera->eye.Reset(TW3DVector{2560.0f, 260.0f, 2860.0f});
  camera->focus.Reset(TW3DVector{2560.0f, 0.0f, 2560.0f});
  camera->ResetModes();
  Frames(100);
  const float expected[4] = {100.0f, 60.0f, 30.0f, 15.0f};
  for (int click = 0; click < 4; ++click) {
    CameraInputState().cursorX = 320;
    CameraInputState().cursorY = click == 0 ? 300 : 240;
    camera->Update();  // the cursor's land is known from here
    const TW3DVector target = LandAt(CameraInputState().cursorX, CameraInputState().cursorY);
    CameraInputState().thirdButton = true;
    Frames(200);
    EXPECT_FALSE(CameraInputState().thirdButton);
    EXPECT_NEAR(Distance(camera->EyeTarget(), target), expected[click], 2.0f) << "click " << click;
  }
}

TEST_F(CameraTest, PanKeepsTheGrabbedLandUnderTheCursor) {
  Frames(150);
  CameraInputState().cursorX = 300;
  CameraInputState().cursorY = 300;
  camera->Update();
  const TW3DVector grabbed = LandAt(300, 300);
  n.pointer = kPointerGripLandscape;
  Frames(2);
  // The cursor moves 60 right and 40 down while the land is held.
  for (int step = 0; step < 10; ++step) {
    CameraInputState().cursorX += 6;
    CameraInputState().cursorY += 4;
    CameraInputState().motionX += 6;
    CameraInputState().motionY += 4;
    Frames(1);
  }
  EXPECT_EQ(camera->TopMain()->dragState, 3);
  Frames(200);  // the eye settles on the placement
  float sx = 0, sy = 0, depth = 0;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(grabbed, &sx, &sy, &depth), 0);
  EXPECT_NEAR(sx, 360.0f, 2.0f);
  EXPECT_NEAR(sy, 340.0f, 2.0f);
  n.pointer = 0;
}

TEST_F(CameraTest, CylinderZonePushesTheEyeToRadiusPlusThree) {
  Frames(150);
  const TW3DVector e = camera->EyeTarget();
  CameraZone* zone = AddCameraZone(kZoneOwnerGame, TW3DVector{e.x + 17.0f, 0.0f, e.z}, 20.0f, 0.0f);
  zone->kind = kZoneCylinder;
  camera->Update();
  const TW3DVector pushed = camera->EyeTarget();
  EXPECT_NEAR(std::hypot(pushed.x - zone->centre.x, pushed.z - zone->centre.z), 23.0f, 0.01f);
  EXPECT_NEAR(pushed.y, e.y, 0.01f);
  RemoveCameraZone(zone);
}

TEST_F(CameraTest, SquareForceFieldHoldsTheEye) {
  Frames(150);
  const TW3DVector e = camera->EyeTarget();
  CameraZoneSettings& zs = ZoneSettings();
  zs.forceFieldOn = 1;
  zs.pointCount = 4;
  zs.points[0] = {e.x - 60, 0, e.z - 60};
  zs.points[1] = {e.x + 60, 0, e.z - 60};
  zs.points[2] = {e.x + 60, 0, e.z + 60};
  zs.points[3] = {e.x - 60, 0, e.z + 60};
  ResetControlCounters();
  ClearControlUseFlags();
  n.actions[kCamActionBack] = true;  // drive backwards, out of the field
  float nearest = 1e30f;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    nearest = std::fmin(nearest, CameraModeNew3::ForceFieldDistance());
    TW3DVector boundary;
    ASSERT_EQ(ForceFieldContains(camera->EyeTarget(), TW3DVector{1, 0, 0}, &boundary, nullptr), 1) << i;
    ClearControlUseFlags();
  }
  n.actions[kCamActionBack] = false;
  EXPECT_GT(ControlCounter(5 + 2).stored, 0);  // collision 2: the force field
  EXPECT_EQ(nearest, 0.0f);  // a push back puts the distance at 0
  zs.forceFieldOn = 0;
  zs.pointCount = 0;
}

TEST_F(CameraTest, HandViewBlendsToACloseLookAtTheHand) {
  Frames(150);
  n.status = MapCoordsFromWorld(2600, 2600);
  n.actions[kCamActionModifier] = true;
  n.actions[kCamActionOrbit] = true;
  Frames(60);
  const TW3DVector hand{2600.0f, 0.0f, 2600.0f};
  EXPECT_NEAR(Distance(camera->EyeTarget(), hand), 15.0f, 0.5f);  // eye and focus 50..300 apart: 15
  n.actions[kCamActionModifier] = false;
  n.actions[kCamActionOrbit] = false;
  Frames(60);
  EXPECT_GT(Distance(camera->EyeTarget(), hand), 50.0f);
}

TEST_F(CameraTest, TurnKeyTurnsByMotionAndPinsThePointer) {
  Frames(150);
  n.actions[kCamActionTurnKey] = true;
  Frames(3);
  const float yaw0 = Yaw(camera->EyeTarget(), camera->FocusTarget());
  const int warps0 = n.warps;
  CameraInputState().cursorX += 40;
  CameraInputState().motionX += 40;
  Frames(1);
  Frames(20);
  EXPECT_NEAR(std::fabs(WrapAngle(Yaw(camera->EyeTarget(), camera->FocusTarget()) - yaw0)),
              40.0f * 1.9f * 3.1415927f / 640.0f, 0.02f);
  EXPECT_GT(n.warps, warps0);
  EXPECT_EQ(CameraInputState().cursorX, 320);  // put back where the key was pressed
  n.actions[kCamActionTurnKey] = false;
}

TEST_F(CameraTest, MainModeControlFlagsAndAngles) {
  CameraModeNew3* main = camera->TopMain();
  EXPECT_EQ(main->GetControlFlags(), 0x1BFu);
  main->locked = 1;
  EXPECT_EQ(main->GetControlFlags(), 0x1AFu);
  main->locked = 0;
  const TW3DVector before = camera->EyeTarget();
  camera->SetMainModeAngles(1.0f, 1.0f);
  EXPECT_EQ(camera->EyeTarget().x, before.x);
}

}  // namespace

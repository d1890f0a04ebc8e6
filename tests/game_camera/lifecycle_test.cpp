// The camera's game-level lifecycle: what a game reset clears, the fog blend
// weight read from the eye's landscape colour, and the overlay mesh table.
#include <gtest/gtest.h>

#include <limits>

#include "tests/game_camera/camera_fixture.h"

#include "game/camera/camerazones.h"
#include "game/camera/cameratuning.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"

namespace {

// Survival hangs on the persistent flag alone: the zones that keep it are dropped, while the one
// that has it cleared stays in the list.
TEST(CameraReset, GameResetClearsLevelZonesSettingsAndSharedState) {
  // The zone list is shared between tests, so it is emptied first; otherwise the count of 1 below
  // could include leftovers.
  ResetCameraZones(0);
  ResetCameraZones(1);
  RemovePersistentCameraZones();
  AddCameraZone(kZoneOwnerGame, TW3DVector{10, 0, 10}, 5, 0);                  // restored from a save
  AddCameraZone(kZoneOwnerScript, TW3DVector{20, 0, 20}, 5, 0);                // a level's, persistent
  CameraZone* heart = AddCameraZone(kZoneOwnerTemple, TW3DVector{30, 0, 30}, 15, 8);
  heart->persistent = 0;                                                       // the temple remakes it
  // Each value here differs from the one expected after the reset, so a field the reset skipped
  // would show up.
  ZoneSettings().forceFieldOn = 1;
  ZoneSettings().pointCount = 3;
  ZoneSettings().absoluteLimit = 42.0f;
  CameraModeNew3::IconFlags() = 0xF;
  CameraModeNew3::MovedByInput() = true;
  CameraModeNew3::ForceFieldDistance() = 12.0f;

  ResetCameraState();

  ASSERT_EQ(CameraZoneCount(), 1);
  EXPECT_EQ(FirstCameraZone(), heart);
  EXPECT_EQ(ZoneSettings().forceFieldOn, 0);
  EXPECT_EQ(ZoneSettings().zonesOn, 1);
  EXPECT_EQ(ZoneSettings().pointCount, 0);
  EXPECT_EQ(ZoneSettings().absoluteLimit, 500.0f);
  EXPECT_EQ(CameraModeNew3::IconFlags(), 0u);
  EXPECT_FALSE(CameraModeNew3::MovedByInput());
  // At the largest float, any distance measured later is smaller.
  EXPECT_EQ(CameraModeNew3::ForceFieldDistance(), std::numeric_limits<float>::max());
  // The reset leaves this zone in the shared list, so the test has to take it out itself.
  RemoveCameraZone(heart);
}

// Only the top byte counts: 0x32 is 50, giving 0.5, while 0x80 reads as -128, giving -1.28. The
// lower three bytes change nothing, as 0x00FFFFFF gives 0.
TEST(CameraFog, BlendWeightIsTheSignedFourthByteInHundredths) {
  const struct {
    uint32_t colour;
    float weight;
  } cases[] = {{0x00FFFFFFu, 0.0f}, {0x32000000u, 0.5f}, {0x64123456u, 1.0f}, {0x7F000000u, 1.27f},
               {0x80000000u, -1.28f}, {0xFF000000u, -0.01f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(FogBlendWeightOf(c.colour), c.weight) << std::hex << c.colour;
}

TEST(OverlayMeshes, SlotsShowTheirMeshOrTheFirstAndFreeAtTheEnd) {
  // The slots with their own mesh count back from this number: slot 2 gets 350 - 8 = 342 and slot
  // 15 gets 350 - 1 = 349.
  CreateOverlayMeshes(350);
  EXPECT_EQ(GetOverlayMesh(0), nullptr);
  EXPECT_EQ(GetOverlayMesh(1), nullptr);
  // One past the last slot, 15, gives null.
  EXPECT_EQ(GetOverlayMesh(16), nullptr);
  for (uint32_t slot : {3u, 4u, 5u, 8u, 9u, 10u, 11u, 12u}) {
    ASSERT_NE(GetOverlayMesh(slot), nullptr);
    EXPECT_EQ(GetOverlayMesh(slot)->mesh, 0) << slot;
  }
  const struct {
    uint32_t slot;
    int32_t mesh;
  } own[] = {{2, 342}, {6, 343}, {7, 344}, {13, 347}, {14, 348}, {15, 349}};
  for (const auto& o : own) {
    ASSERT_NE(GetOverlayMesh(o.slot), nullptr);
    EXPECT_EQ(GetOverlayMesh(o.slot)->mesh, o.mesh);
    EXPECT_EQ(GetOverlayMesh(o.slot)->engineFlag, 1);
  }
  FreeOverlayMeshes();
  for (uint32_t slot = 0; slot < 16; ++slot) EXPECT_EQ(GetOverlayMesh(slot), nullptr);
}

using cameratest::CameraTest;

TEST_F(CameraTest, IconsFadeInAtFivePerSecondAndTheHandIconOutAtPointThree) {
  ResetCameraState();
  CameraModeNew3::IconFlags() = 0x1;  // pitch icon, in use
  UpdateCameraIconFades(0.1f);
  EXPECT_FLOAT_EQ(CameraIconFade(0), 0.5f);
  // A step of 5 x 0.2 = 1.0 from 0.5 would reach 1.5; the fade stops at 1.
  UpdateCameraIconFades(0.2f);
  EXPECT_FLOAT_EQ(CameraIconFade(0), 1.0f);
  CameraModeNew3::IconFlags() = 0x101;  // idle: eases down to 0.6
  UpdateCameraIconFades(0.02f);
  EXPECT_FLOAT_EQ(CameraIconFade(0), 0.9f);
  // From 0.9 a step of 0.5 would pass the idle level, so it stops at 0.6.
  UpdateCameraIconFades(0.1f);
  EXPECT_FLOAT_EQ(CameraIconFade(0), 0.6f);

  CameraModeNew3::IconFlags() = 0x8;  // hand icon at hint level 0: 0.2
  UpdateCameraIconFades(0.1f);
  EXPECT_FLOAT_EQ(CameraIconFade(3), 0.2f);
  EXPECT_FLOAT_EQ(CameraIconFade(0), 0.1f);  // no longer shown: falls at 5 per second
  CameraModeNew3::IconFlags() = 0;
  // The hand icon loses 0.3 x 0.1 = 0.03, from 0.2 to 0.17.
  UpdateCameraIconFades(0.1f);
  EXPECT_NEAR(CameraIconFade(3), 0.17f, 1e-6f);

  // Held back: the hold only grows, and a shown hand icon fades towards 0.
  SuppressCameraHandIcon(500);
  // A shorter hold does not cut the 500 already set.
  SuppressCameraHandIcon(200);
  EXPECT_EQ(CameraHandIconHold(), 500);
  CameraModeNew3::IconFlags() = 0x8;
  // The flag is set, yet the hold wins: 0.17 - 0.03 = 0.14.
  UpdateCameraIconFades(0.1f);
  EXPECT_NEAR(CameraIconFade(3), 0.14f, 1e-6f);
  EXPECT_FALSE(CameraHintShown());

  ResetCameraState();
  EXPECT_EQ(CameraHandIconHold(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CameraIconFade(i), 0.0f);
}

}  // namespace

// The camera's test fixture: an engine camera with a 640 x 480 view, a flat
// sea-level land (no landscape loaded), a context of stand-ins with the
// providers the camera asks faked by one object the test drives, and a
// camera at a start point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "game/camera/bookmarks.h"
#include "game/camera/camerahelp.h"
#include "game/camera/camerainput.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/state/standins/gameworldstandin.h"
#include "game/core/state/standins/nodisplay.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "tests/support/game_context.h"
#include "tw3dlib/camera/camera.h"

namespace cameratest {

// The camera's providers (the local control and display, the help, the
// world) in one fake over their nones and stand-ins.
class TestNeighbours : public NoLocalControl, public NoDisplay, public NoHelp, public GameWorldStandIn {
 public:
  bool IsActionActive(int32_t action) override { return action >= 0 && action < 40 && actions[action]; }
  int32_t PointerState() override { return pointer; }
  int32_t CameraFrameMilliseconds() override { return frameMs; }
  int32_t LastFrameMilliseconds() override { return frameMs; }
  MapCoords StatusPosition() override { return status; }
  float DisplayHeight(GameThingWithPos*) override { return 10.0f; }
  void WarpCursor(int32_t x, int32_t y) override {
    ++warps;
    CameraInputState().cursorX = x;
    CameraInputState().cursorY = y;
  }
  void HelpEvent(int32_t event) override { lastHelpEvent = event; }
  bool actions[40] = {};
  int32_t pointer = 0;
  int32_t frameMs = 20;
  int32_t warps = 0;
  int32_t lastHelpEvent = -1;
  MapCoords status;
};

// Installs a fake as the camera's providers in the bound context.
using CameraProviders = testsupport::Providers<LocalControl, LocalDisplay, HelpSystem, GameWorld>;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::SetViewport(640, 480);
    TW3DCamera::Get().nearDistance = TW3DCamera::kDefaultNear;
    TW3DCamera::Get().nearHalfWidth = 3.5f * 0.7002075f;
    TW3DCamera::Get().nearHalfHeight = TW3DCamera::Get().nearHalfWidth / TW3DCamera::Get().aspect;
    providers.emplace(&n);
    CameraInputState() = CameraInput{};
    CameraInputState().cursorX = 320;
    CameraInputState().cursorY = 240;
    CameraControlFlags = 0x1BF;
    ResetCameraZones(0);
    ResetCameraZones(1);
    RemovePersistentCameraZones();
    ClearAllBookmarks();
    Bookmarks().followed = -1;
    camera = std::make_unique<GCamera>(MapCoords(static_cast<int32_t>(2560 * 6553.6f), static_cast<int32_t>(2560 * 6553.6f)));
    SetTheCamera(camera.get());
  }
  void TearDown() override {
    camera.reset();
    SetTheCamera(nullptr);
    providers.reset();
    ResetCameraZones(0);
    ResetCameraZones(1);
    RemovePersistentCameraZones();
  }
  // Frames: the camera's update, then the top mode's input step.
  void Frames(int count, uint32_t flags = 0) {
    for (int i = 0; i < count; ++i) {
      camera->Update();
      if (CameraMode* top = camera->Top()) top->HandleInput(flags);
    }
  }
  testsupport::ScopedGameContext context;
  TestNeighbours n;
  std::optional<CameraProviders> providers;
  std::unique_ptr<GCamera> camera;
};

inline float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace cameratest

// The hub's way out through the exit in the game's frame: "veldmark
// -NEWGAME" on the world our tools write, headless; inside the temple the
// hub's camera is turned to face the exit, and the pointer is moved onto the
// exit's sign and pressed through the window's own events. The camera flies
// out, the light shaft grows over the way out until it is opaque white, and
// the temple is left with the camera given back to the land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/camera/gcamera.h"
#include "game/frontend/setuptoolkit.h"
#include "game/temple/hubroom.h"
#include "game/temple/worldroomcamera.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFramesInside = 10000;
// The engine's clock steps this much a frame once the game runs: the flight
// out and its shaft advance by frames, not by how fast a loaded machine draws
// them (a slow frame could carry the flight past the whole shaft unseen).
constexpr int32_t kFrameMs = 40;
int32_t g_engine = 0;
int32_t FakeEngineClock() { return g_engine; }

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The way out through the exit, driven through the window's own events: the
// hub's camera turned to face the exit, the pointer moved onto its sign and
// pressed. The camera flies out, the light shaft grows over the exit until
// it is opaque white, and the temple is left for the land.
class ExitFlight : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (frames == 0) {
      g_engine = TW3DRender::EngineClock();
      TW3DRender::SetClockSource(&FakeEngineClock);
    }
    g_engine += kFrameMs;
    if (++frames > 12000) TWWin::RequestClose();  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      game.EnterTemple(0, true);
      stage = 1;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    auto* hub = dynamic_cast<TempleHubRoom*>(&game.interior.RoomAt(kTempleHub));
    WorldRoomCamera* camera = hub != nullptr ? hub->HubCamera() : nullptr;
    if (camera == nullptr) {
      if (stage > 0 && stage < 4) TWWin::RequestClose();
      return;
    }
    switch (stage) {
      case 1:
        // The opening flight over, the view turned half round to face the
        // exit's way.
        if (camera->state != InnerCamera::kSettled && ++waited < kMostFramesInside) return;
        camera->requestedYaw = 3.14159265f;
        stage = 2;
        return;
      case 2: {
        if (std::fabs(camera->yaw.value - 3.14159265f) > 0.01f && ++waited < kMostFramesInside) return;
        float fx = 0, fy = 0, depth = 0;
        if (TW3DCamera::ProjectToScreenF({0, 15, 44}, &fx, &fy, &depth) != 2) {
          TWWin::RequestClose();
          return;
        }
        signX = static_cast<int32_t>(std::lround(fx)), signY = static_cast<int32_t>(std::lround(fy));
        ScreenToLayoutPoint(&signX, &signY);
        stage = 3;
        [[fallthrough]];
      }
      case 3:
        if (camera->state == InnerCamera::kSettled) pickBeforePress = camera->PickResult();
        if (!clicker.Click(signX, signY)) {
          if (camera->state == InnerCamera::kLeaving) leavingRoom = camera->targetRoom, direction = camera->chosenDirection;
          return;
        }
        if (camera->state == InnerCamera::kLeaving) leavingRoom = camera->targetRoom, direction = camera->chosenDirection;
        stage = 4;
        return;
      case 4: {
        if (game.templeState != 1) {
          left = true;
          stage = 5;
          framesAfter = 0;
          return;
        }
        if (camera->state != InnerCamera::kLeaving) return;
        HubExitShaft shaft;
        const bool drawn = hub->ShaftDrawn(&shaft);
        if (!drawn && camera->time < 2.0f && early.empty()) early = testsupport::ReadBackTarget565();
        if (drawn) {
          shaftSeen = true;
          widest = std::max(widest, shaft.v);
          if (shaft.v >= 4.0f && full.empty()) full = testsupport::ReadBackTarget565();
        }
        return;
      }
      case 5:
        if (++framesAfter < 5) return;
        if (GCamera* own = TheCamera()) landCameraEye = own->EyeValue();
        afterEye = TW3DCamera::Get().eye;
        stage = 6;
        TWWin::RequestClose();
        return;
      default:
        return;
    }
  }

  Clicker clicker;
  int frames = 0, stage = 0, waited = 0, framesAfter = 0;
  int32_t signX = 0, signY = 0, pickBeforePress = -1, leavingRoom = -1, direction = -1;
  bool shaftSeen = false, left = false;
  float widest = 0.0f;
  std::vector<uint16_t> early, full;
  TW3DVector afterEye{}, landCameraEye{};
};

long NearWhite(const std::vector<uint16_t>& px) {
  long n = 0;
  for (uint16_t p : px) {
    const Rgb c = Widen565(p);
    n += c.r > 235 && c.g > 235 && c.b > 235 ? 1 : 0;
  }
  return n;
}

TEST(TempleFrame, TheExitsWayOutShowsItsLightShaftAndLeavesForTheLand) {
  ExitFlight flight;
  testsupport::RunNewGame("veldmark-temple-exit-frame", &flight);
  TW3DRender::SetClockSource(nullptr);
  if (HasFatalFailure()) return;

  ASSERT_EQ(flight.stage, 6) << "the frames did not run (" << flight.frames << " frames, stage " << flight.stage << ")";
  EXPECT_EQ(flight.pickBeforePress, 2) << "the pointer on the exit's way";
  EXPECT_EQ(flight.leavingRoom, kNoTempleRoom) << "the way out of the temple";
  EXPECT_EQ(flight.direction, 2);
  EXPECT_TRUE(flight.shaftSeen);
  EXPECT_FLOAT_EQ(flight.widest, 4.0f) << "the shaft grew to its full size";
  ASSERT_FALSE(flight.early.empty());
  ASSERT_FALSE(flight.full.empty());
  const long before = NearWhite(flight.early), after = NearWhite(flight.full);
  const long total = static_cast<long>(flight.full.size());
  std::printf("near-white pixels: %ld before the shaft, %ld at its full size, of %ld\n", before, after, total);
  EXPECT_GT(after, total / 20) << "the opaque white shaft fills the way out";
  EXPECT_GT(after, 4 * before + 100);
  EXPECT_TRUE(flight.left) << "the flight out leaves the temple";
  EXPECT_LT(Distance(flight.afterEye, flight.landCameraEye), 1.0f) << "the engine camera is the land camera's again";
}

}  // namespace

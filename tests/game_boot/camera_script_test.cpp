// The camera in the running game, driven by input scripts: mouse and key
// events injected into the window layer's real queue (headless), the game
// booted on the default island with "-NEWGAME". One script, phase by phase:
// the start-of-game show-place, a pan, wheel notches, double-click flights,
// following a thing with C and taking the camera back with a movement key,
// the return bookmark, a cylinder zone and a square force field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/bookmarks.h"
#include "game/camera/cameramodes.h"
#include "game/camera/camerazones.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamething.h"
#include "game/world/creature/creature.h"
#include "game/world/features/feature.h"
#include "game/world/landload.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/thinglists.h"
#include "platform/win/window.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }
constexpr uint32_t kFrameMs = 20;

float Dist(const TW3DVector& a, const TW3DVector& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
TW3DVector LandUnder(int x, int y) {
  float lx = 0, lz = 0;
  if (TW3DScreenToLand(x, y, &lx, &lz, 0, 0.0f) != 1) return TW3DVector{-1, -1, -1};
  return TW3DVector{lx, GroundHeightAt(lx, lz), lz};
}
void Key(unsigned code, bool down) { platform::WindowInjectKey(code, down, false); }

// A living (villager, animal, creature) or a piece of scenery drawn near the
// screen point: a double click on it would fly to it rather than to the
// land the test measures against.
bool DrawnNear(const MapCoords& position, float lift, int x, int y, int reach) {
  TW3DVector at;
  position.ToWorld(&at);
  at.y += lift;
  std::int32_t sx = 0, sy = 0;
  float depth = 0.0f;
  return TW3DCamera::ProjectToScreen(at, &sx, &sy, &depth) != 0 && depth > 0.0f && std::abs(sx - x) < reach &&
         std::abs(sy - y) < reach;
}
bool LivingNear(int x, int y) {
  // The creature stands many times a villager's height.
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (DrawnNear(l->position, 1.0f, x, y, dynamic_cast<Creature*>(l) != nullptr ? 120 : 40)) return true;
  for (const ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next)
    if (auto* f = dynamic_cast<Feature*>(n->thing); f != nullptr && DrawnNear(f->position, 1.0f, x, y, 60)) return true;
  return false;
}

class Script : public testsupport::FrameTestObserver {
 public:
  void OnVideoFrame(const char*, int) override { g_now += kFrameMs; }

  void OnFrame(GGame& game) override {
    const int f = frame++;
    GCamera* cam = TheCamera();
    TWMouse& mouse = TWWin::Mouse();
    const TW3DCamera& engine = TW3DCamera::Get();
    const int cx = engine.width / 2, cy = engine.height / 2;
    if (f == 0) {
      hadCamera = cam != nullptr;
      show = game.State().cameraStart.x != 0 || game.State().cameraStart.z != 0 ? WorldPointOf(game.State().cameraStart) : TW3DVector{};
      if (show.x == 0 && show.z == 0) GetLandCentre(&show);
      show.y = GroundHeightAt(show.x, show.z) + 3.0f;
      platform::WindowInjectMouseMove(cx, cy, 0, 0);
    }
    if (cam == nullptr) {
      g_now += kFrameMs;
      return;
    }
    // Show-place: 130 from the start point once the flight settled.
    if (f == 250) showDistance = Dist(cam->EyeValue(), show);
    // Pan: grab the land at (cx - 20, cy + 60), drag 60 right and 40 down.
    if (f == 260) platform::WindowInjectMouseMove(cx - 20, cy + 60, 0, 0);
    if (f == 262) {
      grabbed = LandUnder(mouse.X, mouse.Y);
      platform::WindowInjectMouseButton(1, true, 1);
    }
    if (f >= 266 && f < 276) platform::WindowInjectMouseMove(mouse.X + 6, mouse.Y + 4, 6, 4);
    if (f == 276) dragState = cam->TopMain() ? cam->TopMain()->dragState : -1;
    if (f == 400) {
      float sy = 0, depth = 0;
      TW3DCamera::ProjectToScreenF(grabbed, &panX, &sy, &depth);
      panY = sy;
      panCursorX = mouse.X;
      panCursorY = mouse.Y;
      platform::WindowInjectMouseButton(1, false, 1);
    }
    // The wheel: one notch in, measured over the frames it takes.
    if (f == 420) {
      platform::WindowInjectMouseMove(cx, cy, 0, 0);
      const TW3DVector e = cam->EyeTarget(), fo = cam->FocusTarget();
      heightFactor = std::fmin(2000.0f, std::fmax(60.0f, 3.0f * (e.y - fo.y)));
    }
    if (f == 430) zoomBefore = Dist(cam->EyeTarget(), cam->FocusTarget());
    if (f == 431) platform::WindowInjectWheel(1);
    if (f == 436) zoomAfter = Dist(cam->EyeTarget(), cam->FocusTarget());
    // Five notches out, so the first double click is a long flight.
    if (f >= 440 && f < 450 && (f % 2) == 0) platform::WindowInjectWheel(-1);
    // Double clicks: first below the centre, then at the centre each time.
    for (int i = 0; i < 4; ++i) {
      const int at = 600 + 250 * i;
      if (f == at) {
        // Below the centre for the first (clear of the livings), then at the centre.
        int y = i == 0 ? cy + 50 : cy;
        for (int step = 0; i == 0 && step < 8 && LivingNear(cx, y); ++step) y += 25;
        platform::WindowInjectMouseMove(cx, y, 0, 0);
      }
      if (f == at + 3) {
        clickTarget[i] = LandUnder(mouse.X, mouse.Y);
        platform::WindowInjectMouseButton(1, true, 1);
        platform::WindowInjectMouseButton(1, false, 1);
        platform::WindowInjectMouseButton(1, true, 2);
        platform::WindowInjectMouseButton(1, false, 2);
      }
      // The flight looks at the clicked land: it lies under the screen centre.
      if (f == at + 240) {
        flight[i] = Dist(cam->EyeTarget(), LandUnder(cx, cy));
        flightMiss[i] = std::hypot(LandUnder(cx, cy).x - clickTarget[i].x, LandUnder(cx, cy).z - clickTarget[i].z);
      }
    }
    // Follow: C on a thing, then the up arrow takes the camera back.
    if (f == 1700) {
      thing = new (__FILE__, __LINE__) GameThingWithPos();
      const TW3DVector at{cam->FocusValue().x + 40.0f, 0.0f, cam->FocusValue().z + 40.0f};
      thing->position = MapCoordsFromWorld(at.x, at.z);
      game.cameraLink.followStandIn = thing;
      Key(0x2E, true);
    }
    if (f == 1701) Key(0x2E, false);
    if (f == 1710) followOnTop = cam->Top()->Type() == CameraModeType::Follow;
    if (f == 1800) {
      followDistance = Dist(cam->EyeValue(), WorldPointOf(thing->position));
      Key(0xC8, true);
    }
    if (f == 1805) {
      Key(0xC8, false);
      mainOverFollow = cam->Top()->Type() == CameraModeType::Main && cam->ModeCount() >= 2 &&
                       cam->ModeAt(cam->ModeCount() - 2)->Type() == CameraModeType::Follow;
    }
    if (f == 1806) {
      Key(0x2E, true);  // C again while not on top: a new follow over the main mode
    }
    if (f == 1807) Key(0x2E, false);
    if (f == 1815) {
      Key(0x2E, true);  // and C once more ends it
    }
    if (f == 1816) Key(0x2E, false);
    if (f == 1830) {
      followEnded = cam->Top()->Type() == CameraModeType::Main;
      game.cameraLink.followStandIn = nullptr;
    }
    // Bookmarks: Ctrl+1 sets bookmark 0 here; fly away; 1 jumps back (and
    // writes the return point); Backspace twice swaps back and forth.
    if (f == 1900) {
      Key(0x1D, true);
      Key(0x02, true);
    }
    if (f == 1901) {
      Key(0x02, false);
      Key(0x1D, false);
      home = cam->EyeTarget();
    }
    if (f == 1910 && cam->TopMain()) cam->TopMain()->ShowPlace(show.x + 300.0f, show.z + 200.0f, 130.0f, 0.785398f, false);
    if (f == 2150) {
      away = cam->EyeTarget();
      Key(0x02, true);
    }
    if (f == 2151) Key(0x02, false);
    if (f == 2400) {
      afterJump = cam->EyeTarget();
      Key(0x0E, true);
    }
    if (f == 2401) Key(0x0E, false);
    if (f == 2650) {
      afterReturn1 = cam->EyeTarget();
      Key(0x0E, true);
    }
    if (f == 2651) Key(0x0E, false);
    if (f == 2900) afterReturn2 = cam->EyeTarget();
    // A cylinder zone beside the eye pushes it to radius + 3.
    if (f == 2950) {
      const TW3DVector e = cam->EyeTarget();
      zone = AddCameraZone(kZoneOwnerGame, TW3DVector{e.x + 17.0f, 0.0f, e.z}, 20.0f, 0.0f);
      zone->kind = kZoneCylinder;
      zoneHeight = e.y;
    }
    if (f == 2953) {
      const TW3DVector e = cam->EyeTarget();
      zoneRadius = std::hypot(e.x - zone->centre.x, e.z - zone->centre.z);
      zoneHeightAfter = e.y;
      RemoveCameraZone(zone);
    }
    // A square force field around the eye holds it while the back key drives.
    if (f == 3000) {
      const TW3DVector e = cam->EyeTarget();
      CameraZoneSettings& s = ZoneSettings();
      s.forceFieldOn = 1;
      s.pointCount = 4;
      s.points[0] = {e.x - 25, 0, e.z - 25};
      s.points[1] = {e.x + 25, 0, e.z - 25};
      s.points[2] = {e.x + 25, 0, e.z + 25};
      s.points[3] = {e.x - 25, 0, e.z + 25};
      Key(0xD0, true);
    }
    if (f > 3000 && f < 3400) {
      TW3DVector boundary;
      if (ForceFieldContains(cam->EyeTarget(), TW3DVector{1, 0, 0}, &boundary, nullptr) != 1) ++outsideFrames;
      if (CameraModeNew3::ForceFieldDistance() == 0.0f) ++pushedBack;
    }
    if (f == 3400) {
      Key(0xD0, false);
      ZoneSettings().forceFieldOn = 0;
      ZoneSettings().pointCount = 0;
    }
    // The turn key (middle button): a move turns the view once; the camera
    // puts the pointer back, and that warp is no motion.
    if (f == 3450) platform::WindowInjectMouseMove(cx, cy, 0, 0);
    if (f == 3455) {
      platform::WindowInjectMouseButton(2, true, 1);
      warpsBefore = game.cameraLink.warps;
      pinned = mouse.X;
    }
    if (f == 3470) {
      yawBefore = YawOf(cam);
      platform::WindowInjectMouseMove(cx + 40, cy, 40, 0);
    }
    if (f == 3530) {
      yawTurned = WrapAngle(YawOf(cam) - yawBefore);
      warps = game.cameraLink.warps - warpsBefore;
      pointerAfter = mouse.X;
      platform::WindowInjectMouseButton(2, false, 1);
    }
    if (f == 3550) TWWin::RequestClose();
    g_now += kFrameMs;
  }

  int frame = 0;
  bool hadCamera = false;
  TW3DVector show{}, grabbed{};
  float showDistance = -1;
  int dragState = -1;
  float panX = 0, panY = 0;
  int panCursorX = 0, panCursorY = 0;
  float heightFactor = 0, zoomBefore = 0, zoomAfter = 0;
  TW3DVector clickTarget[4] = {};
  float flight[4] = {};
  float flightMiss[4] = {};
  GameThingWithPos* thing = nullptr;
  bool followOnTop = false, mainOverFollow = false, followEnded = false;
  float followDistance = 0;
  TW3DVector home{}, away{}, afterJump{}, afterReturn1{}, afterReturn2{};
  CameraZone* zone = nullptr;
  float zoneRadius = 0, zoneHeight = 0, zoneHeightAfter = 0;
  int outsideFrames = 0, pushedBack = 0;
  int32_t warps = 0, warpsBefore = 0;
  float yawBefore = 0, yawTurned = 0;
  int pinned = 0, pointerAfter = 0;

  static float YawOf(GCamera* cam) {
    float yaw = 0, pitch = 0;
    AnglesBetweenPoints(cam->EyeTarget(), cam->FocusTarget(), &yaw, &pitch);
    return yaw;
  }
};

TEST(CameraScript, InputScriptsOnTheDefaultIsland) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-camera-script");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  Script script;
  SetGameObserver(&script);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_TRUE(script.hadCamera);
  EXPECT_NEAR(script.showDistance, 130.0f, 2.0f);
  EXPECT_EQ(script.dragState, 3);  // a drag from the middle pans
  EXPECT_NEAR(script.panX, static_cast<float>(script.panCursorX), 2.0f);
  EXPECT_NEAR(script.panY, static_cast<float>(script.panCursorY), 2.0f);
  EXPECT_NEAR(script.zoomAfter - script.zoomBefore, -60.0f * 0.0015f * script.heightFactor,
              0.15f * 60.0f * 0.0015f * script.heightFactor);
  const float expected[4] = {100.0f, 60.0f, 30.0f, 15.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(script.flight[i], expected[i], 3.0f) << "double click " << i;
    EXPECT_LT(script.flightMiss[i], 12.0f) << "double click " << i;
  }
  EXPECT_TRUE(script.followOnTop);
  EXPECT_NEAR(script.followDistance, 16.0f, 2.5f);  // 8 x the thing's display height (2), eased
  EXPECT_TRUE(script.mainOverFollow);
  EXPECT_TRUE(script.followEnded);
  EXPECT_LT(Dist(script.afterJump, script.home), 5.0f);
  EXPECT_LT(Dist(script.afterReturn1, script.away), 5.0f);
  EXPECT_LT(Dist(script.afterReturn2, script.home), 5.0f);
  EXPECT_NEAR(script.zoneRadius, 23.0f, 0.05f);
  EXPECT_NEAR(script.zoneHeightAfter, script.zoneHeight, 0.5f);
  EXPECT_EQ(script.outsideFrames, 0);
  EXPECT_GT(script.pushedBack, 0);
  // The pointer's move (in picture pixels) x 1.9 of turn input x pi / the
  // picture's width, once: the warp back did not come back as motion (which
  // would have turned the view back), and the pointer stays where it was.
  EXPECT_GT(script.warps, 0);
  EXPECT_EQ(script.pointerAfter, script.pinned);
  // How the window queue splits the injected 40-pixel move between frames
  // depends on the machine's load, so the script bounds the turn by that
  // move; the exact amount per pixel is pinned by the main mode's own tests.
  EXPECT_LE(std::fabs(script.yawTurned), 40.0f * 1.9f * 3.1415927f / 800.0f + 0.02f);
  EXPECT_GT(std::fabs(script.yawTurned), 0.1f);
}

}  // namespace

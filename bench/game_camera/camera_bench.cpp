// The camera's cost per frame, headless on a flat sea-level land: one
// GCamera::Update (top mode's frame step, eases, guards, engine camera) plus
// the top mode's input step, for each mode on top.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game/camera/cameramodes.h"
#include "game/camera/camerainput.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/state/standins/nodisplay.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "tests/support/game_context.h"
#include "tw3dlib/camera/camera.h"

namespace {

// The camera's input and frame clock.
class BenchNeighbours : public NoLocalControl, public NoDisplay {
 public:
  // Matches one code only, so at most one action is down at a time.
  bool IsActionActive(int32_t action) override { return action == held; }
  // A fixed step, so the eases advance the same amount each frame however long a frame really
  // takes.
  int32_t CameraFrameMilliseconds() override { return 16; }
  int32_t held = -1;
};

// Members are destroyed in reverse order, so n must stay declared before providers, which holds
// its address.
struct Setup {
  Setup() {
    TW3DCamera::SetViewport(800, 600);
    TW3DCamera::Get().nearHalfWidth = 3.5f * 0.7002075f;
    // Needs the half width set just above: 3.5 * 0.7002075 is about 2.45, then divided by the
    // aspect.
    TW3DCamera::Get().nearHalfHeight = TW3DCamera::Get().nearHalfWidth / TW3DCamera::Get().aspect;
    CameraInputState().cursorX = 400;
    CameraInputState().cursorY = 300;
    camera = std::make_unique<GCamera>(MapCoordsFromWorld(2560, 2560));
    SetTheCamera(camera.get());
  }
  ~Setup() {
    // The camera goes first, while it is still the registered one and the bench's providers still
    // answer; the members' own destructors run only after this body.
    camera.reset();
    SetTheCamera(nullptr);
    providers.Restore();
  }
  void Frame() {
    camera->Update();
    // Top is read after Update, so input goes to the mode on top once the step is done.
    if (CameraMode* top = camera->Top()) top->HandleInput(0);
  }
  testsupport::ScopedGameContext context;
  BenchNeighbours n;
  testsupport::Providers<LocalControl, LocalDisplay> providers{&n};
  std::unique_ptr<GCamera> camera;
};

// The values are the benchmark's argument, 0 to 7; a kind added after kTwoObjects needs the
// registered range extended.
enum Kind { kMain, kMainTurning, kMainZonesAndField, kFollow, kScript, kFree, kFollowHeading, kTwoObjects };

void CameraFrame(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  CreateGameHeap();
  {
    // Scoped so that the camera is gone before the things are forgotten and the heap destroyed.
    Setup s;
    auto* a = new (__FILE__, __LINE__) GameThingWithPos();
    a->position = MapCoordsFromWorld(2600, 2600);
    auto* b = new (__FILE__, __LINE__) GameThingWithPos();
    b->position = MapCoordsFromWorld(2650, 2550);
    switch (kind) {
      case kMainTurning: s.n.held = kCamActionTurnB; break;
      case kMainZonesAndField: {
        for (int i = 0; i < 20; ++i) {
          // Centres run from x 2500 to 2690, with kinds 0 and 1 alternating.
          CameraZone* z = AddCameraZone(0, TW3DVector{2500.0f + 10.0f * i, 30, 2500}, 15, 10);
          z->kind = i % 2;
        }
        CameraZoneSettings& zs = ZoneSettings();
        zs.forceFieldOn = 1;
        zs.pointCount = 64;
        // The step is 2 pi / 64, so the points close a circle of radius 800 around (2560, 2560);
        // point 16 lies near (2560, 3360).
        for (int i = 0; i < 64; ++i)
          zs.points[i] = TW3DVector{2560 + 800 * std::cos(i * 0.0981748f), 0, 2560 + 800 * std::sin(i * 0.0981748f)};
        break;
      }
      case kFollow: CameraModeFollow::Create(s.camera.get(), a, 1.0f, 0, 0); break;
      case kScript: CameraModeScript::Create(s.camera.get())->SetFocusThing(a); break;
      case kFree: CameraModeFree::Create(s.camera.get())->speed = 2.0f; break;
      case kFollowHeading: CameraModeFollowHeading::Create(s.camera.get(), a, 0, 0.3f, 60, 0.01f); break;
      case kTwoObjects: CameraModeTwoObjects::Create(s.camera.get(), a, b); break;
      default: break;
    }
    // Ten untimed frames, 160 ms of camera time, keep the mode's first steps out of the
    // measurement.
    for (int i = 0; i < 10; ++i) s.Frame();
    for (auto _ : state) {
      s.Frame();
      benchmark::DoNotOptimize(TW3DCamera::Get().eye);
    }
    // Zones and their settings live outside Setup, so they are cleared here or the next kind would
    // run with them.
    ResetCameraZones(0);
    ZoneSettings().forceFieldOn = 0;
    ZoneSettings().pointCount = 0;
  }
  ForgetAllThings();
  DestroyGameHeap();
}
BENCHMARK(CameraFrame)->DenseRange(kMain, kTwoObjects)->ArgName("mode");

}  // namespace

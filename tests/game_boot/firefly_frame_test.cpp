// A firefly on screen at night: "veldmark -NEWGAME" on the world our tools
// write, headless, the hour held late in the evening so that the game fills
// its fireflies from the island's rocks and trees and sends them out; the
// camera follows one that has reached its full glow and two pictures are read
// back: one with it out, one after it is put back to rest (as by day), the
// others held at rest throughout. Its glow shows in the first and not in the
// second.
// The pictures are the same on every run: the game's clock and the engine's
// (whose frame step moves the flutter) both step 100 ms a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/balance/gamedate.h"
#include "game/core/state/gamestate.h"
#include "game/world/display/landdisplay.h"
#include "game/world/features/firefly.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/effect_textures.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }
// The engine's clock steps with the game's, from where it stood when the
// game's first frame began.
int32_t g_engine = 0;
bool g_engineHeld = false;
int32_t FakeEngineClock() { return g_engine; }

constexpr int kFirstTurn = 20;
constexpr int kSettleFrames = 4;
// Late evening on the default day (its night runs from about 22.9).
constexpr float kEvening = 23.5f;
// How far the flutter takes a firefly above or below its path: half of 1
// plus half of 8.
constexpr float kFlutterReach = 4.5f;

// A firefly leaves its roost at the foot of a tree or rock and its flutter
// takes it under the ground there, out of sight: one is followed once its
// path stands clear of the ground by more than the flutter's reach, and
// pictured in a frame when its drawn place is above the ground too.
float AboveGround(float x, float y, float z) { return y - TheLandDisplay().GroundHeight(x, z); }
bool ClearOfTheGround(const FireFly& f) {
  TW3DVector at{};
  f.position.ToWorld(&at);
  return AboveGround(at.x, at.y, at.z) > kFlutterReach + 1.0f;
}

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class FireFlyFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!g_engineHeld) {
      g_engine = TW3DRender::EngineClock();
      TW3DRender::SetClockSource(&FakeEngineClock);
      g_engineHeld = true;
    }
    g_now += 100;
    g_engine += 100;
    if (++frames > 8000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kFirstTurn) return;
    SetTimeOfDay(kEvening);
    if (fly == nullptr) {
      for (FireFly* f = FireFly::ListHead(); f != nullptr; f = f->Next())
        if ((f->flags & kThingRemoved) == 0 &&
            (f->mode == FireFly::kPerched || (f->mode == FireFly::kFlyingOut && f->progress > 0.3f)) &&
            ClearOfTheGround(*f))
          fly = f;
      if (fly == nullptr) return;
    }
    // The others are kept at their roosts: only the followed one may glow
    // in the middle of the picture.
    for (FireFly* f = FireFly::ListHead(); f != nullptr; f = f->Next())
      if (f != fly) f->mode = FireFly::kResting;
    if (stage == 1 && !rested) {
      fly->mode = FireFly::kResting;  // at its roost, as by day
      rested = true;
    }
    // The eye above and south of where it was last drawn (once it is drawn:
    // until then its place), over the roof it may hover on.
    TW3DVector look{fly->drawPosition[0], fly->drawPosition[1], fly->drawPosition[2]};
    if (fly->flightClock == 0.0f) fly->position.ToWorld(&look);
    const TW3DVector eye{look.x, look.y + 10.0f, look.z - 14.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (fly == nullptr || stage >= 2 || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    if (fly->flightClock == 0.0f || ++settled < kSettleFrames) return;
    if (stage == 0) {
      clearance = AboveGround(fly->drawPosition[0], fly->drawPosition[1], fly->drawPosition[2]);
      if (!(clearance > 0.5f)) return;
      outMode = fly->mode;
    }
    settled = 0;
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? out_ : rest;
    testsupport::ReadBackFrame(&out, &width, &height);
    if (++stage == 2) TWWin::RequestClose();
  }

  // Bright pixels within a fifth of the picture of its middle: far above
  // the picture's median and bright in themselves.
  int Glow(const std::vector<Rgb>& px) const {
    std::vector<int> lumas;
    lumas.reserve(px.size());
    for (const Rgb& c : px) lumas.push_back(Luma(c));
    std::vector<int> sorted = lumas;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const int median = sorted[sorted.size() / 2];
    int n = 0;
    for (int y = height * 3 / 10; y < height * 7 / 10; ++y)
      for (int x = width * 3 / 10; x < width * 7 / 10; ++x) {
        const int l = lumas[static_cast<std::size_t>(y) * width + x];
        n += l >= 120 && l > median + 60;
      }
    return n;
  }

  FireFly* fly = nullptr;
  bool rested = false;
  float clearance = 0.0f;  // the drawn place's height above the ground in the first picture
  int32_t outMode = -1;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> out_, rest;
};

}  // namespace

TEST(FireFlyFrame, AFireflyOutForTheNightGlowsAndOneAtRestShowsNothing) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-firefly-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The sprite sheet the fireflies glow with comes with the build's effect
  // files.
  testsupport::CopyEffectTextures(work.Path(), {"S_SpriteSheet3"});

  FireFlyFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  TW3DRender::SetClockSource(nullptr);
  g_engineHeld = false;
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.fly, nullptr) << "no firefly reached its perch (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".firefly.out.ppm", shot.width, shot.height, shot.out_);
    testsupport::WritePpm(std::string(keep) + ".firefly.rest.ppm", shot.width, shot.height, shot.rest);
  }
  const int out = shot.Glow(shot.out_), rest = shot.Glow(shot.rest);
  std::printf("firefly glow: out %d (mode %d, %.1f above the ground), at rest %d\n", out, shot.outMode, shot.clearance, rest);
  EXPECT_GE(out, 15) << "its glow shows";
  EXPECT_GT(out, 4 * rest + 10) << "and is gone once it rests";
}

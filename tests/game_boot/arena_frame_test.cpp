// A creature arena's fight ring on screen: "veldmark -NEWGAME" on the world
// our tools write, headless; an arena is made by the first town and the
// camera looks down on it. Two pictures are read back: one while its fight
// runs, one after the fight is over. The first shows the white ring round
// the arena, risen to its width, where the second shows the bare land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/state/gamestate.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/features/arena.h"
#include "game/world/people/town.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/effect_textures.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/ribbon.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kFirstTurn = 20;
constexpr int kSettleFrames = 4;
constexpr float kRadius = 20.0f;

class ArenaFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kFirstTurn) return;
    if (arena == nullptr) {
      Town* town = game.State().people.FindTown(1);
      if (town == nullptr) return;
      // Beside the town, clear of its buildings.
      MapCoords at = town->position;
      at.x += static_cast<int32_t>(60.0f * 6553.6f);
      arena = GArena::Create(at, kRadius);
      if (arena == nullptr) return;
    }
    // The fight runs for the first picture and is over for the second.
    arena->fightFlag = stage == 0 ? 1 : 0;
    TW3DVector at;
    arena->position.ToWorld(&at);
    at.y = LandscapeHeightAt(arena->position.x, arena->position.z);
    const TW3DVector eye{at.x, at.y + 45.0f, at.z - 30.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, at);
    else TW3DCamera::SetLookAt(eye, at);
  }

  void OnFrameDrawn(GGame& game) override {
    if (arena == nullptr || stage >= 2 || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    if (stage == 0 && !Risen()) return;
    if (++settled < kSettleFrames) return;
    settled = 0;
    device->ReadBackTarget();
    testsupport::ReadBackFrame(stage == 0 ? &fight : &over, &width, &height);
    if (++stage == 2) TWWin::RequestClose();
  }

  // The running fight's band has risen all the way round (it rises by the
  // renderer's own clock, which the test does not drive).
  bool Risen() const {
    const TW3DRibbon* ribbon = RingDisplay::Find(arena);
    if (ribbon == nullptr || ribbon->heights.empty()) return false;
    return std::all_of(ribbon->heights.begin(), ribbon->heights.end(), [](float h) { return h >= 0.99f; });
  }

  // Pixels that `px` shows whiter than `other`: every channel clearly up.
  int Whitened(const std::vector<Rgb>& px, const std::vector<Rgb>& other) const {
    int n = 0;
    for (std::size_t i = 0; i < px.size(); ++i)
      n += px[i].r - other[i].r >= 30 && px[i].g - other[i].g >= 30 && px[i].b - other[i].b >= 30;
    return n;
  }

  GArena* arena = nullptr;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> fight, over;
};

}  // namespace

TEST(ArenaFrame, ARunningFightShowsItsWhiteRingAndAnEndedOneShowsNone) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-arena-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The rings glow with the light sheets' stars, which come with the
  // build's effect files.
  testsupport::CopyEffectTextures(work.Path(), {"S_LightSheetStars"});

  ArenaFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.arena, nullptr) << "no arena was made (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".arena.fight.ppm", shot.width, shot.height, shot.fight);
    testsupport::WritePpm(std::string(keep) + ".arena.over.ppm", shot.width, shot.height, shot.over);
  }
  const int ring = shot.Whitened(shot.fight, shot.over), back = shot.Whitened(shot.over, shot.fight);
  std::printf("pixels the fight ring whitens: %d (the other way: %d)\n", ring, back);
  EXPECT_GE(ring, 200) << "the fight's ring is drawn";
  EXPECT_LT(back, ring / 10) << "and nothing of it once the fight is over";
}

// A dance light on screen: "veldmark -NEWGAME" on the world our tools write,
// headless; a dance is made at the first town with one red light hung high
// over it, the camera looks at it and two pictures are read back:
// one with the light lit, one after it is put out. The first is redder
// where the light hangs; the second nowhere.
#include <gtest/gtest.h>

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
#include "game/core/state/gamestate.h"
#include "game/world/dances/dance.h"
#include "game/world/dances/dancelight.h"
#include "game/world/people/town.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/effect_textures.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kFirstTurn = 20;
constexpr int kSettleFrames = 4;

class DanceLightFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kFirstTurn) return;
    if (dance == nullptr) {
      Town* town = game.State().people.FindTown(1);
      if (town == nullptr) return;
      dance = Dance::Make(town->position, 0, nullptr, 0, false);
      if (dance == nullptr) return;
      light = new DanceLight(dance);
      light->colour = 0;  // red
      light->size = 2.0f;
    }
    // Lit for the first picture, out for the second; held high over the
    // town's buildings, the eye level with it (the light hangs 3 over its place).
    light->active = stage == 0 ? 1 : 0;
    TW3DVector at;
    dance->position.ToWorld(&at);
    at.y += 20.0f;
    light->previous = light->current = at;
    const TW3DVector look{at.x, at.y + 3.0f, at.z};
    const TW3DVector eye{at.x, at.y + 5.0f, at.z - 14.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (light == nullptr || stage >= 2 || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? lit : unlit;
    testsupport::ReadBackFrame(&out, &width, &height);
    if (++stage == 2) {
      light->Release();
      delete light;
      light = nullptr;
      TWWin::RequestClose();
    }
  }

  // Pixels in the middle of the picture that the light reddens: red up
  // clearly more than green and blue over the same pixel of `other`.
  int Reddened(const std::vector<Rgb>& px, const std::vector<Rgb>& other) const {
    int n = 0;
    for (int y = height * 3 / 10; y < height * 7 / 10; ++y)
      for (int x = width * 3 / 10; x < width * 7 / 10; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        const int r = px[i].r - other[i].r, g = px[i].g - other[i].g, b = px[i].b - other[i].b;
        n += r >= 40 && r > g + 20 && r > b + 20;
      }
    return n;
  }

  Dance* dance = nullptr;
  DanceLight* light = nullptr;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> lit, unlit;
};

}  // namespace

TEST(DanceLightFrame, ALitDanceLightGlowsInItsColourAndAnUnlitOneShowsNothing) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-dancelight-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The glow sheet comes with the build's effect files.
  testsupport::CopyEffectTextures(work.Path(), {"S_SpriteSheet3"});

  DanceLightFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.dance, nullptr) << "no dance was made (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".dancelight.lit.ppm", shot.width, shot.height, shot.lit);
    testsupport::WritePpm(std::string(keep) + ".dancelight.unlit.ppm", shot.width, shot.height, shot.unlit);
  }
  // Where the light was lit the picture is redder than without it, and
  // not the other way round.
  const int lit = shot.Reddened(shot.lit, shot.unlit), unlit = shot.Reddened(shot.unlit, shot.lit);
  std::printf("pixels the dance light reddens: %d (the other way: %d)\n", lit, unlit);
  EXPECT_GE(lit, 100) << "the lit light glows red";
  EXPECT_LT(unlit, 10) << "and nothing shows once it is out";
}

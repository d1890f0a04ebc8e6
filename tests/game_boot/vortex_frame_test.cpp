// A landscape vortex opening, on screen: "veldmark -NEWGAME" on the world
// our tools write, the camera held over open land. A picture of the land is
// read back, then an in-vortex is made there and opened and, once it is
// open (its seven seconds), a second picture. The open vortex's violet
// swirl lies on the ground round its centre: its pixels are there after
// and not before.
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
#include "game/core/state/landscapevortex.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The game's clock for the run: it moves only when OnFrame adds to it, so the game's pace follows
// frames drawn and not the machine's speed.
uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 30;

// Stage 0 waits for the picture of bare land, stage 1 makes the vortex and waits for it to open,
// stage 2 is done. The vortex is made only in stage 1, after the first picture has been read, so
// it cannot show in that one.
class VortexShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    // Map coordinates run 6553.6 to a world unit: 256 << 16 is 16777216, which gives 2560, and 214
    // << 16 gives 2140. The view is set again each frame so that both pictures share it.
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 70.0f, centre.z - 55.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWWin::Mouse().SetPosition(4, 4);
    // A null result is tried again on the next frame, until the frame limit; once made, the vortex
    // is opened just once.
    if (stage == 1 && vortex == nullptr) {
      MapCoords at;
      at.x = 256 << 16;
      at.z = 214 << 16;
      vortex = CreateLandscapeVortex(at, kVortexKindIn);
      if (vortex != nullptr) vortex->Open();
    }
    // Kept once true, so a later change of state cannot undo it.
    if (vortex != nullptr) openSeen |= vortex->state == LandscapeVortex::kStateOpen;
  }

  void OnFrameDrawn(GGame& game) override {
    // Frames drawn after the close request must not overwrite the pictures.
    if (stage >= 2 || game.State().data.gameTurn < kFirstTurn) return;
    if (stage == 1 && !openSeen) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen(centre, &centreX, &centreY, &depth);
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? before : after;
    testsupport::ReadBackFrame(&out, &width, &height);
    // From 0 to 1 lets OnFrame make the vortex; from 1 to 2 ends the run.
    if (++stage == 2) TWWin::RequestClose();
  }

  // The in-vortex's violet: blue high, red above green.
  int Violet(const std::vector<Rgb>& px) const {
    int n = 0;
    // The box reaches a quarter of the width each way, in height too, and is clamped to the
    // picture so the index stays inside it. On 640 by 480 with the centre at 320, 240 it covers x
    // 160 to 479 and y 80 to 399.
    const int box = width / 4;
    for (int y = std::max(0, centreY - box); y < std::min(height, centreY + box); ++y)
      for (int x = std::max(0, centreX - box); x < std::min(width, centreX + box); ++x) {
        const Rgb& c = px[static_cast<std::size_t>(y) * width + x];
        // Red 120, green 90, blue 180 counts; a sky-like 90, 140, 200 does not, its red being
        // below its green.
        n += c.b >= 150 && c.b >= c.g + 50 && c.r >= c.g + 10;
      }
    return n;
  }

  // After the run the test only compares this with null and never reads through it.
  LandscapeVortex* vortex = nullptr;
  bool openSeen = false;
  int32_t centreX = 0, centreY = 0;
  int frames = 0, stage = 0, width = 0, height = 0;
  std::vector<Rgb> before, after;
};

}  // namespace

TEST(VortexFrame, AnOpenVortexSwirlsOnTheGroundWhereNoneWasBefore) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-vortex-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // A fatal failure inside a helper returns only from the helper; this macro ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  VortexShots shot;
  // Both hooks must be in place before WinMain, which runs the whole game, and are cleared after
  // it because shot is a local.
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(shot.vortex, nullptr) << "no vortex was made (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.openSeen) << "the vortex never opened";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn (" << shot.frames << " frames)";
  // Written ahead of the colour checks, so the pictures are kept when those fail.
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".vortex.before.ppm", shot.width, shot.height, shot.before);
    testsupport::WritePpm(std::string(keep) + ".vortex.after.ppm", shot.width, shot.height, shot.after);
  }
  const int before = shot.Violet(shot.before), after = shot.Violet(shot.after);
  std::printf("vortex: violet pixels about its centre before %d, open %d\n", before, after);
  EXPECT_LE(before, 5) << "the land shows a swirl before any vortex";
  EXPECT_GE(after, 150) << "the open vortex shows no swirl";
}

// The falling sequence on screen: "veldmark -NEWGAME" on the world our tools
// write. A picture is read back before the game starts the local
// creature's falling sequence (what the scripts' video sequence 2 does),
// one on the first frame drawn after the start, and one once the
// sequence's rings have come and grown bright.
// The sequence's violet video covers the screen after the start and shows
// nowhere before it, with the creature's body copy hanging in front of it in
// the screen's middle; the rings then cover much of the video.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/state/gamestate.h"
#include "game/world/display/creaturefalling.h"
#include "game/world/display/creaturefallingcontrol.h"
#include "platform/d3d/d3d.h"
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

constexpr int32_t kFirstTurn = 10;

// The vortex video's violet as the 16-bit screen gives it back: blue from
// about 170 to 255, red rising with it from about 105 to 165, next to no
// green (a ring's colour over it, even faint, brings green or red).
bool Violet(const Rgb& c) {
  const int red = 107 + (c.b - 173) * 7 / 10;
  return c.b >= 165 && c.g <= 20 && std::abs(c.r - red) <= 20;
}

class FallingFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    if (stage != 1 || started) return;
    // What the scripts' video sequence 2 switches on.
    started = game.StartFallingSequence() && RunningFallingSequence() != nullptr;
    displayMode = game.templeState;
    if (!started) {
      stage = 4;
      TWWin::RequestClose();
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage >= 4) return;
    if (stage == 0 && game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 4;
      TWWin::RequestClose();
      return;
    }
    FallingSequence* running = RunningFallingSequence();
    if (stage == 1 && (!started || running == nullptr)) return;
    if (running != nullptr) lastStage = running->Stage();
    if (stage == 2) {
      // The rings are drawn from the sequence's stage 2 on, growing brighter
      // each frame until the white flash of stage 3: the picture kept is the
      // last one before the flash.
      if (running == nullptr || running->Stage() < 2) return;
      if (running->Stage() > 2) {
        Finish(game);
        return;
      }
      ringAlpha = running->PhaseB();
    }
    device->ReadBackTarget();
    std::vector<Rgb>& out = pictures[static_cast<size_t>(stage)];
    testsupport::ReadBackFrame(&out, &width, &height);
    if (stage < 2) ++stage;
  }

  void Finish(GGame& game) {
    // The sequence ends only when switched off.
    game.StopFallingSequence();
    stoppedMode = game.templeState;
    stopped = RunningFallingSequence() == nullptr;
    stage = 4;
    TWWin::RequestClose();
  }

  int Count(int picture, bool violet) const {
    int n = 0;
    for (const Rgb& c : pictures[static_cast<size_t>(picture)]) n += Violet(c) == violet ? 1 : 0;
    return n;
  }

  // The share of a picture's pixels that are not violet lying in the
  // middle half of the screen across, and in its upper half (the body
  // stands on the point the camera looks at, the screen's middle).
  float MiddleShare(int picture, bool upper) const {
    int inside = 0, total = 0;
    const std::vector<Rgb>& p = pictures[static_cast<size_t>(picture)];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (Violet(p[static_cast<size_t>(y) * width + x])) continue;
        ++total;
        inside += (upper ? y < height / 2 + height / 20 : x >= width / 4 && x < width * 3 / 4) ? 1 : 0;
      }
    return total > 0 ? static_cast<float>(inside) / static_cast<float>(total) : 0.0f;
  }

  bool started = false, stopped = false;
  float ringAlpha = 0.0f;
  int displayMode = -1, stoppedMode = -1, lastStage = -1;
  int frames = 0, stage = 0, width = 0, height = 0;
  std::vector<Rgb> pictures[3];
};

}  // namespace

TEST(FallingFrame, TheVortexShowsOnceTheSequenceStartsAndNotBeforeAndItsRingsCoverIt) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-falling-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  FallingFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_TRUE(shot.started) << "the falling sequence did not start (" << shot.frames << " frames)";
  EXPECT_EQ(shot.displayMode, 2) << "neither the land nor the temple is drawn while it runs";
  ASSERT_EQ(shot.stage, 4);
  ASSERT_FALSE(shot.pictures[2].empty()) << "the rings never came (" << shot.frames << " frames, stage "
                                         << shot.lastStage << ")";
  EXPECT_TRUE(shot.stopped);
  EXPECT_EQ(shot.stoppedMode, 0) << "the normal view again";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    for (int i = 0; i < 3; ++i)
      testsupport::WritePpm(std::string(keep) + ".falling." + std::to_string(i) + ".ppm", shot.width, shot.height,
                            shot.pictures[i]);
  const int all = shot.width * shot.height;
  const int before = shot.Count(0, true), video = shot.Count(1, true), rings = shot.Count(2, false),
            videoOther = shot.Count(1, false);
  std::printf("falling pixels of %d: violet before %d, after the start %d; not violet after the start %d, "
              "with the rings (alpha %.2f) %d\n",
              all, before, video, videoOther, shot.ringAlpha, rings);
  EXPECT_LT(before, all / 200) << "no vortex before the start";
  EXPECT_GT(video, all * 9 / 10) << "the vortex video covers the screen";
  EXPECT_GT(videoOther, all / 200) << "the creature's body copy hangs in front of the vortex";
  EXPECT_GT(shot.MiddleShare(1, false), 0.9f) << "the copy hangs in the middle of the screen across";
  EXPECT_GT(shot.MiddleShare(1, true), 0.9f) << "standing on the point the camera looks at";
  EXPECT_GT(rings, videoOther + all / 10) << "the rings cover a tenth of the screen and more";
}

// The needs over player one's town's worship site: "veldmark -NEWGAME" on
// the world our tools write, headless; after 20 turns the land is paused
// (the frames go on), the camera looks at the site's totem, and the site's
// three needs are held high, then at nothing. High, the three indicators
// stand beside the totem; at nothing none is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "game/world/people/showneeds.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 20;
// The fill eases over a second; a thing newly drawn brightens to the
// ground's light by a sixteenth of the frame time a frame (6 s at 40 ms).
constexpr int kSettleFrames = 180;
const float kLevels[] = {0.9f, 0.0f};

class NeedsFrames : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 40;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns || phase >= 2) return;
    if (site == nullptr) {
      Citadel* temple = game.State().temples.Of(0);
      if (temple != nullptr)
        for (WorshipSite* s : temple->worshipSites)
          if (site == nullptr && s != nullptr && s->needs != nullptr && s->totem != nullptr) site = s;
      if (site == nullptr) {
        phase = 2;
        TWWin::RequestClose();
        return;
      }
      game.SetPaused(true);
    }
    // The values the site's turn would set, held (no turn runs while paused).
    for (ShowNeedsVisuals* v : site->needs->visuals)
      if (v != nullptr) v->SetValue(kLevels[phase]);
    TW3DVector at;
    site->totem->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 3.0f, at.z};
    const TW3DVector eye{at.x + 8.0f, at.y + 12.0f, at.z - 22.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame&) override {
    if (site == nullptr || phase >= 2) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    for (ShowNeedsVisuals* v : site->needs->visuals) drawn[phase] += v != nullptr && v->drawnSize > 0.0f ? 1 : 0;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = pictures[phase];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0, width = 0, height = 0;
  WorshipSite* site = nullptr;
  int drawn[2] = {0, 0};
  std::vector<uint16_t> pictures[2];
};

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// Pixels of the box whose brightness differs by more than 40 between the
// two pictures.
long Changed(const NeedsFrames& shot, int left, int top, int right, int bottom) {
  long n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      n += std::abs(Luma(Widen565(shot.pictures[0][i])) - Luma(Widen565(shot.pictures[1][i]))) > 40 ? 1 : 0;
    }
  return n;
}

TEST(NeedsFrame, TheWorshipSitesNeedsStandBesideItsTotemWhileTheyAreHigh) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-needs-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  NeedsFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.site, nullptr) << "player one's temple has no worship site with needs";
  ASSERT_EQ(shot.phase, 2) << "no two pictures (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.pictures[0].empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".needs.high.ppm", shot.width, shot.height, shot.pictures[0]);
    testsupport::WritePpm(std::string(keep) + ".needs.none.ppm", shot.width, shot.height, shot.pictures[1]);
  }
  // The indicators stand beside the totem, in the middle of the picture;
  // the paused land below them does not change.
  const int w = shot.width, h = shot.height;
  const long middle = Changed(shot, w / 4, h / 4, w * 3 / 4, h * 3 / 4);
  const long below = Changed(shot, w / 4, h * 3 / 4, w * 3 / 4, h);
  std::printf("changed pixels: by the totem %ld, below %ld; indicators drawn %d, %d\n", middle, below, shot.drawn[0],
              shot.drawn[1]);
  EXPECT_EQ(shot.drawn[0], 3) << "the three needs are drawn while high";
  EXPECT_EQ(shot.drawn[1], 0) << "and none at nothing";
  EXPECT_GE(middle, 150) << "the indicators beside the totem";
  EXPECT_LE(below, middle / 10);
}

}  // namespace

// The street lanterns by night and by day: "veldmark -NEWGAME" on the world
// our tools write, headless, the camera straight over the lantern by player
// one's village at midnight and at noon. Every lantern of the land has its
// pool of light, which the ground shows round the lantern at night (the
// ground near it far brighter than the ground further off) and not by day.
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
#include "game/core/balance/gamedate.h"
#include "game/world/display/lanternlights.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kFirstTurn = 20;
constexpr int kSettleFrames = 12;
// A lantern of the land's set-up (data/world/Land2.txt).
constexpr float kLanternX = 2392.0f, kLanternZ = 2226.0f;
const float kHours[] = {0.0f, 12.0f};

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

struct Picture {
  float hour = 0.0f;
  std::vector<Rgb> pixels;
  int lanternX = -1, lanternY = -1;
};

class LanternFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    if (index >= std::size(kHours) || game.State().data.gameTurn < kFirstTurn) return;
    SetTimeOfDay(kHours[index]);
    const TW3DVector look{kLanternX, GroundAt(kLanternX, kLanternZ), kLanternZ};
    const TW3DVector eye{kLanternX + 1.0f, look.y + 160.0f, kLanternZ - 20.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (index >= std::size(kHours) || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      index = std::size(kHours);
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    lights = LanternLights::Count();
    device->ReadBackTarget();
    Picture pic;
    pic.hour = kHours[index];
    testsupport::ReadBackFrame(&pic.pixels, &width, &height);
    std::int32_t sx = 0, sy = 0;
    float depth = 0.0f;
    const TW3DVector at{kLanternX, GroundAt(kLanternX, kLanternZ), kLanternZ};
    if (TW3DCamera::ProjectToScreen(at, &sx, &sy, &depth) == 2) {
      pic.lanternX = sx;
      pic.lanternY = sy;
    }
    pictures.push_back(std::move(pic));
    if (++index == std::size(kHours)) TWWin::RequestClose();
  }

  std::vector<Picture> pictures;
  std::size_t index = 0;
  int frames = 0, settled = 0, width = 0, height = 0;
  int32_t lights = 0;
};

// The median brightness of the pixels whose distance from the lantern's
// place on screen lies in [from, to) (robust to lit windows and the
// lantern's own mesh).
int MedianLuma(const Picture& pic, int width, int height, int from, int to) {
  std::vector<int> lumas;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int dx = x - pic.lanternX, dy = y - pic.lanternY;
      const int d2 = dx * dx + dy * dy;
      if (d2 >= from * from && d2 < to * to) lumas.push_back(Luma(pic.pixels[static_cast<std::size_t>(y) * width + x]));
    }
  if (lumas.empty()) return 0;
  std::nth_element(lumas.begin(), lumas.begin() + static_cast<std::ptrdiff_t>(lumas.size() / 2), lumas.end());
  return lumas[lumas.size() / 2];
}

TEST(LanternFrame, TheLanternsPoolsOfLightShowAtNightAndNotByDay) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-lantern-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  LanternFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.pictures.size(), std::size(kHours)) << "not every shot drawn (" << shot.frames << " frames)";
  EXPECT_EQ(shot.lights, 4) << "each of the land's four lanterns has its light";
  const int w = shot.width, h = shot.height;
  const int near = h / 12, far = h / 3;
  int ratioPercent[2] = {0, 0};
  for (std::size_t i = 0; i < shot.pictures.size(); ++i) {
    const Picture& pic = shot.pictures[i];
    ASSERT_GE(pic.lanternX, 0) << "the lantern is on screen";
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
      std::vector<uint16_t> px;
      for (const Rgb& c : pic.pixels)
        px.push_back(static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)));
      testsupport::WritePpm(std::string(keep) + ".lantern." + std::to_string(static_cast<int>(pic.hour)) + ".ppm", w,
                            h, px);
    }
    const int inner = MedianLuma(pic, w, h, 0, near), outer = MedianLuma(pic, w, h, far, far + near);
    ratioPercent[i] = outer > 0 ? inner * 100 / outer : inner * 100;
    std::printf("%4.1f h: near %d, further off %d\n", pic.hour, inner, outer);
  }
  // At midnight the ground by the lantern is far brighter than further off;
  // at noon the two are alike.
  EXPECT_GE(ratioPercent[0], 200) << "midnight";
  EXPECT_LE(ratioPercent[1], 140) << "noon";
  EXPECT_GT(ratioPercent[0], ratioPercent[1] + 100);
}

}  // namespace

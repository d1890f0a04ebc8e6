// The land has no cracks: "veldmark -NEWGAME" on the default world, headless,
// drawn from a few fixed views over the island. Every pixel whose view ray
// comes down onto the island well inside its coast (the ground there and all
// round high above the sea) must show the land, never the sea's blue seen
// through a gap between two neighbouring land blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
#include "game/world/display/worldpass.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 5;

// The sea's blue: blue well above both red and green.
bool IsSea(const Rgb& c) { return c.b >= 80 && c.b > c.r + 50 && c.b > c.g + 25; }

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

// A place looked at and where the eye stands (above the ground there).
struct View {
  float lookX, lookZ, eyeX, eyeZ, eyeUp;
};
// Low over the village (the view block seams used to crack in), higher and
// steeper over the middle, and two looking north-east and east.
constexpr std::array<View, 4> kViews{{{2375.0f, 2240.0f, 2380.0f, 2150.0f, 55.0f},
                                      {2560.0f, 2400.0f, 2565.0f, 2300.0f, 160.0f},
                                      {2400.0f, 2560.0f, 2330.0f, 2480.0f, 90.0f},
                                      {2700.0f, 2450.0f, 2620.0f, 2400.0f, 70.0f}}};

// True when every land cell within two cells of (x, z) stands high above
// the sea, so nothing but land can be seen there.
bool DeepInland(float x, float z) {
  const int cx = static_cast<int>(x / 10), cz = static_cast<int>(z / 10);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) {
      const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(cx + dx, cz + dz);
      if (c == nullptr || c->height < 20) return false;
    }
  return true;
}

class SeamFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    g_now += 100;
    ++frames;
    if (frames > 5000) TWWin::RequestClose();  // never hang
    if (view >= static_cast<int>(kViews.size())) return;
    const View& v = kViews[static_cast<std::size_t>(view)];
    const TW3DVector look{v.lookX, GroundAt(v.lookX, v.lookZ), v.lookZ};
    const TW3DVector eye{v.eyeX, look.y + v.eyeUp, v.eyeZ};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }
  void OnFrameDrawn(GGame& game) override {
    if (view >= static_cast<int>(kViews.size()) || game.State().data.gameTurn < kTurns) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      view = static_cast<int>(kViews.size());
      TWWin::RequestClose();
      return;
    }
    if (settle > 0) {  // the frame after a camera move is the first from the new view
      --settle;
      return;
    }
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const int width = back->Width(), height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    const TW3DVector e = TW3DCamera::Get().eye;
    Result& r = results[static_cast<std::size_t>(view)];
    r.width = width;
    r.height = height;
    r.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) {
        r.pixels[static_cast<std::size_t>(y) * width + x] = row[x];
        // Every sea-coloured pixel is followed to the ground; of the others
        // a sample, to count how much of the island the view holds.
        // The last column and row lie on the screen's far edges, which the
        // projection clamps every vertex to: no triangle covers them.
        if (x == width - 1 || y == height - 1) continue;
        const bool sea = IsSea(Widen565(row[x]));
        if (!sea && (x % 4 != 0 || y % 4 != 0)) continue;
        TW3DVector q;
        TW3DCamera::ScreenToWorldRay(x, y, q, 0.0f);
        const float dx = q.x - e.x, dy = q.y - e.y, dz = q.z - e.z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (dy >= 0 || len <= 0) continue;
        // March down the ray to where it first passes under the ground.
        for (float d = 0.5f; d < 3000.0f; d += std::max(0.25f, d * 0.004f)) {
          const float wx = e.x + dx / len * d, wy = e.y + dy / len * d, wz = e.z + dz / len * d;
          if (wx < 0 || wz < 0 || wx >= 5120 || wz >= 5120) break;
          if (wy > GroundAt(wx, wz)) continue;
          // Near enough to be drawn at the finest level of detail, whose
          // ground is the land's own (a coarser level may show the sea
          // over a hill's outline).
          if (d < 250.0f && DeepInland(wx, wz)) {
            r.inland += sea ? 0 : 16;
            if (sea && r.sea < 8) r.where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            r.sea += sea ? 1 : 0;
          }
          break;
        }
      }
    }
    ++view;
    settle = 2;
    if (view == static_cast<int>(kViews.size())) TWWin::RequestClose();
  }

  struct Result {
    long inland = 0, sea = 0;
    std::string where;  // the first few sea pixels
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
  };
  int frames = 0, view = 0, settle = 2;
  std::array<Result, kViews.size()> results;
};

TEST(LandSeamFrame, NoSeaShowsThroughTheLandBetweenItsBlocks) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-land-seams");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SeamFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.view, static_cast<int>(kViews.size())) << "not every view drawn (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.results[0].pixels.empty()) << "no renderer";
  for (std::size_t i = 0; i < kViews.size(); ++i) {
    const SeamFrames::Result& r = shot.results[i];
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + ".seam" + std::to_string(i) + ".ppm", r.width, r.height, r.pixels);
    EXPECT_GT(r.inland, 10000) << "view " << i << " sees too little of the island";
    EXPECT_EQ(r.sea, 0) << "view " << i << ": " << r.sea << " of " << r.inland << " inland pixels show the sea, at" << r.where;
  }
}

}  // namespace

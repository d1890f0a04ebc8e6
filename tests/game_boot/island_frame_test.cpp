// The island on screen: "veldmark -NEWGAME" on the default world, headless,
// runs 50 turns and then reads back the picture its own frame drew. Each
// sampled pixel is classed by where its view ray meets the sea plane: on a
// high cell of the land (its colours), over the open sea far from any block
// (the sea), or above the horizon (the sky).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/world/display/worldpass.h"
#include "platform/d3d/d3d.h"
#include "platform/net/sessionevent.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_image_format.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 50;

// Takes the picture of the first frame drawn after 50 turns, then asks the
// game to close.
class Screenshot : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    g_now += 100;  // a turn a frame
    ++frames;
    PlaceCameraAtLandView();  // the fixed view of the land this test reads
    if (frames > 5000) TWWin::RequestClose();  // never hang
  }
  void OnFrameDrawn(GGame& game) override {
    if (taken || game.State().data.gameTurn < kTurns) return;
    taken = true;
    turn = game.State().data.gameTurn;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    camera = TW3DCamera::Get();
    textureSlots = TW3DVRAMTex::SlotCount();
    blocksDrawn = Landscape::LastBlocksDrawn();
    // Where each sampled pixel's ray meets the sea, while the land is loaded.
    for (int y = 0; y < height; y += 4)
      for (int x = 0; x < width; x += 4) Classify(x, y);
    // An out-of-sync event now writes the land held, whole, as "oos.lnd".
    landBlocks = TW3DLandscape::BlockCount();
    for (int n = 1; n < landBlocks; ++n)
      for (const TW3DLandscapeCorner& c : TW3DLandscape::GetBlock(n)->corners) landHeights.push_back(c.height);
    TWSessionEvent outOfSync;
    outOfSync.type = kNetEventOutOfSync;
    outOfSync.turn = static_cast<uint32_t>(turn);
    game.State().network.HandleEvent(outOfSync);
    TWWin::RequestClose();
  }

  enum Kind { kSky, kSea, kLand, kOther };
  struct Sample {
    int x, y;
    Kind kind;
  };

  void Classify(int x, int y) {
    TW3DVector p;
    TW3DCamera::ScreenToWorldRay(x, y, p, 0.0f);
    const TW3DVector e = camera.eye;
    if (p.y >= e.y) {
      // The ray does not come down: keep well clear of the horizon.
      const float rise = (p.y - e.y) / std::max(1e-3f, std::abs(p.x - e.x) + std::abs(p.z - e.z));
      samples.push_back({x, y, rise > 0.02f ? kSky : kOther});
      return;
    }
    const float t = e.y / (e.y - p.y);
    const float wx = e.x + (p.x - e.x) * t, wz = e.z + (p.z - e.z) * t;
    const TW3DLandscapeCorner* c =
        wx >= 0 && wz >= 0 ? TW3DLandscape::CellCorner(static_cast<int>(wx / 10), static_cast<int>(wz / 10)) : nullptr;
    if (c == nullptr) {
      // Open sea: no block under the point, and the nearest island block
      // well away (the blocks are 160 units wide).
      bool nearBlock = false;
      for (int dz = -20; dz <= 20 && !nearBlock; dz += 4)
        for (int dx = -20; dx <= 20 && !nearBlock; dx += 4) {
          const int cx = static_cast<int>(wx / 10) + dx, cz = static_cast<int>(wz / 10) + dz;
          if (cx >= 0 && cz >= 0 && cx < 512 && cz < 512 && TW3DLandscape::CellCorner(cx, cz) != nullptr)
            nearBlock = true;
        }
      const float d2 = (wx - e.x) * (wx - e.x) + (wz - e.z) * (wz - e.z);
      samples.push_back({x, y, nearBlock || d2 > 6000.0f * 6000.0f ? kOther : kSea});
      return;
    }
    // Land: this corner and its neighbours well above the sea, so the ray
    // meets the ground before the plane near this point.
    const bool high = c->height > 30 && (c + 1)->height > 30 && (c + 17)->height > 30 && (c + 18)->height > 30;
    samples.push_back({x, y, high ? kLand : kOther});
  }

  int frames = 0;
  bool taken = false;
  int32_t turn = 0;
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  TW3DCamera camera;
  int textureSlots = -1;
  int blocksDrawn = 0;
  std::vector<Sample> samples;
  int landBlocks = 0;
  std::vector<uint8_t> landHeights;
};

TEST(IslandFrame, NewGameDrawsSeaLandAndSkyAfterFiftyTurns) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-island-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  Screenshot shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_TRUE(shot.taken) << "no frame was drawn after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.pixels.empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) testsupport::WritePpm(keep, shot.width, shot.height, shot.pixels);
  EXPECT_GE(shot.turn, kTurns);
  // The texture cache made every slot the default budget holds, as the
  // shipped build does: 16 of 32 x 32 and 3 of 256 x 256 first, then
  // 256 x 256 ones until the 256 MB are reached (two bytes a texel).
  const long budget = TW3DSettings::kDefaultMaxVRAM;
  const long large = 256L * 256 * 2, first = 16L * 32 * 32 * 2 + 3 * large;
  EXPECT_EQ(shot.textureSlots, 16 + 3 + (budget - first + large - 1) / large);
  EXPECT_GT(shot.blocksDrawn, 0);
  // The stand-in camera's view of the set-up files' camera start (2560, 2560).
  EXPECT_EQ(shot.camera.eye.x, 2560.0f);
  EXPECT_EQ(shot.camera.eye.y, 420.0f);
  EXPECT_EQ(shot.camera.eye.z, 1250.0f);

  // The out-of-sync land: the image reader takes it, with the blocks and
  // corner heights the game held.
  std::ifstream lnd(work.Path() / "oos.lnd", std::ios::binary);
  ASSERT_TRUE(lnd.good()) << "no oos.lnd";
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(lnd)), std::istreambuf_iterator<char>());
  TW3DLandscapeImage::View view;
  std::string error;
  ASSERT_TRUE(TW3DLandscapeImage::Parse(image.data(), image.size(), &view, &error)) << error;
  ASSERT_GT(shot.landBlocks, 1);
  ASSERT_EQ(view.blockCount, static_cast<uint32_t>(shot.landBlocks));
  std::vector<uint8_t> heights;
  for (int n = 0; n + 1 < shot.landBlocks; ++n)
    for (int i = 0; i < 17 * 17; ++i) heights.push_back(view.blocks[static_cast<std::size_t>(n) * TW3DLandscapeImage::kBlockBytes + i * 8 + 4]);
  EXPECT_EQ(heights, shot.landHeights);

  // The sea: blue. The land: its own colours (grass, soil, rock, sand,
  // snow), never the sea's blue. The sky: blue or white, and brighter than
  // the sea below the horizon. None of them the black of an empty frame.
  auto bluish = [](const Rgb& c) { return c.b > c.r + 30 && c.b > c.g + 10; };
  auto luma = [](const Rgb& c) { return c.r + c.g + c.b; };
  auto dark = [&](const Rgb& c) { return luma(c) < 60; };
  int counts[4] = {}, wrong[4] = {};
  long seaLuma = 0, skyLuma = 0;
  for (const Screenshot::Sample& s : shot.samples) {
    const Rgb c = Widen565(shot.pixels[static_cast<std::size_t>(s.y) * shot.width + s.x]);
    ++counts[s.kind];
    if (s.kind == Screenshot::kSea) {
      seaLuma += luma(c);
      wrong[s.kind] += !bluish(c) || dark(c);
    } else if (s.kind == Screenshot::kLand) {
      wrong[s.kind] += bluish(c) || dark(c);
    } else if (s.kind == Screenshot::kSky) {
      skyLuma += luma(c);
      wrong[s.kind] += c.b < c.r || c.b < c.g || dark(c);
    }
  }
  long black = 0;
  for (uint16_t p : shot.pixels) black += p == 0;
  const long seaMean = counts[Screenshot::kSea] > 0 ? seaLuma / counts[Screenshot::kSea] : 0;
  const long skyMean = counts[Screenshot::kSky] > 0 ? skyLuma / counts[Screenshot::kSky] : 0;
  std::printf("sky %d (%d wrong, mean %ld), sea %d (%d wrong, mean %ld), land %d (%d wrong); black pixels %ld\n",
              counts[0], wrong[0], skyMean, counts[1], wrong[1], seaMean, counts[2], wrong[2], black);
  EXPECT_GT(skyMean, seaMean + 60);
  EXPECT_GT(counts[Screenshot::kSky], 50);
  EXPECT_GT(counts[Screenshot::kSea], 50);
  EXPECT_GT(counts[Screenshot::kLand], 50);
  EXPECT_EQ(wrong[Screenshot::kSky], 0);
  EXPECT_EQ(wrong[Screenshot::kSea], 0);
  EXPECT_EQ(wrong[Screenshot::kLand], 0);
  // No black frame.
  EXPECT_LT(black, static_cast<long>(shot.pixels.size() / 100));
}

}  // namespace

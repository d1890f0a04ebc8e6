// A seed graphic on screen: "veldmark -NEWGAME" on the world our tools write,
// the camera held over open land. A picture of the land is read back, then
// a seed graphic is made there (as a spell icon or a one-off seed makes its
// own) and, a few frames later, a second picture. The graphic shows its seed
// kind's mesh (the default world's gold seed) turning above the ground: its
// gold pixels are there after and not before, and a hidden graphic draws
// nothing. A graphic of a kind whose display is only a glow (the water
// spray's) shows a soft blue light and no mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "game/world/display/seedgraphicdisplay.h"
#include "game/world/magic/seedgraphic.h"
#include "platform/d3d/d3d.h"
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

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 30;
constexpr int32_t kSeedKind = 4;
constexpr int32_t kGlowSeedKind = 3;  // the water spray's: a glow alone
constexpr int kBox = 80;  // pixels either side of the graphic

class SeedShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    const TW3DVector centre{2540.0f, TW3DLandscape::GetHeight(254 << 16, 212 << 16), 2120.0f};
    const TW3DVector eye{centre.x, centre.y + 12.0f, centre.z - 20.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWWin::Mouse().SetPosition(4, 4);
    if (stage == 1 && graphic == nullptr) {
      MapCoords at;
      at.x = 254 << 16;
      at.z = 212 << 16;
      at.height = 2.0f;
      graphic = SpellSeedGraphic::Create(at, kSeedKind, game.GetLocalPlayer(), 2.0f, -1, nullptr);
      hidden = SpellSeedGraphic::Create(at, kSeedKind, game.GetLocalPlayer(), 2.0f, -1, nullptr);
      if (hidden != nullptr) hidden->Hide();
      MapCoords glowAt = GlowPlace();
      glowAt.height = 2.0f;
      glow = SpellSeedGraphic::Create(glowAt, kGlowSeedKind, game.GetLocalPlayer(), 2.0f, -1, nullptr);
      madeAt = frames;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage >= 2 || game.State().data.gameTurn < kFirstTurn) return;
    if (stage == 1 && (graphic == nullptr || frames < madeAt + 5)) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    drawn[stage] = SeedGraphicDisplay::DrawnLastFrame();
    TW3DVector at{2540.0f, TW3DLandscape::GetHeight(254 << 16, 212 << 16) + 3.0f, 2120.0f};
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen(at, &centreX, &centreY, &depth);
    const MapCoords g = GlowPlace();
    const TW3DVector glowAt{static_cast<float>(g.x) / 6553.6f, TW3DLandscape::GetHeight(g.x, g.z) + 3.0f,
                            static_cast<float>(g.z) / 6553.6f};
    TW3DCamera::ProjectToScreen(glowAt, &glowX, &glowY, &depth);
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? before : after;
    testsupport::ReadBackFrame(&out, &width, &height);
    if (++stage == 2) TWWin::RequestClose();
  }

  // The seed's gold, lit.
  int Gold(const std::vector<Rgb>& px) const {
    const std::array<Rgb, 1> gold{Hex(0xe8d060)};
    int n = 0;
    for (int y = std::max(0, centreY - kBox); y < std::min(height, centreY + kBox); ++y)
      for (int x = std::max(0, centreX - kBox); x < std::min(width, centreX + kBox); ++x)
        n += IsLit(px[static_cast<std::size_t>(y) * width + x], gold) ? 1 : 0;
    return n;
  }

  // The glow's place: ahead of the camera, left of the gold one.
  static MapCoords GlowPlace() {
    MapCoords at;
    at.x = 253 << 16;
    at.z = (213 << 16) + 0x8000;
    return at;
  }

  // Pixels about the glow's place whose blue rose well above the land's.
  int GlowLight() const {
    int n = 0;
    for (int y = std::max(0, glowY - kBox); y < std::min(height, glowY + kBox); ++y)
      for (int x = std::max(0, glowX - kBox); x < std::min(width, glowX + kBox); ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        n += after[i].b >= before[i].b + 40 && after[i].b >= after[i].r ? 1 : 0;
      }
    return n;
  }
  int GoldAboutGlow(const std::vector<Rgb>& px) const {
    const std::array<Rgb, 1> gold{Hex(0xe8d060)};
    int n = 0;
    for (int y = std::max(0, glowY - 30); y < std::min(height, glowY + 30); ++y)
      for (int x = std::max(0, glowX - 30); x < std::min(width, glowX + 30); ++x)
        n += IsLit(px[static_cast<std::size_t>(y) * width + x], gold) ? 1 : 0;
    return n;
  }

  SpellSeedGraphic* graphic = nullptr;
  SpellSeedGraphic* hidden = nullptr;
  SpellSeedGraphic* glow = nullptr;
  int32_t glowX = 0, glowY = 0;
  int32_t drawn[2] = {0, 0};
  int32_t centreX = 0, centreY = 0;
  int frames = 0, stage = 0, width = 0, height = 0, madeAt = 0;
  std::vector<Rgb> before, after;
};

}  // namespace

TEST(SeedGraphicFrame, AVisibleSeedGraphicTurnsAboveTheGroundAndAHiddenOneDrawsNothing) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-seedgraphic-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The glow's sprite sheet is among the textures the build writes.
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::filesystem::path textures = std::filesystem::path(build) / "world" / "Data/Textures";
  ASSERT_TRUE(std::filesystem::exists(textures)) << textures;
  std::filesystem::create_directories(work.Path() / "Data/Textures");
  std::filesystem::copy(textures, work.Path() / "Data/Textures",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  SeedShots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(shot.graphic, nullptr) << "no graphic was made (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn (" << shot.frames << " frames)";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".seedgraphic.before.ppm", shot.width, shot.height, shot.before);
    testsupport::WritePpm(std::string(keep) + ".seedgraphic.after.ppm", shot.width, shot.height, shot.after);
  }
  const int before = shot.Gold(shot.before), after = shot.Gold(shot.after);
  std::printf("seed graphic: gold pixels before %d, after %d; graphics drawn %d then %d\n", before, after,
              shot.drawn[0], shot.drawn[1]);
  // The gold mesh and the glow's sprite; nothing of the hidden one.
  EXPECT_EQ(shot.drawn[1] - shot.drawn[0], 2) << "the hidden graphic was drawn, or a shown one not";
  EXPECT_LE(before, 5) << "gold about the place before any graphic";
  EXPECT_GE(after, 30) << "the graphic's mesh does not show";
  const int glowLight = shot.GlowLight();
  std::printf("glow graphic at (%d, %d): blue pixels %d\n", shot.glowX, shot.glowY, glowLight);
  ASSERT_GT(shot.glowX, 0);
  ASSERT_LT(shot.glowX, shot.width);
  EXPECT_GE(glowLight, 30) << "the glow kind's light does not show";
  EXPECT_LE(shot.GoldAboutGlow(shot.after), 5) << "the glow kind drew a mesh";
}

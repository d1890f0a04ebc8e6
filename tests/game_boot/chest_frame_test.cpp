// A reward chest opening, on screen: "veldmark -NEWGAME" on the world our
// tools write, the camera held over open land. A chest is set down on the
// ground for the local player and a picture is read back; the chest is then
// opened and, once its opening has played, a second picture. The open chest
// pours a column of blue light out of itself: its blue pixels about the
// chest are there after the opening and not before. Told that the chest
// gave its town a miracle, the open chest shows that miracle's seed graphic
// (the gold seed) turning above it: a third picture has its gold where the
// second had none. A chest dropped from the sky meanwhile falls (off the
// map, drawn by the frame's own step) and, landing, jolts the camera near
// it.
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
#include "game/world/display/seedgraphicdisplay.h"
#include "game/world/magic/reward.h"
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

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 30;
constexpr int32_t kFoodKind = 1;
constexpr int kBox = 70;  // pixels either side of the chest
constexpr int32_t kGoldSeedKind = 4;
constexpr int kSeedBox = 14;  // pixels either side of the seed above it

MapCoords Cell(int32_t x, int32_t z) {
  MapCoords at;
  at.x = x << 16;
  at.z = z << 16;
  return at;
}

class ChestShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    const TW3DVector centre{2540.0f, TW3DLandscape::GetHeight(254 << 16, 212 << 16), 2120.0f};
    const TW3DVector eye{centre.x, centre.y + 14.0f, centre.z - 22.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWWin::Mouse().SetPosition(4, 4);
    if (game.State().data.gameTurn < kFirstTurn) return;
    GameThing* player = game.GetLocalPlayer();
    if (chest == nullptr) {
      chest = Reward::Create(Cell(254, 212), Reward::RecordOfKind(kFoodKind), player, true, 0, 0.0f, nullptr);
      falling = Reward::Create(Cell(259, 216), Reward::RecordOfKind(kFoodKind), player, false, 0, 0.0f, nullptr);
      shownAt = frames;
    }
    if (stage == 1 && !opened && chest != nullptr) {
      opened = chest->Open();
      openedAt = frames;
    }
    if (stage == 2 && chest != nullptr && chest->graphicKind < 0) {
      chest->graphicKind = kGoldSeedKind;
      seedAt = frames;
    }
    if (falling != nullptr && falling->state == Reward::kStateFalling) fallSeen |= falling->fallClock > 0.5f;
    if (falling != nullptr && falling->state != Reward::kStateFalling) {
      TW3DVector at{};
      falling->position.ToWorld(&at);
      for (const TW3DCameraShake* k = TW3DCamera::Get().shakes; k != nullptr; k = k->next)
        joltSeen |= std::abs(k->x - at.x) < 1.0f && std::abs(k->z - at.z) < 1.0f;
    }
  }

  void OnFrameDrawn(GGame& /*game*/) override {
    if (stage >= 3 || chest == nullptr) return;
    // A second for the closed chest to join the frame's list, the opening's 1.2 s for the open one.
    if (stage == 0 && frames < shownAt + 12) return;
    if (stage == 1 && (!opened || frames < openedAt + 14)) return;
    if (stage == 2 && (seedAt == 0 || frames < seedAt + 3)) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 3;
      TWWin::RequestClose();
      return;
    }
    TW3DVector at{};
    chest->position.ToWorld(&at);
    at.y += 4.0f;
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen(at, &chestX, &chestY, &depth);
    // The seed's middle: 2.6 above the chest, half its cone (1.6 x 0.8) up.
    chest->position.ToWorld(&at);
    at.y += 2.6f + 0.64f;
    TW3DCamera::ProjectToScreen(at, &seedX, &seedY, &depth);
    drawnGraphics[stage] = SeedGraphicDisplay::DrawnLastFrame();
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? closed : (stage == 1 ? open : withSeed);
    testsupport::ReadBackFrame(&out, &width, &height);
    if (++stage == 3) TWWin::RequestClose();
  }

  // The seed's gold in a small box about its middle.
  int SeedGold(const std::vector<Rgb>& px) const {
    const std::array<Rgb, 1> gold{Hex(0xe8d060)};
    int n = 0;
    for (int y = std::max(0, seedY - kSeedBox); y < std::min(height, seedY + kSeedBox); ++y)
      for (int x = std::max(0, seedX - kSeedBox); x < std::min(width, seedX + kSeedBox); ++x)
        n += IsLit(px[static_cast<std::size_t>(y) * width + x], gold) ? 1 : 0;
    return n;
  }

  // The open chest's light: a strong blue, well above its red.
  int Blue(const std::vector<Rgb>& px) const {
    int n = 0;
    for (int y = std::max(0, chestY - kBox); y < std::min(height, chestY + kBox); ++y)
      for (int x = std::max(0, chestX - kBox); x < std::min(width, chestX + kBox); ++x) {
        const Rgb& c = px[static_cast<std::size_t>(y) * width + x];
        n += c.b >= 170 && c.b >= c.r + 60 && c.b >= c.g + 20;
      }
    return n;
  }

  Reward* chest = nullptr;
  Reward* falling = nullptr;
  bool opened = false, fallSeen = false, joltSeen = false;
  int32_t chestX = 0, chestY = 0, seedX = 0, seedY = 0;
  int32_t drawnGraphics[3] = {0, 0, 0};
  int frames = 0, stage = 0, width = 0, height = 0, shownAt = 0, openedAt = 0, seedAt = 0;
  std::vector<Rgb> closed, open, withSeed;
};

}  // namespace

TEST(ChestFrame, AnOpenedChestPoursBlueLightAndAClosedOneDoesNot) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-chest-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  ChestShots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(shot.chest, nullptr) << "no chest was made (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.opened) << "the chest did not open";
  ASSERT_EQ(shot.stage, 3) << "not all three pictures drawn (" << shot.frames << " frames)";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".chest.closed.ppm", shot.width, shot.height, shot.closed);
    testsupport::WritePpm(std::string(keep) + ".chest.open.ppm", shot.width, shot.height, shot.open);
    testsupport::WritePpm(std::string(keep) + ".chest.seed.ppm", shot.width, shot.height, shot.withSeed);
  }
  const int before = shot.Blue(shot.closed), after = shot.Blue(shot.open);
  std::printf("chest: blue pixels about it closed %d, open %d\n", before, after);
  EXPECT_LE(before, 3) << "the closed chest shows the opening's light";
  EXPECT_GE(after, 40) << "the open chest shows no light";
  EXPECT_TRUE(shot.fallSeen) << "the dropped chest did not fall";
  EXPECT_TRUE(shot.joltSeen) << "the dropped chest landed without a jolt near it";
  const int plain = shot.SeedGold(shot.open), seeded = shot.SeedGold(shot.withSeed);
  std::printf("chest: seed gold above it %d without the miracle, %d with; graphics drawn %d %d %d\n", plain, seeded,
              shot.drawnGraphics[0], shot.drawnGraphics[1], shot.drawnGraphics[2]);
  EXPECT_EQ(shot.drawnGraphics[1], shot.drawnGraphics[0]) << "a chest without a miracle drew a graphic";
  EXPECT_EQ(shot.drawnGraphics[2], shot.drawnGraphics[1] + 1) << "the miracle's graphic was not drawn";
  // The seed is small at this distance (0.8 of its size) and the lid may
  // hide part of it as the graphic turns: a dozen pixels are enough.
  EXPECT_GE(seeded, plain + 8) << "no seed turns above the chest";
}

// The villagers on screen: "veldmark -NEWGAME" on the world our tools write,
// headless, 200 turns, then the camera close over a villager of player one's
// village, the moment drawn once as the game draws it and once with the
// things' display pass switched off. The villager's mesh colours (its blue
// coat above all, a colour nothing else on the island has) show in the
// first picture and not in the second.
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
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/object.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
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

constexpr int kTurns = 200;

// The villager mesh's coat, and its face and hands (data/world/meshes.txt).
const std::array<Rgb, 1> kCoat = {Hex(0x3a5a8a)};
const std::array<Rgb, 1> kSkin = {Hex(0xd9a07a)};

class VillagerFrames : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!frozen) g_now += 100;  // a turn a frame, until the pictures
    ++frames;
    if (frames > 5000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns) return;
    // The first villager of player one's village standing on the ground.
    if (watched == nullptr) {
      Town* town = game.State().people.FindTown(1);
      for (Villager* v : town != nullptr ? town->Villagers() : std::vector<Villager*>{})
        if ((v->mapFlags & kMapFlagInFlight) == 0 && (v->livingFlags & kLivingDead) == 0) watched = v;
      if (watched == nullptr) return;
      townNumber = watched->town != nullptr ? watched->town->number : -1;
    }
    TW3DVector at;
    watched->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 1.0f, at.z};
    const TW3DVector eye{at.x + 2.0f, at.y + 4.0f, at.z - 7.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || watched == nullptr || game.State().data.gameTurn < kTurns) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    frozen = true;
    // The frames after the camera's move are the first drawn from the new view.
    if (settle > 0) {
      --settle;
      return;
    }
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = phase == 0 ? with : without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (phase == 0) {
      turn = game.State().data.gameTurn;
      Landscape::SetObjectDisplayUpdate(nullptr);
      settle = 2;
    } else {
      Landscape::SetObjectDisplayUpdate(&ObjectDisplay::Update);
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settle = 3;
  bool frozen = false;
  int32_t turn = 0, townNumber = -1;
  Villager* watched = nullptr;
  int width = 0, height = 0;
  std::vector<uint16_t> with, without;
};

void WritePpm(const fs::path& path, int width, int height, const std::vector<uint16_t>& px) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (uint16_t q : px) {
    const Rgb c = Widen565(q);
    const unsigned char bytes[3] = {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                    static_cast<unsigned char>(c.b)};
    std::fwrite(bytes, 1, 3, f);
  }
  std::fclose(f);
}

TEST(VillagerFrame, AfterTwoHundredTurnsAVillagerOfPlayerOnesVillageShowsInItsColours) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-villager-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  VillagerFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.with.empty()) << "no renderer";
  EXPECT_GE(shot.turn, kTurns);
  EXPECT_EQ(shot.townNumber, 1) << "the watched villager belongs to player one's village";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    WritePpm(std::string(keep) + ".with.ppm", shot.width, shot.height, shot.with);
    WritePpm(std::string(keep) + ".without.ppm", shot.width, shot.height, shot.without);
  }
  // The middle of the picture, where the camera looks at the villager (below
  // the horizon: the sky's blue is near the coat's).
  long coatWith = 0, coatWithout = 0, skinWith = 0;
  for (int y = shot.height / 4; y < shot.height * 4 / 5; ++y) {
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      coatWith += IsLit(Widen565(shot.with[i]), kCoat) ? 1 : 0;
      coatWithout += IsLit(Widen565(shot.without[i]), kCoat) ? 1 : 0;
      skinWith += shot.with[i] != shot.without[i] && IsLit(Widen565(shot.with[i]), kSkin) ? 1 : 0;
    }
  }
  std::printf("coat pixels %ld with the things, %ld without; skin %ld\n", coatWith, coatWithout, skinWith);
  EXPECT_GE(coatWith, 400) << "the villager's coat";
  EXPECT_GE(skinWith, 40) << "the villager's face and hands";
  EXPECT_LE(coatWithout, coatWith / 20) << "the coat's colour without the villagers drawn";
}

}  // namespace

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
#include "tests/game_boot/closeup_frames.h"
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

constexpr int kTurns = 200;

// The villager mesh's coat, and its face and hands (data/world/meshes.txt).
const std::array<Rgb, 1> kCoat = {Hex(0x3a5a8a)};
const std::array<Rgb, 1> kSkin = {Hex(0xd9a07a)};

class VillagerFrames : public testsupport::CloseUpFrames {
 public:
  VillagerFrames() : CloseUpFrames(kTurns, 1.0f, TW3DVector{2.0f, 4.0f, -7.0f}) {}
  Living* Choose(GGame& game) override {
    // The first villager of player one's village standing on the ground.
    Villager* chosen = nullptr;
    Town* town = game.State().people.FindTown(1);
    for (Villager* v : town != nullptr ? town->Villagers() : std::vector<Villager*>{})
      if ((v->mapFlags & kMapFlagInFlight) == 0 && (v->livingFlags & kLivingDead) == 0) chosen = v;
    if (chosen != nullptr) townNumber = chosen->town != nullptr ? chosen->town->number : -1;
    return chosen;
  }
};

TEST(VillagerFrame, AfterTwoHundredTurnsAVillagerOfPlayerOnesVillageShowsInItsColours) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-villager-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  VillagerFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.with.empty()) << "no renderer";
  EXPECT_GE(shot.turn, kTurns);
  EXPECT_EQ(shot.townNumber, 1) << "the watched villager belongs to player one's village";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".with.ppm", shot.width, shot.height, shot.with);
    testsupport::WritePpm(std::string(keep) + ".without.ppm", shot.width, shot.height, shot.without);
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

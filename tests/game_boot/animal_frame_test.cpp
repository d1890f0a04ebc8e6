// The animals on screen: "veldmark -NEWGAME" on the world our tools write,
// 200 turns, then the camera close over a pig of the herd by player one's
// village, the moment drawn once as the game draws it and once with the
// things' display pass switched off. The pig's pink (a colour nothing else
// on the island has) shows in the first picture and not in the second.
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
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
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

// The pig mesh's body and head (data/world/meshes.txt).
const std::array<Rgb, 2> kPink = {Hex(0xe8a8a0), Hex(0xe09890)};

class AnimalFrames : public testsupport::CloseUpFrames {
 public:
  AnimalFrames() : CloseUpFrames(kTurns, 0.6f, TW3DVector{2.0f, 3.0f, -5.0f}) {}
  Living* Choose(GGame& game) override {
    // A pig of the herd by player one's village, standing on the ground.
    Animal* pig = nullptr;
    for (Flock* f : game.State().animals.Flocks())
      for (Living* m : f->Members())
        if (std::string(m->GetDebugName()) == "Animal: Pig" && (m->mapFlags & kMapFlagInFlight) == 0)
          pig = static_cast<Animal*>(m);
    if (pig != nullptr) townNumber = pig->town != nullptr ? pig->town->number : -1;
    return pig;
  }
};

TEST(AnimalFrame, AfterTwoHundredTurnsAPigOfTheVillageHerdShowsInItsColours) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-animal-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  AnimalFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.with.empty()) << "no renderer";
  EXPECT_GE(shot.turn, kTurns);
  EXPECT_EQ(shot.townNumber, 1) << "the watched pig is livestock of player one's village";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".with.ppm", shot.width, shot.height, shot.with);
    testsupport::WritePpm(std::string(keep) + ".without.ppm", shot.width, shot.height, shot.without);
  }
  long pinkWith = 0, pinkWithout = 0;
  for (int y = shot.height / 4; y < shot.height * 4 / 5; ++y) {
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      pinkWith += IsLit(Widen565(shot.with[i]), kPink) ? 1 : 0;
      pinkWithout += IsLit(Widen565(shot.without[i]), kPink) ? 1 : 0;
    }
  }
  std::printf("pink pixels %ld with the things, %ld without\n", pinkWith, pinkWithout);
  EXPECT_GE(pinkWith, 300) << "the pig";
  EXPECT_LE(pinkWithout, pinkWith / 20) << "the pig's colour without the things drawn";
}

}  // namespace

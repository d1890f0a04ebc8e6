// What a villager carries, in the drawn game: "veldmark -NEWGAME" on the world
// our tools write, headless; the camera looks at an adult of player one's
// village and two pictures of the same moment are read back, the villager
// carrying pine wood (carry look 13) and carrying nothing (look 1). The
// drawn game's own carried-item table shows the pine's colours on the
// villager in the first picture only.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "tests/game_boot/label_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"

namespace {

using namespace labelframes;

// The pine logs' colours (data/world/meshes.txt: the carrypine shape).
const std::array<Rgb, 2> kPine = {Hex(0xa07a48), Hex(0x8f6a3c)};

TEST(CarriedFrame, AVillagerCarryingPineShowsTheLogsOnItsShoulder) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-carried-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  LabelFrames shot;
  shot.mode = LabelFrames::Mode::kCarry;
  shot.carryLook = 13;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.watched, nullptr) << "no villager of player one";
  ASSERT_EQ(shot.phase, 2) << "no two pictures (" << shot.frames << " frames)";
  // Over the villager: from its feet to above its head, about its middle.
  long pine[2] = {0, 0};
  const int half = shot.width / 10;
  for (int k = 0; k < 2; ++k)
    for (int y = std::max(0, shot.anchorY - 20); y < std::min(shot.height, shot.anchorY + 120); ++y)
      for (int x = std::max(0, shot.anchorX - half); x < std::min(shot.width, shot.anchorX + half); ++x)
        pine[k] += IsLit(shot.pictures[k][static_cast<std::size_t>(y) * shot.width + x], kPine) ? 1 : 0;
  std::printf("pine pixels: carrying %ld, not %ld (anchor %d, %d)\n", pine[0], pine[1], shot.anchorX, shot.anchorY);
  EXPECT_GT(pine[0], pine[1] + 100) << "the logs show while carried";
  EXPECT_GT(Changed(shot, shot.anchorX - half, shot.anchorY - 20, shot.anchorX + half, shot.anchorY + 120), 40);
}

}  // namespace

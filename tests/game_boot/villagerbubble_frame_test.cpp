// The villagers' developer bubble in the drawn game: "veldmark -NEWGAME" on
// the world our tools write, headless; the camera looks at an adult of
// player one's village and two pictures of the same moment are read back,
// with this machine's developer switch for the bubbles on and off (the
// game's pop-up mode stays off). Its bubble stands over it.
#include <gtest/gtest.h>

#include <algorithm>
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

// The developer switch (not the pop-up mode) shows the villager's own
// bubble: its state's name, then its age, life and hunger, two lines in a
// panel whose bottom stands 50 pixels above the point 1.75 over it, centred
// over it, in the town's player's colour; gone with the switch off.
TEST(VillagerBubbleFrame, TheDeveloperSwitchShowsTheVillagersBubbleOverIt) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-bubble-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  LabelFrames shot;
  shot.mode = LabelFrames::Mode::kBubble;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.watched, nullptr) << "no villager of player one";
  ASSERT_EQ(shot.phase, 2) << "no two pictures (" << shot.frames << " frames)";
  const int half = shot.width / 8;
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  long inside = 0;
  for (int y = std::max(0, shot.anchorY - 120); y < shot.anchorY; ++y)
    for (int x = std::max(0, shot.anchorX - half); x < std::min(shot.width, shot.anchorX + half); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      if (std::abs(Luma(shot.pictures[0][i]) - Luma(shot.pictures[1][i])) <= 40) continue;
      ++inside;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  std::printf("changed: %ld in x %d..%d, y %d..%d (anchor %d, %d)\n", inside, left, right, top, bottom, shot.anchorX,
              shot.anchorY);
  ASSERT_GT(inside, 0) << "no bubble";
  EXPECT_NEAR(bottom, shot.anchorY - 50, 2) << "its bottom 50 pixels above the anchor";
  EXPECT_NEAR(bottom - top, 2 * 16 + 4, 3) << "two lines tall";
  EXPECT_NEAR((left + right) / 2, shot.anchorX, 3) << "centred over the villager";
}

}  // namespace

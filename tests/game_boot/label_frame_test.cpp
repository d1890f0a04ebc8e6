// The label over the villager the player points at: "veldmark -NEWGAME" on
// the world our tools write, headless; after 20 turns the clock stops, the
// camera looks at an adult of player one's village and the pointer rests on
// it. With the pop-up text mode on, its label (name, kind, age, life and
// state, one line each; a special villager's name first) stands in a panel above it, centred over it with its
// bottom 50 pixels above the point 1.75 over the villager and four lines
// tall; with the mode off a plain villager has none. Only that panel's place
// differs between the two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game_boot/label_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "game/boot/gamemain.h"
#include "game/boot/gameclock.h"

namespace {

using namespace labelframes;

TEST(LabelFrame, ThePointedVillagersPopUpTextStandsAboveItOnlyInThePopUpMode) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-label-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  LabelFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.watched, nullptr) << "no villager of player one";
  ASSERT_EQ(shot.phase, 2) << "no two pictures (" << shot.frames << " frames)";
  EXPECT_EQ(shot.picked[0], shot.watched) << "the villager is under the pointer";
  EXPECT_EQ(shot.picked[1], shot.watched);
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    for (int i = 0; i < 2; ++i) {
      std::vector<uint16_t> px;
      for (const Rgb& c : shot.pictures[i])
        px.push_back(static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)));
      testsupport::WritePpm(std::string(keep) + ".label." + std::to_string(i) + ".ppm", shot.width, shot.height, px);
    }
  }
  // The panel: four lines of 16 pixels (a plain villager has no name line)
  // and 4 of margin, its bottom 50 above the anchor, centred over it, with
  // the lines' text in the world's 3-D font. The changed pixels' box is the
  // panel's.
  const int half = shot.width / 4;
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  long inside = 0;
  for (int y = 0; y < shot.anchorY; ++y)
    for (int x = std::max(0, shot.anchorX - half); x < std::min(shot.width, shot.anchorX + half); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      if (std::abs(Luma(shot.pictures[0][i]) - Luma(shot.pictures[1][i])) <= 40) continue;
      ++inside;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // Nothing else changes: the same box's width beside it.
  const long beside = Changed(shot, shot.anchorX + half + 4, 0, shot.anchorX + 3 * half + 4, shot.anchorY);
  std::printf("changed: %ld in x %d..%d, y %d..%d (anchor %d, %d); beside %ld\n", inside, left, right, top, bottom,
              shot.anchorX, shot.anchorY, beside);
  ASSERT_GT(inside, 0) << "no label";
  EXPECT_NEAR(bottom, shot.anchorY - 50, 2) << "its bottom 50 pixels above the anchor";
  EXPECT_NEAR(bottom - top, 4 * 16 + 4, 3) << "four lines tall";
  EXPECT_NEAR((left + right) / 2, shot.anchorX, 3) << "centred over the villager";
  EXPECT_LE(beside, inside / 20);
  // The text: bright ink on the dark panel, in every line. The ink is the
  // town's player's colour, so a bright channel counts, not only white.
  for (int line = 0; line < 4; ++line) {
    long ink = 0;
    for (int y = top + 2 + line * 16; y < top + 2 + (line + 1) * 16 && y < shot.height; ++y)
      for (int x = std::max(0, left); x <= right && x < shot.width; ++x) {
        const Rgb& c = shot.pictures[0][static_cast<std::size_t>(y) * shot.width + x];
        ink += std::max({c.r, c.g, c.b}) > 180 ? 1 : 0;
      }
    EXPECT_GT(ink, 20) << "line " << line << " has text";
  }
}

}  // namespace

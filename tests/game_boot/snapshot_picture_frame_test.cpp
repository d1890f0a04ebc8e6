// The challenge snapshots' pictures in the drawn game: "veldmark -NEWGAME"
// on the world our tools write, headless; after a few turns four snapshots
// are stored, and each takes the back buffer into the profile's "Current"
// folder at its slot: its half of a large file (two slots a file) and its
// place of a small file (eight a file); no other place is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/temple/templedata.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/engine/temple_picture.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;

// The picture's non-black pixels in rows [top, top + rows).
long Lit(const std::vector<uint8_t>& rgb, int top, int rows, int left = 0, int columns = kTemplePictureSize) {
  long n = 0;
  for (int y = top; y < top + rows; ++y)
    for (int x = left; x < left + columns; ++x) {
      const size_t i = (static_cast<size_t>(y) * kTemplePictureSize + x) * 3;
      n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 30 ? 1 : 0;
    }
  return n;
}

class SnapshotFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 3000) TWWin::RequestClose();  // never hang
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage != 0 || game.State().data.gameTurn < kTurns) return;
    folder = game.paths.GetCurrentDir();
    hasDevice = TW3DRender::Device() != nullptr;
    ChallengeSnapshotList& list = TempleData().snapshots;
    before = Read(folder + "\\screenshots_hires_0_map_0.raw");
    // Four new snapshots, slots 0 to 3 (a new one always takes its picture),
    // then slot 1 updated without one.
    SnapshotInput input;
    input.scriptName = "Shot";
    for (int32_t id = 100; id < 104; ++id) {
      input.id = id;
      list.AddOrUpdate(input, 0, nullptr, nullptr, false, 0);
    }
    input.id = 101;
    list.AddOrUpdate(input, 0, nullptr, nullptr, false, 0);
    slots = list.Count();
    large0 = Read(folder + "\\screenshots_hires_0_map_0.raw");
    large1 = Read(folder + "\\screenshots_hires_1_map_0.raw");
    large2 = Read(folder + "\\screenshots_hires_2_map_0.raw");
    small0 = Read(folder + "\\screenshots_lores_0_map_0.raw");
    stage = 1;
    TWWin::RequestClose();
  }

  static std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> rgb(kTemplePictureBytes, 0);
    LoadTextureCitadel(path.c_str(), rgb.data());
    return rgb;
  }

  int frames = 0, stage = 0;
  bool hasDevice = false;
  std::string folder;
  int32_t slots = 0;
  std::vector<uint8_t> before, large0, large1, large2, small0;
};

TEST(SnapshotPictureFrame, AStoredSnapshotTakesTheScreenIntoItsSlotsPictures) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-snapshot-picture");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SnapshotFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.stage, 1) << "the frames did not run (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.hasDevice) << "no renderer";
  const int half = kTemplePictureSize / 2;
  EXPECT_EQ(shot.slots, 4);
  EXPECT_EQ(Lit(shot.before, 0, kTemplePictureSize), 0) << "no picture before the first snapshot";
  // Slot s: half s mod 2 of large file s / 2 and place s mod 8 (column s mod 2,
  // row (s mod 8) / 2) of small file s / 8.
  const long fullHalf = half * kTemplePictureSize / 4;
  EXPECT_GT(Lit(shot.large0, 0, half), fullHalf) << "slot 0";
  EXPECT_GT(Lit(shot.large0, half, half), fullHalf) << "slot 1";
  EXPECT_GT(Lit(shot.large1, 0, half), fullHalf) << "slot 2";
  EXPECT_GT(Lit(shot.large1, half, half), fullHalf) << "slot 3";
  EXPECT_EQ(Lit(shot.large2, 0, kTemplePictureSize), 0) << "no slot 4 or 5";
  const long fullPlace = 64 * 128 / 4;
  EXPECT_GT(Lit(shot.small0, 0, 64, 0, 128), fullPlace) << "slot 0's thumbnail";
  EXPECT_GT(Lit(shot.small0, 64, 64, 128, 128), fullPlace) << "slot 3's thumbnail";
  EXPECT_EQ(Lit(shot.small0, 128, 128, 0, 256), 0) << "places 4 to 7 stay empty";
}

}  // namespace

// A world whose gestures file is missing and whose logo video is no video:
// the logo is skipped, the one-time start-up fails, and the game shuts down
// in order instead of running sessions on half-loaded data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/gamemain.h"
#include "game/boot/introvideos.h"
#include "tests/support/frame_test_observer.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class StageLog : public testsupport::FrameTestObserver {
 public:
  void OnStage(const char* name) override { stages.emplace_back(name); }
  void OnVideo(const char* file, int framesShown) override {
    if (std::string(file) == kLogoVideoFile) logoFrames = framesShown;
  }
  bool Saw(const char* name) const { return std::find(stages.begin(), stages.end(), name) != stages.end(); }
  std::vector<std::string> stages;
  int logoFrames = -1;
};

TEST(GameBoot, MissingGesturesEndTheGameBeforeAnySession) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The world's own folder is the working folder, with its own registry store.
  testsupport::WorkingDir work("veldmark-bootfail");
  const fs::path& world = work.Path();
  ASSERT_TRUE(WriteDefaultWorld(std::string(source) + "/data", world.string()).Ok());
  fs::remove(world / "Data" / "Gestures.kst");
  std::ofstream(world / "Data" / "logo.bik") << "not a video, only text that looks like nothing at all";

  StageLog log;
  SetGameObserver(&log);
  ASSERT_NE(&GameMain, nullptr);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameObserver(nullptr);

  EXPECT_EQ(log.logoFrames, 0);
  EXPECT_TRUE(log.Saw("InitOneTimeOnly"));
  EXPECT_FALSE(log.Saw("load_variables"));
  EXPECT_FALSE(log.Saw("FrontEndLoop"));
  EXPECT_FALSE(log.Saw("SetupSession"));
  EXPECT_TRUE(log.Saw("ShutdownGame"));
  std::ifstream in(world / "MemoryLeaks.txt");
  std::stringstream leaks;
  leaks << in.rdbuf();
  EXPECT_EQ(leaks.str().find("Memory leak!!"), std::string::npos);
}

}  // namespace

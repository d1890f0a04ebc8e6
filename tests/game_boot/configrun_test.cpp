// The configuration run: the CONFIG start-up line starts it; every turn it
// writes the frame rate when it changed; at its turns it points the camera,
// logs the spell and the creature, and at turn 1200 quits the game. A log
// that cannot be made disables the report but not the steps.
#include "game/boot/configrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/setup/mapsetup.h"
#include "tests/support/game_object.h"
#include "tw3dlib/options/graphics_options.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ConfigRunTest : public testsupport::GameObjectTest {
 protected:
  void SetUp() override {
    Now() = 5000;
    DriveClock();
    MakeGame();
  }
};

TEST_F(ConfigRunTest, ConfigLineStartsARunThatWritesItsLogAndQuitsAtTurn1200) {
  fs::create_directories("Scripts");
  std::ofstream("Scripts/Map.txt") << "SET_TIME(12, 0, 0)\nCONFIG()\n";
  game->State().InstallSetupWorld();
  ASSERT_EQ(SetupNewLand(), 1);
  EXPECT_EQ(game->State().configRunRequested, 1);
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  ASSERT_EQ(game->SetupPlayers(), 0);
  TW3DOptions().detailLevel = 3;
  // A camera for the run's own mode.
  GCamera camera(MapCoords(static_cast<int32_t>(2560 * 6553.6f), static_cast<int32_t>(2560 * 6553.6f)));
  SetTheCamera(&camera);
  int turns = 0;
  Now() += 100;
  game->RunOneTurn();
  ++turns;
  // The run pushed a main camera mode of its own on the game's camera.
  ASSERT_NE(game->configRun, nullptr);
  ASSERT_NE(TheCamera(), nullptr);
  ASSERT_NE(game->configRun->CameraMode(), nullptr);
  EXPECT_EQ(TheCamera()->Top(), game->configRun->CameraMode());
  while (game->loopState != kLoopQuit && turns < 1300) {
    Now() += 100;
    game->State().data.frameCounter += (turns / 100) % 2 == 0 ? 2 : 3;  // the rate changes now and then
    game->RunOneTurn();
    ++turns;
  }
  EXPECT_EQ(game->loopState, kLoopQuit);
  EXPECT_EQ(turns, 1201);   // the step before turn 1201 runs is the one at game turn 1200
  game->configRun.reset();  // closes the log
  const std::string log = ReadAll(ConfigurationRun::LogName(3));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find(": Detail:3\n"), std::string::npos);
  EXPECT_NE(log.find("Cast Shied[2193.00,2359.00]@200\n"), std::string::npos);
  EXPECT_NE(log.find("Create Creature[2193.00,2359.00]@300\n"), std::string::npos);
  EXPECT_NE(log.find("Create Creature[2243.00,"), std::string::npos);
  EXPECT_NE(log.find("Quit:@1200\n"), std::string::npos);
  EXPECT_NE(log.find("GT:"), std::string::npos);
  game->State().RemoveSetupWorld();
  SetTheCamera(nullptr);
}

TEST(ConfigRun, FrameRateLinesOnlyWhenTheRateChanges) {
  const fs::path dir = fs::temp_directory_path() / ("veldmark-config-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ConfigurationRun run;
  ASSERT_TRUE(run.Start(2, "Thu Jan  1 00:00:00 1970\n", nullptr, dir.string()));
  ConfigurationRun::TurnInput in;
  in.cameraMode = "Main";
  // Clock units of 100 a turn, 2 frames a turn: 20 a second once measured.
  for (int t = 1; t <= 30; ++t) {
    in.gameTurn = t;
    in.clockValue = 100 * t;
    in.frameCount = 2 * t;
    const ConfigurationRun::Actions a = run.Turn(in);
    EXPECT_EQ(a.eye.x, 1942.0f);
    EXPECT_EQ(a.focus.z, 2387.0f);
  }
  run.Close();
  const std::string log = ReadAll(dir / "Config2.txt");
  EXPECT_EQ(log.rfind("Thu Jan  1 00:00:00 1970: Detail:2\n\nWindows/DDraw stuff not available", 0), 0u);
  // Turn 1 writes rate 0; the first measure (turn 11, 1000 units since turn 1) gives 20; no more lines after.
  EXPECT_NE(log.find("GT:1, FPS:0, Obj:0 Main\n"), std::string::npos);
  EXPECT_NE(log.find("GT:11, FPS:20, Obj:0 Main\n"), std::string::npos);
  EXPECT_EQ(log.find("GT:12"), std::string::npos);
  EXPECT_EQ(log.find("GT:23"), std::string::npos);
  // A log that cannot be made: no report, the steps still run.
  ConfigurationRun blind;
  EXPECT_FALSE(blind.Start(2, "now", nullptr, (dir / "missing" / "deeper").string()));
  in.gameTurn = 1200;
  EXPECT_TRUE(blind.Turn(in).quit);
  fs::remove_all(dir);
}

}  // namespace

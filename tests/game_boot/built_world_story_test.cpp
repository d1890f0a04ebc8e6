// The game as tools/dev/play.sh starts it: "veldmark -NEWGAME" with the world
// the build wrote as its working folder (a copy, so that what the game writes
// stays this test's), the plug-ins where the build put them. The script host
// loads the script machine from the world's "Plug Ins" and runs the default
// story: the introduction wakes the god and marks the island's heart, then
// starts the challenge, which marks three stones and starts the countdown;
// six of the first village's people dance the ring south of their centre;
// the introduction's tour of the land runs beside them and the challenges
// wait for the player.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/script/scriptthings.h"
#include "game/world/dances/dance.h"
#include "game/world/magic/reward.h"
#include "tests/support/debug_capture.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

// The introduction waits two seconds (20 turns) before the challenge starts.
constexpr int kTurns = 60;

// Reads the script host after 60 turns, then closes the game.
class StoryWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;                                  // a turn a frame
    if (++frames > 5000) TWWin::RequestClose();  // never hang
    if (read || game.State().data.gameTurn < kTurns) return;
    read = true;
    GScript& host = game.State().script;
    hasMachine = host.HasMachine();
    problem = host.MachineProblem();
    awake = host.GetGlobalValue("Awake");
    stonesMarked = host.GetGlobalValue("StonesMarked");
    secondsLeft = host.GetGlobalValue("SecondsLeft");
    challengeRunning = host.IsScriptRunning("StandingStones");
    countdown = host.GetCountdownSeconds();
    markers = ScriptMarkerCount();
    rewards = Reward::Count();
    if (Reward* chest = Reward::First()) chestClosed = chest->state == Reward::kStateClosed;
    villageDancers = host.GetGlobalValue("VillageDancers");
    introStops = host.GetGlobalValue("IntroStops");
    challenges = 0;
    for (const char* name : {"WinTheGreeks", "AMiracleForTheGreeks", "FirstLesson"})
      challenges += host.IsScriptRunning(name) ? 1 : 0;
    for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour) {
      auto* dance = dynamic_cast<Dance*>(b);
      if (dance == nullptr || dance->place == nullptr) continue;
      ++dances;
      danceMembers = dance->MemberCount();
      danceRunning = dance->waiting == 0;
    }
    TWWin::RequestClose();
  }

  int frames = 0;
  bool read = false;
  bool hasMachine = false;
  std::string problem;
  float awake = 0, stonesMarked = 0, secondsLeft = 0, countdown = 0;
  bool challengeRunning = false;
  int32_t markers = 0;
  int32_t rewards = 0;
  bool chestClosed = false;
  float villageDancers = 0;
  float introStops = 0;
  int challenges = 0;
  int32_t dances = 0;
  int32_t danceMembers = 0;
  bool danceRunning = false;
};

TEST(BuiltWorld, NewGameLoadsTheScriptMachineAndRunsTheDefaultStory) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  // Where the game looks, from its working folder: ".\Plug Ins\GlyphworksR".
  ASSERT_TRUE(fs::exists(world / "Plug Ins" / "GlyphworksR.so")) << "the build put no script machine in " << world;

  testsupport::WorkingDir work("veldmark-built-world");
  fs::copy(world, work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testsupport::DebugCapture log;
  StoryWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  const std::string text = log.Text();
  ASSERT_TRUE(watch.read) << "the game ran " << watch.frames << " frames, not " << kTurns << " turns\n"
                          << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
  EXPECT_TRUE(watch.hasMachine) << watch.problem;
  EXPECT_EQ(text.find("Scripts are off"), std::string::npos) << text.substr(text.find("Scripts are off"), 200);
  EXPECT_NE(text.find("#OPEN D3D#"), std::string::npos) << "the game's log was not captured";
  // The introduction ran to its end and started the challenge.
  EXPECT_EQ(watch.awake, 1.0f);
  EXPECT_TRUE(watch.challengeRunning);
  // The challenge: three stones marked beside the heart, the clock running.
  EXPECT_EQ(watch.stonesMarked, 3.0f);
  EXPECT_EQ(watch.markers, 4);
  EXPECT_GT(watch.secondsLeft, 50.0f);
  EXPECT_LT(watch.secondsLeft, 60.0f);
  EXPECT_GT(watch.countdown, 0.0f);
  EXPECT_LE(watch.countdown, 60.0f);
  // The chest the introduction puts by the first town, closed on the ground.
  EXPECT_EQ(watch.rewards, 1);
  EXPECT_TRUE(watch.chestClosed);
  // The first village's dance: six of its people dance the ring.
  EXPECT_EQ(watch.dances, 1);
  EXPECT_EQ(watch.villageDancers, 6.0f);
  EXPECT_EQ(watch.danceMembers, 6);
  EXPECT_TRUE(watch.danceRunning);
  // The introduction's tour has shown the first village and moved on; the
  // worship and miracle challenges wait for the player (the lesson too,
  // unless the creature has eaten already).
  EXPECT_GE(watch.introStops, 1.0f);
  EXPECT_GE(watch.challenges, 2);
  // Every native the story called so far is bound.
  const size_t missing = text.find("is not available in this build");
  EXPECT_EQ(missing, std::string::npos) << text.substr(missing != std::string::npos && missing > 60 ? missing - 60 : 0, 200);
}

}  // namespace

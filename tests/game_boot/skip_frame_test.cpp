// A returning player's start on the world the build wrote, through the
// window's event queue: with two profiles "veldmark" opens the skip box over
// the paused land; its third choice (skip the tutorial and the creature's
// training) and OK set the game's skip bits, and the story's scripts read
// them: the opening tour is skipped and the first lesson is not waited for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/skipboxes.h"
#include "game/frontend/setupbox.h"
#include "platform/net/profiles.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

class SkipWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    SkipBox* box = TheSkipBox();
    if (box == nullptr) return;
    switch (stage) {
      case 0:  // the box over the paused land: the third choice
        if (box->IsCurrent() && Waited(20)) {
          shown = true;
          pausedUnder = game.State().IsPaused();
          clicker.ClickControl(box->options[2]);
        }
        break;
      case 1:
        if (box->selection == 2 && Waited(4)) clicker.ClickControl(box->box->FindControl(11));
        else if (box->selection != 2 && Waited(60)) --stage, stageFrame = frames;
        break;
      case 2:
        if (!box->IsCurrent()) {
          flags = game.State().flags & kGameSkipBits;
          runningAfter = !game.State().IsPaused();
          startTurn = game.State().data.gameTurn;
          Next();
        } else if (Waited(60)) {
          --stage, stageFrame = frames;
        }
        break;
      case 3:  // well past the god's waking (two seconds)
        if (game.State().data.gameTurn >= startTurn + 60) {
          GScript& host = game.State().script;
          introDone = host.GetGlobalValue("IntroDone");
          introStops = host.GetGlobalValue("IntroStops");
          lessonGiven = host.GetGlobalValue("LessonGiven");
          TWWin::RequestClose();
          Next();
        }
        break;
      default: break;
    }
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  bool Waited(int n) const { return frames - stageFrame >= n; }

  Clicker clicker;
  int frames = 0, stage = 0, stageFrame = 0;
  int32_t startTurn = 0;
  uint32_t flags = 0;
  bool shown = false, pausedUnder = false, runningAfter = false;
  float introDone = -1, introStops = -1, lessonGiven = -1;
};

TEST(SkipFrame, AReturningPlayerSkipsTheTutorialAndTheStoryReadsIt) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world;
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
  testsupport::WorkingDir work("veldmark-skip-frame");
  fs::copy(world, work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // A returning player: two profiles, the first in use.
  ASSERT_EQ(TWNetCreateDefaultProfile(u"First"), TW_OK);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Second"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"First"), TW_OK);

  SkipWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 3) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.shown);
  EXPECT_TRUE(watch.pausedUnder);
  EXPECT_EQ(watch.flags, kGameCanSkipTutorial | kGameCanSkipCreatureTraining);
  EXPECT_TRUE(watch.runningAfter);
  ASSERT_GE(watch.stage, 4) << "the land did not run on";
  EXPECT_EQ(watch.introDone, 1.0f) << "the tour skipped at once";
  EXPECT_EQ(watch.introStops, 0.0f);
  EXPECT_EQ(watch.lessonGiven, 2.0f) << "the lesson not waited for";
}

}  // namespace

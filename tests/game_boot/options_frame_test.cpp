// The options pages in the drawn game ("veldmark -NEWGAME" on the world our
// tools write), driven through the window's event queue: Escape opens the
// main menu and its options entry the game page; the help tab's page shows
// the running help system's level (the profile has none yet), its "down"
// button lowers it, and leaving the page by the game tab stores it in the
// profile and the running help system takes it at once. On the game page a
// raised detail level and Escape show the detail notice and stay; a second
// Escape leaves with the level in the setup settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/optionsdialogs.h"
#include "game/boot/startoptions.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/window.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kScanEscape = 0x01;

void PressEscape() {
  platform::WindowInjectKey(kScanEscape, true, false);
  platform::WindowInjectKey(kScanEscape, false, false);
}

class OptionsRun : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000 && stage != 100) Finish();
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    SetupBox* current = GetCurrentSetupBox();
    DialogBoxOptions* help = TheOptionsDialog();
    MiniDialogBoxOptions* page = TheMiniOptionsDialog();
    switch (stage) {
      case 0:
        if (game.State().data.gameTurn >= 10) {
          PressEscape();
          Next();
        }
        break;
      case 1:  // the main menu: its options entry
        if (TheMainMenu() != nullptr && TheMainMenu()->IsCurrent() && Waited(5)) ClickOn(current, kMainMenuOptions);
        else if (Waited(100)) Finish();
        break;
      case 2:  // the game page: the help tab
        if (page != nullptr && page->IsCurrent() && Waited(5)) ClickOn(current, kOptionsTabs + 3);
        else if (Waited(100)) Finish();
        break;
      case 3:  // the help page: one level down
        if (help != nullptr && help->IsCurrent() && Waited(5)) {
          shownBefore = help->settings.helpLevel;
          runningBefore = game.help.Record().helpLevel;
          ClickOn(current, kOptHelpDown);
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 4:  // back to the game page: the help page is left
        if (Waited(5)) {
          shownAfter = help->settings.helpLevel;
          ClickOn(current, kOptionsTabs + 1);
        }
        break;
      case 5:  // the detail level one up
        if (page != nullptr && page->IsCurrent() && Waited(5)) {
          if (TWNetGetCurrentProfileUlong("HELP_LEVEL", &storedLevel) != TW_OK) storedLevel = 99;
          runningAfter = game.help.Record().helpLevel;
          detailBefore = help->settings.detail;
          pageBox = current;
          ClickOn(current, kOptDetailUp);
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 6:  // the first Escape: the notice, the page stays
        if (Waited(5)) {
          detailAfter = help->settings.detail;
          PressEscape();
          Next();
        }
        break;
      case 7:
        if (Waited(5)) {
          noticeShown = pageBox->messageOpen;
          stayed = GetCurrentSetupBox() == pageBox;
          PressEscape();
          Next();
        }
        break;
      case 8:  // the second Escape leaves
        if (Waited(5)) {
          left = !page->IsCurrent();
          if (RegistryRetrieveULong(kSetupRegistryKey, "detailidx", &storedDetail) != TW_OK) storedDetail = 99;
          Finish();
        }
        break;
      default: break;
    }
  }
  void ClickOn(SetupBox* box, int32_t id) {
    SetupControl* control = box != nullptr ? box->FindControl(id) : nullptr;
    if (control == nullptr) return Finish();
    clicker.ClickControl(control);
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  void Finish() {
    finishedAt = stage;
    stage = 100;
    TWWin::RequestClose();
  }
  bool Waited(int n) const { return frames - stageFrame >= n; }

  Clicker clicker;
  SetupBox* pageBox = nullptr;
  int frames = 0, stage = 0, stageFrame = 0, finishedAt = -1;
  int32_t shownBefore = -1, runningBefore = -1, shownAfter = -1, runningAfter = -1;
  int32_t detailBefore = -1, detailAfter = -1;
  uint32_t storedLevel = 0, storedDetail = 0;
  bool noticeShown = false, stayed = false, left = false;
};

TEST(OptionsFrame, TheHelpLevelReachesTheRunningHelpAndTheDetailNoticeShowsOnce) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-options-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SetGameTickSource(&FakeTick);
  OptionsRun run;
  SetGameObserver(&run);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameObserver(nullptr);
  SetGameTickSource(nullptr);
  ASSERT_EQ(run.finishedAt, 8) << "stopped at stage " << run.finishedAt << " after " << run.frames << " frames";

  EXPECT_EQ(run.shownBefore, run.runningBefore) << "the page shows the running help system's level";
  const uint32_t lowered = static_cast<uint32_t>(WrapOptionValue(run.shownBefore - 1, 5));
  EXPECT_EQ(static_cast<uint32_t>(run.shownAfter), lowered);
  EXPECT_EQ(run.storedLevel, lowered) << "HELP_LEVEL in the profile";
  EXPECT_EQ(static_cast<uint32_t>(run.runningAfter), lowered) << "the running help system kept its old level";

  EXPECT_NE(run.detailAfter, run.detailBefore);
  EXPECT_TRUE(run.noticeShown) << "no detail notice on the first Escape";
  EXPECT_TRUE(run.stayed) << "the first Escape left the page";
  EXPECT_TRUE(run.left) << "the second Escape did not leave";
  EXPECT_EQ(run.storedDetail, static_cast<uint32_t>(run.detailAfter));
}

}  // namespace

// A key rebound in the drawn game ("veldmark -NEWGAME" on the world our tools
// write), driven through the window's event queue: Escape opens the main
// menu, its options entry the options page and its key-binding tab the
// binding page; a click and a double click on
// the game-flag action start the capture, J is pressed and the notice's OK
// takes it; the page's back button stores the bindings in the profile. J
// then toggles the game flag in play, and after a restart of the program J
// still does (the restart a new process of this program).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/keybindingdialog.h"
#include "game/boot/keycommands.h"
#include "game/boot/optionsdialogs.h"
#include "game/core/state/gamestate.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "platform/win/window.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kScanJ = 0x24;
constexpr int kScanEscapeKey = 0x01;

void PressKey(int scan) {
  platform::WindowInjectKey(static_cast<unsigned>(scan), true, false);
  platform::WindowInjectKey(static_cast<unsigned>(scan), false, false);
}

bool FlagOn(GGame& game) { return (game.State().flags & kGameFlag20000) != 0; }

// The first run: the rebinding, then J in play.
class Rebind : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 3000 && stage != 100) Finish();
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    DialogBoxKeyBinding* keys = TheKeyBindingDialog();
    SetupBox* current = GetCurrentSetupBox();
    switch (stage) {
      case 0:
        if (game.State().data.gameTurn >= 10) {
          PressKey(kScanEscapeKey);
          Next();
        }
        break;
      case 1:  // the main menu: its options entry
        if (TheMainMenu() != nullptr && TheMainMenu()->IsCurrent() && Waited(5)) {
          clicker.ClickControl(current->FindControl(kMainMenuOptions));
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 2:  // the options page: its key-binding tab
        if (current != nullptr && current->FindControl(kOptionsTabs + 4) != nullptr && Waited(5)) {
          clicker.ClickControl(current->FindControl(kOptionsTabs + 4));
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 3:  // the game-flag action's row, brought into view
        if (keys != nullptr && keys->IsCurrent() && Waited(5)) {
          SetupList* list = keys->list;
          list->scroll = std::clamp(list->ItemTop(kActionToggleGameFlag) - 40, 0, std::max(list->maxScroll, 0));
          clicker.Click(list->x0 + 60, RowMiddle(list));
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 4:  // the double click on the same row
        if (Waited(5)) {
          selected = keys->selectedAction;
          platform::WindowInjectMouseButton(1, true, 2);
          platform::WindowInjectMouseButton(1, false, 2);
          Next();
        }
        break;
      case 5:
        if (keys->capturing && Waited(3)) {
          PressKey(kScanJ);
          Next();
        } else if (Waited(60)) {
          Finish();
        }
        break;
      case 6:  // the notice's OK takes the key
        if (keys->pendingKey == kScanJ && Waited(3)) {
          if (SetupControl* ok = keys->box->FindControl(kSetupConfirmId)) clicker.ClickControl(ok);
          else Finish();
        } else if (Waited(60)) {
          Finish();
        }
        break;
      case 7:  // back: the bindings stored
        if (Waited(3)) {
          boundInDialog = game.keyBindings.FindActionByKey(kScanJ, 0);
          clicker.ClickControl(keys->box->FindControl(kKeyBindingBack));
        }
        break;
      case 8:  // the menu closed, the game runs on
        if (current == nullptr && Waited(5)) {
          flagBefore = FlagOn(game);
          PressKey(kScanJ);
          Next();
        } else if (current != nullptr && Waited(10)) {
          PressKey(kScanEscapeKey);
          stageFrame = frames;
        }
        break;
      case 9:
        if (Waited(5)) {
          toggled = FlagOn(game) != flagBefore;
          Finish();
        }
        break;
      default: break;
    }
  }
  static int32_t RowMiddle(const SetupList* list) {
    return list->y0 - list->scroll + list->ItemTop(kActionToggleGameFlag) +
           list->items[static_cast<size_t>(kActionToggleGameFlag)].height / 2;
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
  int frames = 0, stage = 0, stageFrame = 0, finishedAt = -1;
  int32_t selected = -1, boundInDialog = -1;
  bool flagBefore = false, toggled = false;
};

// The second run: J straight away.
class AfterRestart : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 2000) TWWin::RequestClose();
    if (stage == 0 && game.State().data.gameTurn >= 10) {
      bound = game.keyBindings.FindActionByKey(kScanJ, 0);
      flagBefore = FlagOn(game);
      PressKey(kScanJ);
      stage = 1;
      at = frames;
    } else if (stage == 1 && frames - at >= 5) {
      toggled = FlagOn(game) != flagBefore;
      stage = 2;
      TWWin::RequestClose();
    }
  }
  int frames = 0, stage = 0, at = 0;
  int32_t bound = -1;
  bool flagBefore = false, toggled = false;
};

// The restart is a new process of this program in the same folder, with
// the same registry store: the program keeps state of its own between runs in
// one process, so only a fresh process shows what the profile kept.
constexpr const char* kRestartedRun = "VELDMARK_KEYBINDING_RESTARTED";

TEST(KeyBindingFrame, AReboundKeyActsInPlayAndSurvivesARestart) {
  if (std::getenv(kRestartedRun) != nullptr) GTEST_SKIP() << "the restarted run only";
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-keybinding");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SetGameTickSource(&FakeTick);
  Rebind first;
  SetGameObserver(&first);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameObserver(nullptr);
  SetGameTickSource(nullptr);
  ASSERT_GE(first.finishedAt, 9) << "stopped at stage " << first.finishedAt << " after " << first.frames;
  EXPECT_EQ(first.selected, kActionToggleGameFlag);
  EXPECT_EQ(first.boundInDialog, kActionToggleGameFlag);
  EXPECT_TRUE(first.toggled) << "J did not toggle the game flag";

  const std::string command =
      testsupport::SelfCommand(std::string(kRestartedRun) + "=1", "KeyBindingFrame.RestartedRunKeepsTheBinding");
  ASSERT_FALSE(command.empty()) << "the program's own path could not be read";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the restarted program lost the binding";
}

TEST(KeyBindingFrame, RestartedRunKeepsTheBinding) {
  if (std::getenv(kRestartedRun) == nullptr) GTEST_SKIP() << "run by the rebinding test as its restart";
  SetGameTickSource(&FakeTick);
  AfterRestart second;
  SetGameObserver(&second);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameObserver(nullptr);
  SetGameTickSource(nullptr);
  EXPECT_EQ(second.bound, kActionToggleGameFlag) << "the binding was not kept in the profile";
  EXPECT_TRUE(second.toggled) << "J did not toggle the game flag after the restart";
}

}  // namespace

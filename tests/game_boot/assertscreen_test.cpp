// The assertion screen never blocks a run where no key can come: with no
// window, and with a window on the offscreen video driver, it answers the
// configured default at once. Its modes, its keys and its install through
// the screen's display-mode and suspend call-backs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/assertscreen.h"
#include "game/boot/game.h"
#include "game/core/command/inputhooks.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/local/global.h"
#include "platform/twlog/tw_assert.h"
#include "platform/win/window.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "tests/support/game_object.h"

namespace fs = std::filesystem;

namespace {

bool HasScreenLine(const std::string& text) {
  for (const ScreenMessageLine& line : TheGlobal().lines)
    if (text == line.text) return true;
  return false;
}

class AssertScreenTest : public testsupport::GameObjectTest {
 protected:
  void SetUp() override {
    TWAssertIgnoreAllAsserts = 0;
    TWAssertSetAnswer(-1);
    SetAssertScreenMode(kAssertModeFull);
  }
  void TearDown() override {
    UninstallAssertScreen();
    TWAssertSetAnswer(-1);
  }
};

TEST_F(AssertScreenTest, HeadlessAnswersTheDefaultAtOnce) {
  // Before the game object exists every assertion goes on with its correction.
  TWAssertSetAnswer(TW_ASSERT_IGNORE);
  EXPECT_EQ(AssertScreen("x > 0", "file.cpp", 12, "text", 0), TW_ASSERT_CORRECT);
  MakeGame();
  ASSERT_FALSE(platform::WindowExists());
  EXPECT_EQ(AssertScreen("x > 0", "file.cpp", 12, "text", 0), TW_ASSERT_IGNORE);
  TWAssertSetAnswer(-1);
  EXPECT_EQ(AssertScreen("x > 0", "file.cpp", 12, "text", 0), TW_ASSERT_CORRECT);
  EXPECT_FALSE(TheInputHookState().assertionScreenUp);
  EXPECT_TRUE(HasScreenLine("file.cpp (12) x > 0"));

  // Through the logging library: installed, a failed check is answered by
  // the screen without waiting, and its correction runs.
  InstallAssertScreen(true);
  ASSERT_TRUE(AssertScreenInstalled());
  bool corrected = false;
  TW_ASSERT("Test", 1 == 2, "a check that fails", corrected = true;);
  EXPECT_TRUE(corrected);

  // A window on a driver that shows nothing is headless too.
  TWWin::Start(nullptr, nullptr, "", 1);
  ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
  EXPECT_TRUE(platform::WindowIsHeadless());
  EXPECT_EQ(AssertScreen("y", "other.cpp", 7, "text", 0), TW_ASSERT_CORRECT);
}

TEST_F(AssertScreenTest, ModesAndForce) {
  MakeGame();
  SetAssertScreenMode(kAssertModeNone);
  EXPECT_EQ(AssertScreen("a", "f.cpp", 1, "", 0), TW_ASSERT_CORRECT);
  SetAssertScreenMode(kAssertModeReminders);
  EXPECT_EQ(AssertScreen("b", "f.cpp", 2, "", 0), TW_ASSERT_IGNORE);  // a reminder line only
  EXPECT_TRUE(HasScreenLine("f.cpp (2) b"));
  TWAssertSetAnswer(TW_ASSERT_CONTINUE);
  EXPECT_EQ(AssertScreen("c", "f.cpp", 3, "", 1), TW_ASSERT_CONTINUE);  // forced: full again
  EXPECT_EQ(AssertScreenMode(), kAssertModeFull);
}

TEST_F(AssertScreenTest, KeysAnswer) {
  struct Case {
    int key;
    int answer;
    int32_t mode;
    bool windowed, exit;
  };
  const Case cases[] = {
      {1, TW_ASSERT_CORRECT, kAssertModeFull, false, false},        // Escape
      {57, TW_ASSERT_CORRECT, kAssertModeFull, false, false},       // Space
      {23, TW_ASSERT_IGNORE, kAssertModeFull, false, false},        // I
      {19, TW_ASSERT_CORRECT, kAssertModeReminders, false, false},  // R
      {49, TW_ASSERT_CORRECT, kAssertModeNone, false, false},       // N
      {32, TW_ASSERT_CONTINUE, kAssertModeFull, true, false},       // D
      {45, TW_ASSERT_EXIT, kAssertModeFull, true, true},            // X
      {30, -1, kAssertModeFull, false, false},                      // A: nothing
  };
  for (const Case& c : cases) {
    const AssertKeyAnswer a = AssertAnswerForKey(c.key, kAssertModeFull);
    EXPECT_EQ(a.answer, c.answer) << c.key;
    EXPECT_EQ(a.mode, c.mode) << c.key;
    EXPECT_EQ(a.windowed, c.windowed) << c.key;
    EXPECT_EQ(a.exit, c.exit) << c.key;
  }
}

TEST_F(AssertScreenTest, DisplayModeAndSuspendInstallAndRemove) {
  InstallAssertScreen(false);
  EXPECT_FALSE(AssertScreenInstalled());
  ASSERT_NE(TWScreen::WindowedChangedCallback, nullptr);
  TWScreen::WindowedChangedCallback(0);
  EXPECT_TRUE(AssertScreenInstalled());
  TWScreen::WindowedChangedCallback(1);
  EXPECT_FALSE(AssertScreenInstalled());
  TWScreen::SuspendResumeCallback(1);
  EXPECT_TRUE(AssertScreenInstalled());
  TWScreen::SuspendResumeCallback(0);
  EXPECT_FALSE(AssertScreenInstalled());
  InstallAssertScreen(true);
  UninstallAssertScreen();
  EXPECT_FALSE(AssertScreenInstalled());
  EXPECT_EQ(TWScreen::WindowedChangedCallback, nullptr);
  EXPECT_EQ(TWScreen::SuspendResumeCallback, nullptr);
}

}  // namespace

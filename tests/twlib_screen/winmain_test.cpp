// The program entry: the developer-patch question and the hand-over to GameMain.
#include <gtest/gtest.h>

#include "platform/twlog/tw_registry.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "test_env.h"

namespace {
// Never reset, so the two tests depend on their order: the first must leave it at 0 for the second
// to find exactly 1.
int gGameMainCalls = 0;
int gArgc = 0;
}  // namespace

int GameMain(int argc, char**) {
  ++gGameMainCalls;
  gArgc = argc;
  // Differs from the 0 the tests expect of WinMain, so they also show that the game's own result
  // is not handed back.
  return 5;
}

namespace {

TEST(WinMainTest, DeveloperPatchCancelEndsBeforeAnyWindow) {
  testenv::EnterTempDir("veldmark-winmain");
  TWRegistrySetCurrentKey(0);
  ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark", "IsDeveloperPatch", 1), TW_OK);
  TWWin::SetBetaReportAddress("beta@example.invalid");
  platform::MessageBoxSetAutoAnswer(platform::IDCANCEL);
  EXPECT_EQ(WinMain(nullptr, nullptr, "veldmark.exe one", 1, &GameMain), 0);
  EXPECT_EQ(gGameMainCalls, 0);
  EXPECT_FALSE(platform::WindowExists());
  EXPECT_NE(platform::MessageBoxLastText().find("developer beta patch"), std::string::npos);
  EXPECT_NE(platform::MessageBoxLastText().find("beta@example.invalid"), std::string::npos);
}

TEST(WinMainTest, WithoutThePatchValueTheGameRuns) {
  // Overwrites the 1 the first test stored under the same key.
  ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark", "IsDeveloperPatch", 0), TW_OK);
  platform::MessageBoxSetAutoAnswer(0);
  EXPECT_EQ(WinMain(nullptr, nullptr, "veldmark.exe one \"two three\"", 1, &GameMain), 0);
  EXPECT_EQ(gGameMainCalls, 1);
  // The quotes keep "two three" together: program name, one, two three.
  EXPECT_EQ(gArgc, 3);
  EXPECT_TRUE(TWWin::CloseRequested());
  EXPECT_FALSE(TWWin::MouseThreadRunning());
}

}  // namespace

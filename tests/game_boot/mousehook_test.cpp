// The window layer's mouse hook slot: a wheel turn injected as a platform
// event reaches the installed hook through the window procedure, with the
// hook's user data; the game's GameMouseHook, installed there, turns the
// morph object once the turns add up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core/command/inputhooks.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
  int calls = 0;
  int32_t kind = 0, amount = 0;
  std::uint32_t message = 0;
  void* user = nullptr;
};
Seen g_seen;

int RecordingHook(const void* event, int32_t kind, int32_t amount) {
  const auto* e = static_cast<const TWMouseHookEvent*>(event);
  ++g_seen.calls;
  g_seen.kind = kind;
  g_seen.amount = amount;
  g_seen.message = e->message;
  g_seen.user = e->user;
  return 0;
}

int g_morphSteps = 0;
void MorphStep(void*) { ++g_morphSteps; }

void Pump(int ms) {
  const std::uint32_t end = platform::TimeGetTime() + static_cast<std::uint32_t>(ms);
  do {
    if (TWWin::HasMessage()) TWWin::PumpMessages();
    platform::Sleep(2);
  } while (static_cast<std::int32_t>(end - platform::TimeGetTime()) > 0);
}

class MouseHookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window lives for the whole suite, in a folder of its own.
    static testsupport::WorkingDir work("veldmark-mousehook");
    TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
  }
  void TearDown() override { TWWin::SetMouseHook(nullptr, nullptr); }
};

TEST_F(MouseHookTest, WheelReachesTheInstalledHookOnly) {
  int data = 0;
  TWWin::SetMouseHook(&RecordingHook, &data);
  EXPECT_EQ(TWWin::MouseHookData(), &data);
  platform::WindowInjectWheel(-2);
  Pump(30);
  ASSERT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.kind, TW_MOUSE_HOOK_WHEEL);
  EXPECT_EQ(g_seen.amount, -240);
  EXPECT_EQ(g_seen.message, platform::WM_MOUSEWHEEL);
  EXPECT_EQ(g_seen.user, &data);
  // Other mouse events are the layer's own.
  platform::WindowInjectMouseMove(10, 10, 1, 1);
  platform::WindowInjectMouseButton(1, true, 1);
  platform::WindowInjectMouseButton(1, false, 1);
  Pump(30);
  EXPECT_EQ(g_seen.calls, 1);
  TWWin::SetMouseHook(nullptr, &data);
  EXPECT_EQ(TWWin::MouseHookData(), nullptr);
  platform::WindowInjectWheel(1);
  Pump(30);
  EXPECT_EQ(g_seen.calls, 1);
}

TEST_F(MouseHookTest, GameMouseHookStepsTheMorphOnAWheelTurn) {
  InputHookState& state = TheInputHookState();
  state.gameActive = true;
  state.interfaceExists = true;
  state.interfaceHasLockedTarget = false;
  state.wheelAccumulator = 0;
  state.morphWheelStep = &MorphStep;
  TWWin::SetMouseHook(&GameMouseHook, nullptr);
  platform::WindowInjectWheel(1);  // 120 > 28: one step
  Pump(30);
  EXPECT_EQ(g_morphSteps, 1);
  EXPECT_EQ(state.wheelAccumulator, 0);
  platform::WindowInjectWheel(-1);  // turning back does nothing
  Pump(30);
  EXPECT_EQ(g_morphSteps, 1);
  state = InputHookState{};
}

}  // namespace

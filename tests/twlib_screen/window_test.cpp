// The window layer: injected platform input events through the message queue into the keyboard,
// the character queue and the mouse manager; the mouse thread; minimise and
// restore; close requests; the command line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/win/window.h"
#include "test_env.h"
#include "twlib/input/tw_ime.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"

namespace {

std::vector<int> gSuspendCalls;
void OnSuspend(int resumed) { gSuspendCalls.push_back(resumed); }

class WindowTest : public ::testing::Test {
 protected:
  // The callback is set before Start, so it is in place from the first window event. The tests
  // share this window and its state; the last one shuts it down, since the fixture has no teardown
  // of its own.
  static void SetUpTestSuite() {
    testenv::EnterTempDir("veldmark-window");
    TWScreen::SuspendResumeCallback = OnSuspend;
    TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(800, 600, 16), TW_OK);
  }
  // Handles messages left over from the start or the previous test before the new test begins.
  void SetUp() override { testenv::PumpFor(5); }
};

TEST_F(WindowTest, MouseMovesAndButtonsReachTheMouseManager) {
  TWMouse& m = TWWin::Mouse();
  m.Events = 0;
  platform::WindowInjectMouseMove(123, 45, 3, -2);
  testenv::PumpFor(20);
  EXPECT_EQ(m.X, 123);
  EXPECT_EQ(m.Y, 45);
  platform::WindowInjectMouseButton(1, true, 1);
  platform::WindowInjectMouseButton(1, false, 1);
  testenv::PumpFor(20);
  // Events gathers what happened since it was cleared, so press and release are both there.
  // Buttons holds the present state, where the release has replaced the press.
  EXPECT_EQ(m.Events & (TWMouseLeftDown | TWMouseLeftUp), TWMouseLeftDown | TWMouseLeftUp);
  EXPECT_EQ(m.Buttons & TWMouseLeftDown, 0);
  EXPECT_NE(m.Buttons & TWMouseLeftUp, 0);
  EXPECT_EQ(m.LeftDown.X, 123);
  platform::WindowInjectMouseButton(3, true, 2);  // a second click is a double click
  testenv::PumpFor(20);
  EXPECT_NE(m.Events & TWMouseRightDouble, 0);
  platform::WindowInjectMouseButton(3, false, 2);
  // Relative motion and the wheel go to the DirectInput sums.
  m.DIMoveX = m.DIMoveY = m.WheelSum = 0;
  TWWin::TakeActivationSeen();
  platform::WindowInjectWheel(1);
  testenv::PumpFor(20);
  // The relative motion 3, -2 of the first injected move is added to the sums by this poll, so it
  // appears although they were cleared after the move. One wheel step counts 120.
  m.PollDirectInput();
  EXPECT_EQ(m.DIMoveX, 3);
  EXPECT_EQ(m.DIMoveY, -2);
  EXPECT_EQ(m.WheelSum, 120);
}

TEST_F(WindowTest, AWarpIsNoMotion) {
  TWMouse& m = TWWin::Mouse();
  platform::WindowInjectMouseMove(100, 100, 0, 0);
  testenv::PumpFor(20);
  // Takes up motion still waiting, so that the sums really start from 0.
  m.PollDirectInput();
  m.DIMoveX = m.DIMoveY = 0;
  // The program puts the pointer elsewhere: the position follows, the
  // relative motion (what the camera steers by) does not.
  m.WarpCursor(300, 250);
  testenv::PumpFor(20);
  // The video driver's own motion event for the warp carries no motion.
  m.PollDirectInput();
  EXPECT_EQ(m.DIMoveX, 0);
  EXPECT_EQ(m.DIMoveY, 0);
  EXPECT_EQ(m.X, 300);
  EXPECT_EQ(m.Y, 250);
  // A real move afterwards counts.
  m.DIMoveX = m.DIMoveY = 0;
  platform::WindowInjectMouseMove(305, 251, 5, 1);
  testenv::PumpFor(20);
  m.PollDirectInput();
  EXPECT_EQ(m.DIMoveX, 5);
  EXPECT_EQ(m.DIMoveY, 1);
}

TEST_F(WindowTest, MouseThreadPostsPollsWhenNoMovesCome) {
  ASSERT_TRUE(TWWin::MouseThreadRunning());
  platform::WindowInjectMouseMove(200, 150, 0, 0);
  testenv::PumpFor(10);
  // Only message 0x8009 can put the position back.
  TWWin::Mouse().X = 0;
  TWWin::Mouse().Y = 0;
  // Ends as soon as a poll has arrived and gives up after about 2 s (100 * 20 ms), which leaves
  // room for a slow machine.
  for (int i = 0; i < 100 && TWWin::Mouse().X != 200; ++i) testenv::PumpFor(20);
  EXPECT_EQ(TWWin::Mouse().X, 200);
  EXPECT_EQ(TWWin::Mouse().Y, 150);
  TWWin::SetMouseInputPaused(true);
  // Gives polls already in the queue time to arrive before X is cleared; one of them would
  // otherwise put 200 back.
  testenv::PumpFor(100);
  TWWin::Mouse().X = 0;
  testenv::PumpFor(150);
  EXPECT_EQ(TWWin::Mouse().X, 0);
  TWWin::SetMouseInputPaused(false);
}

TEST_F(WindowTest, APollSampledBeforeAQueuedMoveDoesNotUndoIt) {
  TWMouse& m = TWWin::Mouse();
  platform::WindowInjectMouseMove(200, 150, 0, 0);
  testenv::PumpFor(10);
  // The mouse thread read the pointer at (200, 150) while a move to
  // (260, 170) still waited in the queue, and its poll came in behind that
  // move: the pointer stays where the move put it.
  platform::WindowInjectMouseMove(260, 170, 0, 0);
  platform::WindowPostMessage(TW_MSG_MOUSE_POLL, 0, platform::MakePointLParam(200, 150));
  testenv::PumpFor(10);
  EXPECT_EQ(m.X, 260);
  EXPECT_EQ(m.Y, 170);
}

TEST_F(WindowTest, KeysReachTheKeyTableQueueAndCharacterQueue) {
  TWKeyboard& k = TWWin::Keyboard();
  int code;
  std::uint8_t mods;
  // PopKey gives 0 while a key is waiting, but PopChar gives 0 when none is left. Both queues are
  // emptied of input from earlier tests.
  while (k.PopKey(&code, &mods) == 0) {
  }
  while (TWWin::PopChar() != 0) {
  }
  platform::WindowInjectKey(0x2A, true, false);
  platform::WindowInjectKey(0x1E, true, false);
  testenv::PumpFor(20);
  EXPECT_EQ(k.Keys[0x1E], 1);
  EXPECT_EQ(k.CurrentKey, 0x1E);
  EXPECT_EQ(k.Modifiers, TWKeyboard::kShift);
  platform::WindowInjectKey(0x1E, false, false);
  platform::WindowInjectKey(0x2A, false, false);
  platform::WindowInjectKey(0xC8, true, false);  // extended: +0x80
  platform::WindowInjectKey(0x0E, true, false);
  platform::WindowInjectText("A\xC3\xA9");  // "A", e-acute
  testenv::PumpFor(20);
  EXPECT_EQ(k.Keys[0x1E], 0);
  EXPECT_EQ(k.Keys[0xC8], 1);
  // Releases queue nothing, so the presses come out in order. The modifiers are those at the time
  // of the press: 0x1E still has shift although both keys are up by now.
  ASSERT_EQ(k.PopKey(&code, &mods), 0);
  EXPECT_EQ(code, 0x2A);
  ASSERT_EQ(k.PopKey(&code, &mods), 0);
  EXPECT_EQ(code, 0x1E);
  EXPECT_EQ(mods, TWKeyboard::kShift);
  ASSERT_EQ(k.PopKey(&code, &mods), 0);
  EXPECT_EQ(code, 0xC8);
  // Key 0x0E itself gives the backspace character; the letters come from the injected text, whose
  // bytes C3 A9 are UTF-8 for U+00E9.
  EXPECT_EQ(TWWin::PopChar(), U'\b');
  EXPECT_EQ(TWWin::PopChar(), U'A');
  EXPECT_EQ(TWWin::PopChar(), U'\u00E9');
  EXPECT_EQ(TWWin::PopChar(), 0u);
  platform::WindowInjectKey(0xC8, false, false);
  platform::WindowInjectKey(0x0E, false, false);
  testenv::PumpFor(10);
}

TEST_F(WindowTest, CompositionIsKeptWithinTheMaximumLength) {
  TWIme* ime = TWWin::Ime();
  ASSERT_NE(ime, nullptr);
  EXPECT_EQ(ime->Attach(1), 0);
  EXPECT_EQ(ime->Attach(2), -1);
  ime->SetMaxLength(1000);
  EXPECT_EQ(ime->GetMaxLength(), 256);
  ime->SetMaxLength(3);
  platform::WindowInjectComposition("abc");
  testenv::PumpFor(20);
  EXPECT_TRUE(ime->IsComposing());
  EXPECT_EQ(std::u16string(ime->GetCompositionString()), u"abc");
  platform::WindowInjectComposition("abcd");  // too long: the previous one stays
  testenv::PumpFor(20);
  EXPECT_EQ(std::u16string(ime->GetCompositionString()), u"abc");
  platform::WindowInjectComposition("");
  testenv::PumpFor(20);
  EXPECT_FALSE(ime->IsComposing());
  ime->Detach();
}

TEST_F(WindowTest, MinimiseThenRestoreSuspendsAndResumes) {
  gSuspendCalls.clear();
  // Both events are queued before pumping: the pump waits while the window is minimised, and
  // without a restore on its way PumpFor would not return.
  platform::WindowInjectWindowEvent(platform::InjectedWindowEvent::Minimise);
  platform::WindowInjectWindowEvent(platform::InjectedWindowEvent::Restore);
  testenv::PumpFor(30);
  EXPECT_EQ(gSuspendCalls, (std::vector<int>{0, 1}));
  EXPECT_FALSE(TWWin::Suspended());
  EXPECT_FALSE(TWWin::IsMinimised());
  EXPECT_EQ(TWWin::Screen().Lock(), TW_OK);  // surfaces are back
  EXPECT_EQ(TWWin::Screen().Unlock(), TW_OK);
}

int gLockWhileSuspended = -1;
void OnPrivate(std::uint32_t message, platform::WPARAM, platform::LPARAM) {
  // The posted message 0x507 arrives here as 7: private messages are passed on less 0x500.
  if (message == 7) gLockWhileSuspended = TWWin::Screen().Lock();
}

TEST_F(WindowTest, WhileMinimisedThePumpWaitsAndSurfacesAreLost) {
  TWWin::SetPrivateMessageHandler(OnPrivate);
  gSuspendCalls.clear();
  platform::WindowInjectWindowEvent(platform::InjectedWindowEvent::Minimise);
  // The main thread is held in the pump while minimised, so a second thread posts the message
  // after 80 ms and the restore 80 ms later. The handler thus runs in between, while the surfaces
  // are lost.
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    platform::WindowPostMessage(0x507, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    platform::WindowInjectWindowEvent(platform::InjectedWindowEvent::Restore);
  });
  testenv::PumpFor(5);  // returns only once restored
  later.join();
  // Lost surfaces give TW_ERROR, whereas a busy or already locked surface gives TW_FAIL.
  EXPECT_EQ(gLockWhileSuspended, TW_ERROR);
  EXPECT_EQ(gSuspendCalls, (std::vector<int>{0, 1}));
  EXPECT_EQ(TWWin::Screen().Lock(), TW_OK);
  EXPECT_EQ(TWWin::Screen().Unlock(), TW_OK);
  TWWin::SetPrivateMessageHandler(nullptr);
}

TEST_F(WindowTest, AcceleratorsAndMaximiseRecordCommands) {
  platform::WindowInjectKey(0x38, true, false);
  platform::WindowInjectKey(0x1C, true, false);
  platform::WindowInjectKey(0x1C, false, false);
  platform::WindowInjectKey(0x38, false, false);
  testenv::PumpFor(20);
  // 0x1C pressed while 0x38 is held records the full-screen command.
  EXPECT_EQ(TWWin::LastCommand(), TW_CMD_FULLSCREEN);
}

// Last: the close request stays set.
TEST_F(WindowTest, ZClosingOnlyRequestsClose) {
  // GoogleTest runs the tests of a suite in the order they are written, so the others are done
  // before Shutdown takes their window away.
  EXPECT_FALSE(TWWin::CloseRequested());
  platform::WindowInjectWindowEvent(platform::InjectedWindowEvent::Close);
  testenv::PumpFor(20);
  EXPECT_TRUE(TWWin::CloseRequested());
  // The close event sets a flag and leaves the window in place; here the test itself ends it by
  // Shutdown, which also stops the mouse thread.
  EXPECT_TRUE(platform::WindowExists());
  TWWin::Shutdown();
  EXPECT_FALSE(TWWin::MouseThreadRunning());
}

TEST(KeyboardTest, ReleasingLeftShiftClearsShiftWithRightStillDown) {
  TWKeyboard k;
  k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x2A, false, false, false));
  k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x36, false, false, false));
  // 0x36 is not released, yet shift goes: the modifier does not count how many shift keys are
  // down.
  k.OnKeyMessage(platform::WM_KEYUP, platform::MakeKeyLParam(0x2A, false, true, true));
  EXPECT_EQ(k.Modifiers & TWKeyboard::kShift, 0);
  EXPECT_EQ(k.CurrentKey, 0);
  k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x1D, true, false, false));
  EXPECT_EQ(k.CurrentKey, 0x9D);
  EXPECT_EQ(k.Modifiers, TWKeyboard::kControl);
}

TEST(KeyboardTest, TheTwentyNinthUnreadKeyEmptiesTheQueue) {
  TWKeyboard k;
  for (int i = 0; i < 28; ++i) k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x10, false, false, false));
  int code;
  std::uint8_t mods;
  // 28 unread keys are kept. One more empties the queue and is itself not kept, so PopKey gives 2
  // with code 0.
  k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x11, false, false, false));
  EXPECT_EQ(k.PopKey(&code, &mods), 2);
  EXPECT_EQ(code, 0);
}

TEST(KeyboardTest, TextEntryAndKeyToChar) {
  TWKeyboard k;
  EXPECT_EQ(TWKeyboard::KeyToChar(0x04, true), 0x9C);  // pound sign
  EXPECT_EQ(TWKeyboard::KeyToChar(0x28, true), '@');
  EXPECT_EQ(TWKeyboard::KeyToChar(0x56, true), '|');
  k.BeginTextEntry(3, 0x1C);
  // The first two keys and 0x1F (h, i, s) fill the three places, 0x48 adds nothing and 0x20 is
  // turned away. 0x0E deletes the s, and 0x30 puts b in its place.
  for (int code : {0x23, 0x17, 0x48 /* no character */, 0x1F, 0x20, 0x0E, 0x30})
    k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(static_cast<unsigned>(code), false, false, false));
  EXPECT_STREQ(k.Text(), "hib");
  k.OnKeyMessage(platform::WM_KEYDOWN, platform::MakeKeyLParam(0x1C, false, false, false));
  EXPECT_FALSE(k.TextEntryActive());
}

TEST(CharacterQueueTest, HoldsFifteen) {
  // Characters left by other tests would take up some of the 15 places.
  while (TWWin::PopChar() != 0) {
  }
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(TWWin::PushChar(U'a' + static_cast<char32_t>(i)));
  // The sixteenth character is refused and the stored ones stay, so the oldest still comes out
  // first.
  EXPECT_FALSE(TWWin::PushChar(U'z'));
  EXPECT_EQ(TWWin::PopChar(), U'a');
  while (TWWin::PopChar() != 0) {
  }
}

TEST(CommandLineTest, SplitsQuotedGroupsAndBoundsTheTable) {
  int argc;
  char** argv;
  TWWin::SetCommandLine("C:\\Game\\veldmark.exe \"two words\" last");
  TWWin::SplitCommandLine(&argc, &argv);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[0], "C:\\Game\\veldmark.exe");
  EXPECT_STREQ(argv[1], "two words");
  EXPECT_STREQ(argv[2], "last");
  TWWin::SetCommandLine("prog \"never closed here");
  // With no closing quote the group runs to the end of the line, and the opening quote is left
  // out.
  TWWin::SplitCommandLine(&argc, &argv);
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "never closed here");
  std::string many = "p";
  for (int i = 0; i < 40; ++i) many += " a";
  TWWin::SetCommandLine(many.c_str());
  TWWin::SplitCommandLine(&argc, &argv);
  // Of 41 words the first 21 are kept, and a null entry follows the last one.
  EXPECT_EQ(argc, 21);
  EXPECT_EQ(argv[21], nullptr);
  std::string longLine(400, 'x');
  TWWin::SetCommandLine(longLine.c_str());
  TWWin::SplitCommandLine(&argc, &argv);
  // Of the 400 characters 259 are kept; the rest is cut without an error.
  EXPECT_EQ(std::strlen(argv[0]), 259u);
}

}  // namespace

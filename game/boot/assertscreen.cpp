/*
 * Shows a failed assertion on the full-screen display and turns the key pressed there into the
 * answer the assert library gets back. The library reaches the screen through its custom-draw
 * hook, which is set and cleared here as the display changes mode, suspends or resumes. While the
 * screen waits, the input hook's shared state carries the key: a flag says the screen is up and a
 * slot holds one key code. The installing call has to come first, since it records the thread that
 * may draw and wait.
 */
#include "game/boot/assertscreen.h"

#include <cstdio>
#include <thread>

#include "game/boot/game.h"
#include "game/core/command/inputhooks.h"
#include "game/core/local/global.h"
#include "platform/twlog/tw_assert.h"
#include "platform/win/threads.h"
#include "platform/win/window.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {

// Outlives each assertion: choosing reminders or no asserts here decides how later failures are
// handled, until another choice or a forced assertion changes it.
int32_t g_mode = kAssertModeFull;
// The thread that owns the window: only it may draw and wait for a key.
std::thread::id g_windowThread;

constexpr int kAssertKeyEscape = 1;
constexpr int kAssertKeySpace = 57;
constexpr int kAssertKeyI = 23;
constexpr int kAssertKeyR = 19;
constexpr int kAssertKeyN = 49;
constexpr int kAssertKeyD = 32;
constexpr int kAssertKeyX = 45;

constexpr const char* kChoices[] = {"ESC - continue", "I - ignore this assert", "D - debug",
                                    "N - no asserts", "R - reminders only",    "X - exit"};

// A null file or expression prints as empty, and text too long for the buffer is cut but still
// terminated. For example, "a.cpp", 12 and "p != 0" give "a.cpp (12) p != 0".
void ScreenLine(const char* expression, const char* file, unsigned short line, char* out, std::size_t size) {
  std::snprintf(out, size, "%s (%d) %s", file != nullptr ? file : "", static_cast<int>(line),
                expression != nullptr ? expression : "");
}

// A line of text on a filled bar.
void DrawBar(TWScreen& screen, int y, int height, const char* text) {
  static const std::uint8_t kBar[3] = {0x40, 0x00, 0x00};
  static const std::uint8_t kWhite[3] = {0xFF, 0xFF, 0xFF};
  TWRect bar;
  bar.Left = 0;
  bar.Top = y;
  bar.Right = screen.Width > 0 ? screen.Width - 1 : 0;
  // The last row of the bar, not one past it: y 60 with height 16 gives 75, so the next bar starts
  // at 76 without overlap.
  bar.Bottom = y + height - 1;
  screen.Clear(kBar, &bar);
  screen.DrawGdiText(8, y, text, kWhite, 0);
}

void SwitchToWindowed() {
  TWScreen& screen = TWWin::Screen();
  if (!screen.Windowed) screen.SetWindowed(true);
}

// Emptying the slot on entry keeps an earlier key from answering this assertion. The destructor
// lowers the flag on every return path once the mark exists.
struct ActiveMark {
  ActiveMark() {
    TheInputHookState().assertionScreenUp = true;
    TheInputHookState().assertionKeySlot = 0;
  }
  ~ActiveMark() {
    TheInputHookState().assertionScreenUp = false;
    TheInputHookState().assertionKeySlot = 0;
  }
};

}  // namespace

int32_t AssertScreenMode() { return g_mode; }
void SetAssertScreenMode(int32_t mode) { g_mode = mode; }

// Pure mapping that changes no global. The mode passes through unchanged except for R and N, so
// the caller can store it back after any answer. An unlisted key, or 0 for none, leaves the answer
// at its initial value.
AssertKeyAnswer AssertAnswerForKey(int keyCode, int32_t mode) {
  AssertKeyAnswer a;
  a.mode = mode;
  switch (keyCode) {
    case kAssertKeyEscape:
    case kAssertKeySpace: a.answer = TW_ASSERT_CORRECT; break;
    case kAssertKeyI: a.answer = TW_ASSERT_IGNORE; break;
    case kAssertKeyR:
      a.mode = kAssertModeReminders;
      a.answer = TW_ASSERT_CORRECT;
      break;
    case kAssertKeyN:
      a.mode = kAssertModeNone;
      a.answer = TW_ASSERT_CORRECT;
      break;
    case kAssertKeyD:
      a.windowed = true;
      a.answer = TW_ASSERT_CONTINUE;
      break;
    case kAssertKeyX:
      a.windowed = true;
      a.exit = true;
      a.answer = TW_ASSERT_EXIT;
      break;
    default: break;
  }
  return a;
}

int AssertScreen(const char* expression, const char* file, unsigned short line, const char* message, int force) {
  if (TheGame() == nullptr) return TW_ASSERT_CORRECT;
  // Overwrites the stored mode, so a forced assertion also undoes an earlier "no asserts" for
  // those that follow.
  if (force != 0) g_mode = kAssertModeFull;
  if (g_mode == kAssertModeNone) return TW_ASSERT_CORRECT;
  char text[512];
  ScreenLine(expression, file, line, text, sizeof text);
  TWScreen& screen = TWWin::Screen();
  if (g_mode == kAssertModeReminders) {
    AddScreenMessage(-1, text);
    DrawScreenMessages(0);
    screen.Flip(true);
    return TW_ASSERT_IGNORE;
  }
  ActiveMark active;
  AddScreenMessage(-1, text);
  DrawScreenMessages(0);
  // Nobody can press a key, or the check failed on a thread that may not
  // touch the window: the configured answer, at once.
  if (platform::WindowIsHeadless() || std::this_thread::get_id() != g_windowThread) return TWAssertGetAnswer();
  if (screen.Lock() != TW_OK) return TW_ASSERT_CONTINUE;
  const int height = 16;
  int y = 60;
  char where[300];
  std::snprintf(where, sizeof where, "%s (%d)", file != nullptr ? file : "", static_cast<int>(line));
  DrawBar(screen, y, height, where);
  y += height;
  DrawBar(screen, y, height, message != nullptr ? message : "");
  y += height;
  for (const char* choice : kChoices) {
    DrawBar(screen, y, height, choice);
    y += height;
  }
  screen.Unlock();
  screen.Flip(true);
  for (;;) {
    platform::Sleep(10);
    if (TWWin::HasMessage()) TWWin::PumpMessages();
    // The window went away or the program is closing: no key will come.
    if (platform::WindowIsHeadless() || TWWin::CloseRequested()) return TWAssertGetAnswer();
    const int key = TheInputHookState().assertionKeySlot;
    // Emptied as soon as it is read, so one key press is judged once.
    TheInputHookState().assertionKeySlot = 0;
    const AssertKeyAnswer a = AssertAnswerForKey(key, g_mode);
    // A negative answer means no choice yet, so the wait goes on.
    if (a.answer < 0) continue;
    g_mode = a.mode;
    if (a.exit) {
      // Silences further asserts and unhooks this screen before the switch to windowed below, so a
      // failure during the switch or shutdown does not open it again.
      TWAssertIgnoreAllAsserts = 1;
      TWAssertCustomDraw = nullptr;
    }
    if (a.windowed) SwitchToWindowed();
    return a.answer;
  }
}

void SetAssertScreenForDisplayMode(int windowed) { TWAssertCustomDraw = windowed != 0 ? nullptr : &AssertScreen; }

void OnDisplaySuspendResume(int resumed) {
  if (resumed != 0) {
    // Keys and buttons released while the display was away may never have been reported, so all
    // are let go and pending mouse movement is dropped.
    TWWin::Keyboard().ClearState();
    TWMouse& mouse = TWWin::Mouse();
    mouse.OnButtonEvent(TWMouseLeftUp);
    mouse.OnButtonEvent(TWMouseRightUp);
    mouse.OnButtonEvent(TWMouseMiddleUp);
    mouse.DIMoveX = 0;
    mouse.DIMoveY = 0;
    mouse.WheelSum = 0;
    // No audio system is created by the game yet: nothing to switch on.
    TWAssertCustomDraw = &AssertScreen;
  } else {
    TWAssertCustomDraw = nullptr;
  }
}

// Call it on the thread that owns the window, as the caller's id is what later checks compare
// against. Started windowed, it sets only the callbacks and leaves the draw hook as it was.
void InstallAssertScreen(bool fullScreen) {
  g_windowThread = std::this_thread::get_id();
  TWScreen::WindowedChangedCallback = &SetAssertScreenForDisplayMode;
  TWScreen::SuspendResumeCallback = &OnDisplaySuspendResume;
  if (fullScreen) TWAssertCustomDraw = &AssertScreen;
}

// Each hook is cleared only if it still points here, so one that other code has since installed
// survives.
void UninstallAssertScreen() {
  if (TWScreen::WindowedChangedCallback == &SetAssertScreenForDisplayMode) TWScreen::WindowedChangedCallback = nullptr;
  if (TWScreen::SuspendResumeCallback == &OnDisplaySuspendResume) TWScreen::SuspendResumeCallback = nullptr;
  if (TWAssertCustomDraw.load() == &AssertScreen) TWAssertCustomDraw = nullptr;
}

bool AssertScreenInstalled() { return TWAssertCustomDraw.load() == &AssertScreen; }

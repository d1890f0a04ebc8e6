/*
 * Owns the application window and routes its messages. PumpMessages tries each message as an
 * accelerator, then dispatches it; WindowProc passes it on to the keyboard, mouse, screen or
 * character ring in the shared WinState. A second thread watches for 40 ms gaps without mouse
 * moves and posts a poll message, so the cursor itself is still updated from WindowProc. Start has
 * to run first, as it creates the event that WindowProc signals on a move. Shutdown stops the
 * thread before it takes the mouse lock for good.
 */
#include "twlib/window/tw_win.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_thread.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "twlib/draw2d/tw_bitmap_font.h"
#include "twlib/input/tw_ime.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"

using namespace platform;

namespace {

constexpr int kMaxArgs = 21;
constexpr int kCommandLineSize = 260;
constexpr int kCharSlots = 16;

// The window layer's state; made on first use, so that the registry store is
// chosen before the screen reads its settings.
struct WinState {
  TWScreen screen;
  TWMouse mouse;
  TWKeyboard keyboard;
  char32_t chars[kCharSlots] = {};
  int charWrite = 0;
  int charRead = 0;
  TWBitmapFont font;
  CriticalSection inputLock;
};

WinState& W() {
  static WinState* state = new WinState();  // lives until the process ends
  return *state;
}

std::atomic<int> gCloseRequested{0};
std::atomic<bool> gMousePaused{false};
std::atomic<bool> gDepthProblem{false};
std::atomic<bool> gActive{true};
std::atomic<bool> gActivationSeen{true};
std::atomic<bool> gQuitMouseThread{false};
std::atomic<bool> gMouseThreadRunning{false};
// Set by SC_RESTORE and consumed by PumpMessages, so that Resume runs outside the window
// procedure.
bool gRestoreRequest = false;
std::atomic<bool> gSuspended{false};
bool gMinimised = false;
bool gShutdownStarted = false;
bool gLeaveArmed = true;
// Set while a message is handled and carried out by DispatchPendingEvent after the switch.
std::uint32_t gPendingEvent = 0;
std::uint32_t gLastCommand = 0;
std::uint32_t gLastMoveTime = 0;
TWIme* gIme = nullptr;
TWPrivateMessageHandler gPrivateHandler = nullptr;
TWMouseHook gMouseHook = nullptr;
void* gMouseHookData = nullptr;
std::string gBetaAddress;
Event* gMouseEvent = nullptr;
char gCommandLine[kCommandLineSize] = {};
char gArgBuffer[kCommandLineSize] = {};
char* gArgs[kMaxArgs + 1] = {};
constexpr std::uint32_t kPendingMinimise = 1;

// Start hands this and OnAssertAfter to the assertion service; full screen gives up exclusive mode
// in the first and takes it back in the second.
void OnAssertBefore() {
  if (!W().screen.Windowed) W().screen.SetCooperativeNormal();
}
void OnAssertAfter() {
  if (!W().screen.Windowed) W().screen.SetCooperativeExclusive();
}

void SetWindowsCursor() {
  const int mode = W().mouse.CursorMode;
  WindowShowSystemCursor(mode == 2 || mode == 4);
}

// Releases are made up here because a key or button let go while another window has the input
// sends no message to this one, and would otherwise stay held.
void ResetInput() {
  TWMouse& m = W().mouse;
  W().keyboard.ClearState();
  m.OnButtonEvent(TWMouseLeftUp);
  m.OnButtonEvent(TWMouseRightUp);
  m.OnButtonEvent(TWMouseMiddleUp);
  m.DIMoveX = 0;
  m.DIMoveY = 0;
  m.WheelSum = 0;
}

// The argument names the buttons that keep the capture. Releasing the left button passes 0x02 |
// 0x40, so a right button still down (0x02) keeps it.
void ReleaseCaptureUnless(std::uint8_t held) {
  if ((W().mouse.Buttons & held) == 0) WindowSetCapture(false);
}

void RestartCursorTimer() {
  WindowKillTimer(1);
  WindowSetTimer(1, W().mouse.AnimationInterval & 0xFFFF);
}

// Accelerators: Alt+Enter, Ctrl+Alt+D/F/L/P deliver their command numbers.
bool TranslateAccelerator(const WindowMessage& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const int code = static_cast<int>((static_cast<std::uint32_t>(msg.lParam) >> 16) & 0xFF);
  // These are the modifiers left by the key messages already dispatched, so Alt or Ctrl has to go
  // down before the letter.
  const std::uint8_t mods = W().keyboard.Modifiers;
  std::uint32_t command = 0;
  if (code == 0x1C && (mods & TWKeyboard::kAlt) && !(mods & TWKeyboard::kControl)) command = TW_CMD_FULLSCREEN;
  if ((mods & TWKeyboard::kAlt) && (mods & TWKeyboard::kControl)) {
    switch (code) {
      case 0x20: command = 40024; break;
      case 0x21: command = 40003; break;
      case 0x26: command = 40020; break;
      case 0x19: command = 40016; break;
      default: break;
    }
  }
  if (command == 0) return false;
  // WindowProc stores the number as the last command. The caller then skips dispatching, so the
  // key itself reaches neither Keys nor the key queue.
  WindowSendMessage(WM_COMMAND, command, 0);
  return true;
}

unsigned MouseInputThread(void*) {
  gMouseThreadRunning = true;
  while (!gQuitMouseThread) {
    // The event resets itself, so one signal ends one wait and steady moves keep the thread from
    // polling. Shutdown's signal also lands here, and the loop test then sees the quit flag.
    if (gMouseEvent->Wait(40) == WaitResult::Signalled) continue;  // moves came in: no polling
    if (gQuitMouseThread) break;
    // The quit flag is part of this test so that a paused or inactive program can still shut down,
    // once the current sleep ends.
    while ((InAssertDialog.load() != 0 || gMousePaused || !gActive || gDepthProblem) && !gQuitMouseThread)
      platform::Sleep(300);
    if (gQuitMouseThread) break;
    // The button bits are rearranged one by one: a held value of 6 (bits 2 and 4) gives flags
    // 0x12.
    const std::uint32_t held = WindowAsyncButtons();
    std::uint32_t flags = 0;
    if (held & 1) flags |= 0x01;
    if (held & 2) flags |= 0x02;
    if (held & 8) flags |= 0x04;
    if (held & 16) flags |= 0x08;
    if (held & 4) flags |= 0x10;
    // The position is read when the poll is dispatched, not here: a move
    // still waiting in the queue would otherwise be undone by a poll that
    // sampled the pointer before it and arrived after it.
    WindowPostMessage(TW_MSG_MOUSE_POLL, flags, 0);
  }
  // Cleared in this order because Shutdown waits on the running flag; after that store the thread
  // touches nothing shared.
  gQuitMouseThread = false;
  gMouseThreadRunning = false;
  return 0;
}

}  // namespace

namespace TWWin {

TWScreen& Screen() { return W().screen; }
TWMouse& Mouse() { return W().mouse; }
TWKeyboard& Keyboard() { return W().keyboard; }
TWBitmapFont& Font() { return W().font; }
TWIme* Ime() { return gIme; }
CriticalSection& InputLock() { return W().inputLock; }

bool CloseRequested() { return gCloseRequested != 0; }
void SetMouseInputPaused(bool paused) { gMousePaused = paused; }
bool MouseInputPaused() { return gMousePaused; }
void SetScreenDepthProblem(bool on) { gDepthProblem = on; }
bool ScreenDepthProblem() { return gDepthProblem; }
void SetSuspended(bool on) { gSuspended = on; }
bool Suspended() { return gSuspended; }
bool ApplicationActive() { return gActive; }
bool TakeActivationSeen() { return gActivationSeen.exchange(false); }
void SetPrivateMessageHandler(TWPrivateMessageHandler handler) { gPrivateHandler = handler; }
void SetMouseHook(TWMouseHook hook, void* user) {
  gMouseHook = hook;
  gMouseHookData = hook != nullptr ? user : nullptr;
}
TWMouseHook MouseHook() { return gMouseHook; }
void* MouseHookData() { return gMouseHookData; }
void SetBetaReportAddress(const char* address) { gBetaAddress = address != nullptr ? address : ""; }
const char* BetaReportAddress() { return gBetaAddress.c_str(); }
std::uint32_t LastCommand() { return gLastCommand; }
bool MouseThreadRunning() { return gMouseThreadRunning; }
bool IsMinimised() { return gMinimised; }
void HideMenu() {}
void ShowMenu() {}

// With write at 2 and read at 14, used is -12 + 16 = 4. One slot stays free to tell full from
// empty; a full ring refuses the new character and keeps the old ones.
bool PushChar(char32_t c) {
  WinState& s = W();
  int used = s.charWrite - s.charRead;
  if (used < 0) used += kCharSlots;
  if (used >= kCharSlots - 1) return false;
  s.chars[s.charWrite] = c;
  s.charWrite = (s.charWrite + 1) % kCharSlots;
  return true;
}

char32_t PopChar() {
  WinState& s = W();
  if (s.charRead == s.charWrite) return 0;
  char32_t c = s.chars[s.charRead];
  s.charRead = (s.charRead + 1) % kCharSlots;
  return c;
}

void SetCommandLine(const char* commandLine) {
  std::strncpy(gCommandLine, commandLine != nullptr ? commandLine : "", kCommandLineSize - 1);
  gCommandLine[kCommandLineSize - 1] = 0;
}

// Splits a copy, since terminators are written into it; the pointers in argv stay good until the
// next call.
void SplitCommandLine(int* argc, char*** argv) {
  std::memcpy(gArgBuffer, gCommandLine, kCommandLineSize);
  gArgBuffer[kCommandLineSize - 1] = 0;
  int count = 0;
  char* p = gArgBuffer;
  while (*p != 0) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) break;
    char* start;
    // A quote counts only at the start of an argument: "a b" c gives a b and c. Without a closing
    // quote the argument runs to the end, and an empty pair gives an empty argument.
    if (*p == '"') {
      start = ++p;
      while (*p != 0 && *p != '"') ++p;
    } else {
      start = p;
      while (*p != 0 && *p != ' ' && *p != '\t') ++p;
    }
    if (*p != 0) *p++ = 0;
    // Arguments beyond the table's 21 slots are dropped.
    if (count < kMaxArgs) gArgs[count++] = start;
  }
  gArgs[count] = nullptr;
  *argc = count;
  *argv = gArgs;
}

int Start(void*, void*, const char*, int) {
  TWAssertBeforeForceCallback = OnAssertBefore;
  TWAssertAfterForceCallback = OnAssertAfter;
  gCloseRequested = 0;
  // Made before the window and the thread, which both use it without a null test, and kept over
  // later starts.
  if (gMouseEvent == nullptr) gMouseEvent = new Event(Event::Mode::AutoReset, false);
  WinState& s = W();
  s.keyboard.ClearState();
  WindowSetProc(WindowProc);
  int w = 800, h = 600;
  if (!s.screen.Windowed) WindowGetDesktopSize(&w, &h);
  const bool created = WindowCreate("TARNWICK", 50, 50, w, h, !s.screen.Windowed);
  if (created) {
    gLeaveArmed = true;
    if (s.mouse.AnimationMode == 3) WindowSendMessage(TW_MSG_START_CURSOR_TIMER, 0, 0);
    ShowMenu();
    if (gIme == nullptr) gIme = TWIme::Create();
    // The window always queues WM_CREATE, so the first pump finds a message.
    if (HasMessage()) PumpMessages();
  }
  // Cleared before the thread starts, or a leftover request would end it at once.
  gQuitMouseThread = false;
  if (!gMouseThreadRunning) _twbeginthread("Mouse Input thread", MouseInputThread, 0, nullptr, -255);
  return 0;
}

bool HasMessage() { return WindowPeekMessage(); }

// Drains the queue, then acts on a restore request. While the program is suspended and the window
// exists it does not return, but keeps handling messages here until the suspended flag is cleared.
void PumpMessages() {
  do {
    WindowMessage msg;
    while (HasMessage() && WindowGetMessage(&msg, 0)) {
      if (!TranslateAccelerator(msg)) WindowDispatchMessage(msg);
    }
    if (gRestoreRequest) {
      gRestoreRequest = false;
      W().screen.Resume();
    }
    if (gSuspended && WindowExists() && WindowGetMessage(&msg, 100)) {
      if (!TranslateAccelerator(msg)) WindowDispatchMessage(msg);
      if (gRestoreRequest) {
        gRestoreRequest = false;
        W().screen.Resume();
      }
    }
  } while (gSuspended && WindowExists());
}

void RequestClose() {
  if (gCloseRequested) return;
  // Set before the send: SC_CLOSE comes back through WindowProc into this function, and the test
  // above then ends the recursion.
  gCloseRequested = 1;
  if (WindowExists()) WindowSendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Shutdown() {
  if (gShutdownStarted) return;
  gShutdownStarted = true;
  if (gMouseThreadRunning) {
    gQuitMouseThread = true;
    if (gMouseEvent != nullptr) gMouseEvent->Set();
    while (gMouseThreadRunning) platform::Sleep(10);
  }
  // The lock is kept for good: no cursor or screen update runs after this.
  W().mouse.Lock().Enter();
  RequestClose();
}

void OnMouseMove(LPARAM lParam, std::uint32_t time) {
  TWMouse& m = W().mouse;
  // Unsigned subtraction stays right when the clock wraps: 5 - 0xFFFFFFFE = 7. The first move has
  // no predecessor and gives 0.
  m.MoveInterval = gLastMoveTime == 0 ? 0 : time - gLastMoveTime;
  gLastMoveTime = time;
  SetWindowsCursor();
  const auto bits = static_cast<std::uint32_t>(lParam);
  // The halves are signed, as a captured pointer can lie left of or above the window: 0xFFFF is
  // -1.
  m.SetPosition(static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16));
  m.CursorWanted = 1;
  m.Refresh(1, 0x04);
}

void DispatchPendingEvent() {
  if (gPendingEvent == kPendingMinimise) W().screen.Suspend();
  gPendingEvent = 0;
}

LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  WinState& s = W();
  TWMouse& m = s.mouse;
  if (gIme != nullptr) {
    LRESULT result = 0;
    // A zero return means the IME took the message. It gets pointers, so what follows works on the
    // values it may have changed.
    if (!gIme->HandleMessage(&message, &wParam, &lParam, &result)) return result;
  }
  if (message >= 0x500 && message <= 0x5FF && gPrivateHandler != nullptr)
    gPrivateHandler(message - 0x500, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      m.Lock().Enter();  // never left
      break;
    case WM_MOVE: s.screen.UpdateWindowOrigin(); break;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) {
        gMinimised = true;
        gPendingEvent = kPendingMinimise;
      } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        gMinimised = false;
      }
      break;
    case WM_KILLFOCUS: ResetInput(); break;
    case WM_ACTIVATEAPP:
      gActivationSeen = true;
      // A repeat of the current state leaves held keys and buttons alone.
      if ((wParam != 0) != gActive.load()) {
        gActive = wParam != 0;
        ResetInput();
      }
      break;
    case WM_NCMOUSEMOVE:
      gLeaveArmed = true;
      if (!s.screen.Windowed) OnMouseMove(lParam, WindowMessageTime());
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: s.keyboard.OnKeyMessage(message, lParam); break;
    case WM_CHAR:
      if (char16_t c = TWIme::CharToWide(static_cast<unsigned char>(wParam)); c != 0) PushChar(c);
      break;
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == 0x8004)
        s.screen.UpdateWindowOrigin();
      else
        gLastCommand = static_cast<std::uint32_t>(wParam & 0xFFFF);
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_CLOSE) {
        RequestClose();
        return 0;
      }
      if (wParam == SC_MAXIMIZE) gLastCommand = TW_CMD_FULLSCREEN;
      if (wParam == SC_RESTORE) gRestoreRequest = true;
      break;
    case WM_TIMER: m.Refresh(1, 0x02); break;
    case WM_MOUSEWHEEL:
      // The wheel's sum is read through the DirectInput poll; the hook sees
      // each turn as it comes.
      if (gMouseHook != nullptr) {
        const TWMouseHookEvent event{message, wParam, lParam, gMouseHookData};
        // The high word is signed: 0xFF88 is -120, one notch the other way.
        const auto delta = static_cast<std::int16_t>((static_cast<std::uint32_t>(wParam) >> 16) & 0xFFFF);
        gMouseHook(&event, TW_MOUSE_HOOK_WHEEL, delta);
      }
      break;
    case WM_MOUSEMOVE:
      gMouseEvent->Set();
      if (!gMousePaused) {
        gLeaveArmed = true;
        OnMouseMove(lParam, WindowMessageTime());
      }
      break;
    case WM_LBUTTONDOWN:
      // With the capture, the release arrives even when the pointer has left the window.
      WindowSetCapture(true);
      m.OnButtonEvent(TWMouseLeftDown);
      if (m.AnimationMode == 1 || m.AnimationMode == 2) {
        RestartCursorTimer();
        if (m.AnimationMode == 1) m.AnimationFrame = 0;
        m.AnimationDirection = 0;
        m.Refresh(1, 0x02);
      } else {
        m.Refresh(1, 0x40);
      }
      break;
    case WM_LBUTTONUP:
      m.OnButtonEvent(TWMouseLeftUp);
      m.Refresh(1, 0x40);
      ReleaseCaptureUnless(0x02 | 0x40);
      break;
    case WM_LBUTTONDBLCLK: m.OnButtonEvent(TWMouseLeftDouble); break;
    case WM_RBUTTONDOWN:
      WindowSetCapture(true);
      m.OnButtonEvent(TWMouseRightDown);
      m.Refresh(1, 0x40);
      break;
    case WM_RBUTTONUP:
      m.OnButtonEvent(TWMouseRightUp);
      m.Refresh(1, 0x40);
      ReleaseCaptureUnless(0x01 | 0x40);
      break;
    case WM_RBUTTONDBLCLK: m.OnButtonEvent(TWMouseRightDouble); break;
    case WM_MBUTTONDOWN:
      WindowSetCapture(true);
      m.OnButtonEvent(TWMouseMiddleDown);
      m.Refresh(1, 0x40);
      break;
    case WM_MBUTTONUP:
      m.OnButtonEvent(TWMouseMiddleUp);
      m.Refresh(1, 0x40);
      ReleaseCaptureUnless(0x01 | 0x02);
      break;
    case WM_MBUTTONDBLCLK: m.OnButtonEvent(0); break;
    case WM_MOUSELEAVE:
      ReleaseCaptureUnless(0x01 | 0x02 | 0x40);
      gLeaveArmed = false;
      if (s.screen.Windowed) {
        // The background and CursorWanted change under one lock, so code holding it sees no
        // half-removed cursor; the next move sets CursorWanted again.
        CriticalSectionLock lock(m.Lock());
        if (!m.BackgroundRestored) m.RestoreBackground();
        m.CursorWanted = 0;
      }
      break;
    case TW_MSG_SET_COOPERATIVE: s.screen.CooperativeLevel = static_cast<int>(lParam); break;
    case TW_MSG_WIDE_CHAR:
      if (wParam != 0) PushChar(static_cast<char32_t>(wParam));
      break;
    case TW_MSG_START_CURSOR_TIMER: RestartCursorTimer(); break;
    case TW_MSG_STOP_CURSOR_TIMER: WindowKillTimer(1); break;
    case TW_MSG_SET_CURSOR: SetWindowsCursor(); break;
    case TW_MSG_MOUSE_POLL: {
      // Tested again because the poll may have been queued before the pause.
      if (gDepthProblem || gMousePaused) break;
      gLeaveArmed = true;
      // Where the pointer is now, after every move the queue delivered.
      int x = 0, y = 0;
      WindowAsyncCursorPos(&x, &y);
      OnMouseMove(MakePointLParam(x, y), WindowMessageTime());
      break;
    }
    default: break;
  }
  // Reached by messages that break out of the switch; SC_CLOSE and messages taken by the IME
  // return earlier.
  DispatchPendingEvent();
  return 0;
}

}  // namespace TWWin

// TWWin: the engine's window layer. Program start, the one application
// window, the message pump and window procedure, the keyboard and character
// queues, and the "Mouse Input thread".
//
// Contract: everything runs on the main thread except the mouse thread, which
// only reads input state and posts message 0x8009. The layer's state (screen,
// mouse with the window lock, keyboard, character queue, engine font) is one
// instance made on first use and reached through the accessors below.
// Local-only: window input reaches game state only through the game's own
// commands.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "platform/win/messages.h"
#include "platform/win/threads.h"

class TWScreen;
class TWMouse;
class TWKeyboard;
class TWBitmapFont;
class TWIme;

// The mouse hook slot: the window procedure hands it mouse events that the
// layer does not consume itself. Today that is the wheel (WM_MOUSEWHEEL):
// kind TW_MOUSE_HOOK_WHEEL with the signed wheel delta (120 a notch) as the
// amount. The event record lives for the call only; `user` is the data given
// with the hook. The result tells whether the event may pass on; the layer's
// own handling of the message does not depend on it.
struct TWMouseHookEvent {
  std::uint32_t message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  void* user;
};
using TWMouseHook = int (*)(const void* mouseEvent, std::int32_t kind, std::int32_t amount);
inline constexpr std::int32_t TW_MOUSE_HOOK_WHEEL = 4;

// The game's private messages 0x500..0x5FF: (message - 0x500, wParam, lParam).
using TWPrivateMessageHandler = void (*)(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);

inline constexpr std::uint32_t TW_MSG_SET_COOPERATIVE = 0x401;
inline constexpr std::uint32_t TW_MSG_WIDE_CHAR = 0x410;
inline constexpr std::uint32_t TW_MSG_START_CURSOR_TIMER = 0x8005;
inline constexpr std::uint32_t TW_MSG_STOP_CURSOR_TIMER = 0x8006;
inline constexpr std::uint32_t TW_MSG_SET_CURSOR = 0x8007;
inline constexpr std::uint32_t TW_MSG_MOUSE_POLL = 0x8009;
// Command numbers the menu, the accelerators and the maximise button deliver.
inline constexpr std::uint32_t TW_CMD_FULLSCREEN = 40026;

// The program's own main routine, which WinMain calls once with the split
// command line (the game passes GameMain).
using TWProgramEntry = int (*)(int argc, char** argv);
// The program entry: registry check, window start, `entry`, shut-down.
int WinMain(void* instance, void* previous, const char* commandLine, int showCommand, TWProgramEntry entry);

namespace TWWin {

TWScreen& Screen();
TWMouse& Mouse();
TWKeyboard& Keyboard();
TWBitmapFont& Font();
TWIme* Ime();
platform::CriticalSection& InputLock();

int Start(void* instance, void* previous, const char* commandLine, int showCommand);
// The command line GetCommandLine would give (main builds it from argv).
void SetCommandLine(const char* commandLine);
void SplitCommandLine(int* argc, char*** argv);
bool HasMessage();
void PumpMessages();
void RequestClose();
void Shutdown();
void HideMenu();
void ShowMenu();
bool IsMinimised();
void OnMouseMove(platform::LPARAM lParam, std::uint32_t time);
platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);
void DispatchPendingEvent();

// Flags the game and the other engine modules set or read.
bool CloseRequested();
void SetMouseInputPaused(bool paused);
bool MouseInputPaused();
void SetScreenDepthProblem(bool on);
bool ScreenDepthProblem();
void SetSuspended(bool on);
bool Suspended();
bool ApplicationActive();
// Read and clear (the DirectInput poll ignores the wheel once after activation).
bool TakeActivationSeen();
void SetPrivateMessageHandler(TWPrivateMessageHandler handler);
// Installs (null removes) the mouse hook and its user data; main thread.
void SetMouseHook(TWMouseHook hook, void* user);
TWMouseHook MouseHook();
void* MouseHookData();
void SetBetaReportAddress(const char* address);
const char* BetaReportAddress();
// The last command number recorded (menu, accelerators, maximise), 0 none.
std::uint32_t LastCommand();
bool MouseThreadRunning();

// Character queue: 15 characters at most.
bool PushChar(char32_t c);
// 0 when empty.
char32_t PopChar();

}  // namespace TWWin

// Floating-point control of the calling thread (tw_fpu.cpp). Our float code
// runs on SSE, so these act on its control register, MXCSR:
// - TWSetFpuSinglePrecision re-initialises it to 0x1F80: round to nearest,
//   flush-to-zero and denormals-are-zero off, every exception masked, every
//   exception flag cleared (the mode game turns run in). It does not change
//   precision: SSE rounds every float operation to 24 bits already, and
//   the x87 unit (long double only on this build) is left as it is.
// - TWUnmaskFpuExceptions re-initialises, then unmasks the exceptions named
//   in `mask`, so that they trap (SIGFPE); 0 names kFpuDefaultExceptions.
// - TWSetFpuExceptions re-initialises, then masks the exceptions named in
//   `mask` (0 names kFpuDefaultExceptions, 0xFFFFFFFF all of them).
// Masks name exceptions with these bits; other bits are ignored.
enum : unsigned {
  kFpuInexact = 0x01,
  kFpuUnderflow = 0x02,
  kFpuOverflow = 0x04,
  kFpuZeroDivide = 0x08,
  kFpuInvalid = 0x10,
  kFpuDenormal = 0x80000,
  kFpuDefaultExceptions = kFpuDenormal | kFpuInvalid | kFpuZeroDivide | kFpuOverflow | kFpuUnderflow,
};
void TWSetFpuSinglePrecision();
void TWUnmaskFpuExceptions(unsigned mask);
void TWSetFpuExceptions(unsigned mask);

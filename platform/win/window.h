// The application window: one SDL2 window with an OpenGL context and a
// message queue carrying Win32 message numbers (see messages.h).
//
// Contract: create, pump, dispatch, present and every cursor or text-input
// call run on the main thread. WindowPostMessage, WindowAsyncButtons and
// WindowAsyncCursorPos may be called from any thread. The window layer owns
// the SDL window and GL context; callers own nothing of it. Local-only: input
// and window state never feed game state directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/messages.h"

namespace platform {

// The window procedure the queue delivers to (one per program).
using WindowProcFn = LRESULT (*)(std::uint32_t message, WPARAM wParam, LPARAM lParam);

// Creates the window with a client area of width x height at (x, y);
// full screen covers the desktop. False when video or the window fails
// (WindowLastError says why). A window the system refuses OpenGL for is made
// without it (nothing draws there; WindowLastError says why).
bool WindowCreate(const char* title, int x, int y, int width, int height, bool fullScreen);
void WindowDestroy();
bool WindowExists();
// True when no one can answer at the keyboard: no window, or a video driver
// that shows nothing (offscreen, dummy).
bool WindowIsHeadless();
std::string WindowLastError();
void WindowSetProc(WindowProcFn proc);

// True when a message waits (SDL events are translated first). Non-blocking.
bool WindowPeekMessage();
// Takes the next message; waits up to timeoutMs (kInfinite waits for good).
// False when none came in time.
bool WindowGetMessage(WindowMessage* out, std::uint32_t timeoutMs);
// Calls the window procedure (0 when none is set).
LRESULT WindowDispatchMessage(const WindowMessage& msg);
// Queues a message; any thread. False when no window exists.
bool WindowPostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once (main thread).
LRESULT WindowSendMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Time of the message being dispatched (GetMessageTime).
std::uint32_t WindowMessageTime();

// Timer `id` posts WM_TIMER(id) every intervalMs; restarting replaces it.
bool WindowSetTimer(std::uint32_t id, std::uint32_t intervalMs);
void WindowKillTimer(std::uint32_t id);

// System cursor (arrow) shown or hidden over the window.
void WindowShowSystemCursor(bool show);
void WindowSetCapture(bool on);
void WindowWarpMouse(int x, int y);
// Buttons seen since the last call or held now: 1 left, 2 right, 4 middle,
// 8 shift, 16 control (any thread).
std::uint32_t WindowAsyncButtons();
// Last cursor position in client coordinates (any thread).
void WindowAsyncCursorPos(int* x, int* y);
// Relative motion and wheel (120 a notch) gathered since the last call.
void WindowTakeRelativeMotion(int* dx, int* dy, int* wheel);
bool WindowMouseWheelPresent();

void WindowSetTitle(const char* title);
void WindowSetClientSize(int width, int height);
void WindowSetFullScreen(bool on);
void WindowGetClientSize(int* width, int* height);
void WindowGetDesktopSize(int* width, int* height);
// The picture the window shows: its size in pixels (0, 0: none, the window
// shows it 1:1). The picture keeps its shape in the client area: scaled by
// the smaller of the two ratios and centred, with bars where the shapes
// differ. Mouse positions in messages and in WindowAsyncCursorPos are
// picture pixels (the pixel under the pointer, clamped to the picture);
// WindowWarpMouse takes picture pixels too.
void WindowSetPictureSize(int width, int height);
// Where the picture lies in the client area (x, y from the top left).
void WindowPictureRect(int* x, int* y, int* width, int* height);

// OpenGL presentation (main thread).
bool WindowMakeGLCurrent();
void WindowSwapBuffers();
void WindowSetSwapInterval(int interval);

// Text input: composition text of the input method (UTF-8) as the last
// WM_IME_COMPOSITION left it; result characters arrive as WM_CHAR (ASCII)
// or WM_IME_CHAR (one UTF-16 unit each).
void WindowStartTextInput();
void WindowStopTextInput();
bool WindowTextInputActive();
std::string WindowCompositionText();
void WindowSetTextInputRect(int x, int y, int w, int h);

// PC scan code (set 1, extended keys + 0x80) of an SDL scan code, 0 unknown.
unsigned ScanCodeFromSdl(int sdlScancode);

// Test input: pushes real SDL events, which take the same translation path.
enum class InjectedWindowEvent { Minimise, Restore, Maximise, FocusGained, FocusLost, Leave, Close, Moved };
void WindowInjectMouseMove(int x, int y, int dx, int dy);
void WindowInjectMouseButton(int button /*1 left 2 middle 3 right*/, bool down, int clicks);
void WindowInjectWheel(int notches);
// `scanCode`: a PC set-1 scan code, +0x80 for extended keys (0x1E 'A').
void WindowInjectKey(unsigned scanCode, bool down, bool repeat);
void WindowInjectText(const char* utf8);
void WindowInjectComposition(const char* utf8);
void WindowInjectWindowEvent(InjectedWindowEvent event);

}  // namespace platform

// The SDL2 window and its message queue.
#include "platform/win/window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/win/clock.h"
#include "platform/win/procmem.h"
#include "platform/win/threads.h"

namespace platform {
namespace {

// The timers map is guarded by timerMutex. The other members have no lock, so they belong to the
// main thread.
struct State {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  WindowProcFn proc = nullptr;
  std::deque<WindowMessage> queue;  // main thread only
  std::uint32_t messageTime = 0;
  std::string error;
  Uint32 postType = 0;  // SDL user event that carries a posted message
  std::mutex timerMutex;
  std::map<std::uint32_t, SDL_TimerID> timers;
  std::string composition;
  bool captured = false;
};

State& S() {
  static State state;
  return state;
}

// These atomics copy what other threads may need, so that WindowPostMessage and the WindowAsync
// functions need not touch State.
std::atomic<bool> gExists{false};
std::atomic<Uint32> gPostType{0};
std::atomic<Uint32> gWindowId{0};
// Bits: 1 left, 2 right, 4 middle button, 8 Shift, 16 Control.
std::atomic<std::uint32_t> gHeld{0};
// Same bits as gHeld, but a press stays here until WindowAsyncButtons collects it, even if the
// release came first.
std::atomic<std::uint32_t> gPressed{0};
std::atomic<int> gCursorX{0}, gCursorY{0};
std::atomic<int> gRawX{0}, gRawY{0};  // the pointer in client pixels
// 0 means no picture size is set; client and picture coordinates are then the same.
std::atomic<int> gPictureW{0}, gPictureH{0};

struct PictureRect {
  int x, y, w, h;
};

PictureRect CurrentPictureRect();

// Client pixels to picture pixels: the pixel whose area holds the point.
void ToPicture(int x, int y, int* px, int* py) {
  // With an 800x600 picture in a 1920x1080 client area the rectangle is 1440x1080 at x 240, so
  // client point (960, 540) becomes (400, 300). Points in the bars are clamped to the nearest edge
  // pixel: client x 100 gives column 0.
  const int pw = gPictureW, ph = gPictureH;
  const PictureRect r = CurrentPictureRect();
  if (pw <= 0 || ph <= 0 || r.w <= 0 || r.h <= 0) {
    *px = x;
    *py = y;
    return;
  }
  long long qx = static_cast<long long>(x - r.x) * pw, qy = static_cast<long long>(y - r.y) * ph;
  // Negatives are caught before dividing, because integer division rounds toward zero and would
  // blur the left and top edges.
  qx = qx < 0 ? -1 : qx / r.w;
  qy = qy < 0 ? -1 : qy / r.h;
  *px = static_cast<int>(qx < 0 ? 0 : (qx >= pw ? pw - 1 : qx));
  *py = static_cast<int>(qy < 0 ? 0 : (qy >= ph ? ph - 1 : qy));
}
std::atomic<int> gRelX{0}, gRelY{0}, gWheel{0};
// A warp by the program: the motion event it raises is a warp, not a move,
// so its relative motion is dropped (the position is still taken).
struct PendingWarp {
  // Set by WindowWarpMouse and cleared when a motion event arrives at exactly this position.
  bool pending = false;
  int x = 0, y = 0;  // client pixels
};
PendingWarp gWarp;  // main thread
// Tracked here as well as in SDL's modifier state, because injected key events leave keysym.mod at
// zero.
bool gAltHeld = false;  // main thread

// The time stamp is taken when the event is translated, not when SDL recorded it.
void Queue(std::uint32_t message, WPARAM w, LPARAM l) {
  S().queue.push_back(WindowMessage{message, w, l, GetTickCount()});
}

// A release clears only gHeld, so a click that starts and ends between two polls is still reported
// once.
void SetHeld(std::uint32_t bit, bool down) {
  if (down) {
    gHeld.fetch_or(bit);
    gPressed.fetch_or(bit);
  } else {
    gHeld.fetch_and(~bit);
  }
}

// Decodes NUL-terminated text from SDL events. Unlike Utf8ToUtf16, it drops stray continuation
// bytes without putting in a replacement character.
void AppendUtf16(const char* utf8, std::u16string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    std::uint32_t c = *p;
    int extra = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if (c >= 0x80) {
      ++p;  // stray continuation byte
      continue;
    }
    ++p;
    for (int i = 0; i < extra; ++i) {
      // The terminator fails this test too, so a sequence cut short cannot carry the pointer past
      // the end of the string.
      if ((*p & 0xC0) != 0x80) break;
      c = (c << 6) | (*p & 0x3F);
      ++p;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
  }
}

// The Shift and Control bits are updated before the return for code 0, so they do not depend on
// the key having a scan code. While Alt is down, keys are sent as the WM_SYSKEY messages instead
// of the WM_KEY ones.
void TranslateKey(const SDL_KeyboardEvent& k) {
  const unsigned code = ScanCodeFromSdl(k.keysym.scancode);
  const bool down = k.state == SDL_PRESSED;
  if (k.keysym.scancode == SDL_SCANCODE_LALT || k.keysym.scancode == SDL_SCANCODE_RALT) gAltHeld = down;
  const bool alt = (k.keysym.mod & KMOD_ALT) != 0 || gAltHeld;
  if (k.keysym.scancode == SDL_SCANCODE_LSHIFT || k.keysym.scancode == SDL_SCANCODE_RSHIFT) SetHeld(8, down);
  if (k.keysym.scancode == SDL_SCANCODE_LCTRL || k.keysym.scancode == SDL_SCANCODE_RCTRL) SetHeld(16, down);
  if (code == 0) return;
  const std::uint32_t msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // The low seven bits are the scan code and 0x80 marks an extended key: right Control, 0x9D, is
  // passed as 0x1D with the extended flag true.
  Queue(msg, 0, MakeKeyLParam(code & 0x7F, (code & 0x80) != 0, down ? k.repeat != 0 : true, !down));
  // SDL's text events do not carry the control characters the engine reads.
  if (down) {
    WPARAM ch = 0;
    switch (k.keysym.scancode) {
      case SDL_SCANCODE_BACKSPACE: ch = 8; break;
      case SDL_SCANCODE_TAB: ch = 9; break;
      case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: ch = 13; break;
      case SDL_SCANCODE_ESCAPE: ch = 27; break;
      default: break;
    }
    // Queued right after the key-down message, as a separate character message; auto-repeat
    // produces it again each time.
    if (ch != 0) Queue(WM_CHAR, ch, MakeKeyLParam(code & 0x7F, (code & 0x80) != 0, k.repeat != 0, false));
  }
}

void TranslateButton(const SDL_MouseButtonEvent& b) {
  const bool down = b.state == SDL_PRESSED;
  std::uint32_t base;
  std::uint32_t bit;
  switch (b.button) {
    case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; bit = 1; break;
    case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; bit = 2; break;
    case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; bit = 4; break;
    // Other buttons leave the held bits, the cursor and the queue untouched.
    default: return;
  }
  SetHeld(bit, down);
  gRawX = b.x;
  gRawY = b.y;
  int px = 0, py = 0;
  ToPicture(b.x, b.y, &px, &py);
  gCursorX = px;
  gCursorY = py;
  // Relies on Windows numbering each button's messages in a row: down, up, double click. For the
  // left button these are 0x201, 0x202 and 0x203.
  std::uint32_t msg = down ? base : base + 1;
  // The double click replaces the down message. Clicks 2 and 4 of a fast series are doubles, while
  // 1 and 3 are plain presses.
  if (down && b.clicks >= 2 && b.clicks % 2 == 0) msg = base + 2;  // a second click is a double click
  Queue(msg, 0, MakePointLParam(px, py));
}

void TranslateWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED: Queue(WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED: Queue(WM_SIZE, SIZE_MAXIMIZED, 0); break;
    // A restore is reported twice, as the new size state and then as the system command.
    case SDL_WINDOWEVENT_RESTORED:
      Queue(WM_SIZE, SIZE_RESTORED, 0);
      Queue(WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case SDL_WINDOWEVENT_MOVED: Queue(WM_MOVE, 0, MakePointLParam(w.data1, w.data2)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Queue(WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Queue(WM_ACTIVATEAPP, 0, 0);
      Queue(WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_LEAVE: Queue(WM_MOUSELEAVE, 0, 0); break;
    // Only asks for the close; the window stays until WindowDestroy is called.
    case SDL_WINDOWEVENT_CLOSE: Queue(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
}

void Translate(const SDL_Event& e) {
  State& s = S();
  // Undoes the packing done in WindowPostMessage: code holds the message, data1 and data2 its two
  // parameters. The type is a run-time number, so it cannot be a case label in the switch below.
  if (e.type == s.postType && s.postType != 0) {
    Queue(static_cast<std::uint32_t>(e.user.code), reinterpret_cast<WPARAM>(e.user.data1),
          reinterpret_cast<LPARAM>(e.user.data2));
    return;
  }
  switch (e.type) {
    case SDL_QUIT: Queue(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_MOUSEMOTION: {
      // The echo of a warp is recognised by its target position. Any other motion counts as a real
      // move and leaves the warp pending.
      const bool echo = gWarp.pending && e.motion.x == gWarp.x && e.motion.y == gWarp.y;
      if (echo) gWarp.pending = false;
      gRawX = e.motion.x;
      gRawY = e.motion.y;
      {
        int px = 0, py = 0;
        ToPicture(e.motion.x, e.motion.y, &px, &py);
        gCursorX = px;
        gCursorY = py;
      }
      if (!echo) {
        // Summed in client pixels until WindowTakeRelativeMotion collects them; the scaling to
        // picture pixels is not applied.
        gRelX += e.motion.xrel;
        gRelY += e.motion.yrel;
      }
      Queue(WM_MOUSEMOVE, 0, MakePointLParam(gCursorX, gCursorY));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEWHEEL:
      gWheel += e.wheel.y * 120;
      // Windows carries the wheel distance as a signed high word, 120 to a notch. One notch back
      // is -120, which shifts to 0xFF880000.
      Queue(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(e.wheel.y * 120) << 16), 0);
      break;
    case SDL_TEXTINPUT: {
      std::u16string units;
      AppendUtf16(e.text.text, &units);
      // One message for each UTF-16 unit, so a character above U+FFFF arrives as two WM_IME_CHAR
      // messages.
      for (char16_t u : units) Queue(u < 0x80 ? WM_CHAR : WM_IME_CHAR, u, 0);
      break;
    }
    case SDL_TEXTEDITING:
      // The stored text serves as the state: going from empty to non-empty starts a composition,
      // and an empty text ends it. It is updated before the messages are handled, so
      // WindowCompositionText already returns the new text by then.
      if (s.composition.empty() && e.edit.text[0] != 0) Queue(WM_IME_STARTCOMPOSITION, 0, 0);
      s.composition = e.edit.text;
      Queue(WM_IME_COMPOSITION, 0, s.composition.empty() ? 0 : GCS_COMPSTR);
      if (s.composition.empty()) Queue(WM_IME_ENDCOMPOSITION, 0, 0);
      break;
    default: break;
  }
}

void PollSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) Translate(e);
}

// SDL runs this on its timer thread, so it only posts. The timer id travels in the pointer
// parameter, and returning the interval keeps the timer repeating.
Uint32 TimerCallback(Uint32 interval, void* param) {
  WindowPostMessage(WM_TIMER, reinterpret_cast<WPARAM>(param), 0);
  return interval;
}

void Push(SDL_Event* e) {
  SDL_PushEvent(e);
}

// Largest rectangle with the picture's proportions that fits the client area, centred. The window
// is asked for its size on each call, so a resize needs no separate update.
PictureRect CurrentPictureRect() {
  int cw = 0, ch = 0;
  if (S().window != nullptr) SDL_GetWindowSize(S().window, &cw, &ch);
  const int pw = gPictureW, ph = gPictureH;
  // Without a picture size the whole client area is used.
  if (pw <= 0 || ph <= 0 || cw <= 0 || ch <= 0) return {0, 0, cw, ch};
  // The smaller ratio, in integers: width-bound when cw / pw <= ch / ph.
  int w = cw, h = ch;
  // Cross-multiplied in 64 bits to avoid fractions and overflow. For 1920x1080 and 800x600,
  // 1152000 exceeds 864000, so the height is the limit and w = 1080 * 800 / 600 = 1440.
  if (static_cast<long long>(cw) * ph <= static_cast<long long>(ch) * pw)
    h = static_cast<int>(static_cast<long long>(cw) * ph / pw);
  else
    w = static_cast<int>(static_cast<long long>(ch) * pw / ph);
  return {(cw - w) / 2, (ch - h) / 2, w, h};
}

}  // namespace

// With a window already open this returns true and ignores the arguments. True does not promise
// OpenGL: when no context could be made, the window is kept and WindowMakeGLCurrent returns false.
bool WindowCreate(const char* title, int x, int y, int width, int height, bool fullScreen) {
  State& s = S();
  if (s.window != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    s.error = SDL_GetError();
    return false;
  }
  s.postType = SDL_RegisterEvents(1);
  gPostType = s.postType;
  // SDL reads these attributes while creating the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(title, x, y, width, height, flags);
  std::string noGl;
  if (s.window == nullptr) {
    noGl = SDL_GetError();
    // Second try without OpenGL; the first error is kept in noGl for the message below.
    s.window = SDL_CreateWindow(title, x, y, width, height, flags & ~SDL_WINDOW_OPENGL);
  }
  if (s.window == nullptr) {
    s.error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
    return false;
  }
  // Asks the window itself, since it may have come from the second try.
  if ((SDL_GetWindowFlags(s.window) & SDL_WINDOW_OPENGL) != 0) {
    // The driver's per-draw working memory stays in the process from frame to frame.
    KeepFreedHeapMemory();
    s.gl = SDL_GL_CreateContext(s.window);
    if (s.gl == nullptr) noGl = SDL_GetError();
  }
  // A window without OpenGL still takes input, but nothing can draw in it:
  // the reason stays for WindowLastError.
  if (s.gl == nullptr) s.error = "no OpenGL context: " + (noGl.empty() ? std::string("none was asked for") : noGl);
  gWindowId = SDL_GetWindowID(s.window);
  // Set after the event type and window id, so a thread that sees true in WindowPostMessage also
  // finds those two filled in.
  gExists = true;
  Queue(WM_CREATE, 0, 0);
  return true;
}

// Timers are stopped first, then posting is refused, and only then do the context and its window
// go. Messages still waiting in the queue are dropped. It does nothing when no window is open.
void WindowDestroy() {
  State& s = S();
  if (s.window == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(s.timerMutex);
    for (auto& [id, timer] : s.timers) SDL_RemoveTimer(timer);
    s.timers.clear();
  }
  gExists = false;
  if (s.gl != nullptr) SDL_GL_DeleteContext(s.gl);
  SDL_DestroyWindow(s.window);
  s.gl = nullptr;
  s.window = nullptr;
  s.queue.clear();
  s.composition.clear();
  // Balances the SDL_InitSubSystem call in WindowCreate; SDL counts these references.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

bool WindowExists() { return gExists; }

// No window counts as headless, and so do SDL's two drivers that show nothing on a screen.
bool WindowIsHeadless() {
  if (!gExists) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}
std::string WindowLastError() { return S().error; }
void WindowSetProc(WindowProcFn proc) { S().proc = proc; }

// SDL is polled only when the queue has run dry. The message is left in place for WindowGetMessage
// to remove.
bool WindowPeekMessage() {
  State& s = S();
  if (s.window == nullptr) return false;
  if (s.queue.empty()) PollSdl();
  return !s.queue.empty();
}

// Returns false without touching the output when there is no window or the time runs out. A
// timeout of 0 polls once and does not wait.
bool WindowGetMessage(WindowMessage* out, std::uint32_t timeoutMs) {
  State& s = S();
  if (s.window == nullptr) return false;
  const std::uint32_t start = GetTickCount();
  while (s.queue.empty()) {
    PollSdl();
    if (!s.queue.empty()) break;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    std::uint32_t elapsed = GetTickCount() - start;
    if (timeoutMs != kInfinite && elapsed >= timeoutMs) return false;
    SDL_Event e;
    // An unlimited wait is made of 100 ms slices, with a fresh poll after each.
    int wait = timeoutMs == kInfinite ? 100 : static_cast<int>(timeoutMs - elapsed);
    // SDL has already taken this event off its own queue, so it must be translated here or it
    // would be lost.
    if (SDL_WaitEventTimeout(&e, wait) == 1) Translate(e);
  }
  *out = s.queue.front();
  s.queue.pop_front();
  return true;
}

LRESULT WindowDispatchMessage(const WindowMessage& msg) {
  State& s = S();
  // Stored before the call, so the procedure can read the time of the message it is handling
  // through WindowMessageTime.
  s.messageTime = msg.time;
  return s.proc != nullptr ? s.proc(msg.message, msg.wParam, msg.lParam) : 0;
}

// Goes through SDL's event queue because SDL allows pushing from other threads, while State's
// queue is for the main thread only. The push also wakes a main thread waiting in
// WindowGetMessage. False means there is no window or SDL did not accept the event.
bool WindowPostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!gExists) return false;
  SDL_Event e{};
  e.type = gPostType;
  e.user.windowID = gWindowId;
  e.user.code = static_cast<Sint32>(message);
  e.user.data1 = reinterpret_cast<void*>(wParam);
  e.user.data2 = reinterpret_cast<void*>(lParam);
  return SDL_PushEvent(&e) == 1;
}

// Calls the procedure at once on the calling thread, ahead of anything queued, and leaves the
// message time unchanged.
LRESULT WindowSendMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  return s.proc != nullptr ? s.proc(message, wParam, lParam) : 0;
}

std::uint32_t WindowMessageTime() { return S().messageTime; }

// Setting an id that is already running replaces its timer. An interval of 0 becomes 1 ms.
bool WindowSetTimer(std::uint32_t id, std::uint32_t intervalMs) {
  State& s = S();
  if (s.window == nullptr) return false;
  std::lock_guard<std::mutex> lock(s.timerMutex);
  if (auto it = s.timers.find(id); it != s.timers.end()) SDL_RemoveTimer(it->second);
  SDL_TimerID t = SDL_AddTimer(intervalMs == 0 ? 1 : intervalMs, TimerCallback,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  if (t == 0) {
    // The old timer was removed above, so its entry must not stay behind.
    s.timers.erase(id);
    return false;
  }
  s.timers[id] = t;
  return true;
}

// A WM_TIMER posted before this call can still be delivered afterwards.
void WindowKillTimer(std::uint32_t id) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.timerMutex);
  if (auto it = s.timers.find(id); it != s.timers.end()) {
    SDL_RemoveTimer(it->second);
    s.timers.erase(it);
  }
}

void WindowShowSystemCursor(bool show) {
  if (S().window != nullptr) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WindowSetCapture(bool on) {
  State& s = S();
  if (s.window == nullptr || s.captured == on) return;
  s.captured = on;
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void WindowWarpMouse(int x, int y) {
  State& s = S();
  if (s.window == nullptr) return;
  // Picture pixel to the client pixel at its centre.
  int wx = x, wy = y;
  const PictureRect r = CurrentPictureRect();
  if (gPictureW > 0 && gPictureH > 0 && r.w > 0 && r.h > 0) {
    // Aiming at the centre makes ToPicture return the same pixel. In the 1920x1080 example, x 400
    // gives 240 + 801 * 1440 / 1600 = 960, which maps back to 400.
    wx = r.x + static_cast<int>((2LL * x + 1) * r.w / (2LL * gPictureW));
    wy = r.y + static_cast<int>((2LL * y + 1) * r.h / (2LL * gPictureH));
  }
  // Recorded before the SDL call, so the motion event it raises finds the target to compare with.
  gWarp = PendingWarp{true, wx, wy};
  SDL_WarpMouseInWindow(s.window, wx, wy);
  // Updated at once, so readers see the new position without waiting for the event.
  gRawX = wx;
  gRawY = wy;
  gCursorX = x;
  gCursorY = y;
}

// Reading clears the collected presses, so of two callers only the first sees a short click; keys
// and buttons still down are reported to both.
std::uint32_t WindowAsyncButtons() { return gHeld.load() | gPressed.exchange(0); }

void WindowAsyncCursorPos(int* x, int* y) {
  *x = gCursorX;
  *y = gCursorY;
}

// Each total is taken and zeroed in one atomic step, so motion added meanwhile goes into the next
// call.
void WindowTakeRelativeMotion(int* dx, int* dy, int* wheel) {
  *dx = gRelX.exchange(0);
  *dy = gRelY.exchange(0);
  *wheel = gWheel.exchange(0);
}

bool WindowMouseWheelPresent() { return true; }

void WindowSetTitle(const char* title) {
  if (S().window != nullptr) SDL_SetWindowTitle(S().window, title);
}

void WindowSetClientSize(int width, int height) {
  if (S().window != nullptr) SDL_SetWindowSize(S().window, width, height);
}

void WindowSetFullScreen(bool on) {
  // The desktop variant keeps the display's resolution; the picture is fitted through
  // CurrentPictureRect instead.
  if (S().window != nullptr) SDL_SetWindowFullscreen(S().window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowGetClientSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (S().window != nullptr) SDL_GetWindowSize(S().window, width, height);
}

// A size of 0 or less switches the picture mapping off.
void WindowSetPictureSize(int width, int height) {
  gPictureW = width > 0 ? width : 0;
  gPictureH = height > 0 ? height : 0;
}

void WindowPictureRect(int* x, int* y, int* width, int* height) {
  const PictureRect r = CurrentPictureRect();
  *x = r.x;
  *y = r.y;
  *width = r.w;
  *height = r.h;
}

void WindowGetDesktopSize(int* width, int* height) {
  SDL_DisplayMode mode;
  // Before the video subsystem is started, or if the query fails, 800x600 is reported.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 800;
    *height = 600;
  }
}

bool WindowMakeGLCurrent() {
  State& s = S();
  return s.gl != nullptr && SDL_GL_MakeCurrent(s.window, s.gl) == 0;
}

void WindowSwapBuffers() {
  State& s = S();
  if (s.gl != nullptr) SDL_GL_SwapWindow(s.window);
}

void WindowSetSwapInterval(int interval) {
  if (S().gl != nullptr) SDL_GL_SetSwapInterval(interval);
}

void WindowStartTextInput() { SDL_StartTextInput(); }
void WindowStopTextInput() { SDL_StopTextInput(); }
bool WindowTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }
std::string WindowCompositionText() { return S().composition; }

void WindowSetTextInputRect(int x, int y, int w, int h) {
  SDL_Rect r{x, y, w, h};
  SDL_SetTextInputRect(&r);
}

// Coordinates are client pixels. Like the other inject functions, it pushes an SDL event, so the
// input takes the same path through Translate as real input.
void WindowInjectMouseMove(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = gWindowId;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  Push(&e);
}

void WindowInjectMouseButton(int button, bool down, int clicks) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = gWindowId;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  // The click lands at the last translated or warped pointer position, in client pixels because
  // TranslateButton maps it to the picture again.
  e.button.x = gRawX;
  e.button.y = gRawY;
  Push(&e);
}

void WindowInjectWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = gWindowId;
  e.wheel.y = notches;
  Push(&e);
}

void WindowInjectKey(unsigned scanCode, bool down, bool repeat) {
  int sdlScancode = SDL_SCANCODE_UNKNOWN;
  // Searches the SDL codes for the first that maps to the wanted scan code, starting at 1 because
  // 0 is SDL_SCANCODE_UNKNOWN.
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
    if (ScanCodeFromSdl(sc) == scanCode) {
      sdlScancode = sc;
      break;
    }
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = gWindowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
  Push(&e);
}

void WindowInjectText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = gWindowId;
  // The event holds a fixed-size buffer; longer text is cut to fit and still terminated.
  SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
  Push(&e);
}

// An empty string ends the running composition, as the SDL_TEXTEDITING case in Translate shows.
void WindowInjectComposition(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = gWindowId;
  SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
  e.edit.length = static_cast<Sint32>(SDL_strlen(e.edit.text));
  Push(&e);
}

// No coordinates are filled in, so an injected Moved event reports position (0, 0).
void WindowInjectWindowEvent(InjectedWindowEvent event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = gWindowId;
  switch (event) {
    case InjectedWindowEvent::Minimise: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case InjectedWindowEvent::Restore: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case InjectedWindowEvent::Maximise: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case InjectedWindowEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case InjectedWindowEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case InjectedWindowEvent::Leave: e.window.event = SDL_WINDOWEVENT_LEAVE; break;
    case InjectedWindowEvent::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case InjectedWindowEvent::Moved: e.window.event = SDL_WINDOWEVENT_MOVED; break;
  }
  Push(&e);
}

}  // namespace platform

// The global services record: nine fixed switches read by the creature,
// mind and reaction code, and five on-screen message lines (line 0 at the
// top) that any subsystem may add to.
// Contract: main (game) thread. Local-only: the lines are shown on this
// machine and never feed game state.
#pragma once

#include <cstdint>

inline constexpr int kScreenMessageLines = 5;
inline constexpr int kScreenMessageTextSize = 256;
inline constexpr int32_t kScreenMessageLifetimeMs = 12000;
inline constexpr int kGlobalSwitches = 9;

struct ScreenMessageLine {
  int32_t player = -1;  // whose name prefixes the text, or -1
  int32_t lifetime = 0; // milliseconds left
  char text[kScreenMessageTextSize] = {};  // empty: a free line
};

// The drawing services the message lines use: the back surface's lock, the
// small screen font and a filled rectangle. Stand-in until the game's screen
// and font services are reachable from here; the game object supplies one.
class ScreenMessageCanvas {
 public:
  virtual ~ScreenMessageCanvas() = default;
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
  // The player's name text (for the "%s: " prefix).
  virtual const char* PlayerName(int32_t player) = 0;
  virtual int32_t TextWidth(const char* text) = 0;
  virtual int32_t LineHeight() = 0;
  virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b) = 0;
  // Text at (x, y) in a colour shaded towards black.
  virtual void Print(int32_t x, int32_t y, const char* text, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void Beep() = 0;
};

struct Global {
  int32_t switches[kGlobalSwitches] = {1, 1, 1, 1, 1, 1, 1, 0, 0};
  ScreenMessageLine lines[kScreenMessageLines];
  ScreenMessageCanvas* canvas = nullptr;
};

// The one global record, built before the game's entry runs.
Global& TheGlobal();

// Adds a line (the text is cut to 255 characters); a sixth message scrolls
// the oldest out. Beeps once per message.
void AddScreenMessage(int32_t player, const char* text);
// Drops line 0, moves the others up and frees the last used line.
void ScrollScreenMessages();
// Draws and ages the lines by the last frame's time (at most 100 ms); drops
// line 0 first when it has expired. Nothing happens without a canvas or
// when the screen cannot be locked.
void DrawScreenMessages(int32_t lastFrameMs);

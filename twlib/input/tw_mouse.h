// TWMouse: the engine's mouse. Position (with optional edge margins), button
// events, DirectInput-style movement and wheel sums, and the cursor: a system
// arrow or a software cursor drawn with a colour key and a saved background
// (save-under) on the primary or the back surface.
//
// Contract: main thread; every operation that touches the cursor, its
// buffers or the button fields holds the window lock (Lock()), which is
// recursive. The game reads the public fields. Local-only: the mouse reaches
// game state only through the game's own commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/input.h"
#include "platform/twlog/tw_return.h"
#include "platform/win/threads.h"
#include "twlib/draw2d/tw_image.h"
#include "twlib/input/tw_surface_sprite.h"

enum TWMouseEvent : std::uint8_t {
  TWMouseLeftDown = 0x01,
  TWMouseRightDown = 0x02,
  TWMouseLeftUp = 0x04,
  TWMouseRightUp = 0x08,
  TWMouseLeftDouble = 0x10,
  TWMouseRightDouble = 0x20,
  TWMouseMiddleDown = 0x40,
  TWMouseMiddleUp = 0x80,
};

class TWMouse {
 public:
  using Callback = int (*)(void* user, int events, int frame, int extra);

  TWMouse();
  ~TWMouse();
  TWMouse(const TWMouse&) = delete;
  TWMouse& operator=(const TWMouse&) = delete;

  platform::CriticalSection& Lock() { return WindowLock; }

  TW_RETURN OpenDirectInput();
  TW_RETURN CloseDirectInput();
  void PollDirectInput();
  void SetPosition(int x, int y);
  void SetMargins(int x, int y);
  void OnButtonEvent(std::uint8_t event);
  void WarpCursor(int x, int y);
  void SetOverridePosition(int x, int y);
  void ClearOverride() { OverrideFlag = 0; }
  TW_RETURN SetCursorMode(const TWImage* image, int mode, bool resize);
  void SetDrawFlags(std::uint32_t flags);
  void ResizeBuffers(int width, int height);
  TW_RETURN Refresh(int target, int events);
  // Puts the last saved background back (on the surface it came from).
  void RestoreBackground();
  void SetAnimationFrames(const TWImage* const* images, const std::int16_t* hotSpots, int count);
  void SetAnimationMode(int mode, int interval, int count);
  void AdvanceFrame();

  // Fields the game and the window layer read.
  int Target = 0;
  Callback MouseCallback = nullptr;
  int BackgroundRestored = 1;
  int CursorWanted = 1;
  int FixedSize = 0;
  int CursorMode = 2;
  int RequestedMode = 2;
  std::uint32_t DrawFlags = 0;
  std::uint16_t Effect = 0;
  int RefreshEventMask = 7;
  std::uint8_t SaveIndex = 0;
  int WheelFlag = 1;
  int ButtonCount = 3;
  int AnimationMode = 0;     // play mode: 0 none, 1 once, 2 there and back, 3 loop
  int AnimationFrame = 0;
  int AnimationFrameCount = 0;
  std::uint16_t AnimationInterval = 100;
  int AnimationDirection = 0;
  int HotX = 0, HotY = 0;
  std::int32_t X = 0, Y = 0;
  std::int32_t OverrideX = 0, OverrideY = 0;
  int OverrideFlag = 0;
  std::int32_t LastX = 0, LastY = 0;
  std::int32_t StretchedX = 0, StretchedY = 0;
  std::int32_t DIMoveX = 0, DIMoveY = 0;
  std::int32_t MarginX = 0, MarginY = 0;
  int MarginsOn = 0;
  std::int32_t WheelSum = 0;
  std::uint8_t Buttons = 0;
  std::uint8_t Events = 0;
  struct Point {
    std::int32_t X = 0, Y = 0;
  };
  Point LeftDown, RightDown, MiddleDown, LeftUp, RightUp, MiddleUp, LeftDouble, RightDouble, MiddleDouble;
  std::uint32_t MoveInterval = 0;
  void* CallbackUser = nullptr;
  int CallbackExtra = 0;
  // Screen rectangle of the cursor image and of the saved background (inclusive).
  int CursorLeft = 0, CursorTop = 0, CursorRight = -1, CursorBottom = -1;
  int SavedLeft = 0, SavedTop = 0, SavedRight = -1, SavedBottom = -1;

 private:
  TWSurfaceSprite* CurrentSprite(int* hotX, int* hotY);
  void ReleaseBuffers();
  platform::CriticalSection WindowLock;
  platform::input::Mouse Device;
  bool DeviceOpen = false;
  const TWImage* Image32 = nullptr;
  const TWImage* Image8 = nullptr;
  std::unique_ptr<TWSurfaceSprite> CursorSprite;
  std::unique_ptr<TWSurfaceSprite> Save[2];
  std::unique_ptr<TWSurfaceSprite> Composition;
  std::vector<std::unique_ptr<TWSurfaceSprite>> Frames;
  std::vector<std::int16_t> FrameHotSpots;
};

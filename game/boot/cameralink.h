// What the local game tells the camera: the default control bindings (a
// stand-in until the key-binding table is built), the pointer state (a
// stand-in until the interface is built: the grab button held is "grip
// landscape", both buttons a two-button move), the frame times, the temple
// state, and the mouse's motion, wheel and double clicks gathered once a
// frame. A cursor warp by the camera is recorded as a warp, so it never
// returns as motion.
// Contract: main (game) thread; owned by the game object. Local-only.
#pragma once

#include <cstdint>

#include "game/camera/cameraneighbours.h"

class GGame;
class GameThingWithPos;

class GameCameraLink final : public CameraNeighbours {
 public:
  explicit GameCameraLink(GGame* game) : game_(game) {}
  bool IsActionActive(int32_t action) override;
  int32_t PointerState() override;
  bool BothButtonsDown() override;
  void WarpCursor(int32_t x, int32_t y) override;
  int32_t FrameMilliseconds() override;
  int32_t LastFrameMilliseconds() override;
  int32_t TempleState() override;
  MapCoords StatusPosition() override;

  // Once a frame, after rendering: motion, wheel, buttons and cursor into the
  // camera's input record; the flags word of the top mode's input step.
  uint32_t GatherFrameInput();

  // Stand-in: the thing the follow key follows while there is no creature.
  GameThingWithPos* followStandIn = nullptr;
  int32_t warps = 0;

 private:
  GGame* game_;
  int32_t wheelThisFrame_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  bool havePosition_ = false;
};

// The set-1 codes of the default camera keys.
inline constexpr int kCamKeyUp = 0xC8;
inline constexpr int kCamKeyDown = 0xD0;
inline constexpr int kCamKeyLeft = 0xCB;
inline constexpr int kCamKeyRight = 0xCD;
inline constexpr int kCamKeyPageUp = 0xC9;
inline constexpr int kCamKeyPageDown = 0xD1;
inline constexpr int kCamKeyDelete = 0xD3;
inline constexpr int kCamKeyEnd = 0xCF;
inline constexpr int kCamKeyC = 0x2E;

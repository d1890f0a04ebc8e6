// The camera's input from this machine: the mouse's motion, wheel and double
// clicks gathered once a frame into the camera's input record, and the
// cursor warps the camera asks for (a warp is recorded as a warp, so it
// never returns as motion). The game's local control (GameLocalControl)
// answers the camera's input questions from it.
// Contract: main (game) thread; owned by the game object. Local-only.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/localcontrol.h"

class GGame;
class GameThingWithPos;

class GameCameraLink final {
 public:
  explicit GameCameraLink(GGame* game) : game_(game) {}
  void WarpCursor(int32_t x, int32_t y);

  // Once a frame, after rendering: motion, wheel, buttons and cursor into the
  // camera's input record; the flags word of the top mode's input step.
  uint32_t GatherFrameInput();

  // The record the camera reads (through the local control).
  CameraInput input;
  // Stand-in: the thing the follow key follows while there is no creature.
  GameThingWithPos* followStandIn = nullptr;
  int32_t warps = 0;

 private:
  GGame* game_;
  int32_t lastX_ = 0, lastY_ = 0;
  bool havePosition_ = false;
};

// What the local game tells the camera: the control actions (the key
// bindings), the local interface's pointer state and held buttons, the frame
// times, the temple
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
  // The followed thing's status rows go to the status panel's record.
  bool VillagerStatus(GameThingWithPos* thing, float* life, float* first, float* second) override;
  void CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) override;

  // Once a frame, after rendering: motion, wheel, buttons and cursor into the
  // camera's input record; the flags word of the top mode's input step.
  uint32_t GatherFrameInput();

  // Stand-in: the thing the follow key follows while there is no creature.
  GameThingWithPos* followStandIn = nullptr;
  int32_t warps = 0;

 private:
  GGame* game_;
  int32_t lastX_ = 0, lastY_ = 0;
  bool havePosition_ = false;
};

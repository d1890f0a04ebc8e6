// The local interface's link to this machine: the millisecond clock, the
// land under the pointer, the camera's eye and focus; and the mouse poll that
// turns the mouse's events into the interface's messages once a frame.
// Contract: main (game) thread; owned by the game object. Local-only: the
// interface it feeds reaches the world only through commands.
#pragma once

#include <cstdint>

#include "game/player/ginterface.h"

class GGame;
class TWMouse;

class GameInterfaceLink final : public InterfaceLocalLink {
 public:
  explicit GameInterfaceLink(GGame* game) : game_(game) {}
  uint32_t Milliseconds() override;
  bool ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) override;
  void CameraView(TW3DVector* eye, TW3DVector* focus) override;
  float FrameSeconds() override;
  void ViewSize(int32_t* width, int32_t* height, int32_t* bar) override;
  void WarpCursor(int32_t x, int32_t y) override;

 private:
  GGame* game_;
};

// Once a frame: a pointer message (kind 0) with the mouse's position, then
// one message for each button event since the last poll, in the order
// grab double-click (5), grab press (1), grab release (2), action
// double-click (6), action press (3), action release (4). The grab button is
// the left, the action button the right (the default bindings). Takes the
// mouse's events (clears them). Returns the messages posted.
int32_t PollMouseMessages(TWMouse& mouse, GInterface* face);

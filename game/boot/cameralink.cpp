#include "game/boot/cameralink.h"

#include "game/boot/game.h"
#include "game/camera/camerainput.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

void GameCameraLink::WarpCursor(int32_t x, int32_t y) {
  TWMouse& m = TWWin::Mouse();
  if (m.X == x && m.Y == y) return;
  ++warps;
  // Moves that came in since the motion was last measured are kept; the jump
  // of the warp itself is not a move: motion is measured from where the
  // pointer was put.
  if (havePosition_) {
    input.motionX += m.X - lastX_;
    input.motionY += m.Y - lastY_;
  }
  m.WarpCursor(x, y);
  lastX_ = x;
  lastY_ = y;
  havePosition_ = true;
  // The mouse's own position follows at once; the platform drops the warp's
  // echo from the relative motion.
  m.SetPosition(x, y);
}

uint32_t GameCameraLink::GatherFrameInput() {
  TWMouse& m = TWWin::Mouse();
  CameraInput& in = input;
  // The wheel's turns the zoom actions took this frame.
  BindingMouseState& bound = game_->keyBindings.mouse;
  in.wheelSum += bound.wheelTotal;
  bound.wheelTotal = 0;
  // Motion from the pointer's positions (its move messages), frame to frame.
  if (havePosition_) {
    in.motionX += m.X - lastX_;
    in.motionY += m.Y - lastY_;
  }
  lastX_ = m.X;
  lastY_ = m.Y;
  havePosition_ = true;
  in.cursorX = m.X;
  in.cursorY = m.Y;
  if (m.Buttons & TWMouseLeftDouble) {
    in.thirdButton = true;
    m.Buttons &= static_cast<std::uint8_t>(~TWMouseLeftDouble);
  }
  uint32_t flags = 0;
  if (game_->keyBindings.IsActionActive(kCamActionModifier)) flags |= 0x20;
  if (game_->keyBindings.IsActionActive(kCamActionOrbit)) flags |= 0x10;
  return flags;
}

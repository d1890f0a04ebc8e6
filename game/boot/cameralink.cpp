#include "game/boot/cameralink.h"

#include "game/boot/game.h"
#include "game/world/display/statusbars.h"
#include "game/world/things/living.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

bool GameCameraLink::IsActionActive(int32_t action) { return game_->keyBindings.IsActionActive(action); }

bool GameCameraLink::BothButtonsDown() {
  // The buttons as the local controller last took them (its messages), not
  // the live mouse: the camera sees the same input the hand acted on.
  const InterfaceController* local = game_->GetLocalController();
  if (local == nullptr) return false;
  return (local->held & (kHeldAction | kHeldGrab)) == (kHeldAction | kHeldGrab);
}

int32_t GameCameraLink::PointerState() {
  const InterfaceController* local = game_->GetLocalController();
  return local != nullptr ? local->PointerStateNow() : 0;
}

void GameCameraLink::WarpCursor(int32_t x, int32_t y) {
  TWMouse& m = TWWin::Mouse();
  if (m.X == x && m.Y == y) return;
  ++warps;
  // Moves that came in since the motion was last measured are kept; the jump
  // of the warp itself is not a move: motion is measured from where the
  // pointer was put.
  if (havePosition_) {
    CameraInputState().motionX += m.X - lastX_;
    CameraInputState().motionY += m.Y - lastY_;
  }
  m.WarpCursor(x, y);
  lastX_ = x;
  lastY_ = y;
  havePosition_ = true;
  // The mouse's own position follows at once; the platform drops the warp's
  // echo from the relative motion.
  m.SetPosition(x, y);
}

int32_t GameCameraLink::FrameMilliseconds() { return game_->CameraFrameDuration(); }
int32_t GameCameraLink::LastFrameMilliseconds() { return game_->lastFrameMs; }
int32_t GameCameraLink::TempleState() { return game_->templeState; }
MapCoords GameCameraLink::StatusPosition() {
  // Stand-in for the hand's place: the land under the screen centre.
  const TW3DVector f = TheCamera() ? TheCamera()->FocusValue() : TW3DVector{0, 0, 0};
  return MapCoordsFromWorld(f.x, f.z);
}

uint32_t GameCameraLink::GatherFrameInput() {
  TWMouse& m = TWWin::Mouse();
  CameraInput& in = CameraInputState();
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
  if (IsActionActive(kCamActionModifier)) flags |= 0x20;
  if (IsActionActive(kCamActionOrbit)) flags |= 0x10;
  return flags;
}

bool GameCameraLink::VillagerStatus(GameThingWithPos* thing, float* life, float* first, float* second) {
  auto* living = dynamic_cast<Living*>(thing);
  if (living == nullptr) return false;
  *life = living->GetLife();
  // The villager's status record (its two values) does not exist yet: the
  // second row shows 0% and the third 0%.
  *first = 1.0f;
  *second = 0.0f;
  return true;
}

void GameCameraLink::CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) {
  StatusBars::Record& r = StatusBars::Current();
  r.alpha = level;
  r.mode = fourBars != 0 ? 1 : 0;
  r.a = a;
  r.b = b;
  r.c = c;
  r.d = 0.0f;
}

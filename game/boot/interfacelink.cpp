#include "game/boot/interfacelink.h"

#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/world/display/landdisplay.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

uint32_t GameInterfaceLink::Milliseconds() { return platform::GetTickCount(); }

bool GameInterfaceLink::ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) {
  TW3DVector at{};
  float depth = 0.0f;
  if (::ScreenToLand(x, y, &at, &depth) == 0) return false;
  *land = MapCoords(static_cast<int32_t>(std::lround(at.x * 6553.6f)), static_cast<int32_t>(std::lround(at.z * 6553.6f)),
                    0.0f);
  *distance = depth;
  return true;
}

void GameInterfaceLink::CameraView(TW3DVector* eye, TW3DVector* focus) {
  if (TheCamera() != nullptr) {
    *eye = TheCamera()->EyeValue();
    *focus = TheCamera()->FocusValue();
  } else {
    InterfaceLocalLink::CameraView(eye, focus);
  }
}

void GameInterfaceLink::ViewSize(int32_t* width, int32_t* height, int32_t* bar) {
  const TWScreen& s = TWWin::Screen();
  *width = s.Width;
  *height = s.Height;
  *bar = 0;
}

void GameInterfaceLink::WarpCursor(int32_t x, int32_t y) { game_->cameraLink.WarpCursor(x, y); }

float GameInterfaceLink::HandMaxDistance() {
  const CHand* hand = game_->hand.Hand();
  return hand != nullptr ? hand->GetMaxDistance() : kHandMaxDistance;
}

bool GameInterfaceLink::ProjectToScreen(const TW3DVector& point, int32_t* x, int32_t* y) {
  float fx = 0.0f, fy = 0.0f, depth = 0.0f;
  if (TW3DCamera::ProjectToScreenF(point, &fx, &fy, &depth) == 0) return false;
  *x = static_cast<int32_t>(fx);
  *y = static_cast<int32_t>(fy);
  return true;
}

void GameInterfaceLink::PlaceHand(const TW3DVector& point) {
  if (CHand* hand = game_->hand.Hand()) hand->position = point;
}

bool GameInterfaceLink::TempleRoomsShown() { return game_->templeState != 0; }

void GameInterfaceLink::SuppressCameraHandIcon(int32_t ms) { ::SuppressCameraHandIcon(ms); }

void GameInterfaceLink::CameraIcons(int32_t* flags, float* turn) {
  *flags = static_cast<int32_t>(CameraModeNew3::IconFlags());
  *turn = 0.0f;  // the icons keep no turn-angle display yet
}

void GameInterfaceLink::SetCameraIcons(int32_t flags, float) {
  CameraModeNew3::IconFlags() = static_cast<uint32_t>(flags);
}

void GameInterfaceLink::NormalGameSpeed() { game_->SetGameSpeed(1.0f); }

bool GameInterfaceLink::WidescreenFullyOn() { return game_->help.WidescreenFullyOn(); }

float GameInterfaceLink::FrameSeconds() { return static_cast<float>(game_->lastFrameMs) * 0.001f; }

int32_t PollMouseMessages(TWMouse& mouse, KeyBindings& bindings, GInterface* face,
                          const std::function<bool(int32_t code)>& takeBound) {
  int32_t x = 0, y = 0;
  {
    platform::CriticalSectionLock lock(mouse.Lock());
    bindings.mouse.events |= mouse.Events;
    mouse.Events = 0;
    x = mouse.X;
    y = mouse.Y;
  }
  if (takeBound) {
    static const struct {
      uint8_t press;
      int32_t code;
    } kButtons[3] = {{TWMouseLeftDown, kMouseLeft}, {TWMouseRightDown, kMouseRight}, {TWMouseMiddleDown, kMouseMiddle}};
    for (const auto& b : kButtons) {
      if ((bindings.mouse.events & b.press) != 0 && takeBound(b.code))
        bindings.mouse.events = static_cast<uint8_t>(bindings.mouse.events & ~b.press);
    }
  }
  int32_t posted = 0;
  if (face != nullptr) {
    posted += face->PostMessage(kMsgPointer, x, y);
    if (bindings.PollDoublePress(1)) posted += face->PostButtonMessage(kMsgThirdButton);
    if (bindings.PollPress(1)) posted += face->PostButtonMessage(kMsgGrabPress);
    if (bindings.PollRelease(1)) posted += face->PostButtonMessage(kMsgGrabRelease);
    if (bindings.PollDoublePress(2)) posted += face->PostButtonMessage(kMsgActionDouble);
    if (bindings.PollPress(2)) posted += face->PostButtonMessage(kMsgActionPress);
    if (bindings.PollRelease(2)) posted += face->PostButtonMessage(kMsgActionRelease);
  }
  bindings.mouse.events = 0;
  return posted;
}

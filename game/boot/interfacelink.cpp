#include "game/boot/interfacelink.h"

#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/world/display/landdisplay.h"
#include "platform/win/clock.h"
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

float GameInterfaceLink::FrameSeconds() { return static_cast<float>(game_->lastFrameMs) * 0.001f; }

int32_t PollMouseMessages(TWMouse& mouse, GInterface* face) {
  if (face == nullptr) return 0;
  uint8_t events = 0;
  int32_t x = 0, y = 0;
  {
    platform::CriticalSectionLock lock(mouse.Lock());
    events = mouse.Events;
    mouse.Events = 0;
    x = mouse.X;
    y = mouse.Y;
  }
  int32_t posted = face->PostMessage(kMsgPointer, x, y);
  if ((events & TWMouseLeftDouble) != 0) posted += face->PostButtonMessage(kMsgThirdButton);
  if ((events & TWMouseLeftDown) != 0) posted += face->PostButtonMessage(kMsgGrabPress);
  if ((events & TWMouseLeftUp) != 0) posted += face->PostButtonMessage(kMsgGrabRelease);
  if ((events & TWMouseRightDouble) != 0) posted += face->PostButtonMessage(kMsgActionDouble);
  if ((events & TWMouseRightDown) != 0) posted += face->PostButtonMessage(kMsgActionPress);
  if ((events & TWMouseRightUp) != 0) posted += face->PostButtonMessage(kMsgActionRelease);
  return posted;
}

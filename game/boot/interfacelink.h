// The local controller's link to this machine: the millisecond clock, the
// land under the pointer, the camera's eye and focus, the pick tests against
// the things' engine display objects and hulls; and the mouse poll that
// turns the mouse's events into the controller's messages once a frame.
// Contract: main (game) thread; owned by the game object. Local-only: the
// controller it feeds reaches the world only through commands.
#pragma once

#include <cstdint>
#include <functional>

#include "game/control/interfacecontroller.h"
#include "game/player/keybindings.h"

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
  void CameraIcons(int32_t* flags, float* turn) override;
  void SetCameraIcons(int32_t flags, float turn) override;
  void NormalGameSpeed() override;
  bool WidescreenFullyOn() override;
  float HandMaxDistance() override;
  bool ProjectToScreen(const TW3DVector& point, int32_t* x, int32_t* y) override;
  void PlaceHand(const TW3DVector& point) override;
  // Picking answered by the things' engine display objects as this frame
  // drew them (never made here: a thing not drawn is not picked).
  bool PickShapeOf(Object* thing, DisplayObject* display, PickShape* out) override;
  bool PickRayTest(Object* thing, DisplayObject* display, float* ratio) override;
  bool PointerRay(float length, TW3DVector* eye, TW3DVector* through) override;
  Object* FishFarmNear(const MapCoords& point) override;
  bool TempleRoomsShown() override;
  void SuppressCameraHandIcon(int32_t ms) override;

 private:
  GGame* game_;
};

// Once a frame: the mouse's button events since the last poll go to the
// bindings' mouse record (the engine mouse's events are taken); each press is
// first offered to `takeBound` with its mouse code (1 left, 5 right, 2 middle:
// a key action bound to that button takes it, and the press ends there);
// then a pointer message (kind 0) with the mouse's position, and one message
// for each edge of the hand's two bound buttons, in the order action 1
// double press (5), press (1), release (2), action 2 double press (6), press
// (3), release (4). Events no edge took are dropped. Returns the messages
// posted.
int32_t PollMouseMessages(TWMouse& mouse, KeyBindings& bindings, InterfaceController* face,
                          const std::function<bool(int32_t code)>& takeBound = {});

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

// The mouse message of a pointer move (the temple's rooms take it).
inline constexpr int32_t kMouseMessagePointerMove = 7;

// What the frame's mouse dispatch asks of the game beside the bindings: the
// bindings' answer to a press (its mouse code: 1 left, 5 right, 2 middle, 3
// wheel up, 4 wheel down; true when a key action bound to it took it), the
// shared input lock (nothing is dispatched while it holds), the modal input
// flag, the front-end mode (the temple's rooms take the events) with the
// room's handler (pointer x, y and the message kind 1..7), and the counters
// of presses and releases the dispatch keeps.
struct MouseDispatchHooks {
  std::function<bool(int32_t code)> takeBound;
  bool inputLocked = false;
  bool modal = false;
  bool frontEnd = false;
  std::function<void(int32_t x, int32_t y, int32_t kind)> temple;
  int32_t* presses = nullptr;
  int32_t* releases = nullptr;
};

// Once a frame, after drawing: the mouse's events since the last frame join
// the bindings' mouse record (the engine mouse's events are taken), then:
// releases are counted; a left, right or middle press, then a wheel turn, is
// offered to the bindings, and one they take ends the frame's dispatch
// there (its bit cleared, the wheel's turns added to the bindings' total);
// while the input is modal, the temple's room gets a pointer move in the
// front-end mode and a double click is taken; otherwise the pointer message
// (kind 0) with the mouse's position goes to the interface, and the hand's
// two bound buttons are asked in the order action 1 double press (5), press
// (1), release (2), action 2 double press (6), press (3), release (4), each
// answer a message (to the temple's room in the front-end mode, never kind
// 6; to the interface otherwise, never kind 7), and with none a pointer move
// (7) for the temple. Every event bit but the middle button's is cleared at
// the end. Returns the interface messages posted.
int32_t DispatchMouseEvents(TWMouse& mouse, KeyBindings& bindings, InterfaceController* face,
                            const MouseDispatchHooks& hooks = {});

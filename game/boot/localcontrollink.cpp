/*
 * Answers the game's questions about this machine's player by passing them to the key bindings,
 * the local controller, the camera, the mouse or the network session. It keeps no state beyond the
 * game pointer, so an answer reflects the moment of the call. The local controller may be absent,
 * and the methods that use it then fall back to null, 0, false or the mouse's own position.
 */
#include "game/boot/localcontrollink.h"

#include "game/boot/frontenddialogs.h"
#include "game/boot/frontendpointer.h"
#include "game/boot/game.h"
#include "game/boot/playerprofile.h"
#include "platform/net/session.h"
#include "game/camera/gcamera.h"
#include "game/particles/rules/gesture_rules.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

InterfaceHand* GameLocalControl::LocalHand() {
  InterfaceController* local = game_->GetLocalController();
  return local != nullptr ? local->LocalHand() : nullptr;
}

bool GameLocalControl::FirstButtonActive() { return game_->keyBindings.IsActionActive(1); }

bool GameLocalControl::HiddenGestureAllowed() {
  // The first land, in single player (story scripts are always on here).
  return game_->State().landNumber == 1 && !game_->State().IsMultiplayer();
}

void GameLocalControl::StartHiddenScript() { game_->State().script.StartScript("HiddenScript"); }

int32_t GameLocalControl::LocalPlayerNumber() { return game_->localPlayer; }

CameraInput& GameLocalControl::CameraInputRecord() { return game_->cameraLink.input; }

bool GameLocalControl::IsActionActive(int32_t action) { return game_->keyBindings.IsActionActive(action); }

int32_t GameLocalControl::PointerState() {
  const InterfaceController* local = game_->GetLocalController();
  return local != nullptr ? local->PointerStateNow() : 0;
}

bool GameLocalControl::BothButtonsDown() {
  // The buttons as the local controller last took them (its messages), not
  // the live mouse: the camera sees the same input the hand acted on.
  const InterfaceController* local = game_->GetLocalController();
  if (local == nullptr) return false;
  // Comparing with the whole mask asks for both bits; a test for non-zero would pass with one
  // button held.
  return (local->held & (kHeldAction | kHeldGrab)) == (kHeldAction | kHeldGrab);
}

void GameLocalControl::WarpCursor(int32_t x, int32_t y) { game_->cameraLink.WarpCursor(x, y); }

MapCoords GameLocalControl::StatusPosition() {
  // Without a camera the world origin stands in. Only x and z go into the map conversion.
  const TW3DVector f = TheCamera() ? TheCamera()->FocusValue() : TW3DVector{0, 0, 0};
  return MapCoordsFromWorld(f.x, f.z);
}

void GameLocalControl::PointerPosition(int32_t* x, int32_t* y) {
  InterfaceController* local = game_->GetLocalController();
  if (local != nullptr) {
    *x = local->pointerX;
    *y = local->pointerY;
    return;
  }
  TWMouse& mouse = TWWin::Mouse();
  // Held across both reads, so that code taking the same lock cannot change the position between x
  // and y.
  platform::CriticalSectionLock lock(mouse.Lock());
  *x = mouse.X;
  *y = mouse.Y;
}

bool GameLocalControl::HandOrientation(int32_t networkPlayer, int32_t* value) {
  TWSession* session = TheNetBase() != nullptr ? TheNetBase()->GetSession() : nullptr;
  uint32_t length = 0;
  // The user data is fetched only to learn whether the session knows this player; its contents and
  // length go unused. On false, the caller's value is left as it was.
  if (session == nullptr || session->GetUserData(networkPlayer, &length) == nullptr) return false;
  *value = static_cast<int32_t>(CurrentPlayerProfile().handOrientation);
  return true;
}

void GameLocalControl::FrontEndPointer(bool on) {
  if (on) FrontEndPointerOn();
  else FrontEndPointerOff();
}

bool GameLocalControl::FrontEndHoldsPointer() { return FrontEndPointerIsOn() && SetupBoxesHoldPointer(); }

void GameLocalControl::DrawGesture(int32_t gesture, const TW3DVector& at, float radius) {
  QueueSymbolGesture(gesture, at, radius, game_->GetLocalPlayer(), true);
}

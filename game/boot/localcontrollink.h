// The drawn game's control of its player (LocalControl): the hand beside this
// machine's controller, the bound first button and actions, the local
// player, the hidden gesture's land and script, and the camera's input (its
// record and cursor warps through the game's camera link, the local
// controller's pointer state and held buttons, the status panel's place)
// and the pointer the hand follows.
// The pointer's panel, the hand's effects, the gesture offers and the rest
// of the camera's interface questions have no display yet and keep the
// none's answers; so do the scripts' questions of the input (the key-down
// table, the mouse's wheel and buttons, a force-feedback mouse, the hand
// state) and hand demonstrations (no player of their recordings yet).
// A gesture drawn at a place goes to the effects' gesture queue.
// Contract: main (game) thread. Owned by the game object, which installs it
// in its context while it lives. LOCAL: a recognised gesture reaches the
// world only as the commands the interface sends.
#pragma once

#include "game/core/state/standins/nolocalcontrol.h"

class GGame;

class GameLocalControl final : public NoLocalControl {
 public:
  explicit GameLocalControl(GGame* game) : game_(game) {}
  InterfaceHand* LocalHand() override;
  bool FirstButtonActive() override;
  bool HiddenGestureAllowed() override;
  void StartHiddenScript() override;
  int32_t LocalPlayerNumber() override;
  CameraInput& CameraInputRecord() override;
  bool IsActionActive(int32_t action) override;
  int32_t PointerState() override;
  bool BothButtonsDown() override;
  void WarpCursor(int32_t x, int32_t y) override;
  // Stand-in for the hand's place: the land under the screen centre.
  MapCoords StatusPosition() override;
  // The local controller's pointer (a playback moves it as the mouse
  // would); without a controller, the mouse's.
  void PointerPosition(int32_t* x, int32_t* y) override;
  // The session's record of a player: our user-data block carries no hand
  // orientation, so a player the session knows answers the current
  // profile's.
  bool HandOrientation(int32_t networkPlayer, int32_t* value) override;
  // The front end's 2-D pointer flag; it holds the pointer (the hand is not
  // drawn) while the flag is set and a box is up.
  void FrontEndPointer(bool on) override;
  bool FrontEndHoldsPointer() override;
  // The gesture's symbol laid on the land at the point, `radius` across,
  // in the local player's colour: the effects show it as they show a
  // gesture the hand drew and the game recognised.
  void DrawGesture(int32_t gesture, const TW3DVector& at, float radius) override;

 private:
  GGame* game_;
};

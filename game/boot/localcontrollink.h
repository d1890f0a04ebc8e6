// The drawn game's control of its player (LocalControl): the hand beside this
// machine's controller, the bound first button, and the hidden gesture's
// land and script. The pointer's panel, the hand's effects and the gesture
// offers have no display yet and keep the none's answers.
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

 private:
  GGame* game_;
};

// This machine's control of its player: the local hand beside the local
// controller, its pointer and buttons, the gesture offers and effects.
// Contract: main (game) thread. LOCAL: game state never asks it. Headless
// the game state installs NoLocalControl (explicitly none); the drawn game
// installs its own.
#pragma once

#include <cstdint>

struct GestureOffer;
class InterfaceHand;

class LocalControl {
 public:
  virtual ~LocalControl() = default;

  // LOCAL: the hand beside this machine's controller (game/control); null:
  // none.
  virtual InterfaceHand* LocalHand() = 0;

  virtual bool PointerOverPanel() = 0;

  virtual bool FirstButtonActive() = 0;

  // The hidden gesture: the first land, single player, story scripts on.
  virtual bool HiddenGestureAllowed() = 0;

  virtual void StartHiddenScript() = 0;

  virtual void StopHandEffects() = 0;

  virtual void ShowOffers(const GestureOffer* offers) = 0;
};

// NoLocalControl: the explicit "none" of LocalControl (game/core/kernel/systems/localcontrol.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/localcontrol.h"

// None: no local hand, panel, button or hidden gesture.
class NoLocalControl : public LocalControl {
 public:
  InterfaceHand* LocalHand() override { return nullptr; }
  bool PointerOverPanel() override { return false; }
  bool FirstButtonActive() override { return false; }
  bool HiddenGestureAllowed() override { return false; }
  void StartHiddenScript() override {}
  void StopHandEffects() override {}
  void ShowOffers(const GestureOffer* /*offers*/) override {}
};

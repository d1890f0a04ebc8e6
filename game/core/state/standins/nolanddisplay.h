// NoLandDisplay: the explicit "none" of LandDisplaySteps (game/core/kernel/systems/landdisplay.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/landdisplay.h"

// None: nothing opens or closes with the land.
class NoLandDisplay : public LandDisplaySteps {
 public:
  void AfterLandLoad() override {}
  void BeforeLandUnload() override {}
};

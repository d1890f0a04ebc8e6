// NoLandDisplay: the explicit "none" of LandDisplaySteps (game/core/kernel/systems/landdisplay.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/landdisplay.h"

// None: nothing opens or closes with the land; the land under the hand is flat at height 0, facing up,
// mid grey.
class NoLandDisplay : public LandDisplaySteps {
 public:
  void AfterLandLoad() override {}
  void BeforeLandUnload() override {}
  float GroundHeight(float /*x*/, float /*z*/) override { return 0.0f; }
  TW3DVector GroundNormal(float /*x*/, float /*z*/) override { return TW3DVector{0.0f, 1.0f, 0.0f}; }
  uint32_t GroundColour(float /*x*/, float /*z*/) override { return 0xFF808080u; }
};

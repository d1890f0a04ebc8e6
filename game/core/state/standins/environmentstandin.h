// EnvironmentStandIn: the stand-in of EnvironmentSystem (game/core/kernel/systems/environment.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/environment.h"

// Stand-in: no ground surfaces or streams, nothing to uproot. Replaced by: the features' streams.
class EnvironmentStandIn : public EnvironmentSystem {
 public:
  bool GroundSurfaceHeight(Object* /*ground*/, const MapCoords& /*at*/, float* /*out*/) override { return false; }
  int NearestStreamPoint(const MapCoords& /*from*/, MapCoords* /*out*/, float /*worldLimit*/) override { return 0; }
  bool IsWater(const MapCoords& /*point*/) override { return false; }
  bool FishShoalNear(const MapCoords& /*point*/, float /*radius*/) override { return false; }
  bool CanBeUprooted(Object* /*thing*/) override { return false; }
};

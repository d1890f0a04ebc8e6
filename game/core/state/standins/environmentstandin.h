// EnvironmentStandIn: the stand-in of EnvironmentSystem (game/core/kernel/systems/environment.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/environment.h"
#include "game/world/streams/stream.h"
#include "game/world/things/object.h"

// Stand-in: no ground surfaces (the nearest stream point is the game's streams' own answer; a tree
// held by the hand can be pulled loose, its own answer: the pick-up uprooted it). Replaced by: the
// features' ground surfaces.
class EnvironmentStandIn : public EnvironmentSystem {
 public:
  bool GroundSurfaceHeight(Object* /*ground*/, const MapCoords& /*at*/, float* /*out*/) override { return false; }
  int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit) override {
    return GStream::FindNearestPoint(from, out, worldLimit) != nullptr ? 1 : 0;
  }
  bool IsWater(const MapCoords& /*point*/) override { return false; }
  bool FishShoalNear(const MapCoords& /*point*/, float /*radius*/) override { return false; }
  bool CanBeUprooted(Object* thing) override { return thing != nullptr && thing->AsTree() != nullptr; }
};

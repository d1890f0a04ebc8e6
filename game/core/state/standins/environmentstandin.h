// EnvironmentStandIn: the stand-in of EnvironmentSystem (game/core/kernel/systems/environment.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/environment.h"
#include "game/world/streams/stream.h"

// Stand-in: no flock keeps members (radii 80 and 30; a free spot is the living's own search), no animals or
// ground surfaces, nothing to uproot (the nearest stream point is the game's streams' own answer). Replaced by:
// flocks and animals.
class EnvironmentStandIn : public EnvironmentSystem {
 public:
  bool GroundSurfaceHeight(Object* /*ground*/, const MapCoords& /*at*/, float* /*out*/) override { return false; }
  void FlockRemoveMember(GameThing* /*flock*/, Living* /*living*/) override {}
  MapCoords FlockPosition(GameThing* /*flock*/) override { return MapCoords(); }
  Living* FlockLeader(GameThing* /*flock*/) override { return nullptr; }
  uint16_t FlockRadius(GameThing* /*flock*/, int32_t which) override { return which == 0 ? 80 : 30; }
  MapCoords FlockFreeSpot(GameThing* flock, Living* living, const MapCoords& centre, float radius) override;
  bool IsAnimal(GameThing* /*thing*/) override { return false; }
  float AnimalSize(GameThing* /*thing*/) override { return 0.0f; }
  int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit) override {
    return GStream::FindNearestPoint(from, out, worldLimit) != nullptr ? 1 : 0;
  }
  bool IsWater(const MapCoords& /*point*/) override { return false; }
  bool FishShoalNear(const MapCoords& /*point*/, float /*radius*/) override { return false; }
  bool CanBeUprooted(Object* /*thing*/) override { return false; }
};

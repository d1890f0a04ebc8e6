// The game state's job sites provider (JobSiteSystem, game/core/kernel/
// systems/jobsites.h): the towns' crop fields (Field, game/world/things/
// field.h) and fish farms (FishFarm, fishfarm.h) answer the farmers' and
// fishermen's questions themselves; the forests (Forest, game/world/forests)
// and their trees answer the woodcutters'. Every other answer (flocks, the
// football pitch) is the stand-in's (JobSitesStandIn).
// Contract: main (game) thread. GAME STATE: lists come in the town's order
// (oldest first), chance draws are the synchronized generator's. Made and
// installed by its game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/jobsitesstandin.h"

class StateJobSites final : public JobSitesStandIn {
 public:
  std::vector<GameThing*> TownFields(Town* town) override;
  float FieldWorth(GameThing* field) override;
  bool FieldListed(GameThing* field) override;
  int32_t FieldWorkKind(GameThing* field, int32_t asked) override;
  MapCoords FieldDoor(GameThing* field) override;
  void FieldTakeWorkSpot(GameThing* field, int32_t spot[3]) override;
  bool FieldHarvestSpot(GameThing* field) override;
  bool FieldAddSowing(GameThing* field) override;
  bool FieldWantsSowing(GameThing* field) override;
  int32_t FieldHarvest(GameThing* field, int32_t most) override;
  void FieldAddFarmer(GameThing* field, Living* farmer) override;
  void FieldRemoveFarmer(GameThing* field, Living* farmer) override;

  std::vector<GameThing*> TownFishFarms(Town* town) override;
  float FishFarmWorth(GameThing* farm) override;
  MapCoords FishFarmDoor(GameThing* farm) override;
  MapCoords FishingSpot(GameThing* farm) override;
  int32_t FishermanCount(GameThing* farm) override;
  bool IsFisherman(GameThing* farm, Living* fisherman) override;
  void AddFisherman(GameThing* farm, Living* fisherman) override;
  void RemoveFisherman(GameThing* farm, Living* fisherman) override;

  // The woodcutters: the nearest forest with trees within the town's
  // search radius (no town keeps a list of its own forests yet), its trees,
  // the felling and the fall.
  GameThing* TownNearestForest(Town* town, const MapCoords& from) override;
  GameThing* NearestForest(const MapCoords& from, float within, bool usedUp) override;
  MapCoords ForestPosition(GameThing* forest) override;
  Abode* ForestAbode(GameThing* /*forest*/) override { return nullptr; }
  Object* ForestTreeToFell(GameThing* forest, Living* feller) override;
  void RemoveForest(GameThing* forest) override;
  std::vector<Object*> FellableTreesNear(const MapCoords& at, int32_t ring) override;
  MapCoords FellingPosition(Object* tree, Living* feller) override;
  Object* FellTree(Object* tree, Living* feller) override;
  bool TreeStillFalling(Object* felled) override;
};

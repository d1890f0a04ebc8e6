// The game state's job sites provider (JobSiteSystem, game/core/kernel/
// systems/jobsites.h): the towns' crop fields (Field, game/world/things/
// field.h) and fish farms (FishFarm, fishfarm.h) answer the farmers' and
// fishermen's questions themselves; the forests (Forest, game/world/forests)
// and their trees answer the woodcutters'; the towns' flocks (Flock,
// game/world/animals/flock.h) and their animals the shepherds'; the towns'
// football pitches (Football, game/world/features/football.h) and their
// balls the footballers'.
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

  // The shepherds: a town's flocks in the game's flock order; the flock's
  // leader field is the living tied to it from outside (its herder), who
  // also leads the herd once he is a member; the point a shepherd walks to
  // is its lead member's.
  std::vector<GameThing*> TownFlocks(Town* town) override;
  int32_t FlockSize(GameThing* flock) override;
  Living* FlockLeader(GameThing* flock) override;
  void SetFlockLeader(GameThing* flock, Living* leader) override;
  MapCoords FlockLeaderPosition(GameThing* flock) override;
  void FlockAddMember(GameThing* flock, Living* member) override;
  void FlockRemoveMember(GameThing* flock, Living* member) override;
  Living* FlockFirstAnimal(GameThing* flock) override;
  Living* FlockNearestMember(GameThing* flock, const MapCoords& from, float within, Living* except) override;
  MapCoords FlockHome(GameThing* flock) override;
  void SetFlockHome(GameThing* flock, const MapCoords& at) override;
  void SetFlockCentre(GameThing* flock, const MapCoords& at) override;
  GameThing* FlockSplitOff(GameThing* flock, Living* animal, int32_t first, int32_t second) override;
  int32_t AnimalFoodYield(Living* animal) override;
  void AnimalGoToSlaughter(Living* animal, const MapCoords& at) override;
  bool PasturePoint(Abode* home, float within, MapCoords* out) override;

  // The woodcutters: the town's nearest forest (of those that serve it),
  // its trees, the felling and the fall.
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
  int32_t TakeLogWood(Object* log, int32_t most) override;

  // The footballers: the pitch's ball, teams, goals, formation places, the
  // orders by distance to the ball and the pass order (its side list), the
  // kicks and the match state (4 once the match is over).
  Object* PitchBall(GameThing* pitch) override;
  int32_t PitchSide(GameThing* pitch, Living* player) override;
  MapCoords PitchGoal(GameThing* pitch, int32_t index) override;
  MapCoords PitchHome(GameThing* pitch, Living* player, int32_t role, int32_t slot) override;
  int32_t BallOrderIndex(GameThing* pitch, Living* player) override;
  int32_t PassOrderIndex(GameThing* pitch, Living* player) override;
  Living* PassOrderPlayer(GameThing* pitch, int32_t side, int32_t index) override;
  Living* OpposingAttackerNearBall(GameThing* pitch, Living* player) override;
  void AddKickError(GameThing* pitch, MapCoords* target) override;
  void KickBall(Object* ball, const MapCoords& target, float speed, bool byPlayer, Living* kicker) override;
  // The arena a villager watches (its reaction's subject): its fight, which
  // fighter the villager's town sides with, how long since each acted.
  ArenaFightView ArenaFightWatched(Living* watcher) override;
  int32_t MatchState(GameThing* pitch) override;
  void SetMatchState(GameThing* pitch, int32_t state) override;
  bool BallInFlight(Object* ball) override;
  MapCoords BallLandingPoint(Object* ball) override;
  void LeaveSide(GameThing* pitch, Living* player) override;
};

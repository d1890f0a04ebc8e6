// JobSitesStandIn: the stand-in of JobSiteSystem (game/core/kernel/systems/jobsites.h): the answers of the
// job sites not built yet, which the game state's own provider (StateJobSites, game/core/state/
// statejobsites.h: the fields, fish farms, flocks, forests and pitches) derives and overrides; installed
// alone, without a game state (tests of one module), it has none of them.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/jobsites.h"

// Stand-in: alone, without a game state, no football pitch, flock, forest or tree (nothing is kicked, herded
// or felled; a pitch's goals and homes are the origin); no living dances in a dance group and no arena holds
// a fight. Replaced by: the game state's own provider (StateJobSites), the dances (their groups) and the
// arena.
class JobSitesStandIn : public JobSiteSystem {
 public:
  std::vector<GameThing*> TownFields(Town* /*town*/) override { return {}; }
  float FieldWorth(GameThing* /*field*/) override { return 0.0f; }
  bool FieldListed(GameThing* /*field*/) override { return false; }
  int32_t FieldWorkKind(GameThing* /*field*/, int32_t /*asked*/) override { return 0; }
  MapCoords FieldDoor(GameThing* /*field*/) override { return MapCoords(); }
  void FieldTakeWorkSpot(GameThing* /*field*/, int32_t /*spot*/[3]) override {}
  bool FieldHarvestSpot(GameThing* /*field*/) override { return false; }
  bool FieldAddSowing(GameThing* /*field*/) override { return false; }
  bool FieldWantsSowing(GameThing* /*field*/) override { return false; }
  int32_t FieldHarvest(GameThing* /*field*/, int32_t /*most*/) override { return 0; }
  void FieldAddFarmer(GameThing* /*field*/, Living* /*farmer*/) override {}
  void FieldRemoveFarmer(GameThing* /*field*/, Living* /*farmer*/) override {}

  std::vector<GameThing*> TownFishFarms(Town* /*town*/) override { return {}; }
  float FishFarmWorth(GameThing* /*farm*/) override { return 0.0f; }
  MapCoords FishFarmDoor(GameThing* /*farm*/) override { return MapCoords(); }
  MapCoords FishingSpot(GameThing* /*farm*/) override { return MapCoords(); }
  int32_t FishermanCount(GameThing* /*farm*/) override { return 0; }
  bool IsFisherman(GameThing* /*farm*/, Living* /*fisherman*/) override { return false; }
  void AddFisherman(GameThing* /*farm*/, Living* /*fisherman*/) override {}
  void RemoveFisherman(GameThing* /*farm*/, Living* /*fisherman*/) override {}

  std::vector<GameThing*> TownFlocks(Town* /*town*/) override { return {}; }
  int32_t FlockSize(GameThing* /*flock*/) override { return 0; }
  Living* FlockLeader(GameThing* /*flock*/) override { return nullptr; }
  void SetFlockLeader(GameThing* /*flock*/, Living* /*leader*/) override {}
  MapCoords FlockLeaderPosition(GameThing* /*flock*/) override { return MapCoords(); }
  void FlockAddMember(GameThing* /*flock*/, Living* /*member*/) override {}
  void FlockRemoveMember(GameThing* /*flock*/, Living* /*member*/) override {}
  Living* FlockFirstAnimal(GameThing* /*flock*/) override { return nullptr; }
  Living* FlockNearestMember(GameThing* /*flock*/, const MapCoords& /*from*/, float /*within*/,
                             Living* /*except*/) override {
    return nullptr;
  }
  MapCoords FlockHome(GameThing* /*flock*/) override { return MapCoords(); }
  void SetFlockHome(GameThing* /*flock*/, const MapCoords& /*at*/) override {}
  void SetFlockCentre(GameThing* /*flock*/, const MapCoords& /*at*/) override {}
  GameThing* FlockSplitOff(GameThing* /*flock*/, Living* /*animal*/, int32_t /*first*/, int32_t /*second*/) override {
    return nullptr;
  }
  int32_t AnimalFoodYield(Living* /*animal*/) override { return 0; }
  void AnimalGoToSlaughter(Living* /*animal*/, const MapCoords& /*at*/) override {}
  bool PasturePoint(Abode* /*home*/, float /*within*/, MapCoords* /*out*/) override { return false; }

  GameThing* TownNearestForest(Town* /*town*/, const MapCoords& /*from*/) override { return nullptr; }
  GameThing* NearestForest(const MapCoords& /*from*/, float /*within*/, bool /*usedUp*/) override { return nullptr; }
  MapCoords ForestPosition(GameThing* /*forest*/) override { return MapCoords(); }
  Abode* ForestAbode(GameThing* /*forest*/) override { return nullptr; }
  Object* ForestTreeToFell(GameThing* /*forest*/, Living* /*feller*/) override { return nullptr; }
  void RemoveForest(GameThing* /*forest*/) override {}
  std::vector<Object*> FellableTreesNear(const MapCoords& /*at*/, int32_t /*ring*/) override { return {}; }
  MapCoords FellingPosition(Object* /*tree*/, Living* /*feller*/) override { return MapCoords(); }
  Object* FellTree(Object* /*tree*/, Living* /*feller*/) override { return nullptr; }
  bool TreeStillFalling(Object* /*felled*/) override { return false; }
  int32_t TakeLogWood(Object* /*log*/, int32_t /*most*/) override { return 0; }

  Object* PitchBall(GameThing* /*pitch*/) override { return nullptr; }
  int32_t PitchSide(GameThing* /*pitch*/, Living* /*player*/) override { return 0; }
  MapCoords PitchGoal(GameThing* /*pitch*/, int32_t /*index*/) override { return MapCoords(); }
  MapCoords PitchHome(GameThing* /*pitch*/, Living* /*player*/, int32_t /*role*/, int32_t /*slot*/) override {
    return MapCoords();
  }
  int32_t BallOrderIndex(GameThing* /*pitch*/, Living* /*player*/) override { return -1; }
  int32_t PassOrderIndex(GameThing* /*pitch*/, Living* /*player*/) override { return -1; }
  Living* PassOrderPlayer(GameThing* /*pitch*/, int32_t /*side*/, int32_t /*index*/) override { return nullptr; }
  Living* OpposingAttackerNearBall(GameThing* /*pitch*/, Living* /*player*/) override { return nullptr; }
  void AddKickError(GameThing* /*pitch*/, MapCoords* /*target*/) override {}
  void KickBall(Object* /*ball*/, const MapCoords& /*target*/, float /*speed*/, bool /*byPlayer*/,
                Living* /*kicker*/) override {}
  int32_t MatchState(GameThing* /*pitch*/) override { return 0; }
  void SetMatchState(GameThing* /*pitch*/, int32_t /*state*/) override {}
  bool BallInFlight(Object* /*ball*/) override { return false; }
  MapCoords BallLandingPoint(Object* /*ball*/) override { return MapCoords(); }
  void LeaveSide(GameThing* /*pitch*/, Living* /*player*/) override {}

  DanceGroupView LivingDanceGroup(Living* /*living*/) override { return {}; }
  ArenaFightView ArenaFightWatched(Living* /*watcher*/) override { return {}; }
};

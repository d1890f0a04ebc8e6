// The things the villagers' jobs work on and that belong to the features
// and the animals: the towns' fields and fish farms, the flocks and their
// animals, the forests and their trees, the football pitch and its ball. The jobs themselves (what a farmer,
// fisherman, woodcutter or shepherd does) are the villagers'; this is what
// they ask of the place they work at.
// Contract: main (game) thread. GAME STATE: every answer is alike on every
// machine, lists come in the owner's fixed order. The game state's provider
// (StateJobSites) answers them all; alone, without a game state, the
// stand-in (JobSitesStandIn) has none.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"

class Abode;
class GameThing;
class Living;
class Object;
class Town;

class JobSiteSystem {
 public:
  virtual ~JobSiteSystem() = default;

  // ---- fields ----
  // The town's fields, in its list order.
  virtual std::vector<GameThing*> TownFields(Town* town) = 0;
  // What the field is worth to its town (the weight of the best-field choice).
  virtual float FieldWorth(GameThing* field) = 0;
  // Still on the game's list of fields.
  virtual bool FieldListed(GameThing* field) = 0;
  // 1 tend and sow (the crop is not fully grown), 2 harvest (fully grown and
  // at the kind's harvest level), 0 nothing to do.
  virtual int32_t FieldWorkKind(GameThing* field, int32_t asked) = 0;
  virtual MapCoords FieldDoor(GameThing* field) = 0;
  // The villager's next work spot (three words; the first two its map x, z).
  virtual void FieldTakeWorkSpot(GameThing* field, int32_t spot[3]) = 0;
  // Whether a harvest spot is given (only while the crop reaches the harvest level).
  virtual bool FieldHarvestSpot(GameThing* field) = 0;
  // One sowing counted; false once the kind's number of sowings is reached.
  virtual bool FieldAddSowing(GameThing* field) = 0;
  virtual bool FieldWantsSowing(GameThing* field) = 0;
  // Takes up to `most` of the crop; the amount taken.
  virtual int32_t FieldHarvest(GameThing* field, int32_t most) = 0;
  // The field's farmers (a villager is listed once).
  virtual void FieldAddFarmer(GameThing* field, Living* farmer) = 0;
  virtual void FieldRemoveFarmer(GameThing* field, Living* farmer) = 0;

  // ---- fish farms ----
  virtual std::vector<GameThing*> TownFishFarms(Town* town) = 0;
  // What one more fisherman would be worth there (falls as the farm fills).
  virtual float FishFarmWorth(GameThing* farm) = 0;
  virtual MapCoords FishFarmDoor(GameThing* farm) = 0;
  // A random point within the farm's radius (the synchronized generator).
  virtual MapCoords FishingSpot(GameThing* farm) = 0;
  virtual int32_t FishermanCount(GameThing* farm) = 0;
  virtual bool IsFisherman(GameThing* farm, Living* fisherman) = 0;
  virtual void AddFisherman(GameThing* farm, Living* fisherman) = 0;
  virtual void RemoveFisherman(GameThing* farm, Living* fisherman) = 0;

  // ---- flocks (the living's own tie to its flock is its leash) ----
  virtual std::vector<GameThing*> TownFlocks(Town* town) = 0;
  // The flock's living members (a shepherd who has joined it counts).
  virtual int32_t FlockSize(GameThing* flock) = 0;
  virtual Living* FlockLeader(GameThing* flock) = 0;
  virtual void SetFlockLeader(GameThing* flock, Living* leader) = 0;
  // Where the leader walks to lead the flock.
  virtual MapCoords FlockLeaderPosition(GameThing* flock) = 0;
  virtual void FlockAddMember(GameThing* flock, Living* member) = 0;
  virtual void FlockRemoveMember(GameThing* flock, Living* member) = 0;
  virtual Living* FlockFirstAnimal(GameThing* flock) = 0;
  // The nearest living member within `within` (world units) of the point
  // that is not `except`; null when none.
  virtual Living* FlockNearestMember(GameThing* flock, const MapCoords& from, float within, Living* except) = 0;
  // The flock's home point (where it was taken out from) and its centre.
  virtual MapCoords FlockHome(GameThing* flock) = 0;
  virtual void SetFlockHome(GameThing* flock, const MapCoords& at) = 0;
  virtual void SetFlockCentre(GameThing* flock, const MapCoords& at) = 0;
  // The animal leaves into a new flock of its own (null when none is made),
  // which takes the two settings.
  virtual GameThing* FlockSplitOff(GameThing* flock, Living* animal, int32_t first, int32_t second) = 0;
  // The food an animal gives when slaughtered.
  virtual int32_t AnimalFoodYield(Living* animal) = 0;
  // The animal walks to the point to be slaughtered (its countdown 0).
  virtual void AnimalGoToSlaughter(Living* animal, const MapCoords& at) = 0;
  // The home's pasture point, else one the home finds within `within`;
  // false when there is none.
  virtual bool PasturePoint(Abode* home, float within, MapCoords* out) = 0;

  // ---- forests and trees ----
  // The town's nearest forest to the point (null: none).
  virtual GameThing* TownNearestForest(Town* town, const MapCoords& from) = 0;
  // The nearest forest within `within` that still has wood, or (usedUp)
  // that has none left.
  virtual GameThing* NearestForest(const MapCoords& from, float within, bool usedUp) = 0;
  virtual MapCoords ForestPosition(GameThing* forest) = 0;
  // The abode the forest belongs to (a wood store), null for a wild one.
  virtual Abode* ForestAbode(GameThing* forest) = 0;
  // The forest's tree nearest the villager to fell; null when none.
  virtual Object* ForestTreeToFell(GameThing* forest, Living* feller) = 0;
  virtual void RemoveForest(GameThing* forest) = 0;
  // The standing trees that may be felled in the cell of the point and, for
  // `ring` 1, the eight cells around it (the spiral's order).
  virtual std::vector<Object*> FellableTreesNear(const MapCoords& at, int32_t ring) = 0;
  // Where the villager stands to fell the tree.
  virtual MapCoords FellingPosition(Object* tree, Living* feller) = 0;
  // The tree falls: a felled tree replaces it (the standing one is
  // removed); the felled tree gives its wood to the feller when it lands.
  // Null when none is made.
  virtual Object* FellTree(Object* tree, Living* feller) = 0;
  // Still falling (in flight) and active.
  virtual bool TreeStillFalling(Object* felled) = 0;
  // Up to `most` units of wood taken from a log (a dead or felled tree: the
  // log shrinks, or goes when all of it is taken); 0 for anything else.
  virtual int32_t TakeLogWood(Object* log, int32_t most) = 0;

  // ---- the football pitch (the pitch keeps the teams, roles and orders) ----
  virtual Object* PitchBall(GameThing* pitch) = 0;
  // The player's side value: 1 on the first team, else 0.
  virtual int32_t PitchSide(GameThing* pitch, Living* player) = 0;
  // The goal positions: the index equal to a player's side value is the
  // goal it attacks, the other its own.
  virtual MapCoords PitchGoal(GameThing* pitch, int32_t index) = 0;
  // The player's home position by its role (73 attacker, 74 goalie, 75
  // defender) and its place within the role.
  virtual MapCoords PitchHome(GameThing* pitch, Living* player, int32_t role, int32_t slot) = 0;
  // The player's index in its side's order by distance to the ball and in
  // its side's pass order; -1 when absent.
  virtual int32_t BallOrderIndex(GameThing* pitch, Living* player) = 0;
  virtual int32_t PassOrderIndex(GameThing* pitch, Living* player) = 0;
  // The player of the side's pass order at an index (null: none).
  virtual Living* PassOrderPlayer(GameThing* pitch, int32_t side, int32_t index) = 0;
  // The opposing team's attacker nearest the ball, as the pitch keeps it.
  virtual Living* OpposingAttackerNearBall(GameThing* pitch, Living* player) = 0;
  // Moves a kick's target by the pitch's kick error.
  virtual void AddKickError(GameThing* pitch, MapCoords* target) = 0;
  // The ball kicked towards the target at a speed (world units a second);
  // `byPlayer` is clear only for a kick-off.
  virtual void KickBall(Object* ball, const MapCoords& target, float speed, bool byPlayer, Living* kicker) = 0;
  virtual int32_t MatchState(GameThing* pitch) = 0;
  virtual void SetMatchState(GameThing* pitch, int32_t state) = 0;
  virtual bool BallInFlight(Object* ball) = 0;
  virtual MapCoords BallLandingPoint(Object* ball) = 0;
  // The player leaves its side: the ball holder's slot cleared, off the side's list.
  virtual void LeaveSide(GameThing* pitch, Living* player) = 0;

  // ---- dances and the arena, as a villager's animation reads them ----
  // The dance group a living dances in: whether it has one; whether the
  // group's dance is waiting (before it starts and after it ends); the
  // group's action and the field after it (the row of the group animation
  // table for "play animation"); whether it has a parent group whose action
  // is 1 (rotate the dancers); the step speed of the group's owner (without
  // an owner, of its dance).
  struct DanceGroupView {
    bool inGroup = false;
    bool danceWaiting = false;
    int32_t action = 0;
    int32_t actionValue = 0;
    bool parentRotates = false;
    float stepSpeed = 0.0f;
  };
  virtual DanceGroupView LivingDanceGroup(Living* living) = 0;
  // The arena fight a villager watches: whether an active arena has two
  // fighters; per fighter, whether the watcher's town is aligned with it and
  // the seconds since it last acted.
  struct ArenaFightView {
    bool active = false;
    bool aligned[2] = {false, false};
    float secondsSinceActed[2] = {0.0f, 0.0f};
  };
  virtual ArenaFightView ArenaFightWatched(Living* watcher) = 0;
};

/*
 * Answers the questions of farmers, fishermen, shepherds, woodcutters, footballers and arena
 * watchers, and carries out their steps on the world's own objects. Things arrive as general
 * pointers and are cast to the expected type first; null or the wrong type gives an empty answer
 * or is left alone. Nothing is stored here: fields, farms, flocks, forests and pitches hold the
 * state, including who works or plays there. Some calls follow one another, as when a tree is
 * chosen, felled, and then asked after until it is down. Random spots and kick errors draw through
 * GameFloatRand, so the number and order of those draws are part of the result.
 */
#include "game/core/state/statejobsites.h"

#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/features/arena.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/flock.h"
#include "game/world/forests/deadtree.h"
#include "game/world/features/football.h"
#include "game/world/forests/forest.h"
#include "game/world/gmap.h"
#include "game/world/things/living.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/globallists.h"
#include "game/world/trees/tree.h"

namespace {

Field* AsField(GameThing* thing) { return dynamic_cast<Field*>(thing); }
FishFarm* AsFarm(GameThing* thing) { return dynamic_cast<FishFarm*>(thing); }
// A removed flock counts as no flock, so the flock methods built on this treat a stale one just
// like null.
Flock* AsFlockOf(GameThing* thing) {
  auto* f = dynamic_cast<Flock*>(thing);
  return f != nullptr && (f->flags & kThingRemoved) == 0 ? f : nullptr;
}
// The cast is there because IsDeadOrDying is not a const method; the removed flag is tested first.
bool IsLive(const Living* l) { return (l->flags & kThingRemoved) == 0 && const_cast<Living*>(l)->IsDeadOrDying() == 0; }
// A flock's members can include the shepherd who leads it, so picking an animal needs the type
// test as well as the life test.
bool IsLiveAnimal(const Living* l) { return dynamic_cast<const Animal*>(l) != nullptr && IsLive(l); }
// How far from its home a pasture lies, as a share of the search distance.
constexpr float kPastureShare = 0.25f;

// Keeps the order of the town's list, dropping entries of another type and those already removed.
template <class T>
std::vector<GameThing*> Listed(const std::vector<MultiMapFixed*>& list) {
  std::vector<GameThing*> out;
  for (MultiMapFixed* m : list)
    if (auto* t = dynamic_cast<T*>(m); t != nullptr && (t->flags & kThingRemoved) == 0) out.push_back(t);
  return out;
}

}  // namespace

// ---- fields ----

std::vector<GameThing*> StateJobSites::TownFields(Town* town) {
  return town != nullptr ? Listed<Field>(town->fields) : std::vector<GameThing*>{};
}

float StateJobSites::FieldWorth(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr ? f->GetWorkDesirability() : 0.0f;
}

// Membership is looked up in the global field list, not in a town's own list.
bool StateJobSites::FieldListed(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && TheGlobalLists().nodes[kGlobalListField].Contains(f);
}

// Turns the field's work state into a kind of work: state 1 gives 1, state 2 gives 2 only once the
// field is ripe, and everything else gives 0. An unripe field in state 2 thus offers no work. The
// kind asked for is ignored.
int32_t StateJobSites::FieldWorkKind(GameThing* field, int32_t /*asked*/) {
  Field* f = AsField(field);
  if (f == nullptr) return 0;
  switch (f->GetWorkState()) {
    case 1: return 1;
    case 2: return f->IsRipe() ? 2 : 0;
    default: return 0;
  }
}

// A field has no real door; workers are sent to its own position.
MapCoords StateJobSites::FieldDoor(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr ? f->position : MapCoords();
}

// Writes map x to spot[0] and z to spot[1]; spot[2] keeps what the caller had. Without a field the
// whole array is untouched.
void StateJobSites::FieldTakeWorkSpot(GameThing* field, int32_t spot[3]) {
  Field* f = AsField(field);
  if (f == nullptr) return;
  // Taken once and kept, because the point is random: asking again for z would mix two different
  // points.
  const MapCoords at = f->GetRandomWorkPoint();
  spot[0] = at.x;
  spot[1] = at.z;
}

bool StateJobSites::FieldHarvestSpot(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->IsRipe();
}

// Does the work, unlike FieldWantsSowing, which only asks whether it is needed.
bool StateJobSites::FieldAddSowing(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->Prepare();
}

bool StateJobSites::FieldWantsSowing(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->NeedsPreparing();
}

// The field counts in fractions and the worker in whole units, so the result is cut towards zero:
// 7.6 harvested is reported as 7.
int32_t StateJobSites::FieldHarvest(GameThing* field, int32_t most) {
  Field* f = AsField(field);
  return f != nullptr ? static_cast<int32_t>(f->Harvest(static_cast<float>(most))) : 0;
}

void StateJobSites::FieldAddFarmer(GameThing* field, Living* farmer) {
  if (Field* f = AsField(field)) f->AddFarmer(farmer);
}

void StateJobSites::FieldRemoveFarmer(GameThing* field, Living* farmer) {
  if (Field* f = AsField(field)) f->RemoveFarmer(farmer);
}

// ---- fish farms ----

std::vector<GameThing*> StateJobSites::TownFishFarms(Town* town) {
  return town != nullptr ? Listed<FishFarm>(town->fishFarms) : std::vector<GameThing*>{};
}

float StateJobSites::FishFarmWorth(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? f->GetFishingDesirability() : 0.0f;
}

MapCoords StateJobSites::FishFarmDoor(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? f->position : MapCoords();
}

// A point within the farm's radius: x and z each moved by up to half the
// radius either way (two draws).
MapCoords StateJobSites::FishingSpot(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  if (f == nullptr) return MapCoords();
  const float reach = f->GetRadius();
  MapCoords at = f->position;
  // The draw runs from 0 to reach, and taking off half centres it. With a radius of 10 the shift
  // is -5 to 5 world units, and at 6553.6 map units each that is up to 32768 either way. The x
  // draw comes before the z draw; swapping them would change the spots.
  at.x += static_cast<int32_t>((GameFloatRand(reach, __FILE__, __LINE__) - 0.5f * reach) * 6553.6f);
  at.z += static_cast<int32_t>((GameFloatRand(reach, __FILE__, __LINE__) - 0.5f * reach) * 6553.6f);
  return at;
}

int32_t StateJobSites::FishermanCount(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? static_cast<int32_t>(f->fishermen.size()) : 0;
}

bool StateJobSites::IsFisherman(GameThing* farm, Living* fisherman) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr && f->IsFisherman(fisherman);
}

void StateJobSites::AddFisherman(GameThing* farm, Living* fisherman) {
  if (FishFarm* f = AsFarm(farm)) f->AddFisherman(fisherman);
}

void StateJobSites::RemoveFisherman(GameThing* farm, Living* fisherman) {
  if (FishFarm* f = AsFarm(farm)) f->RemoveFisherman(fisherman);
}

// ---- the shepherds: flocks and their animals ----

std::vector<GameThing*> StateJobSites::TownFlocks(Town* town) {
  std::vector<GameThing*> out;
  // Without a bound animals record the list is simply empty.
  if (Animals* animals = BoundAnimals())
    for (Flock* f : animals->FlocksOf(town)) out.push_back(f);
  return out;
}

// Counts every living member, not only animals: five animals and a shepherd who is himself a
// member make 6.
int32_t StateJobSites::FlockSize(GameThing* flock) {
  Flock* f = AsFlockOf(flock);
  if (f == nullptr) return 0;
  int32_t n = 0;
  for (Living* m : f->Members())
    if (IsLive(m)) ++n;
  return n;
}

// The herder, who need not be a member of the flock; null when nobody leads it.
Living* StateJobSites::FlockLeader(GameThing* flock) {
  Flock* f = AsFlockOf(flock);
  return f != nullptr ? f->herder : nullptr;
}

// A leader who is already a member also leads the herd (ranked last, so the
// animals catch up with him): the shepherd driving his one animal home.
void StateJobSites::SetFlockLeader(GameThing* flock, Living* leader) {
  Flock* f = AsFlockOf(flock);
  if (f == nullptr) return;
  // Set whether or not the leader is a member. Null clears the herder and leaves the flock's own
  // ranking alone.
  f->herder = leader;
  if (leader != nullptr && f->IsMember(leader)) f->MakeLeader(leader);
}

MapCoords StateJobSites::FlockLeaderPosition(GameThing* flock) {
  Flock* f = AsFlockOf(flock);
  return f != nullptr ? f->GetLeaderPos() : MapCoords();
}

void StateJobSites::FlockAddMember(GameThing* flock, Living* member) {
  if (Flock* f = AsFlockOf(flock)) f->AddMember(member);
}

// A flock its last member left goes, unless a script holds it.
void StateJobSites::FlockRemoveMember(GameThing* flock, Living* member) {
  if (Flock* f = AsFlockOf(flock)) f->RemoveMember(member, !f->IsScripted());
}

// First in the flock's own member order, not the nearest; null when only people or dead animals
// are left.
Living* StateJobSites::FlockFirstAnimal(GameThing* flock) {
  Flock* f = AsFlockOf(flock);
  if (f == nullptr) return nullptr;
  for (Living* m : f->Members())
    if (IsLiveAnimal(m)) return m;
  return nullptr;
}

// The distance must be strictly below the limit, and on equal distances the earlier member wins.
// With a limit of 10 and members at 12, 8 and 8, the first at 8 is returned.
Living* StateJobSites::FlockNearestMember(GameThing* flock, const MapCoords& from, float within, Living* except) {
  Flock* f = AsFlockOf(flock);
  if (f == nullptr) return nullptr;
  Living* best = nullptr;
  // Starting from the limit lets one comparison test both the range and the best so far.
  float bestDistance = within;
  for (Living* m : f->Members()) {
    if (m == except || !IsLiveAnimal(m)) continue;
    const float d = MapDistance(from, m->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

MapCoords StateJobSites::FlockHome(GameThing* flock) {
  Flock* f = AsFlockOf(flock);
  return f != nullptr ? f->home : MapCoords();
}

// Changes the home only; the centre is set separately through SetFlockCentre.
void StateJobSites::SetFlockHome(GameThing* flock, const MapCoords& at) {
  if (Flock* f = AsFlockOf(flock)) f->home = at;
}

void StateJobSites::SetFlockCentre(GameThing* flock, const MapCoords& at) {
  if (Flock* f = AsFlockOf(flock)) f->SetCentre(at);
}

// The animal's own flock of one keeps close about it: the two settings are
// its radius and spacing.
GameThing* StateJobSites::FlockSplitOff(GameThing* flock, Living* animal, int32_t first, int32_t second) {
  Flock* f = AsFlockOf(flock);
  // Only a member can be split off; for any other animal no new flock is made and null goes back.
  if (f == nullptr || animal == nullptr || !f->IsMember(animal)) return nullptr;
  // The flag follows the same rule as in FlockRemoveMember: a scripted flock is not to be cleared
  // away when its last animal leaves.
  Flock* made = f->SplitOff(animal, !f->IsScripted());
  if (made == nullptr) return nullptr;
  // Both settings are stored in 16 bits, so they must lie between 0 and 65535; 65536 would be
  // stored as 0.
  made->radius = static_cast<uint16_t>(first);
  made->spacing = static_cast<uint16_t>(second);
  return made;
}

int32_t StateJobSites::AnimalFoodYield(Living* animal) {
  auto* a = dynamic_cast<Animal*>(animal);
  return a != nullptr ? a->FoodAmount() : 0;
}

// It walks to the point and dies there (the walk's arrival is the dead state).
void StateJobSites::AnimalGoToSlaughter(Living* animal, const MapCoords& at) {
  auto* a = dynamic_cast<Animal*>(animal);
  if (a == nullptr) return;
  // Drops any count left from what the animal was doing before the walk starts.
  a->countdown = 0;
  a->MoveTo(at, kStateDead);
}

// A home keeps no pasture of its own: it lies a quarter of the search
// distance out from the home, on the side away from its town's centre, on
// dry land.
bool StateJobSites::PasturePoint(Abode* home, float within, MapCoords* out) {
  // A search distance of 0 or less would put the pasture on the home itself, so it is refused.
  // Wherever false is returned, the output is left unwritten.
  if (home == nullptr || out == nullptr || within <= 0.0f) return false;
  // Starts as the home itself, so a home without a town falls into the equal-points case below.
  MapCoords away = home->position;
  if (home->town != nullptr) away = home->town->position;
  // A full turn is 2048 steps, and the mask brings the angle into 0 to 2047: -512 becomes 1536.
  int32_t angle = MapAngle(away, home->position) & 2047;
  // A town centre right on the home gives no direction, so a fixed angle of 0 is used.
  if (away.x == home->position.x && away.z == home->position.z) angle = 0;
  // A search distance of 40 puts the pasture 10 from the home.
  const MapCoords offset = MapOffsetByAngle2048World(angle, within * kPastureShare);
  MapCoords at = home->position;
  at.x += offset.x;
  at.z += offset.z;
  // Tested before the cell is looked up, since the offset can carry a home near the edge off the
  // map.
  if (at.IsOnMap() == 0) return false;
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  // Only a cell flagged as water or off the map refuses the point; a missing map or cell does not.
  if (cell != nullptr && (cell->GetGroundFlags() & (kGroundWater | kGroundOffMap)) != 0) return false;
  *out = at;
  return true;
}

// ---- the woodcutters: forests and trees ----

namespace {

Forest* AsForest(GameThing* thing) { return dynamic_cast<Forest*>(thing); }

// A tree a woodcutter may fell: standing in the map, not held or flying.
Tree* FellableTree(Object* thing) {
  Tree* tree = thing != nullptr ? thing->AsTree() : nullptr;
  if (tree == nullptr || (tree->flags & kThingRemoved) != 0 || tree->IsInMap() == 0) return nullptr;
  if ((tree->mapFlags & (kMapFlagInFlight | kObjectInHand)) != 0) return nullptr;
  return tree;
}

}  // namespace

GameThing* StateJobSites::TownNearestForest(Town* town, const MapCoords& from) {
  return town != nullptr ? town->FindNearestForest(from) : nullptr;
}

GameThing* StateJobSites::NearestForest(const MapCoords& from, float within, bool usedUp) {
  return Forest::FindNearest(from, within, usedUp);
}

MapCoords StateJobSites::ForestPosition(GameThing* forest) {
  Forest* f = AsForest(forest);
  return f != nullptr ? f->position : MapCoords();
}

// The forest's fellable tree nearest the woodcutter (the first on equal
// distances, growing trees before grown ones).
Object* StateJobSites::ForestTreeToFell(GameThing* forest, Living* feller) {
  Forest* f = AsForest(forest);
  if (f == nullptr || feller == nullptr) return nullptr;
  Tree* best = nullptr;
  float bestDistance = 0.0f;
  // The walk ends at the first index without a tree, while trees that can't be felled are only
  // skipped.
  for (int32_t i = 0; Tree* t = f->GetTreeByIndex(i); ++i) {
    if (FellableTree(t) == nullptr) continue;
    const float d = MapDistance(feller->position, t->position);
    // The first fellable tree is taken whatever its distance, so the starting distance of 0 never
    // enters a comparison.
    if (best == nullptr || d < bestDistance) {
      best = t;
      bestDistance = d;
    }
  }
  return best;
}

void StateJobSites::RemoveForest(GameThing* forest) {
  // The removed test keeps a second request from removing the same forest again.
  if (Forest* f = AsForest(forest); f != nullptr && (f->flags & kThingRemoved) == 0) f->Remove(false);
}

// The point's cell, then (ring 1) the eight around it from the north-west,
// row by row; each cell's trees in its own order.
std::vector<Object*> StateJobSites::FellableTreesNear(const MapCoords& at, int32_t ring) {
  std::vector<Object*> out;
  GMap* map = TheGameMap();
  if (map == nullptr) return out;
  const int32_t row = at.CellRow();
  const int32_t column = at.CellColumn();
  auto visit = [&](int32_t r, int32_t c) {
    // Tested while the numbers are still signed, because a row of -1 cast to unsigned would be
    // huge. At the corner cell 0, 0 a ring of 1 visits four cells: the cell itself and three
    // neighbours.
    if (r < 0 || c < 0 || r >= static_cast<int32_t>(kMapSide) || c >= static_cast<int32_t>(kMapSide)) return;
    MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
    for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr; o = o->GetNextInCell(cell))
      if (Tree* t = FellableTree(o)) out.push_back(t);
  };
  visit(row, column);
  // Any other ring value, 2 included, looks at the centre cell alone. The centre was visited above
  // and is skipped in the ring, so no cell is searched twice.
  if (ring == 1)
    for (int32_t dr = -1; dr <= 1; ++dr)
      for (int32_t dc = -1; dc <= 1; ++dc)
        if (dr != 0 || dc != 0) visit(row + dr, column + dc);
  return out;
}

// Tries the best place first: a standing place found for this feller, then the tree's approach
// point. Without a feller it is the tree's own position, and for an object that is no tree that
// object's position.
MapCoords StateJobSites::FellingPosition(Object* tree, Living* feller) {
  Tree* t = tree != nullptr ? tree->AsTree() : nullptr;
  if (t == nullptr) return tree != nullptr ? tree->position : MapCoords();
  if (feller == nullptr) return t->position;
  MapCoords out = t->position;
  if (t->FindStandingPlace(feller, &out) != 0) return out;
  return t->GetApproachPoint(feller);
}

// Swaps the standing tree for a falling one and returns the new object, which the woodcutter
// watches from then on. A tree already removed is no longer fellable, so a second woodcutter gets
// null instead of felling it twice.
Object* StateJobSites::FellTree(Object* tree, Living* feller) {
  Tree* t = FellableTree(tree);
  if (t == nullptr || feller == nullptr) return nullptr;
  // Made while the tree still stands, since it is built from it. If that fails, the tree stays in
  // the world.
  FelledTree* felled = FelledTree::Create(t, feller);
  if (felled == nullptr) return nullptr;
  t->Remove(false);
  return felled;
}

// More than a question: the call that finds the tree down also hands over the wood. It is meant to
// be asked until it answers false, which is also the answer for something that is no felled tree.
bool StateJobSites::TreeStillFalling(Object* felled) {
  auto* f = dynamic_cast<FelledTree*>(felled);
  if (f == nullptr || (f->flags & kThingRemoved) != 0) return false;
  if (f->StillFalling()) return true;
  // Down: the woodcutter asking takes his wood now and lets go of the log.
  f->GiveWoodToFeller();
  return false;
}

int32_t StateJobSites::TakeLogWood(Object* log, int32_t most) {
  auto* dead = dynamic_cast<DeadTree*>(log);
  // Asking for 0 or less takes nothing and leaves the log untouched.
  if (dead == nullptr || (dead->flags & kThingRemoved) != 0 || most <= 0) return 0;
  return dead->WithdrawResource(1, most);
}

// ---------------------------------------------------------------- the football pitch

namespace {

// A removed pitch counts as no pitch, so the match methods fall back to their empty answers.
Football* PitchOf(GameThing* pitch) {
  auto* f = dynamic_cast<Football*>(pitch);
  return f != nullptr && (f->flags & kThingRemoved) == 0 ? f : nullptr;
}

// A player's team: 0 the first, 1 the second, -1 neither.
int32_t TeamOf(Football* f, const Living* player) {
  for (int32_t t = 0; t < 2; ++t)
    if (std::find(f->teams[t].begin(), f->teams[t].end(), player) != f->teams[t].end()) return t;
  return -1;
}

}  // namespace

Object* StateJobSites::PitchBall(GameThing* pitch) {
  Football* f = PitchOf(pitch);
  return f != nullptr ? f->GetBall() : nullptr;
}

// The first team's players answer 1: the goal of that index is the one they
// attack (the second team defends it).
int32_t StateJobSites::PitchSide(GameThing* pitch, Living* player) {
  Football* f = PitchOf(pitch);
  // A player in neither team answers 0, just like one of the second team.
  return f != nullptr && TeamOf(f, player) == 0 ? 1 : 0;
}

MapCoords StateJobSites::PitchGoal(GameThing* pitch, int32_t index) {
  Football* f = PitchOf(pitch);
  return f != nullptr ? f->GetPositionInWorld(index) : MapCoords();
}

// The role is ignored; the slot and the team decide the place. A villager found in neither team is
// placed with the first.
MapCoords StateJobSites::PitchHome(GameThing* pitch, Living* player, int32_t /*role*/, int32_t slot) {
  Football* f = PitchOf(pitch);
  auto* v = dynamic_cast<Villager*>(player);
  if (f == nullptr || v == nullptr) return MapCoords();
  return f->GetRolePlace(v, TeamOf(f, player) == 1 ? 1 : 0, slot);
}

// Place in his team's order by distance to the ball, 0 being the front. The order is worked out
// afresh on each call, so the index can change as the ball moves. Without a team the answer is -1.
int32_t StateJobSites::BallOrderIndex(GameThing* pitch, Living* player) {
  Football* f = PitchOf(pitch);
  const int32_t team = f != nullptr ? TeamOf(f, player) : -1;
  if (team < 0) return -1;
  const std::vector<Villager*> order = f->ByBallDistance(team);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == player) return static_cast<int32_t>(i);
  return -1;
}

int32_t StateJobSites::PassOrderIndex(GameThing* pitch, Living* player) {
  Football* f = PitchOf(pitch);
  const int32_t team = f != nullptr ? TeamOf(f, player) : -1;
  if (team < 0) return -1;
  // Unlike the ball order, this one is stored on the pitch and only searched here.
  const auto& side = f->sides[team];
  for (std::size_t i = 0; i < side.size(); ++i)
    if (side[i] == player) return static_cast<int32_t>(i);
  return -1;
}

// The side value as the players give it: 1 the first team's pass order.
Living* StateJobSites::PassOrderPlayer(GameThing* pitch, int32_t side, int32_t index) {
  Football* f = PitchOf(pitch);
  if (f == nullptr || index < 0) return nullptr;
  // Side 1 is sides[0] and any other value sides[1], matching PitchSide, which answers 1 for the
  // first team.
  const auto& list = f->sides[side == 1 ? 0 : 1];
  // Null past the end lets a caller count up through the order without knowing its length.
  return index < static_cast<int32_t>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

Living* StateJobSites::OpposingAttackerNearBall(GameThing* pitch, Living* player) {
  Football* f = PitchOf(pitch);
  const int32_t team = f != nullptr ? TeamOf(f, player) : -1;
  // The other team's index is 1 - team, so a player of team 0 gets kickers[1]. The entry may be
  // null, as LeaveSide leaves it.
  return team < 0 ? nullptr : f->kickers[1 - team];
}

// A kick goes astray by up to a world unit each way.
void StateJobSites::AddKickError(GameThing* /*pitch*/, MapCoords* target) {
  // Returns before drawing, so a call without a target uses up no random numbers.
  if (target == nullptr) return;
  const float dx = GameFloatRand(2.0f, __FILE__, __LINE__) - 1.0f;
  const float dz = GameFloatRand(2.0f, __FILE__, __LINE__) - 1.0f;
  // A draw of 1.5 becomes 0.5 world units, which moves the target by 3276 map units.
  target->x += static_cast<int32_t>(dx * 6553.6f);
  target->z += static_cast<int32_t>(dz * 6553.6f);
}

// An object that is no ball is ignored, and the kicker does not affect the kick.
void StateJobSites::KickBall(Object* ball, const MapCoords& target, float speed, bool byPlayer, Living* /*kicker*/) {
  if (auto* b = dynamic_cast<Ball*>(ball)) b->KickTo(target, speed, byPlayer ? 1 : 0);
}

// Stand-in: the fighters' fight moves are not built, so each fighter acted this moment (0 seconds ago). Replaced
// by: the creature's fight moves (the turn of each fighter's last move).
JobSiteSystem::ArenaFightView StateJobSites::ArenaFightWatched(Living* watcher) {
  ArenaFightView view;
  // The arena is found through what the watcher is reacting to, so someone who has turned to
  // something else gets an inactive view.
  auto* arena = watcher != nullptr ? dynamic_cast<GArena*>(watcher->reactingTo) : nullptr;
  // Both fighters must be present, because the loop below uses each without a further test.
  if (arena == nullptr || (arena->flags & kThingRemoved) != 0 || !arena->FightRuns() || arena->fighters[0] == nullptr ||
      arena->fighters[1] == nullptr)
    return view;
  view.active = true;
  auto* villager = dynamic_cast<Villager*>(watcher);
  // Stays -1 for a watcher who is no villager, has no town, or whose town has no owner; neither
  // fighter then counts as his side's.
  const int32_t own = villager != nullptr && villager->town != nullptr && villager->town->owner != nullptr
                          ? villager->town->OwnerNumber()
                          : -1;
  for (int32_t i = 0; i < 2; ++i) {
    GPlayer* player = arena->fighters[i]->GetPlayer();
    view.aligned[i] = own >= 0 && player != nullptr && CurrentGame().World().PlayerNumber(player) == own;
    view.secondsSinceActed[i] = 0.0f;
  }
  return view;
}

// Without a pitch the match reads as ended, so players of a removed pitch don't go on waiting for
// play.
int32_t StateJobSites::MatchState(GameThing* pitch) {
  Football* f = PitchOf(pitch);
  return f != nullptr ? f->gameState : kMatchEnded;
}

void StateJobSites::SetMatchState(GameThing* pitch, int32_t state) {
  if (Football* f = PitchOf(pitch)) f->SetGameState(state);
}

bool StateJobSites::BallInFlight(Object* ball) {
  auto* b = dynamic_cast<Ball*>(ball);
  return b != nullptr && b->InFlight();
}

// The target of the kick while the ball flies, and the place where it lies once it has come down.
MapCoords StateJobSites::BallLandingPoint(Object* ball) {
  auto* b = dynamic_cast<Ball*>(ball);
  if (b == nullptr) return MapCoords();
  return b->InFlight() ? b->kickTarget : b->position;
}

// Clears each role the villager may hold on the pitch, since one person can stand in several at
// once. Someone who is no villager is left alone.
void StateJobSites::LeaveSide(GameThing* pitch, Living* player) {
  Football* f = PitchOf(pitch);
  auto* v = dynamic_cast<Villager*>(player);
  if (f == nullptr || v == nullptr) return;
  if (f->chaser == v) f->chaser = nullptr;
  // These are plain pointers, and OpposingAttackerNearBall hands them out, so one left behind
  // would name a player who has gone.
  for (Villager*& k : f->kickers)
    if (k == v) k = nullptr;
  // The seat is freed only when LeaveGame answers 0.
  if (f->LeaveGame(v) == 0) f->FreeSeat(v);
  if (f->referee == v) f->referee = nullptr;
}

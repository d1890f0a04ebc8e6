// The predators: the lion family's standing alarm, its decide step (sleep
// after 22:00), the hunt's search for prey, eating, and where each kind
// keeps its pride or pack (the leader, a forest, a big forest, a tree); the
// wolves' den and their raids after 23:00.
#include <cstdint>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/forests.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/trees.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/livingreaction.h"
#include "game/world/townsearch.h"

namespace {

constexpr int32_t kKindFleeFromPredator = 28;
constexpr float kHighestPrey = 2.0f;
constexpr float kHighestRaidedHerd = 2.0f;
constexpr float kLionBedtime = 22.0f;
constexpr float kWolfRaidHour = 23.0f;
constexpr float kAnywhere = 8000.0f;  // farther than any two points of the map

int32_t TurnNow() {
  GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}

bool IsActiveThing(GameThing* thing) {
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0;
}

float StrengthOf(Living* living) {
  Animal* a = AsAnimal(living);
  return a != nullptr && a->Kind() != nullptr ? animalrecord::Strength(*a->Kind()) : 0.0f;
}

// The den of a tiger (or a wolf without a big forest): the chosen forest's
// first tree, or null.
Object* ForestDen(const MapCoords& at) { return CurrentGame().Forests().DenForestTree(at); }

}  // namespace

// ---- the lion family ----

Lion::Lion(const MapCoords& at, GAnimalInfo* kind, uint32_t age) : Animal(at, kind, age) {
  CurrentGame().Reactions().CreateReaction(this, kKindFleeFromPredator, GetPlayer());
}

Lion::~Lion() {
  if (GameOSFile::Discarding()) return;
  CurrentGame().Reactions().RemoveReactionsAt(this);
}

void Lion::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) == 0) CurrentGame().Reactions().RemoveReactionsAt(this);
  Animal::Remove(deleteNow);
}

int32_t Lion::Decide() {
  GAnimalInfo* k = Kind();
  if (GetNeed() == kAnimalNeedBreed) {
    SetState(kAnimalStateBreed);
    return 1;
  }
  if (k != nullptr && GetTimeOfDay() > kLionBedtime) {
    sleepiness = static_cast<int16_t>(animalrecord::SleepPeriod(*k));
    SetState(kAnimalStateGoToSleep);
    return 1;
  }
  if (Flock* f = GetFlock()) {
    MergeNearbyFlocks(position, 2.0f * static_cast<float>(f->radius));
    if (LeadFlock() == kAnimalStarted) return 1;
    if (CatchUp() == kAnimalStarted) return 1;
  }
  if (Animal::ActOnNeeds() != kAnimalStarted) SetState(kAnimalStateWander);
  return 1;
}

int32_t Lion::LookForFood() {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return kAnimalNothing;
  Object* prey = target;
  if (prey != nullptr && IsActiveThing(prey) && prey->position.height <= kHighestPrey &&
      ((prey->mapFlags & kMapFlagTakenByScript) == 0 || (mapFlags & kMapFlagHeld) != 0) &&
      position.Distance(prey->position) < animalrecord::GiveUpDistance(*k)) {
    SetSpeedMapUnits(animalrecord::RunSpeed(*k));
    huntStart = TurnNow();
    Attack(prey);
    return kAnimalStarted;
  }
  target = nullptr;
  if (SearchForPrey(position, animalrecord::HuntRadius(*k)) != 0) return kAnimalNothing;
  if (foodPlace.x != 0 || foodPlace.z != 0) {
    SetSpeedMapUnits(animalrecord::RunSpeed(*k));
    const MapCoords to = foodPlace;
    WalkTo(to, kAnimalStateWander);
    foodPlace = MapCoords();
    return kAnimalStarted;
  }
  return kAnimalNothing;
}

int32_t Lion::SearchForPrey(const MapCoords& at, int32_t n) {
  GMap* map = TheGameMap();
  MapCoords current = at;
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t i = 0; i < n; ++i) {
    MapCell* cell = current.IsOnMap() != 0 && map != nullptr ? map->GetCell(current) : nullptr;
    if (cell != nullptr) {
      for (Object* o = cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        if (IsPrey(o)) {
          target = o;
          return 1;
        }
      }
      for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
        if (IsPrey(o)) {
          target = o;
          return 1;
        }
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  return 0;
}

// The meal gone, the eating stops.
int32_t Lion::StepEat() {
  Animal::StepEat();
  if (GetAnimState() == kAnimalStateEat && meal == nullptr) {
    countdown = 0;
    SetState(kAnimalStateDecide);
  }
  return 1;
}

void Lion::PlaceFlockCentre() {
  Flock* f = GetFlock();
  if (f != nullptr && f->Leader() == this) f->SetCentre(position);
}

// Only a predator that is no living, or is stronger, is fled from.
int32_t Lion::PredatorReactionPriority(Living* predator) {
  const int32_t priority = ReactionKindRowOf(kKindFleeFromPredator).priority & 0xFF;
  if (predator == nullptr || StrengthOf(predator) > StrengthOf(this)) return priority;
  return 0;
}

void Tiger::PlaceFlockCentre() {
  Flock* f = GetFlock();
  if (f == nullptr || f->Leader() != this) return;
  Object* tree = ForestDen(position);
  f->SetCentre(tree != nullptr ? tree->position : position);
}

// ---- wolves ----

void Wolf::PlaceFlockCentre() {
  Flock* f = GetFlock();
  if (f == nullptr || f->busy != 0 || f->Leader() != this) return;
  if ((mapFlags & kMapFlagHeld) != 0) {
    f->SetCentre(position);
    return;
  }
  if (Object* big = CurrentGame().Forests().NearestBigForest(position)) {
    f->SetCentre(big->position);
    return;
  }
  if (Object* tree = ForestDen(position)) {
    f->SetCentre(tree->position);
    return;
  }
  Object* tree = CurrentGame().Trees().NearestTree(position, kAnywhere);
  f->SetCentre(tree != nullptr ? tree->position : position);
}

// Resting at the den: a scattered place around the flock's centre.
int32_t Wolf::Decide() {
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  if (f == nullptr || k == nullptr || ActOnNeeds() == kAnimalStarted) return 1;
  SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  WalkTo(RandomOffsetInSquare(f->position, static_cast<float>(f->MemberCount())), kAnimalStateHunt);
  return 1;
}

int32_t Wolf::ActOnNeeds() {
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  switch (GetNeed()) {
    case kAnimalNeedHunger:
      return f != nullptr && f->busy == 0 ? LookForFood() : kAnimalNothing;
    case kAnimalNeedSleep:
      if (f == nullptr || k == nullptr) return kAnimalNothing;
      SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
      WalkTo(f->position, kAnimalStateSleep);
      return kAnimalStarted;
    case kAnimalNeedBreed:
      SetState(kAnimalStateBreed);
      return kAnimalStarted;
    default:
      return kAnimalNothing;
  }
}

int32_t Wolf::StepHunt() {
  if (sleepiness >= 1) {
    sleepiness = static_cast<int16_t>(sleepiness - 2);
    return 1;
  }
  Flock* f = GetFlock();
  if ((mapFlags & kMapFlagHeld) != 0 && f != nullptr && f->Leader() == this && LookForFood() == kAnimalStarted)
    return 1;
  if (GetNeed() != kAnimalNeedHunger || GetTimeOfDay() <= kWolfRaidHour || f == nullptr || f->busy != 0) return 1;
  MapCoords to;
  if (!FindRaidTarget(&to)) return 1;
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  WalkTo(RandomOffsetInSquare(to, static_cast<float>(f->MemberCount())), kAnimalStateWander);
  return 1;
}

// Among the other flocks of the game, those led by no stronger animal and
// lying on the ground within the wolf's flock radius (world units): the
// nearest (a later one only when strictly nearer); else the nearest town.
// The wolf's own flock is no raid: its pack rests at its centre already.
bool Wolf::FindRaidTarget(MapCoords* out) {
  Flock* own = GetFlock();
  Animals* animals = BoundAnimals();
  const float strength = StrengthOf(this);
  bool found = false;
  int32_t best = 0;
  if (animals != nullptr && own != nullptr) {
    for (Flock* f : animals->Flocks()) {
      Living* leader = f->Leader();
      if (f == own || leader == nullptr || StrengthOf(leader) > strength || f->position.height > kHighestRaidedHerd)
        continue;
      const auto d = static_cast<int32_t>(position.Distance(f->position));
      if (d > static_cast<int32_t>(own->radius)) continue;
      if (!found || d < best) {
        found = true;
        best = d;
        *out = f->position;
      }
    }
  }
  if (found) return true;
  GameThingWithPos* nearest = GetNearestTown(position, kAnywhere);
  if (nearest == nullptr) return false;
  *out = nearest->position;
  return true;
}

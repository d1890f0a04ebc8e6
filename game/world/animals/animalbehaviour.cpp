// The animal's everyday behaviour over its state table: deciding, wandering
// and grazing with the herd, its needs, looking for food (the cell search and
// the feeding-cell and prey tests), eating, sleeping, going to a place and
// foraging, breeding, and the dying states' own steps.
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/world/features/football.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalstates.h"
#include "game/world/animals/flock.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/pot.h"

namespace {

constexpr float kHighestPrey = 2.0f;  // prey stands no higher above the ground
constexpr int32_t kHeldDownRest = 50;
constexpr int16_t kCaughtTurns = 300;
constexpr int32_t kForageEvery = 20;
constexpr float kMergeAroundCell = 30.0f;

int32_t TurnNow() {
  GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}

bool HasPlace(const MapCoords& at) { return at.x != 0 || at.z != 0; }

// A pot that stands at no container and is not held gives up to `most` of
// its food (the amount taken); -1 for anything else.
float TakeFoodFromFreePot(GameThing* thing, float most) {
  auto* pot = dynamic_cast<Pot*>(thing);
  if (pot == nullptr || pot->IsActive() == 0 || pot->GetContainer() != nullptr || (pot->mapFlags & 0x0004) != 0)
    return -1.0f;
  bool variety = false;
  const float food = pot->AmountOf(0);
  return food > 0.0f ? pot->TakeAmount(0, most < food ? most : food, &variety) : 0.0f;
}

bool IsBall(GameThing* thing) { return dynamic_cast<Ball*>(thing) != nullptr; }

// The diet bits a thing is worth: its record's food bits, and meat (2) for
// a living whose body is worth food.
int32_t DietWorth(Object* thing) {
  auto* record = dynamic_cast<GObjectInfo*>(thing->info);
  int32_t bits = record != nullptr ? record->FoodFactor() : 0;
  if (Living* living = thing->AsLiving()) {
    GLivingInfo* kind = living->LivingInfo();
    if (kind != nullptr && kind->own.F32(132) > 0.0f) bits |= 2;
  }
  return bits;
}

// Whether the ground of a cell lets the animal in: on the map, not blocked,
// and land for a walker, water for a swimmer (anything for a flyer), by its
// movement flags (walk 1, swim 2, fly 4).
bool GroundLetsIn(GMap* map, const MapCoords& at, int32_t moves) {
  if (at.IsOnMap() == 0) return false;
  if (map == nullptr) return true;
  const int32_t ground = map->GetMoveFlags(at);
  if (ground < 0 || (ground & (kGroundBlocked | kGroundOffMap)) != 0 || map->IsCellSolid(at) != 0) return false;
  if ((moves & 4) != 0 || moves == 0) return true;
  return ((ground & kGroundLand) != 0 && (moves & 1) != 0) || ((ground & kGroundWater) != 0 && (moves & 2) != 0);
}

// The smallest signed difference of two 2048-step headings.
int32_t HeadingGap(int32_t a, int32_t b) { return ((a - b + 1024) & 0x7FF) - 1024; }

}  // namespace

// ---- deciding, wandering and grazing ----

int32_t Animal::Decide() {
  if (GetNeed() == kAnimalNeedBreed) {
    breeding = 0;
    SetState(kAnimalStateBreed);
    return 1;
  }
  SetState(kAnimalStateWander);
  return 1;
}

// Free movement at the walk speed along the present heading, then grazing;
// the first steer pulls towards the leader past the roaming distance.
int32_t Animal::StepWander() {
  GAnimalInfo* k = Kind();
  movementState = kHugGridWander;
  SetHeadingIndex(heading);
  if (k != nullptr) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  UpdateVelocity();
  SetState(kAnimalStateGraze);
  Flock* f = GetFlock();
  Living* leader = f != nullptr ? f->Leader() : nullptr;
  if (leader != nullptr && k != nullptr) {
    const MapCoords aim = leader->position;
    Steer(&aim, animalrecord::RoamDistance(*k), f->radius);
  } else {
    Steer(nullptr, 0, 0);
  }
  return 1;
}

int32_t Animal::StepGraze() {
  if (ActOnNeeds() == kAnimalStarted) return kAnimalStarted;
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  Living* leader = f != nullptr ? f->Leader() : nullptr;
  if (leader != nullptr && position.Distance(leader->position) > static_cast<float>(f->radius)) {
    SetState(kAnimalStateDecide);
    return 1;
  }
  if (FreeStep()) {
    if (leader != nullptr) {
      const MapCoords aim = leader->position;
      Steer(&aim, 0, f->spacing);
      if (k != nullptr && animalrecord::MergesFlocks(*k))
        MergeNearbyFlocks(position, 2.0f * static_cast<float>(f->radius));
    } else {
      Steer(nullptr, 0, 0);
    }
  }
  return 1;
}

// The velocity's step when the cell it leads into lets the animal stand;
// otherwise the step along whichever axis is open (the slide along the
// cell's edge), or none.
bool Animal::FreeStep() {
  GMap* map = TheGameMap();
  const int32_t moves = GetMoveMask();
  const auto open = [&](const MapCoords& at) { return GroundLetsIn(map, at, moves); };
  MapCoords next = position;
  next.x += velocityX;
  next.z += velocityZ;
  if (open(next)) {
    SetPositionInCell(next);
    return true;
  }
  MapCoords alongX = position;
  alongX.x += velocityX;
  MapCoords alongZ = position;
  alongZ.z += velocityZ;
  if (velocityX != 0 && open(alongX)) {
    SetPositionInCell(alongX);
  } else if (velocityZ != 0 && open(alongZ)) {
    SetPositionInCell(alongZ);
  }
  return false;
}

// ---- needs ----

int32_t Animal::ActOnNeeds() {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return kAnimalNothing;
  const int32_t hungerPeriod = animalrecord::HungerPeriod(*k);
  if (hungerPeriod != 0 && hunger >= hungerPeriod && LookForFood() == kAnimalStarted) return kAnimalStarted;
  const int32_t sleepPeriod = animalrecord::SleepPeriod(*k);
  if (sleepPeriod != 0 && sleepiness >= sleepPeriod && (sleepX != 0 || sleepZ != 0)) {
    SetState(kAnimalStateGoToSleep);
    return kAnimalStarted;
  }
  return kAnimalNothing;
}

int32_t Animal::LookForFood() {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return kAnimalNothing;
  if (HasPlace(foodPlace)) {
    SetSpeedMapUnits(animalrecord::RunSpeed(*k));
    const MapCoords to = foodPlace;
    WalkTo(to, kAnimalStateStartEating);
    foodPlace = MapCoords();
    return kAnimalStarted;
  }
  SearchForFood(position, animalrecord::HuntRadius(*k));
  return kAnimalNothing;
}

int32_t Animal::SearchForFood(const MapCoords& at, int32_t n) {
  GMap* map = TheGameMap();
  MapCoords current = at;
  int32_t turn = 1;
  int32_t leg = 1;
  int32_t holding = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (current.IsOnMap() != 0) {
      ExamineCell(current);
      MapCell* cell = map != nullptr ? map->GetCell(current) : nullptr;
      if (cell != nullptr && (cell->mobileHead != nullptr || cell->fixedHead != nullptr)) ++holding;
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  return holding;
}

void Animal::ExamineCell(const MapCoords& at) {
  GAnimalInfo* k = Kind();
  GMap* map = TheGameMap();
  if (k == nullptr || at.IsOnMap() == 0) return;
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  const int32_t diet = animalrecord::DietMask(*k);
  if (diet != 0 && cell != nullptr) {
    bool found = false;
    for (Object* o = cell->mobileHead; o != nullptr && !found; o = o->GetNextInCell(cell)) found = IsPrey(o);
    for (Object* o = cell->fixedHead; o != nullptr && !found; o = o->GetNextInCell(cell)) found = IsPrey(o);
  }
  if ((diet & 4) != 0 && !HasPlace(foodPlace) && IsGoodFeedingCell(at))
    foodPlace = MapCoords::FromCell(at.CellRow(), at.CellColumn());
  MergeNearbyFlocks(at, kMergeAroundCell);
  if (animalrecord::ChecksGround(*k)) {
    groundRating = static_cast<int16_t>(RateGround(position));
    if (groundRating == 0 && RateGround(at) == 100) {
      destinationX = static_cast<int16_t>(at.CellRow());
      destinationZ = static_cast<int16_t>(at.CellColumn());
    }
  }
}

bool Animal::IsPrey(Object* other) {
  GAnimalInfo* k = Kind();
  if (k == nullptr || other == nullptr || other == this) return false;
  if ((other->mapFlags & kMapFlagInFlight) != 0 || other->IsActive() == 0 || CanTarget(other) == 0) return false;
  if (other->position.height > kHighestPrey) return false;
  if ((other->mapFlags & kMapFlagTakenByScript) != 0 && (mapFlags & kMapFlagHeld) == 0) return false;
  const int32_t type = other->GetObjectType();
  auto* otherAnimal = AsAnimal(other);
  if (!(type == 2 || (type == 4 && (otherAnimal == nullptr || otherAnimal->Species() != Species())))) return false;
  Flock* f = GetFlock();
  if (f == nullptr || f->busy != 0) return false;
  if ((DietWorth(other) & animalrecord::DietMask(*k)) == 0) return false;
  if (!CanReach(other->position)) return false;
  Living* living = other->AsLiving();
  if (living == nullptr || living->IsAvailable() == 0) return false;
  if (GetAge() < animalrecord::GrowthStages(*k) && (living->livingFlags & kLivingCaught) == 0) return false;
  if (HasPlace(foodPlace) && position.Distance(other->position) * 2.0f >= position.Distance(foodPlace)) return false;
  foodPlace = other->position;
  return true;
}

// Ahead within half the field of view, not the animal's own cell, no other
// herd member standing in it, heading for it or feeding there, and nothing
// in the way.
bool Animal::IsGoodFeedingCell(const MapCoords& at) {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return false;
  const uint16_t row = at.CellRow();
  const uint16_t column = at.CellColumn();
  if (position.CellRow() == row && position.CellColumn() == column) return false;
  const MapCoords centre = MapCoords::FromCell(row, column);
  const int32_t bearing = AngleFromDelta(centre.x - position.x, centre.z - position.z) & 0x7FF;
  const int32_t gap = HeadingGap(bearing, heading);
  if ((gap < 0 ? -gap : gap) > animalrecord::FieldOfView(*k) / 2) return false;
  if (Flock* f = GetFlock()) {
    for (Living* member : f->Members()) {
      if (member == this) continue;
      if (member->position.IsInCell(row, column) != 0 || member->destination.IsInCell(row, column) != 0) return false;
      Animal* other = AsAnimal(member);
      if (other != nullptr && HasPlace(other->foodPlace) && other->foodPlace.IsInCell(row, column) != 0) return false;
    }
  }
  GMap* map = TheGameMap();
  if (!GroundLetsIn(map, centre, GetMoveMask()) || (map != nullptr && map->GetFirstFixedObject(centre) != nullptr))
    return false;
  return true;
}

// ---- eating ----

int32_t Animal::StepStartEating() {
  countdown = static_cast<int16_t>(15 + GameRand(10, __FILE__, __LINE__));
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  SetState(kAnimalStateEat);
  return 1;
}

// One count for each eating animation played through.
int32_t Animal::StepEat() {
  if (!IsAnimFrameReached(1)) return 1;
  countdown = static_cast<int16_t>(countdown - 1);
  if (countdown > 0) {
    SetStateByte(0, static_cast<uint8_t>(kAnimalStateEat));  // the animation again
    return 1;
  }
  hunger = 0;
  meal = nullptr;
  SetState(kAnimalStateFinishEating);
  return 1;
}

int32_t Animal::StepFinishEating() {
  SetState(kAnimalStateDecide);
  return 1;
}

// From a pot nobody holds: fed at once, the pot giving up to 50 food.
int32_t Animal::EatFromStore() {
  if (TakeFoodFromFreePot(reactingTo, 50.0f) >= 0.0f) hunger = 0;
  EndReaction();
  return 1;
}

// ---- sleeping, places and foraging ----

int32_t Animal::StepGoToSleep() {
  if (sleepX == 0 && sleepZ == 0) {
    SetState(kAnimalStateWander);
    return 1;
  }
  Flock* f = GetFlock();
  const float spread = 2.0f * static_cast<float>(f != nullptr ? f->MemberCount() : 0);
  const MapCoords bed = MapCoords::FromCell(static_cast<uint16_t>(sleepX), static_cast<uint16_t>(sleepZ));
  WalkTo(RandomOffsetInSquare(bed, spread), kAnimalStateSleep);
  return 1;
}

int32_t Animal::StepSleep() {
  sleepiness = static_cast<int16_t>(sleepiness - 2);
  if (sleepiness <= 0) {
    sleepiness = 0;
    SetState(kAnimalStateWander);
  }
  return 1;
}

int32_t Animal::StepGoToDestination() {
  if (destinationX == 0 && destinationZ == 0) {
    SetState(kAnimalStateWander);
    return 1;
  }
  const MapCoords to =
      MapCoords::FromCell(static_cast<uint16_t>(destinationX), static_cast<uint16_t>(destinationZ));
  destinationX = destinationZ = 0;
  WalkTo(to, kAnimalStateForage);
  return 1;
}

int32_t Animal::StepForage() {
  if (ActOnNeeds() == kAnimalStarted) return kAnimalStarted;
  GAnimalInfo* k = Kind();
  if (k != nullptr && TurnNow() % kForageEvery == 0) SearchForFood(position, animalrecord::ForageRadius(*k));
  return 1;
}

int32_t Animal::StepSeekFood() {
  LookForFood();
  if (HugStep() == kStepArrived) SetState(kAnimalStateDecide);
  return 1;
}

// A newborn of the species in the same herd and town, deciding at once. A
// herd that reached its size while the parent came to breed (two parents
// ready in the same turn) takes no more.
int32_t Animal::StepBreed() {
  Flock* f = GetFlock();
  if (f != nullptr && static_cast<uint32_t>(f->MemberCount()) < f->targetSize) {
    if (Animal* young = CreateInFlock(position, Kind(), town, f, 1)) young->Decide();
  }
  SetState(kAnimalStateWander);
  return 1;
}

// ---- dying ----

int32_t Animal::StepDie() {
  Kill();
  return 1;
}

int32_t Animal::StepDying() {
  SetStateByte(1, static_cast<uint8_t>(kAnimalStateDead));
  SetState(kAnimalStateDead);
  return 1;
}

int32_t Animal::StepCaught() {
  livingFlags = static_cast<uint16_t>(livingFlags | kLivingCaught);
  countdown = kCaughtTurns;
  SetStateByte(1, static_cast<uint8_t>(kAnimalStateHeldDown));
  SetState(kAnimalStateHeldDown);
  return 1;
}

// Held down until the countdown runs out: then dead where it lies, or back
// to landing when it is in flight.
int32_t Animal::StepHeldDown() {
  countdown = static_cast<int16_t>(countdown - 1);
  if (countdown > 0) return 1;
  countdown = kHeldDownRest;
  if ((mapFlags & kMapFlagInFlight) != 0) {
    SetState(kAnimalStateLanded);
    return 1;
  }
  life = 0.0f;
  SetState(kAnimalStateDead);
  livingFlags = static_cast<uint16_t>(livingFlags | kLivingDead);
  countdown = static_cast<int16_t>(DeadBodyTime());
  return 1;
}

// At a ball: every reaction of the ball goes.
int32_t Animal::StepReachBall() {
  auto* record = dynamic_cast<ReactionRecord*>(currentReaction);
  GameThing* subject = record != nullptr ? record->ReactionObject() : nullptr;
  if (IsBall(subject)) CurrentGame().Reactions().RemoveReactionsAt(subject);
  return 1;
}

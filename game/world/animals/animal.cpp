// The animal: making it (in a flock, by species), its age and growth, its
// needs, the hand, its turn, its set-up line and its saved record.
#include "game/world/animals/animal.h"

#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/animalstates.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/townsearch.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

constexpr int32_t kObjectUnmarked = 0x0004;  // the object flag an eaten or marked thing carries
constexpr float kGrownScale = 0.9f;

int32_t TurnNow() {
  GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}

bool IsActiveThing(GameThing* thing) {
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0;
}

}  // namespace

Animal* AsAnimal(GameThing* thing) { return thing != nullptr ? dynamic_cast<Animal*>(thing) : nullptr; }

// ---- construction ----

Animal::Animal() = default;

Animal::Animal(const MapCoords& at, GAnimalInfo* kind, uint32_t age) : Living(at, kind) {
  foodPlace = MapCoords();
  spareWord = 0;
  sleepX = sleepZ = 0;
  destinationX = destinationZ = 0;
  perch = nullptr;
  perchPlace = 0;
  bodyRoll.Reset(0.0f);
  if (kind != nullptr) SetSpeedMapUnits(animalrecord::WalkSpeed(*kind));
  // The first state is written as it stands: no handler runs.
  SetStateByte(0, static_cast<uint8_t>(kAnimalStateDecide));
  SetAge(age);
}

Animal::~Animal() {
  if (GameOSFile::Discarding()) return;
  if (Flock* f = GetFlock()) f->RemoveMember(this, true);
  flock = nullptr;
}

GAnimalInfo* Animal::Kind() const { return dynamic_cast<GAnimalInfo*>(info); }

int32_t Animal::Species() const {
  GAnimalInfo* k = Kind();
  return k != nullptr ? animalrecord::Species(*k) : -1;
}

Flock* Animal::GetFlock() const { return flock != nullptr ? dynamic_cast<Flock*>(flock) : nullptr; }

void Animal::SetSleepPlaceToFlock() {
  Flock* f = GetFlock();
  if (f == nullptr) return;
  sleepX = static_cast<int16_t>(f->position.CellRow());
  sleepZ = static_cast<int16_t>(f->position.CellColumn());
}

Animal* Animal::CreateInFlock(const MapCoords& at, GAnimalInfo* kind, Town* town, Flock* into, uint32_t age) {
  if (into == nullptr) return CreateInNewFlock(at, kind, town, age);
  if (age == 0) age = 5 + GameRand(20, __FILE__, __LINE__);
  Animal* a = CreateOfSpecies(at, kind, age);
  if (a == nullptr) return nullptr;
  into->AddMember(a);
  if (a->IsLivestock() == 0 && into->town != nullptr) into->town = nullptr;
  if (into->targetSize < static_cast<uint32_t>(into->MemberCount()))
    into->targetSize = static_cast<uint32_t>(into->MemberCount());
  a->SetSleepPlaceToFlock();
  a->town = a->IsLivestock() != 0 ? town : nullptr;
  return a;
}

Animal* Animal::CreateInNewFlock(const MapCoords& at, GAnimalInfo* kind, Town* town, uint32_t age) {
  if (age == 0) age = 5 + GameRand(40, __FILE__, __LINE__);
  Animal* a = CreateOfSpecies(at, kind, age);
  if (a == nullptr) return nullptr;
  Flock* f = Flock::CreateAround(a);
  if (f == nullptr) return a;
  f->radius = animalrecord::FlockRadius(*kind);
  f->spacing = animalrecord::FlockSpacing(*kind);
  if (a->IsLivestock() != 0) {
    a->town = town;
    f->town = town;
  } else {
    a->town = nullptr;
    f->town = nullptr;
  }
  a->PlaceFlockCentre();
  a->SetSleepPlaceToFlock();
  if (f->targetSize < static_cast<uint32_t>(f->MemberCount())) f->targetSize = static_cast<uint32_t>(f->MemberCount());
  return a;
}

void Animal::JoinNearestTown(float distance) {
  town = dynamic_cast<Town*>(GetNearestTown(position, distance));
}

// ---- the thing's answers ----

int32_t Animal::GetMeshIndex() {
  GAnimalInfo* k = Kind();
  return k != nullptr ? animalrecord::DefaultMesh(*k) : 0;
}

int32_t Animal::GetMoveMask() {
  GAnimalInfo* k = Kind();
  // The mobile block's movement flags (walk 1, swim 2, fly 4).
  return k != nullptr ? k->GMobileInfo::own.I32(0) : 0;
}

int Animal::CanBePickedUp(HandThrowRecord* hand) {
  GAnimalInfo* k = Kind();
  if (k == nullptr || !animalrecord::CanBePickedUp(*k)) return 0;
  return Living::CanBePickedUp(hand);
}

// Taken by a hand: the animal leaves its herd into a flock of its own. A
// scripted old flock keeps itself (the script still names it) and lets go of
// one reference to the animal.
int Animal::PickedUp(GPlayer* holder) {
  if (Flock* old = GetFlock()) {
    const bool scripted = old->IsScripted();
    old->SplitOff(this, !scripted);
  }
  SetState(kAnimalStateInHand);
  return Living::PickedUp(holder);
}

bool Animal::WantsToEat(Object* food) {
  if (food == nullptr || food->IsActive() == 0) return false;
  if ((food->mapFlags & kMapFlagInFlight) != 0 || (food->mapFlags & kObjectUnmarked) != 0) return false;
  GAnimalInfo* k = Kind();
  if (k == nullptr) return false;
  const int32_t period = animalrecord::HungerPeriod(*k);
  if (hunger < period) return false;
  // The object kind's food bits.
  auto* record = dynamic_cast<GObjectInfo*>(food->info);
  const int32_t bits = record != nullptr ? record->FoodFactor() : 0;
  return (bits & animalrecord::DietMask(*k)) != 0;
}

// The meat the living kind is worth (its food value as food of kind 3).
float Animal::FoodValue() {
  GLivingInfo* k = LivingInfo();
  return k != nullptr ? k->own.F32(132) : 0.0f;
}

int32_t Animal::FoodAmount() { return static_cast<int32_t>(FoodValue()); }

void Animal::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  town = nullptr;
  if (Flock* f = GetFlock()) f->RemoveMember(this, true);
  flock = nullptr;
  Living::Remove(deleteNow);
}

// ---- age and growth ----

// The birth turn first, so that the growth step sees the new age.
void Animal::SetAge(uint32_t years) {
  Living::SetAge(years);
  GAnimalInfo* k = Kind();
  if (k != nullptr) {
    const uint32_t stages = animalrecord::GrowthStages(*k);
    SetScale(years < stages ? animalrecord::StageScale(*k, years) : kGrownScale);
  }
  GrowthStep();
}

void Animal::GrowthCheck() {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return;
  const int32_t quarter = kTurnsPerYear / 4;
  if (TurnNow() % quarter != 0) return;
  if (GetAge() < animalrecord::GrowthStages(*k)) GrowthStep();
}

// Growing: a random share of the way to the scale two stages further on (the
// table's last entry at most); grown: a scale drawn near full size.
void Animal::GrowthStep() {
  GAnimalInfo* k = Kind();
  if (k == nullptr) return;
  const uint32_t age = GetAge();
  const float now = GetScale();
  if (age < animalrecord::GrowthStages(*k)) {
    const float ahead = animalrecord::StageScale(*k, age + 2);
    SetScale(now + GameFloatRand(0.75f * (ahead - now), __FILE__, __LINE__));
    return;
  }
  const float t = 1.05f - GameFloatRand(0.1f, __FILE__, __LINE__);
  if (now < t) SetScale(1.05f - GameFloatRand(0.1f, __FILE__, __LINE__));
}

// ---- needs ----

void Animal::TickNeeds() {
  GAnimalInfo* k = Kind();
  if (k == nullptr || !HasNeeds()) return;
  Flock* f = GetFlock();
  const int32_t breed = animalrecord::BreedPeriod(*k);
  if (breed != 0 && f != nullptr && f->MemberCount() > 1 &&
      static_cast<uint32_t>(f->MemberCount()) < f->targetSize) {
    if (breeding < breed && GetAge() >= animalrecord::GrowthStages(*k)) ++breeding;
  }
  const int32_t hungerPeriod = animalrecord::HungerPeriod(*k);
  if (hungerPeriod != 0 && hunger < hungerPeriod) ++hunger;
  const int32_t sleepPeriod = animalrecord::SleepPeriod(*k);
  if (sleepPeriod != 0 && sleepiness < sleepPeriod) ++sleepiness;
  if (f != nullptr && f->Leader() == this && f->herder == nullptr) ++f->dwellCounter;
}

int32_t Animal::GetNeed() {
  GAnimalInfo* k = Kind();
  if (k == nullptr || !HasNeeds()) return kAnimalNeedNone;
  const int32_t breed = animalrecord::BreedPeriod(*k);
  if (breed != 0 && breeding >= breed) {
    Flock* f = GetFlock();
    if (f != nullptr && static_cast<uint32_t>(f->MemberCount()) < f->targetSize) return kAnimalNeedBreed;
    breeding = 0;
  }
  const int32_t hungerPeriod = animalrecord::HungerPeriod(*k);
  if (hungerPeriod != 0 && hunger >= hungerPeriod) return kAnimalNeedHunger;
  const int32_t sleepPeriod = animalrecord::SleepPeriod(*k);
  if (sleepPeriod != 0 && sleepiness >= sleepPeriod) return kAnimalNeedSleep;
  return kAnimalNeedNone;
}

// ---- the turn ----

void Animal::DropInactiveTargets() {
  if (target != nullptr && !IsActiveThing(target)) target = nullptr;
  Flock* f = GetFlock();
  if (f != nullptr && f->targetObject != nullptr && !IsActiveThing(f->targetObject)) f->targetObject = nullptr;
}

int32_t Animal::LivingTurn() {
  // The state's turn counter (the current-frame counter), held at its top.
  if (stateRecord[4] != 0xFF || stateRecord[5] != 0xFF) {
    const uint16_t turns = static_cast<uint16_t>((stateRecord[4] | (stateRecord[5] << 8)) + 1);
    stateRecord[4] = static_cast<uint8_t>(turns & 0xFF);
    stateRecord[5] = static_cast<uint8_t>(turns >> 8);
  }
  // A dead body counts down to its removal; a thrown one flies on its
  // physics record alone.
  if ((livingFlags & kLivingDead) != 0) return DeadBodyTurn();
  if ((mapFlags & kMapFlagInFlight) != 0) return 1;
  DropInactiveTargets();
  GAnimalStateTableInfo* row = StateInfo(stateRecord[0]);
  if (row != nullptr && animalrecord::CountsNeeds(*row)) {
    TickNeeds();
    GrowthCheck();
  }
  if (meal != nullptr && (!IsActiveThing(meal) || (static_cast<GameThingWithPos*>(meal)->mapFlags & kObjectUnmarked) != 0)) {
    meal = nullptr;
    countdown = 0;
    SetState(kAnimalStateDecide);
    return 1;
  }
  DropInactiveTargets();
  return RunStateUpdate(stateRecord[0]);
}

// ---- the animal's own operations ----

int32_t Animal::StepWalkAround() {
  AnimalWalkStep();
  return 1;
}

int32_t Animal::StepLanded() {
  if (GetFlock() != nullptr) PlaceFlockCentre();
  SetStateByte(1, static_cast<uint8_t>(kAnimalStateRejoin));
  return SetState(kAnimalStateRejoin);
}

// Back among its kind: the flock merges with nearby ones of its species
// (whatever the record says of merging), then the animal wanders.
int32_t Animal::StepRejoin() {
  GAnimalInfo* k = Kind();
  if (k != nullptr && GetFlock() != nullptr)
    MergeNearbyFlocks(position, 2.0f * static_cast<float>(animalrecord::FlockRadius(*k)), true);
  SetState(kAnimalStateWander);
  return 1;
}

void Animal::GiveUpHunt() {
  target = nullptr;
  foodPlace = MapCoords();
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  SetState(kAnimalStateWander);
}

void Animal::PlaceFlockCentre() {
  if (Flock* f = GetFlock()) f->SetCentre(position);
}

// Let go by a script: back to a flock and on with its life, or on with its
// death.
void Animal::ReturnToLife() {
  if ((mapFlags & kMapFlagInFlight) != 0 || (mapFlags & kObjectUnmarked) != 0) return;
  if (GetFlock() == nullptr) {
    if (Flock* f = Flock::CreateAround(this)) {
      if (GAnimalInfo* k = Kind()) {
        f->radius = animalrecord::FlockRadius(*k);
        f->spacing = animalrecord::FlockSpacing(*k);
      }
    }
  }
  if (IsAlive() != 0) {
    StepRejoin();
    return;
  }
  const bool wasDying = (livingFlags & kLivingDead) != 0;
  Kill();
  if (wasDying) SetState(kAnimalStateDead);
}

// ---- set-up line and debug ----

int Animal::WriteSetupLine(std::string* out, const MapCoords* origin) {
  return WriteSetupLineInFlock(out, origin, -1);
}

int Animal::WriteSetupLineInFlock(std::string* out, const MapCoords* origin, int32_t flockNumber) {
  const int visited = MarkVisited();
  if (visited == 0 || out == nullptr) return visited;
  GAnimalInfo* k = Kind();
  if (k == nullptr) return visited;
  MapCoords at = position;
  if (origin != nullptr) {
    at.x -= origin->x;
    at.z -= origin->z;
  }
  char posText[64];
  at.ToText(posText, sizeof posText);
  char line[192];
  std::snprintf(line, sizeof line, "CREATE_NEW_ANIMAL(%s, %d, %d, %d, %u)\n", posText,
                static_cast<int32_t>(k - AnimalInfoTable()), flockNumber, town != nullptr ? town->number : -1,
                GetAge());
  *out += line;
  return visited;
}

void Animal::PrintDebug() {
  GAnimalInfo* k = Kind();
  DebugPrintf("number %f flock pos %d hunger:%d speed:%.2f sleep %d/%d sleeppos %d,%d foodpos %d,%d breed %d\n",
              static_cast<double>(serial), GetFlockRank(), hunger, static_cast<double>(speed) / 655.0, sleepiness,
              k != nullptr ? animalrecord::SleepPeriod(*k) : 0, sleepX, sleepZ, foodPlace.x, foodPlace.z, breeding);
}

// ---- the saved record ----

void Animal::Archive(GameArchive& ar) {
  Living::Archive(ar);
  ar.Thing(town);
  ar.Field(hunger);
  ar.Field(sleepiness);
  ar.Field(breeding);
  ar.Field(groundRating);
  ar.Field(foodPlace.x);
  ar.Field(foodPlace.z);
  ar.Thing(meal);
  ar.Field(spareWord);
  ar.Field(sleepX);
  ar.Field(sleepZ);
  ar.Field(destinationX);
  ar.Field(destinationZ);
  ar.Field(mood);
  uint8_t roll[SmoothFloat::kSavedSize];
  bodyRoll.Save(roll);
  ar.Bytes(roll, sizeof roll);
  if (ar.Reading()) bodyRoll.Load(roll);
  // Kept, so that a loaded hunt runs on as the one that was saved (older
  // files measure it from turn 0).
  const bool keepsHunt = ar.Since(kSaveFormatAnimalBehaviour);
  if (keepsHunt) ar.Field(huntStart);
  if (ar.Reading() && ar.Ok()) {
    // The state bytes name rows of the state table: one past it is damage.
    for (int32_t layer = 0; layer < 3; ++layer) {
      if (stateRecord[layer] >= kAnimalStateCount) {
        ar.Fail("an animal's state " + std::to_string(stateRecord[layer]) + " is outside the animal state table");
        return;
      }
    }
    if (Kind() == nullptr) {
      ar.Fail("an animal's record is not an animal record");
      return;
    }
    if (!keepsHunt) huntStart = 0;
  }
}

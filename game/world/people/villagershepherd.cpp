// The shepherds (91 to 99, 190 to 192, 228): taking charge of a town's
// flock, watching it, grazing it at the home's pasture and bringing it
// back, and when the town wants food singling out an animal, driving it to
// the store and slaughtering it. State word 3 holds a countdown (low half)
// and the state that follows it (high half, 0 none). The flocks are the
// job sites' provider's; the villager's tie to its flock is its leash.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"

namespace {

constexpr int32_t kLeadToPasture = 92;
constexpr int32_t kBringHome = 94;
constexpr int32_t kWatchFlock = 95;
constexpr int32_t kShepherdWait = 96;
constexpr int32_t kSlaughter = 97;
constexpr int32_t kChooseAnimal = 190;
constexpr int32_t kJoinFlock = 191;
constexpr int32_t kGoToFlock = 99;
constexpr int32_t kEndShepherding = 192;
constexpr int32_t kDriveAnimal = 228;
// The drive's count of waits for the animal to come near (a word of the
// state's data no other herd state uses), and how many before he fetches it.
constexpr int32_t kDriveWaitWord = 4;
constexpr int32_t kDriveWaitsBeforeFetching = 15;
constexpr int32_t kDeliverState = 32;
constexpr int32_t kHerdingJob = 3;
constexpr int32_t kFoodDesire = 0;

int32_t Countdown(const Villager* v) { return static_cast<int16_t>(v->stateData[3] & 0xFFFF); }
int32_t NextState(const Villager* v) { return static_cast<int32_t>(static_cast<uint32_t>(v->stateData[3]) >> 16); }
void SetCountdown(Villager* v, int32_t n) {
  v->stateData[3] = static_cast<int32_t>((static_cast<uint32_t>(v->stateData[3]) & 0xFFFF0000u) |
                                         static_cast<uint16_t>(n));
}
void SetNextState(Villager* v, int32_t s) {
  v->stateData[3] = static_cast<int32_t>((static_cast<uint32_t>(v->stateData[3]) & 0xFFFFu) |
                                         (static_cast<uint32_t>(s & 0xFFFF) << 16));
}
// The flock goes to a shepherd only in the seasons the herding job works.
bool InSeason() { return JobInfoTable()[kHerdingJob].GetSeasonValue() != 0; }

GameThing* FirstTownFlock(Town* town) {
  if (town == nullptr) return nullptr;
  const std::vector<GameThing*> flocks = CurrentGame().JobSites().TownFlocks(town);
  return flocks.empty() ? nullptr : flocks.front();
}

// Walks at the flock's first animal's speed (no personal factors).
void WalkWithFlock(Villager* v, const MapCoords& to, int32_t arrival) {
  v->MoveTo(to, arrival);
  if (Living* first = v->flock != nullptr ? CurrentGame().JobSites().FlockFirstAnimal(v->flock) : nullptr)
    v->ScaleSpeed(first->speed, false);
}

// A point `distance` along the way from one point to another.
MapCoords Toward(const MapCoords& from, const MapCoords& to, float fraction) {
  MapCoords p = from;
  p.x += static_cast<int32_t>(static_cast<float>(to.x - from.x) * fraction);
  p.z += static_cast<int32_t>(static_cast<float>(to.z - from.z) * fraction);
  return p;
}

}  // namespace

// ---- taking charge ----

int32_t Villager::TakeChargeOfFlock(GameThing* chosen) {
  GameThing* f = chosen != nullptr ? chosen : FirstTownFlock(town);
  JobSiteSystem& sites = CurrentGame().JobSites();
  if (f == nullptr) return 0;
  Living* leader = sites.FlockLeader(f);
  if (leader != nullptr && leader != this) return 0;
  SetLeashOwner(f);
  sites.SetFlockLeader(f, this);
  return GoToFlock();
}

Living* Villager::NearestFlockMember(float within) {
  return flock != nullptr ? CurrentGame().JobSites().FlockNearestMember(flock, position, within, this) : nullptr;
}

int32_t Villager::HerdAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0 || flock == nullptr) return 1;
  // Leaving the flock clears the villager's own link, so the flock is held
  // here to clear its herder too.
  GameThing* herded = flock;
  JobSiteSystem& sites = CurrentGame().JobSites();
  sites.SetFlockCentre(herded, sites.FlockHome(herded));
  sites.FlockRemoveMember(herded, this);
  sites.SetFlockLeader(herded, nullptr);
  flock = nullptr;
  return 1;
}

// ---- the states ----

// Ties the villager to its town's first flock as its leader (leaving the
// one it had); false when the town has none, or another leads it.
static bool TakeTownFlock(Villager* v) {
  GameThing* f = FirstTownFlock(v->town);
  if (f == nullptr) return false;
  JobSiteSystem& sites = CurrentGame().JobSites();
  Living* leader = sites.FlockLeader(f);
  if (leader != nullptr && leader != v) return false;
  if (v->flock != nullptr && v->flock != f) {
    GameThing* old = v->flock;
    sites.FlockRemoveMember(old, v);
    if (sites.FlockLeader(old) == v) sites.SetFlockLeader(old, nullptr);
  }
  v->SetLeashOwner(f);
  sites.SetFlockLeader(f, v);
  return true;
}

// A shepherd with no flock to take, or whose flock is empty, decides again
// instead of standing in the job for ever; out of season it waits in 99.
int32_t Villager::TakeFlock() {
  SetState(TakeTownFlock(this) ? kGoToFlock : kVillagerStateIdle);
  return 1;
}

int32_t Villager::GoToFlock() {
  JobSiteSystem& sites = CurrentGame().JobSites();
  if ((flock == nullptr && !TakeTownFlock(this)) || sites.FlockSize(flock) <= 0) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (InSeason()) {
    MoveTo(sites.FlockLeaderPosition(flock), kJoinFlock);
    return 1;
  }
  if (stateRecord[0] != kGoToFlock) SetState(kGoToFlock);
  return 1;
}

int32_t Villager::JoinFlock() {
  if (flock == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (!InSeason()) {
    SetState(kGoToFlock);
    return 1;
  }
  JobSiteSystem& sites = CurrentGame().JobSites();
  sites.FlockAddMember(flock, this);
  SetCountdown(this, 50);
  if (Living* first = sites.FlockFirstAnimal(flock)) MoveToObject(first, kWatchFlock);
  return 1;
}

int32_t Villager::WatchFlock() {
  SetCountdown(this, Countdown(this) - 1);
  if (Countdown(this) > 0) return 1;
  const int32_t size = flock != nullptr ? CurrentGame().JobSites().FlockSize(flock) : 0;
  if (size < 2) {
    SetState(kEndShepherding);
    return 1;
  }
  const float raw = town != nullptr ? town->GetDesireRawTotal(kFoodDesire) : 0.0f;
  const float threshold = TownDesireInfoTable()[kFoodDesire].own.F32(4);
  SetState(raw >= threshold && (size > 2 || raw > 0.5f) ? kChooseAnimal : kLeadToPasture);
  return 1;
}

int32_t Villager::LeadFlockToPasture() {
  MapCoords pasture;
  if (home == nullptr || flock == nullptr || !CurrentGame().JobSites().PasturePoint(home, 400.0f, &pasture)) {
    SetState(kEndShepherding);
    return 1;
  }
  JobSiteSystem& sites = CurrentGame().JobSites();
  auto* place = dynamic_cast<Object*>(flock);
  sites.SetFlockHome(flock, place != nullptr ? place->position : sites.FlockLeaderPosition(flock));
  sites.SetFlockCentre(flock, pasture);
  SetCountdown(this, 900);
  SetNextState(this, kBringHome);
  WalkWithFlock(this, pasture, kShepherdWait);
  return 1;
}

int32_t Villager::ShepherdWait() {
  SetCountdown(this, Countdown(this) - 1);
  if (Countdown(this) > 0) return 1;
  const int32_t next = NextState(this);
  if (next != 0) {
    SetNextState(this, 0);
    SetState(next);
    return 1;
  }
  SetCountdown(this, 20);
  SetState(kWatchFlock);
  return 1;
}

int32_t Villager::BringFlockHome() {
  if (flock == nullptr) {
    SetState(kEndShepherding);
    return 1;
  }
  JobSiteSystem& sites = CurrentGame().JobSites();
  const MapCoords at = sites.FlockHome(flock);
  sites.SetFlockCentre(flock, at);
  WalkWithFlock(this, at, kEndShepherding);
  return 1;
}

int32_t Villager::EndShepherding() {
  if (flock == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  SetCountdown(this, 20);
  SetNextState(this, kVillagerStateRest);
  SetState(kShepherdWait);
  return 1;
}

int32_t Villager::ChooseAnimal() {
  JobSiteSystem& sites = CurrentGame().JobSites();
  Living* animal = NearestFlockMember(100.0f);
  if (animal == nullptr || !IsUsableStore(GetStore())) {
    SetState(kWatchFlock);
    return 1;
  }
  GameThing* old = flock;
  sites.FlockRemoveMember(old, this);
  sites.SetFlockLeader(old, nullptr);
  flock = nullptr;
  GameThing* split = sites.FlockSplitOff(old, animal, 4, 1);
  if (split == nullptr) {
    SetState(kWatchFlock);
    return 1;
  }
  flock = split;
  sites.FlockAddMember(split, this);
  sites.SetFlockLeader(split, this);
  stateData[kDriveWaitWord] = 0;
  SetState(kDriveAnimal);
  return 1;
}

int32_t Villager::DriveAnimal() {
  SetCountdown(this, Countdown(this) - 1);
  if (Countdown(this) > 0) return 1;
  JobSiteSystem& sites = CurrentGame().JobSites();
  if (flock == nullptr) {
    SetCountdown(this, 20);
    SetState(kWatchFlock);
    return 1;
  }
  if (sites.FlockSize(flock) > 1) {
    Living* animal = NearestFlockMember(6.0f);
    if (animal == nullptr) {
      // The animal follows him as its leader; one that has not come near in
      // 300 turns (held up on its way) is fetched: he walks over to it.
      Living* first = sites.FlockFirstAnimal(flock);
      if (first != nullptr && ++stateData[kDriveWaitWord] >= kDriveWaitsBeforeFetching) {
        stateData[kDriveWaitWord] = 0;
        MoveTo(Toward(position, first->position, 1.0f - 4.0f / std::max(4.0f, MapDistance(position, first->position))),
               kDriveAnimal);
        return 1;
      }
      if (first != nullptr) TurnTowards(first->position, 0);
      SetCountdown(this, 20);
      return 1;
    }
    stateData[kDriveWaitWord] = 0;
    // To the store's door, or without a usable store to the town's food
    // pile (a drive with nowhere to go would never end).
    Abode* store = GetStore();
    MapCoords door;
    if (IsUsableStore(store)) {
      door = villagerpoints::BuildingDoorFrom(store, position);
    } else if (TownPile(0, &door) == nullptr) {
      SetCountdown(this, 20);
      SetState(kWatchFlock);
      return 1;
    }
    const float d = MapDistance(position, door);
    if (d > 100.0f) {
      MoveTo(Toward(position, door, 0.25f), kDriveAnimal);
    } else if (d >= 30.0f) {
      MoveTo(Toward(position, door, 20.0f / d), kDriveAnimal);
    } else {
      SetCountdown(this, 5);
      MoveTo(door, kSlaughter);
    }
    ScaleSpeed(animal->speed, false);
    return 1;
  }
  SetCountdown(this, 20);
  SetState(kWatchFlock);
  return 1;
}

int32_t Villager::SlaughterAnimal() {
  SetCountdown(this, Countdown(this) - 1);
  if (Countdown(this) > 0 || flock == nullptr) return 1;
  JobSiteSystem& sites = CurrentGame().JobSites();
  if (Living* animal = NearestFlockMember(4.0f)) {
    sites.FlockRemoveMember(flock, animal);
    AddFood(sites.AnimalFoodYield(animal));
    sites.AnimalGoToSlaughter(animal, position);
    SetNextState(this, kDeliverState);
    SetState(kShepherdWait);
  }
  SetCountdown(this, 20);
  return 1;
}

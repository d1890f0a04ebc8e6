// The villager's worship states: the walk to its town's worship site, the
// dance there (or the wait while the dance is full), the worship's drain on
// its life, its meals at the site, and leaving worship.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerstates.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/groupbehaviour.h"

namespace {

// A worshipper nearer than this to the site's arrival point has arrived.
constexpr float kArrivalDistance = 10.0f;
// One tolerance serves the dance place, the waiting point and the food point: a villager within it
// stays, one farther off walks again.
constexpr float kWaitingDistance = 1.0f;
// A meal at the site (the food a hungry worshipper takes).
constexpr float kWorshipMeal = 1.0f;

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

// Null covers three cases: no town, a town with no site, and a site already flagged as removed.
// Callers therefore need one null test before using the site.
WorshipSite* Villager::GetWorshipSite() {
  WorshipSite* site = town != nullptr ? town->worshipSite : nullptr;
  return IsLive(site) ? site : nullptr;
}

int32_t Villager::StartWorship(bool) {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || town == nullptr) return 0;
  // The town centre must be active and built, as WorshipTick demands too; without this test a
  // villager would walk there only to be sent away on the first tick.
  MultiMapFixed* centreBuilding = town->centre;
  if (centreBuilding == nullptr || centreBuilding->IsActive() == 0 || centreBuilding->IsBuilt() == 0) return 0;
  if (site->PlayerNumber() != town->OwnerNumber()) return 0;
  // A site still to be built is the builders' work (not built): nobody goes.
  if (!site->IsReady()) return 0;
  return GoToWorship();
}

// A villager already counted as a worshipper goes straight back to the dance, and is struck off if
// it can't join. Anyone else goes only while the town's level is above zero and it still wants
// worshippers. TargetBuilding relies on this: it raises the level after a refusal and calls again.
int32_t Villager::TryWorship() {
  if ((villagerFlags & kVillagerWorshipper) != 0) {
    const int32_t joined = JoinWorshipGroup();
    if (joined == 0) LeaveWorship();
    return joined;
  }
  if (town == nullptr || town->worshipLevel == 0.0f) return 0;
  int32_t onlyTired = 0;
  if (town->GetWantedWorshippers(true, true, &onlyTired) <= 0) return 0;
  return StartWorship(onlyTired != 0);
}

int32_t Villager::GoToWorship() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || !site->IsReady()) return 0;
  // The flag marks a villager listed among the town's walkers. It outlasts arrival and waiting;
  // the first Worship call clears it and takes the villager off that list.
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerToWorshipSite);
  const MapCoords arrival = site->GetArrivalPoint();
  if (position.Distance(arrival) >= kArrivalDistance) MoveToAbode(site, arrival, kVillagerStateArriveAtWorship);
  else SetState(kVillagerStateArriveAtWorship);
  if (town != nullptr) {
    town->AddWorshipWalker(this);
    // Room for a walker beyond the level's share: the level takes in those
    // busy with worship (no more, or each walker would ask for one more).
    const int32_t wanted = town->GetWantedWorshippers(true, false, nullptr);
    const int32_t p = town->Population();
    // With 3 worshippers, 2 walkers and a population of 20 the level becomes 5 / 20 = 0.25. The
    // test for zero guards the division, and the cap keeps the level at 1 at most.
    if (wanted < 0 && p != 0)
      town->worshipLevel = std::min(
          1.0f, static_cast<float>(town->worshippers + town->worshipWalkerCount) / static_cast<float>(p));
  }
  return 1;
}

int32_t Villager::ArriveAtWorship() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) return Decide();
  const MapCoords arrival = site->GetArrivalPoint();
  // The walk may have ended short of the site, so the distance is measured again and the same
  // state is set as the walk's goal, which repeats the check on the next arrival.
  if (position.Distance(arrival) >= kArrivalDistance) {
    MoveToAbode(site, arrival, kVillagerStateArriveAtWorship);
    return 1;
  }
  GWorshipSiteInfo* record = site->SiteInfo();
  const int32_t capacity = record != nullptr ? record->GroupCapacity() : 0;
  // Without a site record the capacity is 0, so everyone waits. A failed join also ends at the
  // waiting place.
  if (site->GetDancerCount() < capacity && JoinWorshipGroup() != 0) return 1;
  GoToWaitingPlace();
  return 1;
}

int32_t Villager::JoinWorshipGroup() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || site->dance == nullptr || !IsLive(site->dance)) return 0;
  // A villager that already has a group skips the join, so coming back from a meal doesn't enter
  // it in the dance twice.
  if (group == nullptr && site->dance->TryJoin(this) == 0) return 0;
  MapCoords place = site->GetTotemPos();
  IsPosInGroupArea(site->GetTotemPos(), &place);
  if (position.Distance(place) > kWaitingDistance) MoveTo(place, kVillagerStateWorship);
  else SetState(kVillagerStateWorship);
  ListAsWorshipper();
  return 1;
}

int32_t Villager::GoToWaitingPlace() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) return Decide();
  MoveToAbode(site, site->GetWaitingPoint(), kVillagerStateWaitAtWorship);
  ListAsWorshipper();
  return 1;
}

void Villager::ListAsWorshipper() {
  // The flag keeps the town's count right: this runs on every join and every wait, but the count
  // rises only the first time. LeaveWorship lowers it under the same flag.
  if ((villagerFlags & kVillagerWorshipper) == 0) {
    if (town != nullptr) town->AddWorshipper();
    villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerWorshipper);
    stateData[3] = 0;
  }
  if (WorshipSite* site = GetWorshipSite()) site->AddWorshipper(this);
}

// Undoes the listing but picks no next state; that is left to the caller. The flag must be read
// before it is cleared below, or the town's count would never fall.
int32_t Villager::LeaveWorship() {
  if (town != nullptr) {
    if ((villagerFlags & kVillagerWorshipper) != 0) town->RemoveWorshipper();
    WorshipSite* site = GetWorshipSite();
    if (site != nullptr && site->IsWorshipper(this)) site->RemoveWorshipper(this);
    if (site != nullptr) site->UnqueueTiredWorshipper(this);
    if (group != nullptr) LeaveGroup();
  }
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerWorshipper);
  stateData[3] = 0;
  return 1;
}

int32_t Villager::Worship() {
  if ((villagerFlags & kVillagerToWorshipSite) != 0) {
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerToWorshipSite);
    if (town != nullptr) town->RemoveWorshipWalker(this);
  }
  // Any answer but 1 means the tick has already chosen another state or the villager has died, so
  // moving it to a dance place here would override that.
  if (WorshipTick() != 1) return 35;
  if (WorshipSite* site = GetWorshipSite()) {
    MapCoords place = site->GetTotemPos();
    if (IsPosInGroupArea(site->GetTotemPos(), &place) && position.Distance(place) > kWaitingDistance)
      MoveTo(place, kVillagerStateWorship);
  }
  return 1;
}

// Shared by dancers and waiting villagers, so waiting costs life as well. Answers 1 to carry on
// and 35 when the villager has left, died or gone to eat.
int32_t Villager::WorshipTick() {
  WorshipSite* site = GetWorshipSite();
  MultiMapFixed* centreBuilding = town != nullptr ? town->centre : nullptr;
  // A null town leaves the centre null too, so past this test the town can be used without another
  // check.
  if (site == nullptr || centreBuilding == nullptr || centreBuilding->IsActive() == 0 ||
      centreBuilding->IsBuilt() == 0 || site->PlayerNumber() != town->OwnerNumber()) {
    SetState(kVillagerStateLeaveWorship);
    LeaveWorship();
    return 35;
  }
  // Tired worshippers queue for their rest; the first may go when the town has too many.
  const float t = Kind()->RestLifeThreshold();
  if (life < t) site->QueueTiredWorshipper(this);
  else site->UnqueueTiredWorshipper(this);
  // A negative number means more worshippers than wanted. Only the head of the tired queue leaves,
  // so the surplus shrinks from the most tired end rather than all at once.
  if (town->GetWantedWorshippers(false, false, nullptr) < 0 && site->IsFirstTired(this)) {
    SetState(kVillagerStateLeaveWorship);
    LeaveWorship();
    return 35;
  }
  GWorshipSiteInfo* record = site->SiteInfo();
  const float drain = (record != nullptr ? record->LifeDrain() : 0.0f) * Kind()->WorshipFactor();
  if (drain > 0.0f) {
    // With life 0.02 and a drain of 0.03 the result is below zero, so life is set to 0 and the
    // villager dies before the meal is considered.
    life -= drain;
    if (life <= 0.0f) {
      life = 0.0f;
      Die(kDeathWorshipDrain, town->owner, drain, true);
      return 35;
    }
  }
  if (foodLevel < Kind()->HungerThreshold() && site->GetFoodAvailable() >= kWorshipMeal) {
    MoveTo(site->GetFoodPoint(), kVillagerStateMealAtWorship);
    return 35;
  }
  return 1;
}

int32_t Villager::WaitAtWorship() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) {
    SetState(kVillagerStateLeaveWorship);
    return 1;
  }
  const MapCoords wait = site->GetWaitingPoint();
  if (position.Distance(wait) > kWaitingDistance) {
    MoveTo(wait, kVillagerStateWaitAtWorship);
    return 1;
  }
  if (WorshipTick() != 1) return 35;
  // A place in the dance came free.
  GWorshipSiteInfo* record = site->SiteInfo();
  // A failed join needs no handling: the villager keeps its waiting state and tries again on a
  // later call.
  if (record != nullptr && site->GetDancerCount() < record->GroupCapacity()) JoinWorshipGroup();
  return 1;
}

int32_t Villager::EnterWorshipSite() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) {
    SetState(kVillagerStateLeaveWorship);
    return 1;
  }
  MoveToAbode(site, site->GetCentrePoint(), 62);
  return 1;
}

int32_t Villager::WorshipBreak() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || foodLevel >= Kind()->HungerThreshold() || site->GetFoodAvailable() < kWorshipMeal)
    return RejoinWorship();
  return TryPlayAnimation(kVillagerStateWorshipBreak2);
}

int32_t Villager::RejoinWorship() { return JoinWorshipGroup() != 0 ? 1 : Decide(); }

int32_t Villager::AfterWorshipMeal() {
  if (JoinWorshipGroup() == 0) SetState(kVillagerStateLeaveWorship);
  return 1;
}

int32_t Villager::EatAtWorship() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) {
    SetState(kVillagerStateLeaveWorship);
    return 1;
  }
  const MapCoords at = site->GetFoodPoint();
  if (position.Distance(at) > kWaitingDistance) {
    MoveTo(at, kVillagerStateMealAtWorship);
    return 1;
  }
  // The meal: the food taken from the site's pile is eaten at once.
  if (site->TakeFood(kWorshipMeal) > 0.0f) foodLevel = 1.0f;
  AfterWorshipMeal();
  return 1;
}

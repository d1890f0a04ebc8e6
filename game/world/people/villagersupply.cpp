// Supplying the town's worship site with food (states 42 to 46): the villager
// fetches food from its town's store, sets out with it (promising it to the
// site, so the town does not send more than the dancers need), walks to the
// site's food point and gives it to the site's pile. Leaving the job on the
// way withdraws what it still carries from the promise.
#include "game/core/balance/inforecords_town.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/people/villagerstates.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"

namespace {

// The states after the food was promised to the site.
bool HasPromised(int32_t state) {
  return state >= kVillagerStateCarryWorshipFood && state <= kVillagerStateDeliverWorshipFood;
}

constexpr float kFoodPointDistance = 1.5f;

}  // namespace

int32_t Villager::StartSupplyWorship() {
  Abode* store = GetStore();
  if (!IsUsableStore(store) || GetWorshipSite() == nullptr) return 0;
  const int32_t want = town->GetWorshipFoodToSupply();
  if (want == 0) return 0;
  GVillagerInfo* kind = Kind();
  const int32_t most = kind != nullptr ? kind->MaxFoodCarried() : 0;
  if (want < foodCarried || foodCarried >= most) {
    CarryWorshipFood();
    return 0;
  }
  if (store->stock[0] < 1.0f) return 0;
  const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
  MoveToAbode(static_cast<MultiMapFixed*>(store), door, kVillagerStateFetchWorshipFood);
  return 1;
}

// With enough food in hand the villager sets out at once (it would otherwise
// stand in this state for good); a full take walks out of the store towards
// the site rather than deciding again with the site's food in its hands.
int32_t Villager::FetchWorshipFood() {
  const int32_t want = town != nullptr ? town->GetWorshipFoodToSupply() : 0;
  if (GetWorshipSite() == nullptr || want == 0) return Decide();
  if (foodCarried >= want) {
    SetState(kVillagerStateCarryWorshipFood);
    return 0;
  }
  const int32_t left = FoodCapacityLeft();
  const int32_t n = want < left ? want : left;
  if (n <= 0) return Decide();
  return FetchResource(0, n, kVillagerStateCarryWorshipFood, kVillagerStateIdle);
}

int32_t Villager::CarryWorshipFood() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || foodCarried == 0) {
    SetState(kVillagerStateIdle);
    return 0;
  }
  site->PromiseFood(foodCarried);
  SetState(kVillagerStateReachWorshipFood);
  MoveTo(site->GetFoodPoint(), kVillagerStateReachWorshipFood);
  return 1;
}

int32_t Villager::ReachWorshipFood() {
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  const MapCoords at = site->GetFoodPoint();
  if (position.Distance(at) > kFoodPointDistance) {
    MoveTo(at, kVillagerStateReachWorshipFood);
    return 1;
  }
  SetState(kVillagerStateDeliverWorshipFood);
  return DeliverWorshipFood();
}

int32_t Villager::DeliverWorshipFood() {
  WorshipSite* site = GetWorshipSite();
  if (site != nullptr && foodCarried > 0) {
    int32_t food = foodCarried;
    const int32_t r = GiveToAbode(site, 0, &food);
    if (r == kWalkUnderWay) return 1;
    site->CancelFoodPromise(food);  // it is in the pile now
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::ReportWorshipSupply(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0 || !HasPromised(GetEffectiveState())) return 1;
  if (WorshipSite* site = GetWorshipSite(); site != nullptr && foodCarried > 0) site->CancelFoodPromise(foodCarried);
  return 1;
}

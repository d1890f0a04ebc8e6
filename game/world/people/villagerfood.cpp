// The villager's food: the hunger urge and the tiredness, the food it needs
// and wants, the search for food, eating and the meals (117, 118, 145, 212),
// the trips that bring a workshop its wood (210, 211), and the neediness the
// town's desires weigh a villager by.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"

namespace {

// Whole units of one resource in a store, kind 0 being food and 1 wood here. The fraction is
// dropped and a negative stock reads as 0, so 3.9 gives 3. The abode is dereferenced at once and
// must not be null.
int32_t Stock(Abode* abode, int32_t kind) {
  const auto n = static_cast<int32_t>(abode->stock[kind]);
  return n > 0 ? n : 0;
}

}  // namespace

// The cube keeps the urge high until the villager is nearly full: food 0.5 gives 1 - 0.125 =
// 0.875, food 0.9 still 0.271. Food above 1 is capped first, so the urge cannot go negative.
float Villager::GetHungerUrge() {
  const float f = std::min(foodLevel, 1.0f);
  return 1.0f - f * f * f;
}

// Life at or below the rest threshold gives 1, and life 1 gives 0. With threshold 0.5 and life
// 0.75, x is 0.5 and the result 0.75.
float Villager::GetTiredness() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return 0.0f;
  const float l = GetLife();
  const float b = kind->RestLifeThreshold();
  if (b >= 1.0f) return 1.0f;  // every life is at or below the threshold
  const float x = (l - std::min(l, b)) / (1.0f - b);
  return 1.0f - x * x;
}

// The urge scaled to the kind's meal size, cut by up to 30% as the town's desire for food rises.
// Food 0.5 and a meal of 100 need 87; with the desire at 1, 87.5 * 0.7 gives 61. A slight hunger
// can truncate to 0, which Eat treats as nothing to do.
int32_t Villager::GetFoodNeeded() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return 0;
  float u = GetHungerUrge() * kind->MealSize();
  if (town != nullptr) u *= 1.0f - 0.3f * std::clamp(town->desires.desire[kDesireFood], 0.0f, 1.0f);
  return static_cast<int32_t>(u);
}

int32_t Villager::GetFoodWanted() {
  const int32_t wanted = GetFoodNeeded() - foodCarried;
  return wanted > 0 ? wanted : 0;
}

int32_t Villager::SeekFoodIfHungry() { return IsHungry() ? SeekFood() : 0; }

// Tries the hands, the home's stock, the town's store and last a partial meal. Returns 0 when
// there is no store and nothing is carried, which lets TendNeeds turn to rest instead.
int32_t Villager::SeekFood() {
  const int32_t wanted = GetFoodWanted();
  const bool inside = (villagerFlags & kVillagerInsideHome) != 0;
  const int32_t meal = inside ? kVillagerStateMealAtHome : kVillagerStateMealFromHands;
  // A whole meal in its hands: eaten at once.
  if (wanted == 0) {
    SetState(meal);
    return 1;
  }
  if (IsUsableStore(home) && Stock(home, 0) + foodCarried >= wanted) {
    SetState(inside ? kVillagerStateMealAtHome : kVillagerStateRest);
    return 1;
  }
  if (Abode* store = GetStore()) {
    if (IsUsableStore(store)) {
      if (Stock(store, 0) >= wanted) SetState(kVillagerStateGoToCollectFood);
    } else {
      // The store is not ready: wait at its point for food.
      const MapCoords point = GetStorePoint(0);
      if (MapDistance(position, point) > 1.5f) MoveTo(point, kVillagerStateCollectFood);
    }
    return 1;
  }
  // With no store to go to, whatever is carried is eaten, though it is less than a full meal.
  if (foodCarried == 0) return 0;
  SetState(meal);
  return 1;
}

// The level rises by the share of the need that was eaten: needing 80 and carrying 20 gains a
// quarter of MealValue. The early return on a need of 0 also protects the division.
float Villager::Eat() {
  GVillagerInfo* kind = Kind();
  const int32_t need = GetFoodNeeded();
  if (need == 0 || kind == nullptr) return foodLevel;
  const int32_t eaten = std::min(need, static_cast<int32_t>(foodCarried));
  if (eaten > 0) TakeFood(eaten);
  foodLevel = std::clamp(foodLevel + static_cast<float>(eaten) / static_cast<float>(need) * kind->MealValue(), 0.0f, 1.0f);
  if (town != nullptr) town->AddFoodEaten(static_cast<float>(eaten));
  return foodLevel;
}

// Takes no more than the home holds. A negative n is not caught here, so the caller must ask for a
// positive amount, as MealAtHome does.
int32_t Villager::TakeFoodFromHome(int32_t n) {
  if (home == nullptr) return 0;
  return TakeFromAbode(home, 0, std::min(n, Stock(home, 0)));
}

// ---- the meals ----

int32_t Villager::MealFromHands() {
  Eat();
  SetState(IsPoisoned() ? kVillagerStateAfterPoisonedMeal : kVillagerStateIdle);
  return 1;
}

int32_t Villager::MealAtHome() {
  const int32_t more = GetFoodNeeded() - foodCarried;
  // The hands are topped up before Eat, because Eat draws on carried food and never on the home's
  // stock.
  if (more > 0) TakeFoodFromHome(more);
  Eat();
  SetState(IsPoisoned() ? kVillagerStateAfterPoisonedMeal : kVillagerStateAtHome);
  return 1;
}

// Runs in two passes: a villager inside walks to the door and arrives in this same state, then
// goes idle. The second pass relies on MarkOutsideHome having cleared the inside flag; otherwise
// the walk would repeat.
int32_t Villager::AfterPoisonedMeal() {
  if ((villagerFlags & kVillagerInsideHome) != 0) {
    MarkOutsideHome();
    MoveTo(GetDoorPoint(), kVillagerStateAfterPoisonedMeal);
    return 1;
  }
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- a workshop's wood ----

int32_t Villager::SupplyWorkshop() {
  if (town == nullptr) return 0;
  Abode* workshop = town->FindBestWorkshop(position, true, true);
  if (workshop == nullptr) return 0;
  // Wood already in hand is delivered before more is fetched, so the store is visited with empty
  // hands.
  if (woodCarried > 0) {
    MoveToAbode(static_cast<MultiMapFixed*>(workshop), villagerpoints::BuildingDoorFrom(workshop, position),
                kVillagerStateDeliverToWorkshop);
    return 1;
  }
  Abode* store = GetStore();
  if (store != nullptr && Stock(store, 1) > 0) {
    MoveToAbode(static_cast<MultiMapFixed*>(store), villagerpoints::BuildingDoorFrom(store, position),
                kVillagerStateFetchWoodForWorkshop);
    return 1;
  }
  return 0;
}

int32_t Villager::FetchWoodForWorkshop() {
  Abode* store = GetStore();
  if (IsUsableStore(store)) {
    const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
    // The state re-enters itself through the walk until the villager stands within 1.5 of the
    // door.
    if (MapDistance(position, door) > 1.5f) {
      MoveToAbode(static_cast<MultiMapFixed*>(store), door, kVillagerStateFetchWoodForWorkshop);
      return 1;
    }
    // A workshop and room to carry are checked again on arrival, since either may have changed
    // during the walk.
    if (town != nullptr && town->FindBestWorkshop(position, true, true) != nullptr && WoodCapacityLeft() > 0) {
      FetchResource(1, WoodCapacityLeft(), kVillagerStateDeliverToWorkshop, kVillagerStateIdle);
      return 1;
    }
  }
  SetState(kVillagerStateIdle);
  return 1;
}

// The workshop is looked up afresh on each entry, so it may differ from the one first set out for.
// If none is found the villager goes idle and TakeWood is not called.
int32_t Villager::DeliverToWorkshop() {
  Abode* workshop = town != nullptr ? town->FindBestWorkshop(position, true, true) : nullptr;
  if (workshop != nullptr) {
    const MapCoords door = villagerpoints::BuildingDoorFrom(workshop, position);
    if (MapDistance(position, door) > 1.5f) {
      MoveToAbode(static_cast<MultiMapFixed*>(workshop), door, kVillagerStateDeliverToWorkshop);
      return 1;
    }
    const int32_t wood = TakeWood(0);
    if (wood > 0) workshop->AddResource(1, static_cast<float>(wood));
  }
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- how much the villager needs its town's attention ----

float Villager::GetNeediness() {
  // A villager already marked as chosen reports no need, so it does not weigh in the town's
  // choice.
  if ((villagerFlags & kVillagerChosenFor) != 0) return 0.0f;
  GVillagerInfo* kind = Kind();
  const float hunger = IsHungry() ? GetHungerUrge() : 0.0f;
  const float tired = std::max(0.0f, GetTiredness() - (kind != nullptr ? kind->NeedsThreshold() : 0.0f));
  // The stronger urge counts in full and the weaker by half: hunger 0.6 and tiredness 0.4 give
  // 0.8. Since 0.9 and 0.8 would give 1.3, the result is capped at the end.
  float g = std::max(hunger, tired) + 0.5f * std::min(hunger, tired);
  // A child never falls below 0.11, even when fed and rested.
  if (IsChild() != 0 && g <= 0.11f) g = 0.11f;
  return std::min(g, 1.0f);
}

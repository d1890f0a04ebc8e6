// The housewife's day (keeping house, fetching food home, cooking, waiting
// at home or near an empty store: 100 to 109), conception, and birth
// (labour, birth and after: 110 to 112).
#include <algorithm>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"

using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

// Fetching runs 101, 102, 103, 104 and cooking runs 106, 107. The walks between them pass the next
// number as the state to take on arrival.
constexpr int32_t kStateGoForFood = 101;
constexpr int32_t kStateTakeFoodFromStore = 102;
constexpr int32_t kStateCarryFoodHome = 103;
constexpr int32_t kStateStoreFood = 104;
constexpr int32_t kStateStartCooking = 106;
constexpr int32_t kStateCook = 107;
constexpr int32_t kStateWaitAtHome = 108;
constexpr int32_t kStateWaitForFood = 109;
constexpr int32_t kStateGiveBirth = 111;
constexpr int32_t kStateAfterBirth = 112;
constexpr int32_t kStateDecideAtHome = 38;

// Whole units only: a stock of 7.9 counts as 7, and a negative one as 0.
int32_t Stock(Abode* abode) {
  const auto n = static_cast<int32_t>(abode->stock[0]);
  return n > 0 ? n : 0;
}

bool Inside(Villager* v) { return (v->villagerFlags & kVillagerInsideHome) != 0; }

// The inhabitants of a home (those of its town living there).
std::vector<Villager*> Household(Abode* home) {
  // Stays empty without a home or when the home has no town, so callers loop over nothing and need
  // no null test. The dead are left out, so they neither eat nor take a child's place.
  std::vector<Villager*> out;
  auto* town = home != nullptr ? dynamic_cast<Town*>(home->town) : nullptr;
  if (town == nullptr) return out;
  for (Villager* v : town->Villagers())
    if (v->home == home && (v->livingFlags & kLivingDead) == 0) out.push_back(v);
  return out;
}

int32_t ChildPlaces(Abode* abode) {
  auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
  // Without a record there are 0 places, which makes CanConceive refuse.
  return record != nullptr ? record->own.I32(88) : 0;
}

}  // namespace

// ---- the home's food ----

int32_t Villager::HomeFoodNeed() {
  // Meals are summed as fractions and cut once at the end: three meals of 1.5 make 4.5, so 4. An
  // empty household needs 0, which even an empty home satisfies.
  float need = 0.0f;
  for (Villager* v : Household(home))
    if (GVillagerInfo* k = v->Kind()) need += k->MealSize();
  return static_cast<int32_t>(need);
}

bool Villager::HomeHasFoodForAll() { return home != nullptr && Stock(home) >= HomeFoodNeed(); }

int32_t Villager::KeepHouse() {
  // 0 tells the caller that nothing was decided; past this point a new state is always set.
  if (!Inside(this)) return 0;
  for (Villager* v : Household(home)) {
    if (!v->IsHungry()) continue;
    // The first hungry inhabitant in the town's order settles the matter and the rest are not
    // looked at. One who is indoors can be cooked for; for one who is out she only decides again.
    if (Inside(v)) SetState(HomeHasFoodForAll() ? kStateStartCooking : kStateGoForFood);
    else SetState(kStateDecideAtHome);
    return 1;
  }
  if (HomeHasFoodForAll()) {
    ActionDelay() = 5;
    SetState(kStateWaitAtHome);
    return 1;
  }
  SetState(kStateGoForFood);
  return 1;
}

int32_t Villager::GoForFood() {
  Abode* store = GetStore();
  // Her own home can itself be the store found; fetching from it would gain nothing, so she just
  // goes home.
  if (store != nullptr && store != home && IsUsableStore(store) && !HomeHasFoodForAll()) {
    const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
    MoveToAbode(static_cast<MultiMapFixed*>(store), door, kStateTakeFoodFromStore);
    return 1;
  }
  return GoHome();
}

int32_t Villager::TakeFoodFromStore() {
  Abode* store = GetStore();
  if (store == nullptr || !IsUsableStore(store)) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  const int32_t wanted = GetFoodWanted();
  if (Stock(store) >= wanted) {
    // The first test uses her own wanted amount, but the load is the whole household's need. With
    // 3 wanted, 12 needed and 8 in stock she passes the first test, fails the second and waits.
    const int32_t n = home != nullptr ? HomeFoodNeed() : wanted;
    if (Stock(store) >= n) {
      if (n > 0) {
        FetchResource(0, n, kStateCarryFoodHome, kVillagerStateIdle);
      } else if (foodCarried > 0) {
        const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
        MoveTo(door, kStateCarryFoodHome);
      } else {
        SetState(kVillagerStateIdle);
      }
      return 1;
    }
  }
  // WaitForFood counts this 1 down to 0 and so looks at the store at once. The state is set before
  // the call because WaitForFood may choose another, which a later SetState would overwrite.
  ActionDelay() = 1;
  SetState(kStateWaitForFood);
  return WaitForFood();
}

int32_t Villager::CarryFoodHome() {
  if (foodCarried > 0 && home != nullptr) {
    MoveTo(HomeDoorPoint(), kStateStoreFood);
    return 1;
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::StoreFood() {
  // The home is read before ArriveHome runs, so the food goes to the home she walked to whatever
  // arrival does to the member. Any result but 1 leaves the load in her hands.
  Abode* at = home;
  const int32_t arrived = ArriveHome();
  if (arrived == 1 && at != nullptr) at->AddResource(0, static_cast<float>(TakeFood(0)));
  return arrived;
}

int32_t Villager::CheckLarder() {
  SetState(HomeHasFoodForAll() ? kStateStartCooking : kStateGoForFood);
  return 1;
}

int32_t Villager::StartCooking() {
  GVillagerInfo* kind = Kind();
  // With no kind the delay is 0, and Cook's countdown ends on its first step.
  ActionDelay() = static_cast<int16_t>(kind != nullptr ? kind->CookTime() : 0);
  SetState(kStateCook);
  return 1;
}

int32_t Villager::Cook() {
  if (--ActionDelay() > 0) return 1;
  Eat();
  SetState(kVillagerStateRest);
  return 1;
}

int32_t Villager::WaitAtHome() {
  // Needs come first, and the countdown stands still on turns when one is seen to.
  if (SeeToNeeds()) return 1;
  if (--ActionDelay() <= 0) SetState(kStateDecideAtHome);
  return 1;
}

int32_t Villager::WaitForFood() {
  if (--ActionDelay() > 0) return 1;
  Abode* store = GetStore();
  if (store == nullptr) return GoHome();
  if (!IsUsableStore(store)) GoHome();
  if (Stock(store) > GetFoodWanted()) {
    SetState(kStateGoForFood);
    return GoForFood();
  }
  if (SeeToNeeds()) return 1;
  // A random spot in a ring from the store's edge to 5 units beyond it, so those waiting spread
  // around the building.
  const MapCoords point = PointAt(store->position, GameFloatRand(2.0f * kPi, __FILE__, __LINE__),
                                  store->GetRadius() + GameFloatRand(5.0f, __FILE__, __LINE__));
  GMap* map = TheGameMap();
  // Arriving in this same state resumes the wait. A point off the map or barred to movement is
  // dropped, and she waits where she stands.
  if (point.IsOnMap() != 0 && map != nullptr && map->TestMoveFlags(point, 25) == 0) MoveTo(point, kStateWaitForFood);
  GVillagerInfo* kind = Kind();
  // The wait grows with foodLevel: a forage wait of 20 and a level of 0.5 give 20 + 5 = 25 turns.
  ActionDelay() = static_cast<int16_t>((kind != nullptr ? kind->ForageWait() : 0) + static_cast<int32_t>(10.0f * foodLevel));
  return 1;
}

// ---- conception and birth ----

bool Villager::CanConceive() {
  // These tests also guard the town and home pointers used below.
  if (IsExpecting() || town == nullptr || home == nullptr || !IsOfBreedingAge()) return false;
  if (town->desires.GetExcess(kDesireForChildren) <= 0.0f) return false;
  int32_t expecting = 0;
  for (Villager* v : Household(home)) expecting += v->IsExpecting() ? 1 : 0;
  // Each pregnancy in the household reserves a place: with 3 places, 2 children and one woman
  // expecting, 3 < 3 fails and nobody else there conceives.
  return home->children + expecting < ChildPlaces(home);
}

void Villager::ConceiveIfAble(Villager* father) {
  if (CanConceive()) Conceive(father);
}

void Villager::Conceive(Villager* /*father*/) {
  GVillagerInfo* kind = Kind();
  const int32_t turns = kind != nullptr ? kind->GestationTime() : 0;
  // Kept within 16 bits and at least 1, since Labour and AfterBirth write 0 when a pregnancy is
  // over.
  pregnancyTimer = static_cast<int16_t>(std::clamp(turns, 1, 32767));
  if (!Inside(this)) GoHome();
}

int32_t Villager::Labour() {
  pregnancyTimer = 0;
  // Turns in one game day, the measure for the length of labour.
  const auto day = static_cast<int32_t>(GetGameDate().turnsPerYear / static_cast<float>(GGameInfo::kDaysPerYear));
  // At least a quarter day plus one turn. With a day of 40 turns and a draw of 7 this is 7 + 10 +
  // 1 = 18, and the GiveBirthStep call below already uses up one. The max keeps a negative day
  // from becoming a huge unsigned range.
  ActionDelay() = static_cast<int16_t>(GameRand(static_cast<uint32_t>(std::max(day, 0)), __FILE__, __LINE__) + day / 4 + 1);
  SetState(kStateGiveBirth);
  return GiveBirthStep();
}

int32_t Villager::GiveBirthStep() {
  if (--ActionDelay() > 0) return 1;
  GiveBirth();
  // Follows whether or not GiveBirth produced a baby, so labour cannot repeat.
  SetState(kStateAfterBirth);
  return 1;
}

int32_t Villager::AfterBirth() {
  pregnancyTimer = 0;
  return GoHome();
}

Villager* Villager::GiveBirth() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return nullptr;
  GVillagerInfo* babyKind = kind;
  // The baby normally shares its mother's kind. On a lucky roll a job from 1 to 6 is drawn within
  // her tribe, and if no such kind exists hers is kept.
  if (static_cast<int32_t>(GameRand(100, __FILE__, __LINE__)) <= kind->RandomJobChance()) {
    const auto job = static_cast<int32_t>(GameRand(6, __FILE__, __LINE__)) + 1;
    if (GVillagerInfo* other = FindVillagerKind(kind->Tribe(), job)) babyKind = other;
  }
  Villager* baby = Villager::Create(position, babyKind, 1, livingFlags & 0x40);
  if (baby == nullptr) return nullptr;
  // Into its mother's home (which counts it in her town), else her town.
  if (home != nullptr) {
    // Just one of the three branches takes the baby; adding it to the town here as well would
    // enter it twice.
    home->AddInhabitant(baby);
  } else if (town != nullptr) {
    town->AddVillager(baby);
  } else if (People* people = BoundPeople()) {
    // Pushed on the front of the homeless list: the baby must take the old head before it becomes
    // the head, or it would link to itself and lose the rest. The count moves with the list.
    baby->nextInList = people->homelessHead;
    people->homelessHead = baby;
    ++people->homelessCount;
  }
  baby->mother = this;
  // The mother's player is her town's owner.
  if (town != nullptr) CurrentGame().Statistics().CountBirth(town->owner);
  // The baby takes over this flag bit from its mother only when she has it set; its other flags
  // stay as created.
  if ((livingFlags & 0x02) != 0) baby->livingFlags = static_cast<uint16_t>(baby->livingFlags | 0x02);
  baby->StartChildhood();
  return baby;
}

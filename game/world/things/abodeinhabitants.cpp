// The abode's inhabitants: the list (head first) and its counters, the
// couple entries, moving in and out, the places left and the wishes and gaps
// the town's re-housing weighs.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"

namespace {

// The villager record's sex code (0 men, 1 women); -1 without a record.
int32_t SexOf(Villager* v) {
  GVillagerInfo* kind = v != nullptr ? v->Kind() : nullptr;
  return kind != nullptr ? kind->Sex() : -1;
}

bool IsInside(Villager* v) { return (v->villagerFlags & kVillagerInsideHome) != 0; }

// Active and not removed (the object layer's living check).
bool IsLiving(Villager* v) { return v != nullptr && (v->flags & kThingRemoved) == 0 && v->IsActive() != 0; }

// The town's free places follow every move in and out of its abodes, so
// that its room for more is read from them: a place is taken by one who
// moves in while its age group has room (a crowded home has none to give),
// and freed by one whose leaving leaves room.
void CountFreePlace(Abode* abode, bool child, int32_t sign) {
  auto* t = dynamic_cast<Town*>(abode->town);
  if (t == nullptr) return;
  // The count is read after the move. In a home for 4, the fourth adult moving in gives 4 <= 4 and
  // takes a place, while a fifth gives 5 and takes none. When that fifth leaves, 4 < 4 fails and
  // nothing is freed; the next to leave gives 3 and frees one.
  const int32_t most = child ? AbodeMaxChildren(abode->info) : AbodeMaxAdults(abode->info);
  const int32_t present = child ? abode->children : abode->adults;
  // `present` is the count after the move.
  if (sign < 0 ? present <= most : present < most) t->stats.CountFreePlace(child, sign);
}

}  // namespace

// ---- the list and its counts ----

void Abode::LinkInhabitant(Villager* villager) {
  // A second link of the same villager is refused, since the counters below would go up while the
  // list gained nobody.
  if (villager == nullptr || std::find(inhabitants.begin(), inhabitants.end(), villager) != inhabitants.end()) return;
  // New inhabitants go to the head, which is why RebuildCouple walks from the end to meet the
  // oldest first.
  inhabitants.insert(inhabitants.begin(), villager);
  if (villager->IsChild() != 0) {
    children = static_cast<uint8_t>(children + 1);
    CountFreePlace(this, true, -1);
    return;
  }
  const int32_t sex = SexOf(villager);
  // The first adult of a sex takes the couple entry and later ones leave it alone. An adult
  // without a record has sex -1: it counts as an adult but gets no entry and is not counted as a
  // man.
  if ((sex == 0 || sex == 1) && couple[sex] == nullptr) couple[sex] = villager;
  adults = static_cast<uint8_t>(adults + 1);
  if (sex == 0) adultMales = static_cast<uint8_t>(adultMales + 1);
  CountFreePlace(this, false, -1);
}

void Abode::UnlinkInhabitant(Villager* villager) {
  const auto it = std::find(inhabitants.begin(), inhabitants.end(), villager);
  if (villager == nullptr || it == inhabitants.end()) return;
  inhabitants.erase(it);
  if (villager->IsChild() != 0) {
    // The counters are unsigned bytes, so taking one from zero would wrap to 255; hence the check
    // before every decrease here.
    if (children > 0) children = static_cast<uint8_t>(children - 1);
    // This comes after the decrease because CountFreePlace expects the count as it stands once the
    // villager has gone.
    CountFreePlace(this, true, 1);
  } else {
    if (adults > 0) adults = static_cast<uint8_t>(adults - 1);
    if (SexOf(villager) == 0 && adultMales > 0) adultMales = static_cast<uint8_t>(adultMales - 1);
    CountFreePlace(this, false, 1);
  }
  if (IsInside(villager) && inside > 0) inside = static_cast<uint8_t>(inside - 1);
  // No couple entry names a villager that has left.
  for (Villager*& c : couple)
    if (c == villager) c = nullptr;
}

void Abode::AddInhabitant(Villager* villager) {
  if (villager == nullptr) return;
  auto* t = dynamic_cast<Town*>(town);
  auto* oldTown = villager->town;
  // The old place is found through villager->home and left before the new home is set. Setting
  // home first would lose the way to the old abode, which would keep the villager in its list and
  // counters.
  if (oldTown != nullptr && oldTown->IsHomeless(villager)) oldTown->UnlinkHomeless(villager);
  else if (Abode* old = villager->home; old != nullptr && old != this) old->RemoveInhabitant(villager);
  else villager->UnlinkFromGameHomeless();
  LinkInhabitant(villager);
  villager->home = this;
  if (t != nullptr && villager->town != t) t->AddVillager(villager);
  // The town registers the abode last, when list, counters and home already agree.
  if (t != nullptr) CurrentGame().Towns().TownRegistersBuilding(t, this);
}

void Abode::RemoveInhabitant(Villager* villager) {
  if (villager == nullptr || std::find(inhabitants.begin(), inhabitants.end(), villager) == inhabitants.end()) return;
  // This is done while the villager is still listed here, before UnlinkInhabitant takes it out of
  // the counts.
  if (IsInside(villager)) {
    villager->MarkOutsideHome();
    villager->SetState(kVillagerStateIdle);  // leave the building
  }
  UnlinkInhabitant(villager);
  // A home that already points to another abode is left as it is.
  if (villager->home == this) villager->home = nullptr;
  if (auto* t = dynamic_cast<Town*>(town)) CurrentGame().Towns().TownRegistersBuilding(t, this);
}

void Abode::ForgetInhabitant(Villager* villager) {
  if (villager == nullptr || std::find(inhabitants.begin(), inhabitants.end(), villager) == inhabitants.end()) return;
  // Read before UnlinkInhabitant, which empties the entry that names the villager.
  const bool partner = couple[0] == villager || couple[1] == villager;
  UnlinkInhabitant(villager);
  // Both entries go, so the one left behind is no longer half of a couple. RemoveInhabitant, by
  // contrast, empties only the leaver's own entry.
  if (partner) couple[0] = couple[1] = nullptr;
  if (villager->home == this) villager->home = nullptr;
  if (auto* t = dynamic_cast<Town*>(town)) {
    CurrentGame().Towns().TownRegistersBuilding(t, this);
    // Unlike RemoveInhabitant, this takes the villager out of the town as well.
    t->RemoveVillager(villager);
  }
}

void Abode::PromoteChild(Villager* villager) {
  if (villager == nullptr || std::find(inhabitants.begin(), inhabitants.end(), villager) == inhabitants.end()) return;
  // The villager keeps its place in the list and one count moves from children to adults. Nothing
  // here tells whether that was done before, so a second call for the same villager would count it
  // twice.
  if (children > 0) children = static_cast<uint8_t>(children - 1);
  adults = static_cast<uint8_t>(adults + 1);
  if (SexOf(villager) == 0) adultMales = static_cast<uint8_t>(adultMales + 1);
}

void Abode::EvictAllInhabitants() {
  // While the game is torn down the villagers go on their own.
  if (CurrentGame().World().GameResetting() || TheGlobalLists().DeletingAll()) {
    inhabitants.clear();
    couple[0] = couple[1] = nullptr;
    return;
  }
  // A copy is walked because UnlinkInhabitant erases from the list itself.
  const std::vector<Villager*> leaving = inhabitants;
  for (Villager* v : leaving) {
    // Whatever LeaveHome set off for an earlier villager may have taken this one out already.
    if (std::find(inhabitants.begin(), inhabitants.end(), v) == inhabitants.end()) continue;
    UnlinkInhabitant(v);
    if (v->home == this) v->LeaveHome();
  }
}

void Abode::AdoptLoadedInhabitant(Villager* villager) {
  if (villager == nullptr || std::find(inhabitants.begin(), inhabitants.end(), villager) != inhabitants.end()) return;
  // Appended, not put at the head as in LinkInhabitant, so villagers adopted head first keep that
  // order. The children and adults counters are not touched here.
  inhabitants.push_back(villager);
  RebuildCouple();
}

void Abode::RebuildCouple() {
  // Starting from nothing lets this run repeatedly, as AdoptLoadedInhabitant does after every
  // villager, without counting a man twice.
  couple[0] = couple[1] = nullptr;
  adultMales = 0;
  // The list is head first: the oldest inhabitant is at its end.
  for (auto it = inhabitants.rbegin(); it != inhabitants.rend(); ++it) {
    Villager* v = *it;
    if (v == nullptr || v->IsChild() != 0) continue;
    const int32_t sex = SexOf(v);
    if (sex == 0) adultMales = static_cast<uint8_t>(adultMales + 1);
    // Coming from the oldest, the entry goes to the adult of that sex who has been here longest.
    if ((sex == 0 || sex == 1) && couple[sex] == nullptr) couple[sex] = v;
  }
}

// ---- questions ----

Villager* Abode::GetPartner(Villager* villager) {
  const int32_t sex = SexOf(villager);
  // A null villager has sex -1 and stops here, as does an adult who lives here outside the couple.
  if ((sex != 0 && sex != 1) || couple[sex] != villager) return nullptr;
  // With codes 0 and 1, 1 - sex is the other entry; it may be null.
  return couple[1 - sex];
}

int32_t Abode::CountInhabitantsOfSex(int32_t sex) {
  int32_t n = 0;
  // Children of that sex are counted too; only the removed and inactive are left out.
  for (Villager* v : inhabitants)
    if (IsLiving(v) && SexOf(v) == sex) ++n;
  return n;
}

Villager* Abode::FindInhabitant(bool (*test)(Villager*, int32_t, void*), int32_t value, void* user) {
  if (test == nullptr) return nullptr;
  for (Villager* v : inhabitants)
    if (test(v, value, user)) return v;
  return nullptr;
}

// Below zero in a crowded home: 5 adults in a home for 4 give -1.
int32_t Abode::GetFreeAdultPlaces() { return AbodeMaxAdults(info) - adults; }
int32_t Abode::GetFreeChildPlaces() { return AbodeMaxChildren(info) - children; }

bool Abode::IsAdultQuotaMet() {
  const int32_t most = AbodeMaxAdults(info);
  // A kind with no adult places counts as met, which also avoids dividing by zero. Otherwise a
  // quota of 0.75 is met by 3 adults of 4.
  if (most == 0) return true;
  return static_cast<float>(adults) / static_cast<float>(most) >= AbodeAdultQuota(info);
}

float Abode::GetOccupancyRatio() {
  const int32_t most = AbodeMaxAdults(info);
  // A kind without adult places answers full, so ProcessTurn does not take it for an empty
  // building and GetInteraction does not offer it as a home. A crowded home answers above 1.
  return most == 0 ? 1.0f : static_cast<float>(adults) / static_cast<float>(most);
}

float Abode::GetSecondRatio() {
  const int32_t most = AbodeMaxChildren(info);
  return most == 0 ? 1.0f : static_cast<float>(children) / static_cast<float>(most);
}

int32_t Abode::SumFoodNeed() {
  float sum = 0.0f;
  for (Villager* v : inhabitants) {
    GVillagerInfo* kind = v != nullptr ? v->Kind() : nullptr;
    if (kind != nullptr) sum += kind->MealSize();
  }
  // Only the total is cut to a whole number: meals of 1.5 and 1.25 give 2.
  return static_cast<int32_t>(sum);
}

bool Abode::HasFoodForInhabitants() {
  return stock[0] >= static_cast<float>(static_cast<uint16_t>(SumFoodNeed()));
}

float Abode::GetDesirability(Villager* villager) {
  if (villager == nullptr) return 0.0f;
  const bool child = villager->IsChild() != 0;
  const int32_t most = child ? AbodeMaxChildren(info) : AbodeMaxAdults(info);
  if (most == 0) return 0.0f;
  const float present = static_cast<float>(child ? children : adults);
  // The free share: 3 present of 4 leaves 0.25. The min holds a crowded home at 0 instead of
  // letting it go negative.
  const float free = 1.0f - std::min(1.0f, present / static_cast<float>(most));
  if (!(free > 0.0f)) return free;
  const auto n = static_cast<float>(inhabitants.size());
  const auto same = static_cast<float>(CountInhabitantsOfSex(SexOf(villager)));
  // Adding 1 and halving softens the effect of distance: a falloff of 0 still gives 0.5, a falloff
  // of 1 gives 1.
  const float near = (ResponseCurveFalloff(MapDistance(position, villager->position), 500.0f) + 1.0f) * 0.5f;
  // The fewer of the villager's own sex, the better: 3 of 4 alike give (0.25 + 1) / 2 = 0.625,
  // none alike gives 1. An empty home takes 1 without dividing by zero.
  const float mix = n > 0.0f ? ((1.0f - same / n) + 1.0f) * 0.5f : 1.0f;
  return free * near * mix;
}

bool Abode::MoveInAdultFrom(Abode* other, bool men) {
  if (other == nullptr || other == this) return false;
  for (Villager* v : other->inhabitants) {
    // With men false this accepts anyone whose sex code is not 0, an adult without a record
    // included.
    if (v == nullptr || v->IsChild() != 0 || IsInside(v) || (SexOf(v) == 0) != men) continue;
    // AddInhabitant can erase v from the very list being walked, so the loop must end right after
    // it.
    AddInhabitant(v);
    return true;
  }
  return false;
}

bool Abode::SwapCoupleWith(Abode* other) {
  if (other == nullptr || other == this) return false;
  Villager* man = nullptr;
  for (Villager* v : other->inhabitants)
    if (v != nullptr && v->IsChild() == 0 && !IsInside(v) && SexOf(v) == 0) {
      man = v;
      break;
    }
  Villager* woman = nullptr;
  for (Villager* v : inhabitants)
    if (v != nullptr && v->IsChild() == 0 && !IsInside(v) && SexOf(v) == 1) {
      woman = v;
      break;
    }
  // Both are found before either moves, so a failed swap leaves both homes as they were.
  if (man == nullptr || woman == nullptr) return false;
  AddInhabitant(man);
  other->AddInhabitant(woman);
  return true;
}

float Abode::GetSexBalanceGap() {
  auto* t = dynamic_cast<Town*>(town);
  if (t == nullptr || AbodeMaxAdults(info) == 0) return 0.0f;
  const auto men = static_cast<float>(t->stats.bySex[0]);
  const auto women = static_cast<float>(t->stats.bySex[1]);
  const auto own = static_cast<float>(adultMales);
  // Men per woman in the town less the same in this home; above zero the home is short of men.
  // With 10 and 10 in the town and 2 men among 3 adults here, it is about 1 - 2 = -1. The 0.001
  // keeps a side without women from dividing by zero.
  return (men + 0.001f) / (women + 0.001f) - (own + 0.001f) / (static_cast<float>(adults) - own + 0.001f);
}

float Abode::GetHousingGap() {
  auto* t = dynamic_cast<Town*>(town);
  if (t == nullptr || AbodeMaxAdults(info) == 0) return 0.0f;
  const auto first = static_cast<float>(t->stats.adults);
  const auto second = static_cast<float>(t->stats.adultCapacity);
  // Above zero the home is emptier than the town at large: 30 adults for 40 places against 1 of 4
  // here gives about 0.75 - 0.25 = 0.5.
  return (first + 0.001f) / (second + 0.001f) - GetOccupancyRatio();
}

float Abode::SumInhabitantLife() {
  float sum = 0.0f;
  for (Villager* v : inhabitants)
    if (v != nullptr) sum += v->GetLife();
  return sum;
}

void Abode::EnterBuilding() { inside = static_cast<uint8_t>(inside + 1); }

void Abode::LeaveBuilding() {
  if (inside > 0) inside = static_cast<uint8_t>(inside - 1);
}

void Abode::BringInhabitantsOut() {
  // A copy is walked, so a change to the list made from within SetState cannot upset the loop.
  const std::vector<Villager*> list = inhabitants;
  for (Villager* v : list) {
    if (v == nullptr || !IsInside(v)) continue;
    v->MarkOutsideHome();
    v->SetState(kVillagerStateIdle);  // leave the building at its exit
  }
}

MapCoords Abode::GetRandomPointNear(float spread, float baseDistance, float extraDistance) {
  using villagerpoints::AngleFromTo;
  using villagerpoints::kPi;
  using villagerpoints::PointAt;
  MapCoords door;
  GetAccessPosition(&door);
  const float towards = AngleFromTo(position, door);
  // The spread divides the full circle: 4 gives an arc of a quarter turn centred on the door's
  // direction. A spread of 0 gives no arc, so the point lies straight towards the door.
  const float arc = spread != 0.0f ? 2.0f * kPi / spread : 0.0f;
  const float turn = GameFloatRand(arc, __FILE__, __LINE__) - arc * 0.5f;
  const float distance = baseDistance + GameFloatRand(extraDistance, __FILE__, __LINE__);
  return PointAt(position, towards + turn, distance);
}

// The villager's home life: going home and in, deciding at home, the needs
// check that sends a villager to eat, rest or take work from its town's
// desires, resting at home or in the open, breeding with a partner, the
// old-age death, homelessness and moving into a free home, growing up, and
// the few states that share these (resuming a remembered state, a group's
// place, gathering for a dance).
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kStateArriveHome = 37;
constexpr int32_t kStateDecideAtHome = 38;
constexpr int32_t kStateStartRest = 119;
constexpr int32_t kStateRestAtHome = 120;
constexpr int32_t kStateBreeding = 123;
constexpr int32_t kStateAfterBreeding = 124;
constexpr int32_t kStateHomeless = 129;
constexpr int32_t kStateResumeRemembered = 197;
constexpr int32_t kStateGrownUp = 234;
constexpr int32_t kStateRestInOpen = 238;
constexpr int32_t kStateReturnHomeArrive = 249;
constexpr int32_t kStateReturnHomeRest = 250;

float HungerNeed(float food) {
  const float f = std::min(food, 1.0f);
  return 1.0f - f * f * f;
}

// 1 - ((l - min(l, T)) / (1 - T))^2; 1 when T leaves no room above it.
float RestNeed(float life, float threshold) {
  if (threshold >= 1.0f) return 1.0f;
  const float x = (life - std::min(life, threshold)) / (1.0f - threshold);
  return 1.0f - x * x;
}

// Where a villager goes in: the point just outside the home's reach on its
// side (our meshes mark no door, and the middle of a building cannot be
// walked to); the reach from the kind's mesh and the scale.
float HomeReach(Abode* home) {
  const MeshBounds& mesh = MeshListEntry(home->GetMeshIndex());
  return home->scale * (mesh.halfExtent[0] > mesh.halfExtent[2] ? mesh.halfExtent[0] : mesh.halfExtent[2]);
}

// A home villagers may go into: active, built and in good repair.
bool IsUsableHome(Abode* home) { return home != nullptr && home->IsActive() != 0 && home->IsServiceable() != 0; }

}  // namespace

// ---- going home ----

MapCoords Villager::HomeDoorPoint() {
  if (home == nullptr) return position;
  return PointAt(home->position, AngleFromTo(home->position, position), HomeReach(home) + 1.0f);
}

bool Villager::AtHomeDoor() { return home != nullptr && MapDistance(position, home->position) <= HomeReach(home) + 2.5f; }

int32_t Villager::GoHome() { return GoHomeOrRest(kStateArriveHome, kStateRestInOpen); }

int32_t Villager::GoHomeOrRest(int32_t arrival, int32_t rest) {
  if (IsInGroup()) LeaveGroup();
  if (home != nullptr) {
    if ((villagerFlags & kVillagerInsideHome) != 0) {
      SetState(kStateDecideAtHome);
    } else if (GetEffectiveState() != arrival) {
      MoveTo(HomeDoorPoint(), arrival);
    }
    return 1;
  }
  if (town == nullptr) {
    SetState(kVillagerStateLookForTown);
    return 1;
  }
  const int32_t keep = GetEffectiveState();
  if (MapDistance(position, town->position) > 100.0f) {
    const float a = AngleFromTo(town->position, position) + GameFloatRand(kPi / 2.0f, __FILE__, __LINE__) - kPi / 4.0f;
    MoveTo(PointAt(town->position, a, GameFloatRand(25.0f, __FILE__, __LINE__) + 10.0f), keep);
    return 1;
  }
  MapCoords spot = PointAt(position, GameFloatRand(2.0f * kPi, __FILE__, __LINE__),
                           GameFloatRand(8.0f, __FILE__, __LINE__) + 2.0f);
  if (FindRestSpot(&spot)) {
    MoveTo(spot, rest);
    return 1;
  }
  MoveTo(PointAt(position, GameFloatRand(2.0f * kPi, __FILE__, __LINE__), GameFloatRand(20.0f, __FILE__, __LINE__) + 10.0f),
         keep);
  return 1;
}

bool Villager::FindRestSpot(MapCoords* point) {
  MapCoords tryAt = *point;
  for (int32_t attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0)
      tryAt = PointAt(*point, GameFloatRand(2.0f * kPi, __FILE__, __LINE__), GameFloatRand(5.0f, __FILE__, __LINE__) + 3.0f);
    if (tryAt.IsOnMap() == 0) continue;
    GMap* map = TheGameMap();
    if (map == nullptr || map->TestMoveFlags(tryAt, 25) != 0) continue;
    // Nobody resting in the open within 5 units, over the 3 x 3 cells round it.
    bool crowded = false;
    for (Living* l = LivingListHead(); l != nullptr && !crowded; l = l->nextLiving) {
      auto* v = dynamic_cast<Villager*>(l);
      if (v == nullptr || v == this || v->stateRecord[0] != kStateRestInOpen) continue;
      crowded = MapDistance(v->position, tryAt) <= 5.0f;
    }
    if (crowded) continue;
    *point = tryAt;
    return true;
  }
  return false;
}

int32_t Villager::ArriveHome() {
  if (home == nullptr) {
    SetState(kStateHomeless);
    return 1;
  }
  if (!AtHomeDoor()) {
    MoveTo(HomeDoorPoint(), kStateArriveHome);
    return 1;
  }
  GVillagerInfo* kind = Kind();
  if (!IsUsableHome(home) && kind != nullptr) {
    const bool healthy = GetLife() >= kind->RestLifeThreshold();
    if (healthy && foodLevel >= kind->HungerThreshold()) {
      if (GoBuildAt(home) != 0) return 1;
    } else if (healthy && !IsUsableStore(home)) {
      // Hungry at a home it cannot use: off to find food; one whose home
      // still serves as a store goes in (waiting at the door would be for
      // ever).
      SetState(kVillagerStateIdle);
      return 1;
    }
    if (!healthy && !IsUsableStore(home)) {
      const float a = AngleFromTo(home->position, position) + kPi / 8.0f - GameFloatRand(kPi / 4.0f, __FILE__, __LINE__);
      MapCoords spot = PointAt(position, a, GameFloatRand(5.0f, __FILE__, __LINE__) + 5.0f);
      if (FindRestSpot(&spot)) MoveTo(spot, kStateRestInOpen);
      return 1;
    }
  }
  MarkInsideHome();
  SetState(kStateDecideAtHome);
  return 1;
}

// ---- deciding at home and the needs ----

int32_t Villager::DecideAtHome() {
  if (home != nullptr && town != nullptr && town->IsAlarmed()) {
    SetState(kStateStartRest);
    return 1;
  }
  if (NeedsCheckAtHome()) return 1;
  if (IsHomeless() || (home == nullptr && town != nullptr)) {
    if (MoveIntoFreeHome()) return 1;
  }
  if (SeeToNeeds()) return 1;
  if ((villagerFlags & kVillagerInsideHome) != 0 && GameRand(4, __FILE__, __LINE__) == 0) {
    ActionDelay() = 0;
    SetState(kStateStartRest);
    return 1;
  }
  Wander();
  return 1;
}

bool Villager::NeedsCheckAtHome() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return false;
  if (IsChild() == 0 && kind->Sex() == 1) {
    // Labour, once due, is what she does now: nothing else of the check
    // may take its place.
    if (PregnancyStep(false) || IsExpecting()) return true;
  }
  const float t = std::max(HungerNeed(kind->HungerThreshold()), RestNeed(kind->RestedLife(), kind->RestLifeThreshold()));
  const bool acted = TendNeeds(0.9f * t);
  if (IsChild() != 0) ChildhoodStep();
  return acted;
}

bool Villager::TendNeeds(float t) {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return false;
  const float h = HungerNeed(foodLevel) - t;
  const float r = RestNeed(GetLife(), kind->RestLifeThreshold()) - t;
  if (h > r && h > 0.0f) {
    if (SeekFoodIfHungry() != 0) return true;
    return r > 0.0f && GoHomeToRest() != 0;
  }
  if (r > 0.0f && GoHomeToRest() != 0) return true;
  return h > 0.0f && SeekFoodIfHungry() != 0;
}

Abode* Villager::FindBestHomeIn(Town* inTown) { return inTown != nullptr ? inTown->FindBestHome(this, 0.0f) : nullptr; }

int32_t Villager::AskTownDesires() {
  if (town == nullptr) return 0;
  const int chosen = town->desires.ChooseFor(this, GetNeediness());
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerChosenFor);
  return chosen;
}

bool Villager::SeeToNeeds() {
  if (town != nullptr && town->IsAlarmed()) {
    SetState(kVillagerStateGoToAlarm);
    return true;
  }
  if (AskTownDesires() != 0) return true;
  GVillagerInfo* kind = Kind();
  return TendNeeds(kind != nullptr ? kind->NeedsThreshold() : 0.0f);
}

int Villager::SeekHome() {
  if (home == nullptr && MoveIntoFreeHome()) return 1;
  return SeeToNeeds() ? 1 : 0;
}

bool Villager::MoveIntoFreeHome() {
  if (town == nullptr) return false;
  Abode* free = town->FindBestHome(this, 0.0f);
  if (free == nullptr) return false;
  // Taken in, it leaves the town's homeless list.
  free->AddInhabitant(this);
  SetState(kVillagerStateRest);
  return true;
}

void Villager::MoveIntoHome(Abode* abode) {
  if (abode != nullptr && abode != home) abode->AddInhabitant(this);
}

int32_t Villager::FindHome() {
  if (IsChild() != 0) return 0;
  if (home != nullptr && (home->adults <= AbodeMaxAdults(home->info))) return 0;
  if (town == nullptr) return LookForTown();
  bool moved = false;
  // Only a home worth more to it than the one it has, with a place free.
  const float worth = home != nullptr ? home->GetDesirability(this) : 0.0f;
  if (Abode* better = town->FindBestHome(this, worth);
      better != nullptr && better != home && better->GetFreeAdultPlaces() > 0) {
    better->AddInhabitant(this);
    moved = true;
    if (IsFreeForJobs()) SetState(kVillagerStateRest);
  }
  // A crowded home is left rather than kept over its places.
  if (!moved && !town->IsHomeless(this)) BecomeHomeless();
  return 1;
}

int32_t Villager::GoHomeToRest() {
  GVillagerInfo* kind = Kind();
  if ((villagerFlags & kVillagerChosenFor) != 0 && kind != nullptr && GetLife() >= kind->RestLifeThreshold()) return 0;
  if ((villagerFlags & kVillagerInsideHome) == 0) {
    if (home != nullptr) {
      SetState(kVillagerStateRest);
      return 1;
    }
    return stateRecord[0] == kStateRestInOpen ? 1 : 0;
  }
  if (TryToBreed()) SetState(kStateStartRest);
  return 1;
}

// Relaxation's task: the town sends the villager to the pastime that
// attracts it most (the pitch's match, an artifact's dance).
int32_t Villager::IsAcceptedByTown() { return town != nullptr ? town->SendToRelaxation(this) : 0; }

// ---- resting ----

bool Villager::RestStep(float stepScale) {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr || (livingFlags & 0x02) != 0) return false;
  if (GetLife() < kind->FullLife()) SetLife(std::min(kind->FullLife(), GetLife() + stepScale * kind->RestLifeGain()));
  const bool sleepy = town != nullptr && town->desires.GetStrongestDesire() == kDesireSleep;
  if (!sleepy && GetLife() >= kind->RestedLife()) return false;
  ActionDelay() = static_cast<int16_t>(kind->RestPeriod());
  return true;
}

int32_t Villager::StartRest() {
  GVillagerInfo* kind = Kind();
  ActionDelay() = static_cast<int16_t>(kind != nullptr ? kind->RestPeriod() : 0);
  SetState(kStateRestAtHome);
  return 1;
}

int32_t Villager::RestAtHome() {
  if (town == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (ActionDelay() > 0) --ActionDelay();
  if (ActionDelay() <= 0 && !RestStep(1.0f)) SetState(kStateDecideAtHome);
  return 1;
}

int32_t Villager::RestInOpen() {
  if (ActionDelay() == 0) {
    if (RestStep(1.0f)) return 1;
    if (home == nullptr && MoveIntoFreeHome()) return 1;
    DecideAtHome();
    if (stateRecord[0] != kStateRestInOpen) return 1;
    GVillagerInfo* kind = Kind();
    ActionDelay() = static_cast<int16_t>(kind != nullptr ? kind->RestPeriod() : 0);
  }
  --ActionDelay();
  return 1;
}

int32_t Villager::ReturnHome() { return GoHomeOrRest(kStateReturnHomeArrive, kStateReturnHomeRest); }

// ---- breeding and old age ----

bool Villager::CheckOldAgeDeath() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return false;
  const auto age = static_cast<int32_t>(GetAge());
  if (age <= kind->OldAge()) return false;
  const float r = GameFloatRand(1.0f, __FILE__, __LINE__);
  const auto span = static_cast<float>(kind->OldestAge() - kind->OldAge());
  const auto extra = static_cast<int32_t>(GameFloatRand(r * r * r * span, __FILE__, __LINE__));
  if (kind->OldestAge() >= age + extra) return false;
  Die(kDeathOther, nullptr, kind->FullLife(), true);
  return true;
}

bool Villager::IsOfBreedingAge() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return false;
  const auto age = static_cast<int32_t>(GetAge());
  return kind->BreedingAgeMin() <= age && age < kind->BreedingAgeMax();
}

bool Villager::TryToBreed() {
  if ((villagerFlags & kVillagerInsideMark) != 0) return true;
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerInsideMark);
  if (CheckOldAgeDeath()) return true;
  if (town == nullptr || town->desires.Total(kDesireSleep) < 1.0f || !IsOfBreedingAge()) return true;
  GVillagerInfo* kind = Kind();
  if (kind == nullptr || home == nullptr) return true;
  const bool female = kind->Sex() == 1;
  for (Villager* other : town->Villagers()) {
    if (other == this || other->home != home || (other->villagerFlags & kVillagerInsideHome) == 0) continue;
    if (other->IsChild() != 0 || (other->livingFlags & kLivingDead) != 0) continue;
    GVillagerInfo* otherKind = other->Kind();
    if (otherKind == nullptr || (otherKind->Sex() == 1) == female) continue;
    (female ? this : other)->ConceiveIfAble(female ? other : this);
    break;
  }
  return true;
}

int32_t Villager::BreedingPauseWith(Villager* partner) {
  GVillagerInfo* kind = Kind();
  GVillagerInfo* theirs = partner != nullptr ? partner->Kind() : nullptr;
  const int32_t own = kind != nullptr ? kind->BreedingPause() : 0;
  const int32_t other = theirs != nullptr ? theirs->BreedingPause() : 0;
  return ((other + 2 * own) >> 1) + 1;
}

int32_t Villager::Breed() {
  auto* partner = dynamic_cast<Villager*>(stateThing[3]);
  if (partner == nullptr || partner->IsActive() == 0 || (partner->livingFlags & kLivingDead) != 0) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (MapDistance(position, partner->position) > 0.57f + GetRadius() + partner->GetRadius()) {
    StartPairAction(partner, kVillagerStateBreed);
    return 1;
  }
  TurnTowards(partner->position, 2);
  partner->TurnTowards(position, 2);
  const int32_t mine = BreedingPauseWith(partner);
  const int32_t theirs = partner->BreedingPauseWith(this);
  SetState(kStateBreeding);
  partner->SetState(kStateBreeding);
  ActionDelay() = static_cast<int16_t>(mine);
  partner->ActionDelay() = static_cast<int16_t>(theirs);
  stateThing[3] = partner;
  partner->stateThing[3] = this;
  return 1;
}

int32_t Villager::Breeding() {
  if (ActionDelay() > 0) {
    --ActionDelay();
    return 1;
  }
  GVillagerInfo* kind = Kind();
  if (kind != nullptr && kind->Sex() == 1 && IsOfBreedingAge() &&
      GameFloatRand(1.0f, __FILE__, __LINE__) < kind->ConceptionChance())
    Conceive(dynamic_cast<Villager*>(stateThing[3]));
  SetState(kStateAfterBreeding);
  return 1;
}

int32_t Villager::AfterBreeding() {
  if ((villagerFlags & kVillagerInsideHome) != 0) return GoHome();
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- homelessness ----

void Villager::LeaveHome() {
  if (home != nullptr && town != nullptr) {
    BecomeHomeless();
    return;
  }
  home = nullptr;
  AddToHomeless();
}

void Villager::BecomeHomeless() {
  if (home != nullptr) {
    home->UnlinkInhabitant(this);
    home = nullptr;
  }
  MarkOutsideHome();
  if (town != nullptr && !town->IsHomeless(this)) {
    UnlinkFromGameHomeless();
    town->LinkHomeless(this);
  }
  SetState(kStateHomeless);
}

int32_t Villager::Homeless() {
  if (HungerStep() != 0) return 1;
  if (MoveIntoFreeHome() || SeeToNeeds()) return 1;
  Wander();
  return 1;
}

// ---- the states sharing the file ----

void Villager::WalkOutAndResume(const MapCoords& point, int32_t resume) {
  stateRecord[2] = static_cast<uint8_t>(resume);
  MoveTo(point, kStateResumeRemembered);
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerChosenFor);
}

int32_t Villager::ResumeRemembered() {
  TryPlayAnimation(stateRecord[2]);
  return 1;
}

int32_t Villager::GrownUpStep() {
  // Grown up in a home whose adult places are taken: a home of its own.
  if (home != nullptr && home->adults > AbodeMaxAdults(home->info)) {
    FindHome();
    if (home == nullptr) return 1;
  }
  if (home != nullptr) {
    if (!AtHomeDoor()) MoveTo(HomeDoorPoint(), kStateGrownUp);
    else SetState((villagerFlags & kVillagerInsideHome) != 0 ? kStateDecideAtHome : kStateArriveHome);
  } else {
    SetState(kVillagerStateIdle);
  }
  if (GetScale() < 0.95f) GrowStep(GetAge());
  return 1;
}

int32_t Villager::GrownUpAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) == 0) {
    GVillagerInfo* kind = Kind();
    const int32_t tribe = town != nullptr ? town->tribe : kind != nullptr ? kind->Tribe() : -1;
    GVillagerStateTableInfo* row = StateInfo(wanted);
    ChangeKind(tribe, row == nullptr || !row->Flag(52));
  }
  return 1;
}

// Stand-in: a group has no area of places and a gathering no centre to dance round, so the villager decides
// again (163). Replaced by: the dances (their groups, areas and centre things).
// A dancer at a town's artifact goes to its place in the dance (dancing,
// or gathered and dancing on); out of any dance it idles.
int32_t Villager::GoToGroupPlace() {
  auto* g = dynamic_cast<DanceGroup*>(group);
  if (g == nullptr || g->behaviour == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  return g->behaviour->GoToPlace(this, g->behaviour->position, kVillagerStateGoToGroupPlace, g->action);
}

int32_t Villager::GatherForDance() {
  auto* g = dynamic_cast<DanceGroup*>(group);
  if (g == nullptr || g->behaviour == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  return g->behaviour->GoToPlace(this, g->behaviour->position, kVillagerStateGatherForDance, g->action);
}

void Villager::ChangeKind(int32_t tribe, bool show) {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr || kind->KeepsKindWhenGrown() != 0 || tribe < 0) return;
  GVillagerInfo* next = FindVillagerKind(tribe, kind->Job());
  if (next == nullptr || next == kind) return;
  if (town != nullptr) town->stats.mealTotal += next->MealSize() - kind->MealSize();
  info = next;
  (void)show;  // the change effect is the drawn game's
}

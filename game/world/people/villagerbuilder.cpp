// The builders (39 to 41, 182 to 185, 232): taking up a site of the town,
// fetching wood for it from the store, an abode or a tree, walking to a
// build spot on the site's ring, handing the wood over and turning it into
// the building's progress. Also the desires' building tasks (Abodes,
// Civic_Buildings, To_Build, Repair_Town) and the walk to build or repair a
// given building.
// Game state: the sites are the town's (towngrowth.cpp); every chance draw
// is the synchronized generator's.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"

using villagerpoints::AngleFromTo;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kFetchWood = 39;
constexpr int32_t kAtSpot = 40;
constexpr int32_t kBuilding = 41;
constexpr int32_t kReturn = 184;
constexpr int32_t kSteppedBack = 232;
constexpr int32_t kTakeWoodFromAbode = 53;
constexpr int32_t kAtTree = 49;
constexpr int32_t kBuilderRole = 4;
// Farther than this (world units) a builder goes through the building's
// footpaths; nearer he walks straight.
constexpr float kFootpathDistance = 40.0f;
// Near enough a build spot to work at it (world units).
constexpr float kAtSpotDistance = 0.2f;
constexpr uint32_t kKindHome = 2;
constexpr uint32_t kKindCivic = 4;

// Near enough a store's edge to take from it (world units).
constexpr float kReach = 1.5f;

// Stand-in: the game's settings word keeps no step-back option, so builders go to their wood source at once.
// Replaced by: the game settings (the builders' step-back flag).
bool StepBackOption() { return false; }

}  // namespace

// The site named when the town lists it (a site the town no longer lists
// may be gone: its pointer is only compared).
BuildingSite* Villager::CurrentSite() {
  if (town == nullptr || buildingSite == nullptr || !town->IsUnfinishedSite(buildingSite)) return nullptr;
  return dynamic_cast<BuildingSite*>(buildingSite);
}

// ---- the desires' tasks ----

int32_t Villager::TakeUpBuilding() {
  if (town == nullptr || !town->HasBuildingSites()) return 0;
  BuildingSite* site = town->FindNearestSite(position, discipleRole == kBuilderRole);
  return site != nullptr ? GoBuild(site) : 0;
}

namespace {

int32_t BuildOfKind(Villager* v, uint32_t mask) {
  if (v->TakeUpBuilding() != 0) return 1;
  Town* town = v->town;
  if (town == nullptr || town->planStarted != 0) return 0;
  town->planStarted = 1;
  return town->StartMostNeededPlan(mask) != 0 ? v->TakeUpBuilding() : 0;
}

}  // namespace

int32_t Villager::BuildAbodes() { return BuildOfKind(this, kKindHome); }
int32_t Villager::BuildCivic() { return BuildOfKind(this, kKindCivic); }

int32_t Villager::BuildNearest() {
  if (town == nullptr) return 0;
  BuildingSite* site = town->FindNearestSite(position, discipleRole == kBuilderRole);
  return site != nullptr ? GoBuild(site) : 0;
}

int32_t Villager::RepairTown() {
  if (town == nullptr) return 0;
  return GoBuild(dynamic_cast<BuildingSite*>(town->FindRepairSite()));
}

int32_t Villager::GoBuild(BuildingSite* site) {
  if (town == nullptr || site == nullptr) return 0;
  MultiMapFixed* b = site->GetBuilding();
  if (b == nullptr || (b->IsBuilt() != 0 && b->IsUndamaged() != 0)) return 0;
  return StartBuilding(site);
}

int32_t Villager::GoBuildAt(MultiMapFixed* building) {
  if (town == nullptr || building == nullptr) return 0;
  BuildingSite* site = town->FindBuildingSiteOf(building);
  if (site == nullptr) {
    if (town->StartBuildingSiteFor(building) == nullptr) return 0;
    site = town->FindBuildingSiteOf(building);
    if (site == nullptr) return 0;
  }
  return GoBuild(site);
}

// ---- starting, fetching, the spot ----

int32_t Villager::StartBuilding(BuildingSite* site) {
  if (town == nullptr || site == nullptr || !town->IsUnfinishedSite(site)) return 0;
  if (site->ShouldFetchWood(this) == 0) return GoToBuildSpot(site);
  MultiMapFixed* b = site->GetBuilding();
  if (StepBackOption()) {
    const float d = 2.0f + GameFloatRand(2.0f, __FILE__, __LINE__);
    buildingSite = site;
    return MoveTo(PointAt(position, AngleFromTo(b->position, position), d), kSteppedBack);
  }
  Abode* abode = nullptr;
  GameThing* source = nullptr;
  switch (ChooseWoodSource(true, &abode, &source)) {
    case 1:
      return FetchWoodForSite(site);
    case 2:
      buildingSite = site;
      return MoveToAbode(static_cast<MultiMapFixed*>(abode),
                         PointAt(abode->position, AngleFromTo(abode->position, position), abode->GetRadius()),
                         kTakeWoodFromAbode);
    case 3:
      buildingSite = site;
      return GoToTree(source, kAtTree);
    default:
      return 0;
  }
}

int32_t Villager::FetchWoodForSite(BuildingSite* site) {
  if (town == nullptr || site == nullptr || !town->IsUnfinishedSite(site)) return 0;
  if (WoodCapacityLeft() < 1) return GoToBuildSpot(site);
  Abode* store = GetStore();
  MapCoords at;
  if (IsUsableStore(store)) {
    at = villagerpoints::BuildingDoorFrom(store, position);
  } else {
    at = GetStorePoint(1);
    store = nullptr;
  }
  const bool listed = std::find(site->builders.begin(), site->builders.end(), this) != site->builders.end();
  if (!listed) {
    if (site->NeedsBuilders() == 0 && discipleRole != kBuilderRole) return 0;
    if (!SameCanEnter(GetEffectiveState(), kFetchWood)) buildingSite = site;
  }
  if (store != nullptr) return MoveToAbode(static_cast<MultiMapFixed*>(store), at, kFetchWood) != 0 ? 1 : 0;
  return MoveTo(at, kFetchWood) != 0 ? 1 : 0;
}

int32_t Villager::GoToBuildSpot(BuildingSite* site) {
  if (town == nullptr || site == nullptr || !town->IsUnfinishedSite(site)) return 0;
  const bool listed = std::find(site->builders.begin(), site->builders.end(), this) != site->builders.end();
  if (!listed && site->NeedsBuilders() == 0 && discipleRole != kBuilderRole) return 0;
  SetState(kVillagerStateIdle);
  buildingSite = site;
  int32_t index = 0;
  const MapCoords spot = site->GetRingPointFacing(this, &index);
  stateData[3] = index;
  MultiMapFixed* b = site->GetBuilding();
  if (MapDistance(position, spot) > kFootpathDistance) return MoveToAbode(b, spot, kAtSpot) != 0 ? 1 : 0;
  return MoveTo(spot, kAtSpot) != 0 ? 1 : 0;
}

int32_t Villager::GoToBuildSpot() { return GoToBuildSpot(CurrentSite()); }

// ---- the states ----

int32_t Villager::BuilderAtWoodSource() {
  BuildingSite* site = CurrentSite();
  if (site == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  const int32_t room = WoodCapacityLeft();
  if (room <= 0) {
    if (GoToBuildSpot(site) == 0) SetState(kVillagerStateIdle);
    return 1;
  }
  // At the store's edge he takes the wood from it there; elsewhere the
  // common fetch (the town's pile) walks him on.
  Abode* store = GetStore();
  if (IsUsableStore(store) && MapDistance(position, store->position) <= store->GetRadius() + kReach) {
    SetState(TakeFromAbode(store, 1, room) > 0 ? kReturn : kVillagerStateIdle);
    return 1;
  }
  FetchResource(1, room, kReturn, kVillagerStateIdle);
  return 1;
}

int32_t Villager::BuilderReturn() {
  BuildingSite* site = CurrentSite();
  if (site != nullptr) {
    if (site->ShouldFetchWood(this) == 0) {
      int32_t index = 0;
      const MapCoords spot = site->GetRingPointFacing(this, &index);
      stateData[3] = index;
      MultiMapFixed* b = site->GetBuilding();
      if (MapDistance(position, b->position) - b->GetRadius() - GetRadius() <= 0.001f) {
        SetState(kAtSpot);
        return 1;
      }
      const int moved = MapDistance(position, spot) > kFootpathDistance ? MoveToAbode(b, spot, kAtSpot)
                                                                         : MoveTo(spot, kAtSpot);
      if (moved != 0) return 1;
    } else if (StartBuilding(site) != 0) {
      return 1;
    }
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::BuilderAtSpot() {
  BuildingSite* site = CurrentSite();
  const int32_t index = stateData[3];
  if (site == nullptr || index < 0 || index >= BuildingSite::kRingPoints) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  const MapCoords spot = site->RingPointAt(index);
  if (MapDistance(position, spot) > kAtSpotDistance) {
    MoveTo(spot, kAtSpot);
    return 1;
  }
  MultiMapFixed* b = site->GetBuilding();
  if (TurnTowards(b->position, 1) != 1) return 1;
  if (woodCarried != 0) {
    // What the site cannot store stays in his hands.
    const float stored = site->DeliverResource(kSiteWood, static_cast<float>(woodCarried), this);
    const auto n = static_cast<int32_t>(stored);
    if (n > 0) {
      TakeWood(n);
      UpdateCarryLook();
    }
  }
  const uint16_t frame = AnimFrame();
  SetState(kBuilding);
  if (stateRecord[0] != kBuilding) return 1;
  SetAnimFrame(frame);
  return Build();
}

int32_t Villager::Build() {
  if (town == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (!IsAnimFrameReached(1)) return 1;
  SetAnimFrame(0);
  BuildingSite* site = CurrentSite();
  if (site != nullptr) {
    float f = 1.0f - 0.2f * CurrentGame().Alignment().LandAlignmentAt(position);
    if (f < 1.0f) f = 1.0f;
    if (f > 1.2f) f = 1.2f;
    GVillagerInfo* kind = Kind();
    float a = std::trunc(static_cast<float>(kind != nullptr ? kind->BuildRate() : 0) * f);
    const float wood = site->GetWoodOnSite();
    if (a > wood) a = wood;
    const float needed = site->GetWoodNeeded();
    if (!(needed > 0.0f)) {
      // A building that needs no wood is finished by one stroke (a / 0
      // would give an endless progress).
      site->AddWork(1.0f);
    } else if (a > 0.0f) {
      const float progress = a / needed;
      site->WithdrawResource(kSiteWood, a, this);
      site->AddWork(progress);
      town->AddBuildingWork(a);
    }
    // The site may have gone with the stroke that finished it.
    if ((site->flags & kThingRemoved) == 0 && CurrentSite() == site) {
      if (!(site->GetWoodOnSite() > 0.0f)) {
        if (StartBuilding(site) == 0) SetState(kVillagerStateIdle);
        return 1;
      }
      int32_t index = stateData[3] & (BuildingSite::kRingPoints - 1);
      const MapCoords next = site->StepRingPoint(&index);
      stateData[3] = index;
      MoveTo(next, kAtSpot);
      return 1;
    }
  }
  buildingSite = nullptr;
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::BuilderSteppedBack() {
  if (IsAnimFrameReached(1) && woodCarried != 0) SetState(kReturn);
  return 1;
}

int32_t Villager::BuilderResume() {
  if (CurrentSite() != nullptr && GoToBuildSpot() != 0) return 1;
  return GoToDeliver();
}

void Villager::LeaveBuildingSite() {
  GameThing* named = buildingSite;
  buildingSite = nullptr;
  // The ring index is the site job's word: the states that follow neither
  // save nor read it, so it goes with the site (a loaded game has none).
  stateData[3] = 0;
  if (town == nullptr || named == nullptr ||
      std::find(town->buildingSites.begin(), town->buildingSites.end(), named) == town->buildingSites.end())
    return;
  auto* site = dynamic_cast<BuildingSite*>(named);
  if (site != nullptr && std::find(site->builders.begin(), site->builders.end(), this) != site->builders.end()) site->RemoveBuilder(this);
}

// ---- the builder states' enter and leave tests ----

int32_t Villager::BuildingSiteCanEnter(int32_t effective, int32_t wanted) {
  BuildingSite* site = CurrentSite();
  if (site == nullptr) return 0;
  if (!SameCanEnter(effective, wanted)) site->AddBuilder(this);
  return 1;
}

int32_t Villager::BuildingSiteAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  LeaveBuildingSite();
  return 1;
}


// Work at a given target (164, 170 to 181, 229): a villager handed a
// building, an abode, a field, a fish farm, a tree or another villager in
// its state target turns it into the fitting work (building or repairing,
// moving in, farming, fishing, felling, worship, a meeting), and a villager
// looking for a home nearby tries the abodes of the cells around it. Also
// the pair walk, the home search in a town, the role taken on request and
// the list of attractive things nearby.
// Game state: the cells are walked in the fixed spiral order; nothing here
// draws a chance.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/creature/creatureattitude.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/trees/tree.h"

namespace {

constexpr int32_t kAtTree = 49;
constexpr int32_t kBreed = 122;
constexpr int32_t kTalk = 169;
constexpr float kBreedDistance = 0.562f;
constexpr float kTalkDistance = 3.0f;
// The cells a search round the villager visits: its own and the eight round it.
constexpr int32_t kNearbyCells = 9;
constexpr float kOpinionBoost = 0.5f;
// The opinion indices of what the owner's creature learns from.
constexpr int32_t kOpinionFarmOrFish = 0;
constexpr int32_t kOpinionTree = 1;
constexpr int32_t kOpinionRepair = 5;
constexpr int32_t kOpinionWorship = 7;
constexpr int32_t kOpinionBuild = 9;

// The owner's creature takes an opinion from the work villagers take up at a
// target, when it sees the place.
void AddOpinionBoost(GPlayer* owner, int32_t index, float amount, const MapCoords& at) {
  PlayerAddCreatureOpinionBoost(owner, index, amount, at);
}

// The player number of a thing's town (the neutral player without one).
int32_t OwnerOf(GameThing* thing) {
  Town* t = thing->GetTown();
  if (t == nullptr)
    if (auto* abode = dynamic_cast<Abode*>(thing)) t = dynamic_cast<Town*>(abode->town);
  return t != nullptr ? t->OwnerNumber() : kPeopleNeutralPlayer;
}

bool SameOwner(GameThing* a, GameThing* b) { return OwnerOf(a) == OwnerOf(b); }

bool Unfinished(MultiMapFixed* b) { return b->IsBuilt() == 0 || b->IsUndamaged() == 0; }

// Adult or child places an abode has for the villager.
float OccupancyFor(Villager* v, Abode* abode) {
  auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
  const int32_t places = record == nullptr ? 0 : v->IsChild() != 0 ? record->MaxChildren() : record->MaxAdults();
  if (places <= 0) return 1.0f;
  const int32_t in = v->IsChild() != 0 ? abode->children : abode->adults;
  return static_cast<float>(in) / static_cast<float>(places);
}

bool CanBeLivedIn(Abode* abode) {
  auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
  return record != nullptr && (record->MaxAdults() > 0 || record->MaxChildren() > 0);
}

// Calls `visit` for each object of the villager's cell and the eight round
// it, in the spiral's order, until it answers true.
template <class F>
bool ForNearbyObjects(const MapCoords& at, F visit) {
  GMap* map = TheGameMap();
  if (map == nullptr) return false;
  MapCoords cell(at.x & ~0xFFFF, at.z & ~0xFFFF, 0.0f);
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t i = 0; i < kNearbyCells; ++i) {
    for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr; o = map->FindObjectInCell(cell, -1, o))
      if (o->IsActive() != 0 && visit(o)) return true;
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.x += static_cast<int32_t>(step.dx) * 65536;
    cell.z += static_cast<int32_t>(step.dz) * 65536;
  }
  return false;
}

}  // namespace

// ---- homes ----

int32_t Villager::TryJoinAbode(GameThing* thing) {
  Abode* abode = dynamic_cast<Abode*>(thing);
  if (abode == nullptr) return 0;
  if (OccupancyFor(this, abode) < 1.0f) {
    ChangeTown(abode);
    return 1;
  }
  return FindHomeInTown(dynamic_cast<Town*>(abode->town));
}

int32_t Villager::FindHomeInTown(Town* inTown) {
  if (inTown == nullptr) return 0;
  Abode* found = FindBestHomeIn(inTown);
  if (found == nullptr && inTown->HasRoomFor()) {
    MultiMapFixed* b = inTown->centre != nullptr ? inTown->centre
                       : inTown->buildings.empty() ? nullptr
                                                   : inTown->buildings.back();
    found = b != nullptr ? b->AsAbode() : nullptr;
  }
  if (found == nullptr) return 0;
  ChangeTown(found);
  return 1;
}

// SetRoleAndIdle is the disciples' (villagerreaction.cpp): the role also
// counts in the town's disciple statistics.

int32_t Villager::CollectNearby(std::vector<NearbyThing>* list, const MapCoords& at) {
  if (list == nullptr) return 0;
  bool added = false;
  ForNearbyObjects(at, [&](Object* o) {
    if (o == this) return false;
    float gap = MapDistance(at, o->position) - o->GetRadius() - GetRadius();
    if (gap < 0.0f) gap = 0.0f;
    const float weight = ResponseCurveFalloff(gap, 6.0f * AttractionOf(o));
    if (weight > 0.001f) {
      auto it = list->begin();
      while (it != list->end() && !(weight > it->weight)) ++it;
      list->insert(it, NearbyThing{o, weight});
      added = true;
    }
    return false;
  });
  return added ? 1 : 0;
}

float Villager::AttractionOf(Object* thing) {
  Abode* abode = thing->AsAbode();
  auto* record = abode != nullptr ? dynamic_cast<GAbodeInfo*>(abode->info) : nullptr;
  return record != nullptr ? record->own.F32(84) : 0.0f;
}

// ---- the pair walk ----

int32_t Villager::StartPairAction(Villager* partner, int32_t pairState, float distance) {
  if (partner == nullptr) return 0;
  const float gap = MapDistance(position, partner->position) - GetRadius() - partner->GetRadius();
  if (gap <= distance) {
    TurnTowards(partner->position, 2);
    partner->TurnTowards(position, 2);
    SetState(pairState);
    partner->SetState(pairState);
    return 1;
  }
  MapCoords middle = position;
  middle.x += (partner->position.x - position.x) / 2;
  middle.z += (partner->position.z - position.z) / 2;
  const int mine = MoveTo(middle, pairState);
  const int theirs = partner->MoveTo(middle, pairState);
  return mine != 0 && theirs != 0 ? 1 : 0;
}

// ---- the target states ----

int32_t Villager::FindHomeNearby() {
  const bool joined = ForNearbyObjects(position, [&](Object* o) {
    Abode* abode = o->AsAbode();
    return o != this && abode != nullptr && CanBeLivedIn(abode) && TryJoinAbode(abode) == 1;
  });
  if (joined) return 1;
  return Decide();
}

int32_t Villager::TargetBuilding() {
  GameThing* t = StateTarget();
  auto* building = dynamic_cast<MultiMapFixed*>(t);
  if (building != nullptr && Unfinished(building) && SameOwner(building, this) && GoBuildAt(building) != 0) {
    AddOpinionBoost(GetPlayer(), kOpinionBuild, kOpinionBoost, position);
    return 1;
  }
  if (town == nullptr || t == nullptr) return 0;
  WorshipSite* site = GetWorshipSite();
  if (site == nullptr || site->PlayerNumber() != OwnerOf(t) || !site->IsReady()) return 0;
  AddOpinionBoost(GetPlayer(), kOpinionWorship, kOpinionBoost, position);
  if (TryWorship() != 0) return 1;
  const auto p = static_cast<float>(town->Population());
  const float h = (p > 0.0f ? 1.0f / p : 0.0f) + town->worshipLevel;
  if (h <= 1.0f) CurrentGame().Towns().SetTownTotemTargetHeight(town, h);
  return TryWorship() != 0 ? 1 : 0;
}

int32_t Villager::TargetAbode() {
  auto* building = dynamic_cast<MultiMapFixed*>(StateTarget());
  if (building == nullptr || building->IsActive() == 0) return 0;
  Abode* abode = building->AsAbode();
  if (Unfinished(building) && SameOwner(building, this)) {
    bool ours = town != nullptr && building->GetTown() == town;
    if (!ours && abode != nullptr && CanBeLivedIn(abode)) {
      ChangeTown(abode);
      ours = true;
    }
    if (ours) {
      if (GoBuildAt(building) != 0) {
        AddOpinionBoost(GetPlayer(), kOpinionRepair, kOpinionBoost, position);
        return 1;
      }
      return Decide();
    }
  }
  if (TryJoinAbode(building) == 1) return 1;
  if (!SameOwner(building, this)) {
    foreignTown = building->GetTown();
  } else if (building->WorkOfferedTo(this, this) == 0) {
    if (abode != nullptr && abode == home) return GoHome();
    return 0;
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::TargetField() {
  GameThing* field = StateTarget();
  if (field == nullptr || !SameOwner(field, this) || GoFarming(field, 1) == 0) return 0;
  AddOpinionBoost(GetPlayer(), kOpinionFarmOrFish, kOpinionBoost, position);
  return 1;
}

int32_t Villager::TargetFishFarm() {
  GameThing* farm = StateTarget();
  if (farm == nullptr || !SameOwner(farm, this)) return 0;
  GoFishing(farm);
  AddOpinionBoost(GetPlayer(), kOpinionFarmOrFish, kOpinionBoost, position);
  return 1;
}

int32_t Villager::TargetTree() {
  Object* tree = nullptr;
  if (dynamic_cast<Tree*>(StateTarget()) != nullptr && FindNearestTree(&tree) != 0) {
    AddOpinionBoost(GetPlayer(), kOpinionTree, kOpinionBoost, position);
    SetState(kAtTree);
    return AtTree();
  }
  SetState(kVillagerStateIdle2);
  return 1;
}

int32_t Villager::TargetVillager() {
  auto* other = dynamic_cast<Villager*>(StateTarget());
  if (other == nullptr || other == this || other->IsActive() == 0 ||
      other->stateRecord[0] == kVillagerStateStartDying || other->stateRecord[0] == kVillagerStateFallDead)
    return 0;
  if (SameOwner(other, this) && IsOfBreedingAge() && other->IsOfBreedingAge() && IsMale() != other->IsMale()) {
    StartPairAction(other, kBreed, kBreedDistance);
    StateTarget() = other;
    other->StateTarget() = this;
  } else {
    StartPairAction(other, kTalk, kTalkDistance);
  }
  return 1;
}

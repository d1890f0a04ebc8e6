// The operations the villager's states share: finding the store, taking
// from and giving to buildings, fetching a load, the walks to points near
// the home, the town and its centre, and the short overlays. Each answers
// kWalkUnderWay while its walk is still going, so a state that gets it keeps
// its state and asks again on arrival.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

// How near a point the villager must stand to deal with what is there.
constexpr float kReachDistance = 1.5f;

bool IsAt(const MapCoords& here, const MapCoords& point) { return MapDistance(here, point) <= kReachDistance; }

int32_t StoreStock(Abode* abode, int32_t kind) {
  if (kind != 0 && kind != 1) return 0;
  const auto n = static_cast<int32_t>(abode->stock[kind]);
  return n > 0 ? n : 0;
}

}  // namespace

MapCoords villagerpoints::BuildingDoorFrom(MultiMapFixed* building, const MapCoords& from) {
  MapCoords door;
  building->GetInteractionPosition(&door);
  return AccessPointFrom(building->position, door, building->GetRadius(), from);
}

Pot* Villager::TownPile(int32_t kind, MapCoords* point) {
  if (town == nullptr || (kind != 0 && kind != 1)) return nullptr;
  return town->GetPile(position, point, kind);
}


// ---- the store ----

bool Villager::IsUsableStore(Abode* abode) {
  return abode != nullptr && abode->IsActive() != 0 && abode->IsBuilt() == 1;
}

Abode* Villager::GetStore() {
  if (town != nullptr)
    if (StoragePit* pit = town->GetStoragePit(); pit != nullptr) return pit;
  return home;
}

MapCoords Villager::GetStorePoint(int32_t kind) {
  MapCoords point = position;
  Abode* store = GetStore();
  if (IsUsableStore(store)) return villagerpoints::BuildingDoorFrom(store, position);
  if (town == nullptr) return point;
  if (StoragePit* pit = town->GetStoragePit(); IsUsableStore(pit)) return villagerpoints::BuildingDoorFrom(pit, position);
  MapCoords pilePoint;
  if (TownPile(kind, &pilePoint) != nullptr) return pilePoint;
  return point;
}

// The abode's own take operation (its rest mark and busy mark) belongs to the
// abodes' behaviour: here the store gives from its stock.
int32_t Villager::TakeFromAbode(Abode* abode, int32_t kind, int32_t n) {
  if (abode == nullptr || n <= 0) return 0;
  const int32_t room = kind == 0 ? FoodCapacityLeft() : WoodCapacityLeft();
  int32_t taken = StoreStock(abode, kind);
  if (taken > n) taken = n;
  if (taken > room) taken = room;
  if (taken <= 0) return 0;
  abode->stock[kind] -= static_cast<float>(taken);
  if (kind == 0) AddFood(taken);
  else AddWood(taken, 0);
  return taken;
}

int32_t Villager::TakeFromStoreAt(Abode* abode, int32_t kind, int32_t n) {
  if (abode == nullptr) return 0;
  const MapCoords point = villagerpoints::BuildingDoorFrom(abode, position);
  if (!IsAt(position, point)) {
    MoveTo(point, GetEffectiveState());
    return kWalkUnderWay;
  }
  const int32_t taken = TakeFromAbode(abode, kind, n);
  if (taken == 0) return 0;
  return taken < n ? kWalkUnderWay : 1;
}

int32_t Villager::GiveToAbode(MultiMapFixed* abode, int32_t kind, int32_t* n) {
  const int32_t asked = *n;
  *n = 0;
  if (abode == nullptr || (kind != 0 && kind != 1)) return 0;
  auto* site = dynamic_cast<WorshipSite*>(abode);
  MapCoords point;
  if (site != nullptr) point = site->GetFoodPoint();
  else point = villagerpoints::BuildingDoorFrom(abode, position);
  if (!IsAt(position, point)) {
    MoveTo(point, GetEffectiveState());
    return kWalkUnderWay;
  }
  const int32_t held = kind == 0 ? foodCarried : woodCarried;
  const int32_t offered = asked < held ? asked : held;
  if (offered <= 0) return 0;
  int32_t accepted = 0;
  if (site != nullptr) {
    if (kind == 0) accepted = static_cast<int32_t>(site->StoreFood(static_cast<float>(offered)));
  } else if (abode->AddResource(kind, static_cast<float>(offered)) != 0) {
    accepted = offered;
  }
  if (accepted <= 0) return 0;
  TakeResource(kind, accepted);
  *n = accepted;
  return 1;
}

int32_t Villager::FetchResource(int32_t kind, int32_t n, int32_t arrivalState, int32_t failState) {
  if (n > 0) {
    Abode* store = GetStore();
    if (IsUsableStore(store)) {
      const int32_t stock = StoreStock(store, kind);
      if (n > stock) n = stock;
      if (n > 0) {
        const int32_t r = TakeFromStoreAt(store, kind, n);
        if (r == kWalkUnderWay) return kWalkUnderWay;
        if (r == 1 && arrivalState != 0) {
          MoveToAbode(static_cast<MultiMapFixed*>(store), villagerpoints::BuildingDoorFrom(store, position), arrivalState);
          return 1;
        }
        SetState(failState);
        return 0;
      }
    } else if (town != nullptr) {
      MapCoords approach;
      if (Pot* pile = TownPile(kind, &approach)) {
        if (!IsAt(position, approach)) {
          MoveTo(approach, GetEffectiveState());
          return kWalkUnderWay;
        }
        // At the pile: as much as it holds and the villager can carry.
        const int32_t room = kind == 0 ? FoodCapacityLeft() : WoodCapacityLeft();
        const auto taken = static_cast<int32_t>(pile->TakeAmount(kind, static_cast<float>(std::min(n, room)), nullptr));
        if (taken > 0) {
          if (kind == 0) AddFood(taken);
          else AddWood(taken, 0);
          SetState(arrivalState != 0 ? arrivalState : failState);
          return 1;
        }
      }
    }
  }
  SetState(failState);
  return 1;
}

// ---- points and walks ----

MapCoords Villager::GetDoorPoint() {
  if (home == nullptr) return position;
  MapCoords door;
  home->GetInteractionPosition(&door);
  const float a = AngleFromTo(home->position, door) + GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
  return PointAt(door, a, 1.5f + GameFloatRand(1.5f, __FILE__, __LINE__));
}

// Stand-in: the home's point query is a random point around its door at half the stroll radius. Replaced by: the
// abodes' own behaviour (the abode's point query).
bool Villager::GetHomeStrollPoint(MapCoords* out) {
  if (town == nullptr || home == nullptr) return false;
  MapCoords door;
  home->GetInteractionPosition(&door);
  const float radius = town->info != nullptr ? town->info->StrollRadius() : 6.0f;
  *out = PointAt(door, GameFloatRand(2.0f * kPi, __FILE__, __LINE__), radius * 0.5f);
  return true;
}

bool Villager::GetTownStrollPoint(MapCoords* out) {
  if (town == nullptr) return false;
  const float radius = town->info != nullptr ? town->info->Radius() : 30.0f;
  const MapCoords centre = town->GetCongregationPosition();
  const float a = AngleFromTo(centre, position) + GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
  *out = PointAt(centre, a, 0.1f * radius + GameFloatRand(0.9f * radius, __FILE__, __LINE__));
  return true;
}

int32_t Villager::GoToThing(Object* thing) {
  if (thing == nullptr) return 0;
  stateThing[3] = thing;
  MapCoords approach;
  thing->GetInteractionPosition(&approach);
  const float radius = thing->GetRadius();
  if (MapDistance(position, thing->position) - radius <= 5.0f) {
    SetState(233);
    return 1;
  }
  MoveTo(PointAt(approach, AngleFromTo(approach, position), radius + 5.0f), 233);
  return 1;
}

int32_t Villager::GoToWorkGathering() {
  if (town == nullptr) return 0;
  MapCoords point = town->position;
  if (town->centre != nullptr) {
    const MapCoords c = town->centre->position;
    const float a = AngleFromTo(c, position) + GameFloatRand(kPi / 2.0f, __FILE__, __LINE__) - kPi / 4.0f;
    point = PointAt(c, a, town->centre->GetRadius() + GameFloatRand(4.0f, __FILE__, __LINE__));
  }
  countdown = 0;
  MoveTo(point, 221);
  return 1;
}

int32_t Villager::LeaveHomeToDoor() {
  if ((villagerFlags & kVillagerInsideHome) != 0 && IsActive() != 0) MoveTo(GetDoorPoint(), kVillagerStateIdle);
  return 1;
}

int32_t Villager::MoveNear(bool (Villager::*chooser)(MapCoords*), const MapCoords& near, float radius,
                           const MapCoords* facePoint) {
  MapCoords point;
  if (MapDistance(position, near) > radius) {
    if ((this->*chooser)(&point)) MoveTo(point, GetEffectiveState());
    return 1;
  }
  // A villager alone in town has every spot to itself.
  if (town == nullptr || town->IsSpotClear(position, 1.2f * GetRadius(), nullptr, this)) {
    if (facePoint != nullptr) TurnTowards(*facePoint, 1);
    SetState(kVillagerStateStroll);
    return 1;
  }
  if (town->FindFreeSpot(&point, position, 5.0f, 1.0f, 1.2f * GetRadius(), nullptr, this) != 0 ||
      (this->*chooser)(&point))
    MoveTo(point, GetEffectiveState());
  return 1;
}

int32_t Villager::PlayOverlayFor(int32_t turns, int32_t overlay) {
  if (SetStates(kVillagerStateWait, overlay) != 1) return 0;
  countdown = static_cast<int16_t>(turns);
  return 1;
}

// ---- the parts of other subsystems ----


// Stand-in: a creature's dance recruit seats its villagers itself (the creature's sub-actions), so nothing
// asks a villager to join through here (0). Replaced by: the creature's group behaviour reached from it.
int32_t Villager::JoinCreatureGroup(Object*) { return 0; }

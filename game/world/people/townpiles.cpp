// The town's own piles and its gathering place: the food and wood piles a
// town without a usable storage pit keeps (made when first asked, emptied
// into the pit when one is registered), the main store of a kind, and the
// congregation position its villagers gather and stroll about (computed
// once from the buildings and kept until a thing is put close to it).
#include <cstdint>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/pot.h"

namespace {

using villagerpoints::kPi;
using villagerpoints::PointAt;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// A pile is not put next to a building, a tree or another pile; a gathering
// is not held on a building or a tree.
bool BlocksPile(Object* thing) { return dynamic_cast<Fixed*>(thing) != nullptr || dynamic_cast<Pot*>(thing) != nullptr; }
bool BlocksGathering(Object* thing) { return dynamic_cast<Fixed*>(thing) != nullptr; }

// The wood pile stands this far further along angle 0 than the food pile.
constexpr float kWoodPileOffset = 5.0f;
constexpr float kPileSearchRange = 45.0f;
constexpr float kPileSearchStep = 1.5f;
constexpr float kPileClearRadius = 2.0f;
constexpr float kGatheringSearchRange = 130.0f;
constexpr float kGatheringSearchStep = 3.0f;
constexpr float kGatheringClearRadius = 10.0f;
constexpr float kCongregationForgetDistance = 7.5f;
constexpr int32_t kCongregationBuildings = 100;

MapCoords NearestPointOf(Pot* pile, const MapCoords& from) {
  MapCoords point;
  pile->GetInteractionPosition(&point);
  return from.Distance(point) < from.Distance(pile->position) ? point : pile->position;
}

}  // namespace

Pot* Town::GetPile(const MapCoords& from, MapCoords* point, int32_t index) {
  if (index != 0 && index != 1) return nullptr;
  auto* pile = dynamic_cast<Pot*>(piles[index]);
  if (pile == nullptr || !Live(pile) || pile->IsActive() == 0) {
    piles[index] = nullptr;
    MapCoords start = GetCongregationPosition();
    if (index == 1) start = PointAt(start, 0.0f, kWoodPileOffset);
    MapCoords spot;
    FindFreeSpot(&spot, start, kPileSearchRange, kPileSearchStep, kPileClearRadius, BlocksPile, nullptr);
    pile = Pot::Create(spot, index == 0 ? kPotFreeFood : kPotFreeWood, 0.0f, owner, this, 0, 0.0f, 1.0f, false);
    piles[index] = pile;
  }
  if (pile != nullptr && point != nullptr) *point = NearestPointOf(pile, from);
  return pile;
}

Object* Town::GetMainStore(int32_t index) {
  if (StoragePit* pit = GetStoragePit()) return pit;
  return GetPile(position, nullptr, index);
}

void Town::SetStoragePit(StoragePit* pit) {
  if (pit == nullptr) return;
  for (int32_t kind = 0; kind < 2; ++kind) {
    auto* pile = dynamic_cast<Pot*>(piles[kind]);
    piles[kind] = nullptr;
    if (pile == nullptr || !Live(pile)) continue;
    // The pit takes what it has a store for; a pile it cannot take goes.
    const float held = static_cast<float>(pile->amount);
    if (held > 0.0f && pit->AcceptsResource(kind) && pit->AddResource(kind, held) != 0) pile->amount = 0;
    pile->Remove(false);
  }
}

void Town::ForgetPile(GameThing* pile) {
  if (People* people = BoundPeople())
    for (Town* t : people->towns)
      for (GameThing*& slot : t->piles)
        if (slot == pile) slot = nullptr;
}

MapCoords Town::GetCongregationPosition() {
  if (congregation.x != 0 || congregation.z != 0) return congregation;
  // Up to a hundred buildings that are not fields (later ones write over
  // the first once a hundred are taken), and the plans while there are at
  // most two of them.
  MapCoords taken[kCongregationBuildings];
  int32_t count = 0;
  int32_t next = 0;
  for (MultiMapFixed* b : buildings) {
    if (!Live(b) || dynamic_cast<Field*>(b) != nullptr) continue;
    taken[next] = b->position;
    next = (next + 1) % kCongregationBuildings;
    if (count < kCongregationBuildings) ++count;
  }
  if (count <= 2)
    for (PlannedMultiMapFixed* p : plans) {
      if (!Live(p)) continue;
      taken[next] = p->position;
      next = (next + 1) % kCongregationBuildings;
      if (count < kCongregationBuildings) ++count;
    }
  if (count > 1) {
    int64_t x = 0;
    int64_t z = 0;
    for (int32_t i = 0; i < count; ++i) {
      x += taken[i].x;
      z += taken[i].z;
    }
    const MapCoords middle(static_cast<int32_t>(x / count), static_cast<int32_t>(z / count), 0.0f);
    MapCoords spot;
    if (FindFreeSpot(&spot, middle, kGatheringSearchRange, kGatheringSearchStep, kGatheringClearRadius,
                     BlocksGathering, nullptr) != 0) {
      congregation = spot;
      return congregation;
    }
  }
  // Near the first building (the town itself without one), 10 to 20 world
  // units out at a random angle.
  MapCoords from = position;
  for (MultiMapFixed* b : buildings)
    if (Live(b)) {
      from = b->position;
      break;
    }
  const float distance = 10.0f + GameFloatRand(10.0f, __FILE__, __LINE__);
  const float angle = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
  congregation = PointAt(from, angle, distance);
  return congregation;
}

void Town::ForgetCongregationNear(Object* thing) {
  if (thing == nullptr || (congregation.x == 0 && congregation.z == 0)) return;
  if (MapDistance(congregation, thing->position) - thing->GetRadius() < kCongregationForgetDistance)
    congregation = MapCoords();
}

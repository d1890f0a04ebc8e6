// The places a town's villagers look for: the workshop to bring wood to,
// the best home for a villager and whether the town has room for one more,
// and the clear spots the town finds for its villagers and its things.
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"

namespace {

// A workshop's need of wood for its next scaffold, and whether a built one
// still takes wood.
float WorkshopWoodNeed(Abode* abode) {
  auto* w = dynamic_cast<Workshop*>(abode);
  return w != nullptr ? w->GetWoodNeed() : 0.0f;
}
bool WorkshopReady(Abode* abode) {
  auto* w = dynamic_cast<Workshop*>(abode);
  return w != nullptr && w->IsBuilt() != 0 && w->WantsWood();
}

// Map units in a world unit, and in a cell's side.
constexpr float kMapPerWorld = 6553.6f;
constexpr int32_t kMapPerCell = 65536;

}  // namespace

Abode* Town::FindBestWorkshop(const MapCoords& from, bool weighByNeed, bool onlyReady, float* score) {
  Abode* best = nullptr;
  float bestScore = 0.0f;
  for (GameThing* thing : workshops) {
    auto* workshop = dynamic_cast<Workshop*>(thing);
    if (workshop == nullptr || (workshop->flags & kThingRemoved) != 0) continue;
    if (onlyReady && !WorkshopReady(workshop)) continue;
    float s = ResponseCurveFalloff(from.Distance(workshop->position), 500.0f);
    if (weighByNeed) s *= WorkshopWoodNeed(workshop);
    if (s > bestScore) {
      best = workshop;
      bestScore = s;
    }
  }
  if (score != nullptr) *score = bestScore;
  return best;
}

Abode* Town::FindBestHome(Villager* villager, float worth) {
  if (villager == nullptr) return nullptr;
  Abode* best = nullptr;
  float bestScore = worth;
  // The list's order is newest first: the newest of equal homes wins.
  for (auto it = buildings.rbegin(); it != buildings.rend(); ++it) {
    Abode* abode = (*it)->AsAbode();
    if (abode == nullptr || (abode->flags & kThingRemoved) != 0 || abode->IsServiceable() == 0) continue;
    const float score = abode->GetDesirability(villager);
    if (score > bestScore) {
      best = abode;
      bestScore = score;
    }
  }
  return best;
}

bool Town::HasRoomFor() const {
  if (stats.abodesWithRoom > 0) return stats.freeAdultPlaces > 0;
  return info != nullptr && Population() < info->PopulationWithoutHomes();
}

bool Town::IsSpotClear(const MapCoords& at, float clearRadius, SpotTest test, Object* excluded) const {
  GMap* map = TheGameMap();
  if (map == nullptr) return true;
  MapCoords cell(at.x & ~(kMapPerCell - 1), at.z & ~(kMapPerCell - 1), 0.0f);
  int32_t turn = 1;
  int32_t leg = 1;
  const int32_t steps = SquaredStep(clearRadius);
  for (int32_t i = 0; i < steps; ++i) {
    for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr; o = map->FindObjectInCell(cell, -1, o)) {
      if (o == excluded || (o->flags & kThingRemoved) != 0) continue;
      if (MapDistance(at, o->position) - o->GetRadius() < clearRadius && (test == nullptr || test(o))) return false;
    }
    const CellStep s = SpiralSearchStep(&turn, &leg);
    cell.x += static_cast<int32_t>(s.dx) * kMapPerCell;
    cell.z += static_cast<int32_t>(s.dz) * kMapPerCell;
  }
  return true;
}

int Town::FindFreeSpot(MapCoords* out, const MapCoords& start, float range, float step, float clearRadius,
                       SpotTest test, Object* excluded) const {
  *out = start;
  if (step <= 0.0f || range < 0.0f) return 0;
  const auto side = static_cast<int32_t>(range / step) * 2 + 1;
  const int32_t candidates = side * side;
  const auto stride = static_cast<int32_t>(step * kMapPerWorld);
  MapCoords at = start;
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t i = 0; i < candidates; ++i) {
    if (at.IsOnMap() != 0 && IsSpotClear(at, clearRadius, test, excluded)) {
      *out = at;
      return 1;
    }
    const CellStep s = SpiralSearchStep(&turn, &leg);
    at.x += static_cast<int32_t>(s.dx) * stride;
    at.z += static_cast<int32_t>(s.dz) * stride;
  }
  return 0;
}

// Where a creature may stand and what it may walk over or push: the coarse
// free-space test on the route kinds of map cells, the nearest open place,
// and the tests of things under its feet and limbs.
#include "game/core/kernel/gametrig.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/routeplan.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"

namespace {

// The tests take a cell as 10 units wide, so the grid reaches from 0 to 5120 units on both axes.
constexpr int32_t kCells = 512;
// The engine object kind whose things the limbs never touch.
constexpr int32_t kUntouchableDisplayKind = 8;

// Every route kind but these two counts as closed to the tests below.
bool IsOpenKind(uint8_t kind) { return kind == kReachRegion || kind == kReachRegionWater; }

// Asked before the height and abode tests, so no body size lets a creature trample these.
bool IsNeverTrampled(Object* thing) {
  return dynamic_cast<CitadelHeart*>(thing) != nullptr || dynamic_cast<StoragePit*>(thing) != nullptr ||
         thing->IsTownCentre() != 0;
}

bool IsFixedInPlace(Object* thing) { return (thing->mapFlags & kMapFlagFixedInPlace) != 0; }

}  // namespace

// The point's own cell must be open, while a closed neighbour matters only when its centre is
// nearer than the radius. For (102, 55) the cell is 10, 5 and the centre of cell 9, 5 lies 7 units
// off: closed, it refuses a radius of 8 but lets a radius of 7 pass.
bool CreatureIsPositionClear(const TW3DVector& point, float radius, CreatureCellKinds kinds) {
  // The cut is toward zero: x = -5 lies in cell 0.
  const auto cellX = static_cast<int32_t>(point.x * 0.1f);
  const auto cellZ = static_cast<int32_t>(point.z * 0.1f);
  if (cellX < 0 || cellZ < 0 || cellX >= kCells || cellZ >= kCells) return false;
  if (!IsOpenKind(kinds(cellX, cellZ))) return false;
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t x = cellX + dx, z = cellZ + dz;
      // Neighbours beyond the map's edge do not block; only a point that is itself off the map is
      // refused.
      if (x < 0 || z < 0 || x >= kCells || z >= kCells || IsOpenKind(kinds(x, z))) continue;
      const float ox = point.x - (static_cast<float>(x) * 10.0f + 5.0f);
      const float oz = point.z - (static_cast<float>(z) * 10.0f + 5.0f);
      if (ox * ox + oz * oz < radius * radius) return false;
    }
  return true;
}

bool CreatureIsPositionClear(const TW3DVector& point, float radius) {
  return CreatureIsPositionClear(point, radius, &RoutePlan::Reachability);
}

bool CreatureFindNearestValidPosition(const TW3DVector& point, TW3DVector* out) {
  return CreatureFindNearestValidPosition(point, out, &RoutePlan::Reachability);
}

// Rings grow by half a unit up to 999.5, with 16 points a ring, and the first clear one wins, so
// the result is nearest to within that spacing. The point itself is not tried.
bool CreatureFindNearestValidPosition(const TW3DVector& point, TW3DVector* out, CreatureCellKinds kinds) {
  for (int32_t ring = 1; static_cast<float>(ring) * 0.5f < 1000.0f; ++ring) {
    const float r = static_cast<float>(ring) * 0.5f;
    for (int32_t k = 0; k < 16; ++k) {
      const float angle = static_cast<float>(k) * 0.39269909f;
      // The height handed back is 0, not the ground's, so a caller that needs the ground height
      // must set it.
      const TW3DVector candidate{point.x + r * GameCos(angle), 0.0f, point.z + r * GameSin(angle)};
      if (CreatureIsPositionClear(candidate, kCreaturePlaceRadius, kinds)) {
        *out = candidate;
        return true;
      }
    }
  }
  // On failure the out value is left as it was.
  return false;
}

// The order matters: living things and things without a display object pass before height is
// asked.
int CreatureCanTrample(Object* thing, float userSize) {
  if (thing->AsLiving() != nullptr || thing->HasDisplayObject() == 0) return 1;
  if (IsNeverTrampled(thing)) return 0;
  // A thing exactly 15 x size high still passes.
  if (thing->GetDisplayHeight() > kCreatureHeightAtScale1 * userSize) return 0;
  if (thing->AsAbode() != nullptr) return 1;
  return thing->CanBeThrown() != 0 && !IsFixedInPlace(thing) ? 1 : 0;
}

// The refusals come first, so a throwable thing among them is still not touched.
int CreatureCanLimbsTouch(Object* thing) {
  if (thing->HasDisplayObject() == 0 || (thing->mapFlags & kObjectProtected) != 0 || thing->AsCreature() != nullptr ||
      dynamic_cast<CitadelHeart*>(thing) != nullptr || thing->AsTree() != nullptr ||
      dynamic_cast<StoragePit*>(thing) != nullptr || thing->IsTownCentre() != 0)
    return 0;
  auto* animal = dynamic_cast<Animal*>(thing);
  // A dove is left out of this case and goes on to the tests below.
  if (thing->IsVillager() != 0 || (animal != nullptr && dynamic_cast<Dove*>(thing) == nullptr))
    return IsFixedInPlace(thing) ? 0 : 1;
  if (thing->AsLiving() != nullptr) return 0;
  if (thing->GetDisplayKind() == kUntouchableDisplayKind) return 0;
  if (thing->AsAbode() != nullptr) return dynamic_cast<Field*>(thing) == nullptr ? 1 : 0;
  return thing->CanBeThrown() != 0 && !IsFixedInPlace(thing) ? 1 : 0;
}

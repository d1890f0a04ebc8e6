// Where a placed thing's rim lies toward other things, positions and angles,
// whether it touches a point, and which side it is on.
#include <cstdint>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/objectqueries.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {
constexpr float kMapToWorldUnits = 10.0f / 65536.0f;
}  // namespace

MapCoords Object::GetEdgePointTowardObjectMap(Object* other) {
  if (other == nullptr) return position;
  return MapPointTowards(position, other->position, GetRadius() + other->GetRadius());
}

void Object::GetEdgePointTowardObject(TW3DVector* out, Object* other) {
  const MapCoords rim = GetEdgePointTowardObjectMap(other);
  out->x = static_cast<float>(rim.x) * kMapToWorldUnits;
  out->z = static_cast<float>(rim.z) * kMapToWorldUnits;
  out->y = LandscapeHeightAt(rim.x, rim.z) + rim.height;
}

MapCoords Object::GetEdgePointTowardPosition(const MapCoords& at) {
  return MapPointTowards(position, at, GetRadius());
}

MapCoords Object::GetEdgePointAtAngle(float towards, float distance) {
  const MapCoords offset = MapOffsetByAngle(towards, GetRadius() + distance);
  return MapCoords(position.x + offset.x, position.z + offset.z, position.height);
}

void Object::GetEdgePointTowardLiving(MapCoords* out, Living* living) {
  if (living == nullptr) {
    *out = position;
    return;
  }
  *out = MapPointTowards(position, living->position, GetCollisionRadius() + living->GetCollisionRadius());
}

int Object::IsTouchingPoint(const MapCoords& point) {
  return MapDistance(position, point) - GetCollisionRadius() <= 0.0f ? 1 : 0;
}

int Object::IsAlliedWith(Object* other) {
  if (other == nullptr) return 0;
  return CurrentGame().World().PlayersAllied(GetPlayer(), other->GetPlayer());
}

int Object::IsOpposedTo(Object* other) {
  if (IsActive() == 0) return 0;
  if (other != nullptr && IsAlliedWith(other) != 0) return 0;
  return 1;
}

int32_t Object::GetMeshCountLess2() { return display != nullptr ? display->Mesh().partCount - 2 : 0; }

GPlayer* Object::FindHolderPlayer() { return CurrentGame().World().HolderPlayerOf(this); }

bool IsBuildingOrWorshipSite(Object* thing) {
  return thing != nullptr && (thing->IsBuilding() != 0 || thing->IsWorshipSite() != 0);
}

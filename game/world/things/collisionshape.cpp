/*
 * Answers ground-plane overlap and containment in two stages: first with one bounding circle, then
 * with a row of smaller circles where a shape has one. CollisionShapeRef builds its shape from
 * mesh bounds or a map position, and elongated meshes go through InitBox, which has BuildSubShapes
 * lay the row. The release hook runs before a row is deleted, so its users can still read the
 * circles. World coordinates are stored when the shape is built and do not follow a thing that
 * moves.
 */
#include "game/world/things/collisionshape.h"

#include <cmath>
#include <new>

#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/displayobject.h"

namespace {

struct CollisionShapeState {
  CollisionShapeReleaseHook releaseHook = nullptr;
};
const PerGame<CollisionShapeState> kPerGame;
// 65536 map units make 10 world units, so the factor is 10 / 65536.
constexpr float kMapToWorld = 0.000152587890625f;

// Compares squares, so no root is taken. Radii 1 and 2 give a limit of 9, and centres exactly 3
// apart still overlap.
bool CirclesOverlap(const CollisionShape& p, const CollisionShape& q) {
  const float dx = p.x - q.x;
  const float dz = p.z - q.z;
  const float d2 = dx * dx + dz * dz;
  const float r1 = p.radius;
  const float r2 = q.radius;
  return !(2.0f * r1 * r2 + r1 * r1 + r2 * r2 < d2);
}

// The sign of room is tested because squaring would hide it: radius 5 in radius 3 gives room -2,
// whose square 4 would accept close centres.
bool CircleInside(float x, float z, float r, const CollisionShape& outer) {
  const float dx = x - outer.x;
  const float dz = z - outer.z;
  const float room = outer.radius - r;
  return room >= 0.0f && dx * dx + dz * dz <= room * room;
}

}  // namespace

void SetCollisionShapeReleaseHook(CollisionShapeReleaseHook hook) { kPerGame->releaseHook = hook; }

CollisionShapeList::CollisionShapeList(int32_t initialCapacity) {
  // At least 1, because Append grows by doubling and 0 would stay 0.
  capacity_ = initialCapacity > 0 ? initialCapacity : 1;
  items_ = new CollisionShape*[static_cast<std::size_t>(capacity_)]();
}

CollisionShapeList::~CollisionShapeList() {
  for (int32_t i = 0; i < count_; ++i) delete items_[i];
  delete[] items_;
}

void CollisionShapeList::Append(CollisionShape* shape) {
  if (count_ == capacity_) {
    CollisionShape** grown = new CollisionShape*[static_cast<std::size_t>(capacity_) * 2]();
    for (int32_t i = 0; i < count_; ++i) grown[i] = items_[i];
    delete[] items_;
    items_ = grown;
    capacity_ *= 2;
  }
  items_[count_++] = shape;
}

CollisionShape::~CollisionShape() {
  auto& own = *kPerGame;
  // The hook sees the shape whole, its circles still there; then each circle.
  if (own.releaseHook != nullptr) own.releaseHook(this);
  delete subShapes;
  subShapes = nullptr;
}

void CollisionShape::FreeSubShapes() {
  auto& own = *kPerGame;
  if (subShapes == nullptr) return;
  // The hook sees the whole row while every circle of it still lives: its
  // users search anew among shapes that are all still there.
  if (own.releaseHook != nullptr) own.releaseHook(this);
  delete subShapes;
  subShapes = nullptr;
}

void CollisionShape::InitSphere(float r, float cx, float cy, float cz) {
  // Done before the fields change, so the hook still sees the old circle together with its row.
  FreeSubShapes();
  x = cx;
  y = cy;
  z = cz;
  radius = r;
  radiusSquared = r * r;
  yaw = 0.0f;
  halfLength = r;
  halfWidth = r;
}

void CollisionShape::InitBox(float cx, float cy, float cz, float a, float b, float turn) {
  FreeSubShapes();
  x = cx;
  y = cy;
  z = cz;
  // The floor of 1.0 also keeps BuildSubShapes from dividing by zero. Half sides 4 and 3 give
  // radiusSquared 25 and radius 5.
  halfLength = a < 1.0f ? 1.0f : a;
  halfWidth = b < 1.0f ? 1.0f : b;
  radiusSquared = halfLength * halfLength + halfWidth * halfWidth;
  radius = std::sqrt(radiusSquared);
  yaw = turn;
  BuildSubShapes();
}

void CollisionShape::BuildSubShapes() {
  FreeSubShapes();
  const bool alongA = halfLength > halfWidth;  // equal: b counts as the long one
  const float longSide = alongA ? halfLength : halfWidth;
  const float shortSide = alongA ? halfWidth : halfLength;
  // Half sides 5 and 2 give k = 2, so three circles of radius 2 at offsets -3.33, 0 and 3.33 along
  // the long axis. The step stays below twice the short side, so neighbours overlap and leave no
  // gap on the axis.
  const int32_t k = static_cast<int32_t>(longSide / shortSide);
  subShapes = new CollisionShapeList(k + 1);
  float s = 0.0f, c = 1.0f;
  if (yaw != 0.0f) GameSinCos(yaw, &s, &c);
  const float step = 2.0f * longSide / static_cast<float>(k + 1);
  for (int32_t i = 0; i <= k; ++i) {
    const float offset = (static_cast<float>(i) + 0.5f) * step - longSide;
    auto* circle = new CollisionShape();
    if (alongA) {
      circle->InitSphere(shortSide, x + offset * c, y, z + offset * s);
    } else {
      circle->InitSphere(shortSide, x - offset * s, y, z + offset * c);
    }
    subShapes->Append(circle);
  }
}

int32_t CollisionShape::Overlaps(const CollisionShape& other) const {
  // Bounding circles that miss settle the answer early. After that, a shape without a row is
  // tested with its own circle against the other's row.
  if (!CirclesOverlap(*this, other)) return 0;
  const bool mine = subShapes != nullptr;
  const bool theirs = other.subShapes != nullptr;
  if (!mine && !theirs) return 1;
  if (!mine) {
    for (int32_t i = 0; i < other.subShapes->Count(); ++i)
      if (CirclesOverlap(*this, *other.subShapes->At(i))) return 1;
    return 0;
  }
  if (!theirs) {
    for (int32_t i = 0; i < subShapes->Count(); ++i)
      if (CirclesOverlap(*subShapes->At(i), other)) return 1;
    return 0;
  }
  for (int32_t i = 0; i < subShapes->Count(); ++i)
    for (int32_t j = 0; j < other.subShapes->Count(); ++j)
      if (CirclesOverlap(*subShapes->At(i), *other.subShapes->At(j))) return 1;
  return 0;
}

bool CollisionShape::Holds(float px, float pz, float r) const {
  if (!CircleInside(px, pz, r, *this)) return false;
  if (subShapes == nullptr) return true;
  // A single circle must hold the whole probe; one spread over two neighbours is refused.
  for (int32_t i = 0; i < subShapes->Count(); ++i)
    if (CircleInside(px, pz, r, *subShapes->At(i))) return true;
  return false;
}

void CollisionShapeRef::FromDisplayObject(const DisplayObject& display) {
  Release();
  const MeshBounds& mesh = display.Mesh();
  float wx = 0.0f, wy = 0.0f, wz = 0.0f;
  display.matrix.Transform(mesh.centre[0], mesh.centre[1], mesh.centre[2], &wx, &wy, &wz);
  float a = display.scale * mesh.halfExtent[0];
  float b = display.scale * mesh.halfExtent[2];
  if (a < 1.0f) a = 1.0f;
  if (b < 1.0f) b = 1.0f;
  shape_ = new CollisionShape();
  // The ratio is taken after the floor of 1.0. Half sides 3 and 2 (1.5) make a box; 2.5 and 2
  // (1.25) make a circle whose radius is the longer one, 2.5.
  if ((a > b && a / b > 1.4f) || (a <= b && b / a > 1.4f)) {
    shape_->InitBox(wx, 0.0f, wz, a, b, display.angle);
  } else {
    shape_->InitSphere(a > b ? a : b, wx, 0.0f, wz);
  }
}

void CollisionShapeRef::FromPosition(const MapCoords& position, float r) {
  Release();
  shape_ = new CollisionShape();
  shape_->InitSphere(r, static_cast<float>(position.x) * kMapToWorld, 0.0f,
                     static_cast<float>(position.z) * kMapToWorld);
}

void CollisionShapeRef::Release() {
  delete shape_;
  shape_ = nullptr;
}

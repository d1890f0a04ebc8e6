/*
 * Places a mesh's bounding sphere and sub-spheres in the world by the display object's matrix, and
 * answers overlap and containment questions on the result. ShapeAtMatrix returns the shape by
 * value, so a later SetPosAngleScale does not move it. Overlaps ignores height, while Holds
 * measures along all three axes.
 */
#include "game/world/footprintshape.h"

#include <cmath>

#include "game/core/kernel/gametrig.h"

namespace {

CollisionSphere Place(const CollisionSphere& local, const DisplayPlacement& m) {
  // An angle of exactly 0 bypasses the trigonometry, so unturned shapes carry no rounding from it.
  const float c = m.angle == 0.0f ? 1.0f : GameCos(m.angle);
  const float s = m.angle == 0.0f ? 0.0f : GameSin(m.angle);
  const float lx = local.x * m.scale;
  const float ly = local.y * m.scale;
  const float lz = local.z * m.scale;
  CollisionSphere out;
  out.x = lx * c + lz * s + m.x;
  out.y = ly + m.y;
  out.z = lz * c - lx * s + m.z;
  out.radius = local.radius * m.scale;
  return out;
}

bool Touch(const CollisionSphere& a, const CollisionSphere& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  const float r = a.radius + b.radius;
  // Strict: radii 2 and 3 with centres 5 apart compare 25 < 25, which is no overlap.
  return dx * dx + dz * dz < r * r;
}

bool Inside(const CollisionSphere& inner, const CollisionSphere& outer) {
  const float dx = inner.x - outer.x;
  const float dy = inner.y - outer.y;
  const float dz = inner.z - outer.z;
  const float room = outer.radius - inner.radius;
  // Without the sign test a sphere of radius 5 would fit in one of radius 3: room is -2 but its
  // square is 4.
  return room >= 0.0f && dx * dx + dy * dy + dz * dz <= room * room;
}

}  // namespace

void CollisionShape::InitSphere(float radius) {
  bound = CollisionSphere{0.0f, 0.0f, 0.0f, radius};
  parts.clear();
}

bool CollisionShape::Overlaps(const CollisionShape& other) const {
  if (!Touch(bound, other.bound)) return false;
  if (parts.empty() && other.parts.empty()) return true;
  // A shape without parts takes part as its bounding sphere.
  const std::vector<CollisionSphere> mine = parts.empty() ? std::vector<CollisionSphere>{bound} : parts;
  const std::vector<CollisionSphere> theirs =
      other.parts.empty() ? std::vector<CollisionSphere>{other.bound} : other.parts;
  for (const CollisionSphere& a : mine)
    for (const CollisionSphere& b : theirs)
      if (Touch(a, b)) return true;
  return false;
}

bool CollisionShape::Holds(const CollisionSphere& sphere) const {
  if (!Inside(sphere, bound)) return false;
  if (parts.empty()) return true;
  // A sphere straddling two parts is refused.
  for (const CollisionSphere& part : parts)
    if (Inside(sphere, part)) return true;
  return false;
}

void DisplayObject::SetPosAngleScale(float x, float y, float z, float angle, float scale) {
  matrix.scale = scale;
  matrix.angle = angle;
  matrix.x = x;
  matrix.y = y;
  matrix.z = z;
}

CollisionShape DisplayObject::ShapeAtMatrix() const {
  CollisionShape shape;
  shape.bound = Place(meshBound, matrix);
  for (const CollisionSphere& part : meshParts) shape.parts.push_back(Place(part, matrix));
  return shape;
}

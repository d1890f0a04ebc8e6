// Collision shapes of placed things: a bounding circle in the ground plane
// and, for clearly elongated things, a row of circles filling the long
// rectangle. Built from a display object's mesh bounds or from a point and a
// radius, and held through a CollisionShapeRef.
// Contract: main (game) thread. GAME STATE: overlap answers decide where
// buildings may stand and which cells a thing covers, so the arithmetic is
// single precision without contraction and the sines come from the
// project's own series, alike on every machine. A shape owns its sub-shapes;
// a CollisionShapeRef owns its shape. Only x and z count.
#pragma once

#include <cstdint>

class DisplayObject;
struct MapCoords;
class CollisionShape;

// Called with every shape that is destroyed, and with a shape whose
// sub-shapes are freed, before any of them goes (the walkers' obstacle
// registries install it). Null at start.
using CollisionShapeReleaseHook = void (*)(CollisionShape* shape);
void SetCollisionShapeReleaseHook(CollisionShapeReleaseHook hook);

// A growable list of owned sub-shapes (capacity doubles when full).
class CollisionShapeList {
 public:
  explicit CollisionShapeList(int32_t initialCapacity);
  ~CollisionShapeList();
  CollisionShapeList(const CollisionShapeList&) = delete;
  CollisionShapeList& operator=(const CollisionShapeList&) = delete;
  void Append(CollisionShape* shape);
  int32_t Count() const { return count_; }
  CollisionShape* At(int32_t i) const { return items_[i]; }
  int32_t Capacity() const { return capacity_; }

 private:
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  CollisionShape** items_ = nullptr;
};

class CollisionShape {
 public:
  CollisionShape() = default;
  ~CollisionShape();
  CollisionShape(const CollisionShape&) = delete;
  CollisionShape& operator=(const CollisionShape&) = delete;

  // A circle: no sub-shapes, a = b = radius, yaw 0.
  void InitSphere(float radius, float x = 0.0f, float y = 0.0f, float z = 0.0f);
  // A rectangle of half-length a (own x axis) and half-width b (own z axis),
  // each at least 1.0, turned by yaw; the radius is the half-diagonal.
  void InitBox(float x, float y, float z, float a, float b, float yaw);
  // The row of circles that fills the rectangle.
  void BuildSubShapes();
  // 1 when the shapes overlap in the ground plane (touching counts).
  int32_t Overlaps(const CollisionShape& other) const;
  // Whether a circle of the radius at (x, z) lies wholly inside the bounding
  // circle and, with sub-shapes, inside one of them (the map's footprint
  // probe).
  bool Holds(float x, float z, float radius) const;

  float x = 0.0f, y = 0.0f, z = 0.0f;
  float radius = 0.0f;
  float radiusSquared = 0.0f;
  float yaw = 0.0f;
  float halfLength = 0.0f;  // a
  int32_t reserved = 0;
  float halfWidth = 0.0f;   // b
  CollisionShapeList* subShapes = nullptr;

 private:
  void FreeSubShapes();
};

class CollisionShapeRef {
 public:
  CollisionShapeRef() = default;
  ~CollisionShapeRef() { Release(); }
  CollisionShapeRef(const CollisionShapeRef&) = delete;
  CollisionShapeRef& operator=(const CollisionShapeRef&) = delete;

  // The shape of a placed thing from its display object's mesh bounds, scale
  // and yaw: a rectangle when one side exceeds the other by more than 1.4
  // times, else a circle. Any earlier shape is released first.
  void FromDisplayObject(const DisplayObject& display);
  // A circle at the position's x and z (y = 0).
  void FromPosition(const MapCoords& position, float radius);
  void Release();
  CollisionShape* Get() const { return shape_; }

 private:
  CollisionShape* shape_ = nullptr;
};

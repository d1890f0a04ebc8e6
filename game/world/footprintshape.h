// Collision shapes and the display object's placement, as far as the map's
// footprint questions use them: a bounding sphere with sub-spheres placed by
// the display object's matrix, and the overlap test.
// Contract: main (game) thread; plain values. GAME STATE: footprints decide
// which cells a building covers, so the arithmetic is single precision with
// no contraction, alike on every machine.
//
// Stand-in: the 3D engine's display objects and collision shapes will
// answer these; until they exist this small model carries them.
#pragma once

#include <cstdint>
#include <vector>

struct CollisionSphere {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float radius = 0.0f;
};

// A shape in world units: a bounding sphere and optional sub-spheres.
struct CollisionShape {
  CollisionSphere bound;
  std::vector<CollisionSphere> parts;

  void InitSphere(float radius);
  // The horizontal distance of the bounding centres against the sum of the
  // radii; then, when either shape has sub-spheres, any pair of them.
  bool Overlaps(const CollisionShape& other) const;
  // Whether a sphere lies wholly inside the shape's bounding sphere and, with
  // sub-spheres, inside one of them.
  bool Holds(const CollisionSphere& sphere) const;
};

// The display object's matrix, reduced to what the world uses: a uniform
// scale, then a turn about the vertical axis, then a translation.
struct DisplayPlacement {
  float scale = 1.0f;
  float angle = 0.0f;  // radians
  float x = 0.0f, y = 0.0f, z = 0.0f;
  bool operator==(const DisplayPlacement& o) const {
    return scale == o.scale && angle == o.angle && x == o.x && y == o.y && z == o.z;
  }
};

class DisplayObject {
 public:
  DisplayPlacement matrix;
  float scaleField = 1.0f;   // the object's own scale and angle fields
  float angleField = 0.0f;
  float meshRadius = 0.0f;   // the mesh's bounding radius
  // The mesh's bounding sphere and sub-shapes in mesh coordinates.
  CollisionSphere meshBound;
  std::vector<CollisionSphere> meshParts;

  // Sets the matrix from scale, angle and position (angle 0 and scale 1 are
  // exact shortcuts).
  void SetPosAngleScale(float x, float y, float z, float angle, float scale);
  // The collision shape at the current matrix.
  CollisionShape ShapeAtMatrix() const;
};

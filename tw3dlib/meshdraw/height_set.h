// TW3DHeightSet: an object's mesh placed in the world as a list of triangles
// with their planes, so that the height of its surface under any point can
// be found (things walk over it). Triangles are kept highest first, so a
// point over several (or on a shared edge) takes the highest.
//
// Contract: game thread only. A set is one engine block (TW3DMem) owned by
// whoever built it and freed with Free. Built from the object's mesh and
// world matrix, which come from the loaded file and the object's placement:
// the heights it answers are the same on every machine for the same inputs.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DDrawObject;

struct TW3DHeightTriangle {
  TW3DVector corner[4];  // the three vertices, then the first again
  TW3DVector normal;     // unit length
  float d;               // normal . p + d = 0 on the plane
  std::int32_t active;   // 0: never answers (a vertical or degenerate face)
};

struct TW3DHeightSet {
  float minX, maxX, minZ, maxZ;
  std::int32_t triangleCount;
  TW3DHeightTriangle* triangles;  // in the same block, after the record

  // Null when the object asks to be left out, has no mesh or no triangles,
  // or engine memory runs out.
  static TW3DHeightSet* Build(const TW3DDrawObject* object);
  static void Free(TW3DHeightSet* set);
  // Sets position->y to the surface under it and returns true, or returns
  // false and leaves it as it is.
  static bool GetHeight(const TW3DHeightSet* set, TW3DVector* position);
};

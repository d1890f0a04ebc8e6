// The mesh blend options of effect files and the small geometry helpers
// effects share (sphere tests, axis-angle rotation, map points).
//
// Contract: main thread only; pure functions over their arguments (and the
// land's heights for map points). GAME STATE: rules step synchronised
// effects with them. The caches of the engine records effects are drawn with
// are the drawing's (game/particles/display/caches.h).
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct MapCoords;

// The five option bytes of a mesh request: force blend mode 13, keep the
// additive variants, two-sided, apply the options at load, enabled.
struct MeshOptions {
  uint8_t bytes[5] = {0, 0, 1, 0, 1};
};

// The blend mode the options give a material of `mode`.
int32_t BlendModeWithOptions(int32_t mode, const MeshOptions& options);

// Geometry.
TW3DVector SetWorldPointFromMap(const MapCoords& position);
struct Sphere {
  float radius = 0.0f;
  TW3DVector centre{0, 0, 0};
};
bool SphereContains(const Sphere& s, const TW3DVector& p, float margin);
bool SphereClipSegment(const Sphere& s, const TW3DVector& from, const TW3DVector& to, float margin, TW3DVector* out);
void SphereReflect(const Sphere& s, const TW3DVector& point, TW3DVector* vector);
TW3DMatrix QuaternionToMatrix(float w, float x, float y, float z);
TW3DMatrix AxisAngleToMatrix(float angle, TW3DVector axis);
void RotateMatrixAboutAxis(float angle, const TW3DVector& axis, TW3DMatrix* matrix);

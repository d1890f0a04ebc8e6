// Bone ellipsoids: the rough volume of each bone of a body, for the hits of
// thrown things and rays that must not pass through the creature. Each
// bone's box is fitted around its vertices in the bone's own space (and its
// origin: the corners start at 0); the ellipsoid inside the box, with the
// box's centre and half its sides as semi-axes, is the bone's volume.
//
// Contract: game thread only; the boxes are a plain array owned by the
// caller. Local-only: the hits serve drawing and the local pointer, nothing
// here feeds game state.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMesh;

struct TW3DBoneBox {
  TW3DVector min = {0.0F, 0.0F, 0.0F};
  TW3DVector max = {0.0F, 0.0F, 0.0F};
  TW3DMatrix matrix{};   // the bone's current matrix
  TW3DMatrix inverse{};  // and its inverse

  // One box per bone of a skinned mesh (one in all for a rigid mesh),
  // fitted: every vertex widens the box of its run's bone.
  static std::vector<TW3DBoneBox> CreateArray(const TW3DMesh& mesh);
  static void Fit(std::vector<TW3DBoneBox>& boxes, const TW3DMesh& mesh);
  // Each box takes its bone's current matrix (the object matrix, matrices[0],
  // for a rigid mesh) and its inverse; once a frame before hit tests.
  static void SetMatrices(std::vector<TW3DBoneBox>& boxes, const TW3DMesh& mesh, const TW3DMatrix* matrices);
  // The hit with the smallest ray parameter (behind the origin included) of
  // all bones: 1 with the point and the unit surface normal; 0 with the
  // point at the origin and a zero normal.
  static int RayHit(const std::vector<TW3DBoneBox>& boxes, const TW3DVector& origin, const TW3DVector& direction,
                    TW3DVector* point, TW3DVector* normal);
  // One bone: 1 on a hit with the world point, unit normal and the ray
  // parameter of the nearer crossing. A box thinner than 0.0001 in any axis
  // is never hit.
  static int RayHitEllipsoid(const TW3DBoneBox& box, const TW3DVector& origin, const TW3DVector& direction,
                             TW3DVector* point, TW3DVector* normal, float* parameter);
  // Whether a world point lies inside the bone's ellipsoid.
  static bool Contains(const TW3DBoneBox& box, const TW3DVector& point);
};

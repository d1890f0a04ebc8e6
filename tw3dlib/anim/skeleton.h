// The bone table of a body's first part and the operations on bone-matrix
// arrays that need nothing but it: the rest pose, composition to world and
// back, one bone's world matrix and the centre of a bone group. The mesh
// (tw3dlib/mesh/mesh.h) runs them part by part; the creature's turn-side
// body (tw3dlib/creature/body_core.h) runs them on its own skeleton.
// Parents always precede their children (the mesh loader refuses other
// files), so one forward pass composes every bone once.
//
// Contract: any thread; pure functions over arrays the caller owns. Device
// free: game state poses its bodies with these, alike on every machine.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DBone {
  std::int32_t parent;       // within the part, -1: placed by the root matrix
  std::int32_t firstChild;   // -1 for none
  std::int32_t nextSibling;  // -1 for none
  TW3DMatrix rest;           // relative to the parent
};

// A view of one part's bones (null when the count is 0).
struct TW3DSkeleton {
  const TW3DBone* bones = nullptr;
  std::int32_t boneCount = 0;

  // The parent of bone b, or -1 (also for a bone outside the table).
  std::int32_t ParentOf(std::int32_t b) const { return b >= 0 && b < boneCount ? bones[b].parent : -1; }
  // Rest matrices composed under `root`; the height between the highest
  // and the lowest bone (0 for a body lying flat).
  void ComputeRest(TW3DMatrix* out, const TW3DMatrix& root, float* top, float* bottom) const;
  // Parent-relative -> composed, and back.
  void Compose(TW3DMatrix* bones, const TW3DMatrix& root) const;
  void Decompose(TW3DMatrix* bones, const TW3DMatrix& root) const;
  // World matrix of one bone from parent-relative matrices (root for a bone
  // outside the table).
  TW3DMatrix* BoneWorld(TW3DMatrix* out, const TW3DMatrix* bones, const TW3DMatrix& root, int bone) const;
  // Mean translation of the leaf bones reached from `bone` and its later
  // siblings; 0 when none.
  void GroupCentre(const TW3DMatrix* bones, TW3DVector* out, int bone) const;
};

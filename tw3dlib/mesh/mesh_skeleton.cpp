// Skeleton operations on bone-matrix arrays, part after part: each part's
// bones run the skeleton's own operations (tw3dlib/anim/skeleton.h) over
// their slice of the array.
#include "tw3dlib/mesh/mesh.h"

// Runs each part's skeleton operation over one flat bone-matrix array. The slices lie back to back
// in part order, so the array must hold the sum of the parts' bone counts, and a part's slice
// begins after the bones of the parts before it. The single-bone queries at the end look at the
// first part only.
float TW3DMesh::ComputeRestMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  float top = 0.0F, bottom = 0.0F;
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    // The same two extremes are handed to every part, so the returned height is taken over the
    // whole mesh rather than per part.
    mesh->parts[p]->Skeleton().ComputeRest(partBones, root, &top, &bottom);
    partBones += mesh->parts[p]->boneCount;
  }
  return top - bottom;
}

int TW3DMesh::ComposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    mesh->parts[p]->Skeleton().Compose(partBones, root);
    partBones += mesh->parts[p]->boneCount;
  }
  return mesh->partCount;
}

void TW3DMesh::DecomposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    mesh->parts[p]->Skeleton().Decompose(partBones, root);
    partBones += mesh->parts[p]->boneCount;
  }
}

TW3DMatrix* TW3DMesh::GetBoneWorldMatrix(TW3DMatrix* out, const TW3DMatrix* bones, const TW3DMesh* mesh,
                                         const TW3DMatrix& root, int bone) {
  if (mesh->partCount == 0) {
    *out = root;
    return out;
  }
  // The first part's slice starts at the array's start, so bones and the bone index pass through
  // without an offset.
  return mesh->parts[0]->Skeleton().BoneWorld(out, bones, root, bone);
}

void TW3DMesh::GetPartGroupCentre(const TW3DMatrix* bones, const TW3DMesh* mesh, TW3DVector* out, int bone) {
  out->Set(0, 0, 0);
  if (mesh->partCount == 0) return;
  mesh->parts[0]->Skeleton().GroupCentre(bones, out, bone);
}

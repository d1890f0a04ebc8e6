// Skeleton operations on bone-matrix arrays: rest pose, composition and
// decomposition, one bone's world matrix and the centre of a bone group.
// Parents always precede their children (the loader refuses other files),
// so one forward pass composes every bone once.
#include "tw3dlib/mesh/mesh.h"

namespace {

const TW3DMatrix& ParentOf(const TW3DMatrix* partBones, const TW3DBone& bone, const TW3DMatrix& root) {
  return bone.parent >= 0 ? partBones[bone.parent] : root;
}

void SumLeafBonePositions(const TW3DMatrix* bones, const TW3DPart* part, int bone, TW3DVector* sum, int* count) {
  // Child and sibling indices always lie after the bone, so the walk ends.
  for (int b = bone; b >= 0 && b < part->boneCount; b = part->bones[b].nextSibling) {
    if (part->bones[b].firstChild != -1) {
      SumLeafBonePositions(bones, part, part->bones[b].firstChild, sum, count);
    } else {
      sum->AddInPlace(TW3DVector{bones[b].m[9], bones[b].m[10], bones[b].m[11]});
      ++*count;
    }
  }
}

}  // namespace

float TW3DMesh::ComputeRestMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  float top = 0.0F, bottom = 0.0F;
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    for (std::int32_t i = 0; i < part->boneCount; ++i) {
      const TW3DBone& bone = part->bones[i];
      partBones[i] = bone.rest;
      partBones[i].PostMultiply(ParentOf(partBones, bone, root));
      const float y = partBones[i].m[10];
      if (y > top) top = y;
      if (y < bottom) bottom = y;
    }
    partBones += part->boneCount;
  }
  return top - bottom;
}

int TW3DMesh::ComposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    for (std::int32_t i = 0; i < part->boneCount; ++i)
      partBones[i].PostMultiply(ParentOf(partBones, part->bones[i], root));
    partBones += part->boneCount;
  }
  return mesh->partCount;
}

void TW3DMesh::DecomposeBoneMatrices(TW3DMatrix* bones, const TW3DMesh* mesh, const TW3DMatrix& root) {
  TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    // Last to first: a parent stays composed until its children have used it.
    for (std::int32_t i = part->boneCount - 1; i >= 0; --i) {
      TW3DMatrix inverse;
      TW3DMatrix::Invert(inverse, ParentOf(partBones, part->bones[i], root));
      partBones[i].PostMultiply(inverse);
    }
    partBones += part->boneCount;
  }
}

TW3DMatrix* TW3DMesh::GetBoneWorldMatrix(TW3DMatrix* out, const TW3DMatrix* bones, const TW3DMesh* mesh,
                                         const TW3DMatrix& root, int bone) {
  if (mesh->partCount == 0 || bone < 0 || bone >= mesh->parts[0]->boneCount) {
    *out = root;
    return out;
  }
  const TW3DPart* part = mesh->parts[0];
  *out = bones[bone];
  for (int p = part->bones[bone].parent; p >= 0; p = part->bones[p].parent) out->PostMultiply(bones[p]);
  out->PostMultiply(root);
  return out;
}

void TW3DMesh::GetPartGroupCentre(const TW3DMatrix* bones, const TW3DMesh* mesh, TW3DVector* out, int bone) {
  out->Set(0, 0, 0);
  if (mesh->partCount == 0) return;
  int count = 0;
  SumLeafBonePositions(bones, mesh->parts[0], bone, out, &count);
  if (count == 0) return;
  const float scale = 1.0F / static_cast<float>(count);
  out->Set(out->x * scale, out->y * scale, out->z * scale);
}

/*
 * Moves arrays of bone matrices between parent-relative and composed form, and reads single bones
 * or group centres out of them. The passes work in place and depend on parents having lower
 * indices than their children: composing runs up through the table, decomposing runs down.
 */
#include "tw3dlib/anim/skeleton.h"

namespace {

// Returns a reference into the array, so the caller gets the parent in whatever form it has at
// that moment.
const TW3DMatrix& ParentMatrix(const TW3DMatrix* bones, const TW3DBone& bone, const TW3DMatrix& root) {
  return bone.parent >= 0 ? bones[bone.parent] : root;
}

void SumLeafBonePositions(const TW3DMatrix* bones, const TW3DSkeleton& s, int bone, TW3DVector* sum, int* count) {
  // Child and sibling indices always lie after the bone, so the walk ends.
  for (int b = bone; b >= 0 && b < s.boneCount; b = s.bones[b].nextSibling) {
    if (s.bones[b].firstChild != -1) {
      SumLeafBonePositions(bones, s, s.bones[b].firstChild, sum, count);
    } else {
      sum->AddInPlace(TW3DVector{bones[b].m[9], bones[b].m[10], bones[b].m[11]});
      ++*count;
    }
  }
}

}  // namespace

void TW3DSkeleton::ComputeRest(TW3DMatrix* out, const TW3DMatrix& root, float* top, float* bottom) const {
  for (std::int32_t i = 0; i < boneCount; ++i) {
    out[i] = bones[i].rest;
    out[i].PostMultiply(ParentMatrix(out, bones[i], root));
    // top and bottom are only widened here, so the caller has to give them starting values.
    const float y = out[i].m[10];
    if (y > *top) *top = y;
    if (y < *bottom) *bottom = y;
  }
}

void TW3DSkeleton::Compose(TW3DMatrix* m, const TW3DMatrix& root) const {
  for (std::int32_t i = 0; i < boneCount; ++i) m[i].PostMultiply(ParentMatrix(m, bones[i], root));
}

void TW3DSkeleton::Decompose(TW3DMatrix* m, const TW3DMatrix& root) const {
  // Last to first: a parent stays composed until its children have used it.
  for (std::int32_t i = boneCount - 1; i >= 0; --i) {
    TW3DMatrix inverse;
    TW3DMatrix::Invert(inverse, ParentMatrix(m, bones[i], root));
    m[i].PostMultiply(inverse);
  }
}

TW3DMatrix* TW3DSkeleton::BoneWorld(TW3DMatrix* out, const TW3DMatrix* m, const TW3DMatrix& root, int bone) const {
  if (bone < 0 || bone >= boneCount) {
    *out = root;
    return out;
  }
  *out = m[bone];
  // Applies the ancestors from the nearest upward and the root last. out must not be an ancestor's
  // entry in m, or that entry would be overwritten before its use.
  for (int p = bones[bone].parent; p >= 0; p = bones[p].parent) out->PostMultiply(m[p]);
  out->PostMultiply(root);
  return out;
}

void TW3DSkeleton::GroupCentre(const TW3DMatrix* m, TW3DVector* out, int bone) const {
  out->Set(0, 0, 0);
  int count = 0;
  SumLeafBonePositions(m, *this, bone, out, &count);
  // With no leaf found the zero vector stands, and the division is avoided.
  if (count == 0) return;
  const float scale = 1.0F / static_cast<float>(count);
  out->Set(out->x * scale, out->y * scale, out->z * scale);
}

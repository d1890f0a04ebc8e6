// Sampling pack animations into bone-matrix arrays.
#include <algorithm>
#include <cstdint>

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/mesh/mesh.h"

namespace {

// Blends all twelve numbers separately, rotation part included, and does not make the axes unit
// length again. Fraction 0 gives a, 1 gives b.
void Lerp(TW3DMatrix& out, const TW3DMatrix& a, const TW3DMatrix& b, float fraction) {
  for (int k = 0; k < 12; ++k) out.m[k] = a.m[k] + (b.m[k] - a.m[k]) * fraction;
}

}  // namespace

bool TW3DAnim::ChooseFrames(const TW3DAnim* anim, int frames, int time, bool holdLast, int* index, int* next,
                            float* fraction) {
  if (frames <= 0) return false;
  const bool cyclic = (anim->flags & kCyclic) != 0;
  // A non-cyclic animation reaches its last frame exactly at its duration.
  std::int64_t period = anim->duration;
  // With 11 frames over 1000 ms the period becomes 11 * 1000 / 10 = 1100, so time 1000 gives 1000
  // * 11 / 1100 = frame 10, the last. A single frame is left out because the divisor would be 0.
  if (!cyclic && frames > 1) period = static_cast<std::int64_t>(frames) * anim->duration / (frames - 1);
  if (period <= 0) {  // no duration: hold the first frame
    *index = *next = 0;
    *fraction = 0.0F;
    return true;
  }
  // The product is taken in 64 bits, as time multiplied by frames can pass 32 bits.
  std::int64_t i = static_cast<std::int64_t>(time) * frames / period;
  // Past the end (or before the start) the animation starts again.
  if (i >= frames || i < 0) {
    i = 0;
    time = 0;
  }
  *index = static_cast<int>(i);
  int n = *index + 1;
  // A cyclic animation blends its last frame into frame 0: 10 frames over 1000 ms at time 950 give
  // frame 9, next 0, fraction 0.5. With holdLast a non-cyclic one blends the last frame with
  // itself and so stands still.
  if (n == frames) n = holdLast && !cyclic ? frames - 1 : 0;
  *next = n;
  *fraction = static_cast<float>(frames) / static_cast<float>(period) * static_cast<float>(time) -
              static_cast<float>(*index);
  return true;
}

float TW3DAnim::GetFrameMatrices(TW3DAnim* anim, TW3DMatrix* bones, const TW3DMesh* mesh, int time,
                                 const TW3DMatrix& root) {
  const TW3DAnimFrames* data = GetData(anim);
  int index = 0, next = 0;
  float fraction = 0.0F;
  if (data == nullptr || !ChooseFrames(anim, data->frameCount, time, true, &index, &next, &fraction)) return 0.0F;
  float top = 0.0F;
  TW3DMatrix* partBones = bones;
  const int parts = std::min(data->partCount, mesh->partCount);
  for (int p = 0; p < parts; ++p) {
    const TW3DPart* part = mesh->parts[p];
    const TW3DAnimPart& a = data->At(index, p);
    const TW3DAnimPart& b = data->At(next, p);
    const int count = std::min({a.boneCount, b.boneCount, part->boneCount});
    for (int i = 0; i < count; ++i) {
      Lerp(partBones[i], a.matrices[i], b.matrices[i], fraction);
      const int parent = part->bones[i].parent;
      // The parent's matrix must already be composed, so a parent has to come before its children
      // in the part. Parent indices count within the part, and a bone without a parent hangs on
      // root.
      partBones[i].PostMultiply(parent >= 0 ? partBones[parent] : root);
      if (partBones[i].m[10] > top) top = partBones[i].m[10];
    }
    // Steps by the mesh's bone count, even when fewer bones were posed, so that the next part
    // lands where the mesh expects it.
    partBones += part->boneCount;
  }
  return top;
}

// To mix two animations, call once with write set and weight 0.75, then again with write 0 and
// weight 0.25. The first call must write, or old array contents join the sum.
void TW3DAnim::SampleWeighted(TW3DAnim* anim, TW3DMatrix* bones, int time, float weight, int write) {
  const TW3DAnimFrames* data = GetData(anim);
  int index = 0, next = 0;
  float fraction = 0.0F;
  if (data == nullptr || !ChooseFrames(anim, data->frameCount, time, false, &index, &next, &fraction)) return;
  TW3DMatrix* out = bones;
  for (int p = 0; p < data->partCount; ++p) {
    const TW3DAnimPart& a = data->At(index, p);
    const TW3DAnimPart& b = data->At(next, p);
    const int count = std::min(a.boneCount, b.boneCount);
    for (int i = 0; i < count; ++i) {
      TW3DMatrix value;
      Lerp(value, a.matrices[i], b.matrices[i], fraction);
      for (int k = 0; k < 12; ++k) out[i].m[k] = write != 0 ? weight * value.m[k] : out[i].m[k] + weight * value.m[k];
    }
    // The array is laid out by the animation's own bone counts here, not by a mesh as in
    // GetFrameMatrices.
    out += a.boneCount;
  }
}

void TW3DAnim::GetRootMatrix(TW3DAnim* anim, TW3DMatrix* out, int time, const TW3DMatrix& matrix) {
  const TW3DAnimFrames* data = GetData(anim);
  int index = 0, next = 0;
  float fraction = 0.0F;
  // The order matters: At may be used only once there is a part and ChooseFrames has set both
  // indices.
  if (data == nullptr || data->partCount == 0 ||
      !ChooseFrames(anim, data->frameCount, time, false, &index, &next, &fraction) ||
      data->At(index, 0).boneCount == 0 || data->At(next, 0).boneCount == 0) {
    *out = matrix;
    return;
  }
  // This overwrites out before matrix is read, so the two must not be the same object.
  Lerp(*out, data->At(index, 0).matrices[0], data->At(next, 0).matrices[0], fraction);
  out->PostMultiply(matrix);
}

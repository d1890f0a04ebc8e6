// The common steps of the mesh drawers, shared by every drawer file of this
// folder (not a public interface): the vertex transform, outcode and
// projection, the triangle set-up over the shared batch and the submission.
// They are inline so that each drawer's vertex loop stays one pass without
// calls.
#pragma once

#include <cmath>
#include <cstdint>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/haze.h"
#include "tw3dlib/render/colour_ops.h"
#include "tw3dlib/render/render_states.h"

namespace meshdraw {

using Vertex = TW3DBatch::Vertex;
using Vertex2 = TW3DBatch::Vertex2;

// The camera values the projection reads, taken once per primitive.
struct Projection {
  float nearDistance, halfWidth, halfHeight, maxX, maxY;
  static Projection Current() {
    const TW3DCamera& c = TW3DCamera::Get();
    return {c.nearDistance, c.halfWidth, c.halfHeight, c.maxX, c.maxY};
  }
};

// Camera x, y and depth of a mesh point (row vector times M).
template <class V>
inline void Transform(const TW3DMatrix& m, float x, float y, float z, V& out) {
  out.x = x * m.m[0] + y * m.m[3] + z * m.m[6] + m.m[9];
  out.y = x * m.m[1] + y * m.m[4] + z * m.m[7] + m.m[10];
  out.rhw = x * m.m[2] + y * m.m[5] + z * m.m[8] + m.m[11];
}

// The draw state's haze by the vertex's own camera depth (in rhw until it
// is projected): its colour darkened, the haze colour added to its
// specular. Nothing unless the draw state asks for it.
template <class V>
inline void HazeByDepth(V& v) {
  if (!TW3DDrawState::Get().vertexHaze) return;
  v.specular = TWColour::AddSaturate(v.specular, TW3DHaze::ApplyAtDepth(v.rhw, &v.diffuse));
}

// Screen position, depth value and rhw of a vertex inside the view volume
// (camera x, y in sx, sy and the depth in rhw), clamped to the screen.
template <class V>
inline void Project(V& v, const Projection& p) {
  const float r = 1.0f / v.rhw;
  float sx = (v.x * r + 1.0f) * p.halfWidth;
  if (sx < 0.0f) sx = 0.0f;
  if (sx > p.maxX) sx = p.maxX;
  float sy = p.halfHeight - p.halfHeight * r * v.y;
  if (sy < 0.0f) sy = 0.0f;
  if (sy > p.maxY) sy = p.maxY;
  v.x = sx;
  v.y = sy;
  v.rhw = p.nearDistance * r;
  v.z = 1.0f - v.rhw;
}

// The outcode of a camera-space vertex; projects it when the code is 0.
template <class V>
inline std::int32_t OutcodeAndProject(V& v, const Projection& p) {
  std::int32_t code = v.rhw < p.nearDistance ? TW3DBatch::kNear : 0;
  if (v.x > v.rhw)
    code |= TW3DBatch::kRight;
  else if (v.x < -v.rhw)
    code |= TW3DBatch::kLeft;
  if (v.y > v.rhw)
    code |= TW3DBatch::kAbove;
  else if (v.y < -v.rhw)
    code |= TW3DBatch::kBelow;
  if (code == 0) Project(v, p);
  return code;
}

// Screen-space winding: positive for a triangle clockwise on screen (y down),
// the side that is drawn.
template <class V>
inline bool FrontFacing(const V& a, const V& b, const V& c) {
  return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) > 0.0f;
}

// The matrix a skin run is placed with: its bone (relative to the bone
// cursor) for a skinned part, the object matrix otherwise.
inline const TW3DMatrix& ObjectMatrix() {
  const TW3DDrawState& s = TW3DDrawState::Get();
  return s.objectMatrix != nullptr ? *s.objectMatrix : TW3DCamera::Get().cameraMatrix;
}
inline bool Skinned(const TW3DPrimitive* p) {
  const TW3DPart* part = TW3DMeshPart::Current();
  return part != nullptr && part->IsSkinned() && p->skinRunCount > 0 && TW3DDrawState::Get().boneCursor != nullptr;
}

// Calls run(matrix, first, count, runIndex) for each stretch of vertices that
// shares one matrix: the skin runs of a skinned primitive (bone matrices as
// given, camera space), otherwise all vertices with the object matrix.
template <class Fn>
inline void ForEachRun(const TW3DPrimitive* p, Fn run) {
  if (!Skinned(p)) {
    run(ObjectMatrix(), 0, p->vertexCount, 0);
    return;
  }
  const TW3DMatrix* bones = TW3DDrawState::Get().boneCursor;
  std::int32_t first = 0;
  for (std::int32_t r = 0; r < p->skinRunCount && first < p->vertexCount; ++r) {
    std::int32_t count = p->skinRuns[r].count;
    if (count > p->vertexCount - first) count = p->vertexCount - first;
    run(bones[p->skinRuns[r].bone], first, count, r);
    first += count;
  }
  // Vertices no run covers stay with the object matrix.
  if (first < p->vertexCount) run(ObjectMatrix(), first, p->vertexCount - first, p->skinRunCount);
}

// The same for drawers whose bones are world-space: each run's matrix is the
// bone then the camera (kept in the draw state's composed matrix), and the
// bone itself is passed too.
template <class Fn>
inline void ForEachWorldRun(const TW3DPrimitive* p, Fn run) {
  if (!Skinned(p)) {
    const TW3DMatrix& m = ObjectMatrix();
    run(m, m, 0, p->vertexCount, 0);
    return;
  }
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix* bones = s.boneCursor;
  std::int32_t first = 0;
  for (std::int32_t r = 0; r < p->skinRunCount && first < p->vertexCount; ++r) {
    std::int32_t count = p->skinRuns[r].count;
    if (count > p->vertexCount - first) count = p->vertexCount - first;
    const TW3DMatrix& bone = bones[p->skinRuns[r].bone];
    s.composed = TW3DCamera::Get().cameraMatrix;
    s.composed.PreMultiply(bone);
    s.objectMatrix = &s.composed;
    run(s.composed, bone, first, count, r);
    first += count;
  }
}

// Starts a primitive on the shared batch. False (nothing to draw) for a
// primitive without vertices or triangles, or one larger than the batch.
bool BeginPrimitive(TW3DPrimitive* p, int capacity);

// Blend pairs over the camera-space vertices, when the switch is on.
template <class V>
inline void ApplyBlendPairs(const TW3DPrimitive* p, V* v) {
  if (TW3DDrawState::Get().blendPairSwitch == 0) return;
  for (std::int32_t i = 0; i < p->blendPairCount; ++i) {
    const TW3DBlendPair& pair = p->blendPairs[i];
    V& a = v[pair.from];
    const V& b = v[pair.to];
    a.x += (b.x - a.x) * pair.weight;
    a.y += (b.y - a.y) * pair.weight;
    a.rhw += (b.rhw - a.rhw) * pair.weight;
  }
}

// Outcodes and projection of vertices [0, count) of the batch.
template <class V>
inline void ClassifyAll(V* v, int count) {
  const Projection proj = Projection::Current();
  std::int32_t* codes = TW3DBatch::Get().codes;
  for (int i = 0; i < count; ++i) codes[i] = OutcodeAndProject(v[i], proj);
}

// The triangle set-up over `count` triples (low 16 bits of each index used):
// accepted inside triangles after the back-face test (unless two-sided),
// straddling ones to the clipper, the rest dropped.
template <class V, class Index>
void SetUpTriangles(const Index* triples, int count);

// Projection of every vertex without outcodes, and the triangle walk without
// them (the unclipped drawers).
void ProjectAllUnclipped(Vertex* v, int count);
void SetUpTrianglesUnclipped(const TW3DPrimitive* p);

// Binds the primitive's material, address and cull mode on stage 0 (when
// the material switch is on) and remembers it for the submission hook.
void BindMaterial(const TW3DPrimitive* p);
// Submission through the draw call-back (when any triangle survived).
void Submit(const TW3DPrimitive* p);
// The batch straight to the screen-triangle submission, nothing bound.
void SubmitDirect();

// (channel x a) >> 8 for red, green and blue; alpha kept.
inline std::uint32_t ScaleColour(std::uint32_t colour, std::int32_t a) {
  const std::uint32_t k = static_cast<std::uint32_t>(a);
  return (colour & 0xFF000000u) | ((((colour >> 16) & 0xFF) * k >> 8) << 16) |
         ((((colour >> 8) & 0xFF) * k >> 8) << 8) | (((colour & 0xFF) * k) >> 8);
}

// The standard model's lit level from an intensity i = 255 (n . l).
inline std::int32_t LitLevel(std::int32_t i, std::int32_t ambient) {
  if (i < 0) return ambient;
  return ambient + (((255 - ambient) * i) >> 8);
}

// normalise(point transformed by the inverse of m).
TW3DVector LightInto(const TW3DMatrix& m, const TW3DVector& point);

}  // namespace meshdraw

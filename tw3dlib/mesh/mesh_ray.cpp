// The ray test of a placed mesh: the ray is taken into the mesh's own space
// once and tested against every triangle there; or, for a posed mesh, every
// vertex is placed in the world by its bone and the ray tested there.
#include <cmath>
#include <vector>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"

namespace {

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Row vectors: v . R (no translation).
TW3DVector Turn(const TW3DMatrix& m, const TW3DVector& v) {
  return {v.x * m.m[0] + v.y * m.m[3] + v.z * m.m[6], v.x * m.m[1] + v.y * m.m[4] + v.z * m.m[7],
          v.x * m.m[2] + v.y * m.m[5] + v.z * m.m[8]};
}

// The ray parameter of the hit with triangle (a, b, c), or a negative value.
float HitTriangle(const TW3DVector& origin, const TW3DVector& dir, const TW3DVector& a, const TW3DVector& b,
                  const TW3DVector& c) {
  const TW3DVector e1 = Sub(b, a), e2 = Sub(c, a);
  const TW3DVector p = Cross(dir, e2);
  const float det = Dot(e1, p);
  if (std::fabs(det) < 1e-12f) return -1.0f;
  const float inv = 1.0f / det;
  const TW3DVector s = Sub(origin, a);
  const float u = Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return -1.0f;
  const TW3DVector q = Cross(s, e1);
  const float v = Dot(dir, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return -1.0f;
  return Dot(e2, q) * inv;
}

}  // namespace

bool TW3DMesh::IntersectRay(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DVector& from,
                            const TW3DVector& direction, float* distance, TW3DVector* normal) {
  if (mesh == nullptr) return false;
  TW3DMatrix inverse;
  TW3DMatrix::Invert(inverse, matrix);
  TW3DVector origin = from;
  inverse.TransformPoint(origin);
  // The direction in mesh space keeps the world scale: the parameter found
  // there is the world distance along the unit world direction.
  const TW3DVector dir = Turn(inverse, direction);
  float best = -1.0f;
  TW3DVector face{0.0f, 0.0f, 0.0f};
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    if (part == nullptr || (part->flags >> 29 & 1u) == 0) continue;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
      const TW3DPrimitive* p = part->primitives[k];
      if (p == nullptr) continue;
      for (std::int32_t t = 0; t < p->triangleCount; ++t) {
        const TW3DTriangle& tri = p->triangles[t];
        if (tri.v[0] >= p->vertexCount || tri.v[1] >= p->vertexCount || tri.v[2] >= p->vertexCount) continue;
        const TW3DVertex& va = p->vertices[tri.v[0]];
        const TW3DVertex& vb = p->vertices[tri.v[1]];
        const TW3DVertex& vc = p->vertices[tri.v[2]];
        const TW3DVector a{va.x, va.y, va.z}, b{vb.x, vb.y, vb.z}, c{vc.x, vc.y, vc.z};
        const float hit = HitTriangle(origin, dir, a, b, c);
        if (hit < 0.0f || (best >= 0.0f && hit >= best)) continue;
        best = hit;
        face = Cross(Sub(b, a), Sub(c, a));
      }
    }
  }
  if (best < 0.0f) return false;
  if (distance != nullptr) *distance = best;
  if (normal != nullptr) {
    // A normal goes to world space by the inverse transpose: n . R^-T,
    // i.e. the inverse's rows used as columns.
    TW3DVector n{Dot(face, {inverse.m[0], inverse.m[1], inverse.m[2]}),
                 Dot(face, {inverse.m[3], inverse.m[4], inverse.m[5]}),
                 Dot(face, {inverse.m[6], inverse.m[7], inverse.m[8]})};
    const float length = std::sqrt(Dot(n, n));
    if (length > 0.0f) n = {n.x / length, n.y / length, n.z / length};
    if (Dot(n, direction) > 0.0f) n = {-n.x, -n.y, -n.z};
    *normal = n;
  }
  return true;
}

bool TW3DMesh::IntersectRayPosed(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DMatrix* bones,
                                 std::int32_t boneCount, const TW3DVector& from, const TW3DVector& direction,
                                 float* distance, TW3DVector* normal) {
  if (mesh == nullptr) return false;
  float best = -1.0f;
  TW3DVector face{0.0f, 0.0f, 0.0f};
  std::vector<TW3DVector> placed;
  std::int32_t cursor = 0;  // the part's first bone
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    const std::int32_t first = cursor;
    cursor += part->boneCount;
    if ((part->flags >> 29 & 1u) == 0) continue;
    const bool skinned = part->IsSkinned() && bones != nullptr;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
      const TW3DPrimitive* p = part->primitives[k];
      if (p == nullptr || p->vertexCount <= 0) continue;
      // Every vertex in the world: by its run's bone, or by the matrix.
      placed.assign(static_cast<size_t>(p->vertexCount), TW3DVector{});
      std::int32_t run = 0, left = skinned && p->skinRunCount > 0 ? p->skinRuns[0].count : 0;
      for (std::int32_t v = 0; v < p->vertexCount; ++v) {
        const TW3DMatrix* by = &matrix;
        if (skinned) {
          while (left == 0 && run + 1 < p->skinRunCount) left = p->skinRuns[++run].count;
          const std::int32_t bone = first + (run < p->skinRunCount ? p->skinRuns[run].bone : 0);
          if (left > 0) --left;
          // A bone outside the pose leaves the vertex to the matrix.
          if (bone >= 0 && bone < boneCount) by = &bones[bone];
        }
        TW3DVector at{p->vertices[v].x, p->vertices[v].y, p->vertices[v].z};
        by->TransformPoint(at);
        placed[static_cast<size_t>(v)] = at;
      }
      for (std::int32_t t = 0; t < p->triangleCount; ++t) {
        const TW3DTriangle& tri = p->triangles[t];
        if (tri.v[0] >= p->vertexCount || tri.v[1] >= p->vertexCount || tri.v[2] >= p->vertexCount) continue;
        const TW3DVector& a = placed[tri.v[0]];
        const TW3DVector& b = placed[tri.v[1]];
        const TW3DVector& c = placed[tri.v[2]];
        const float hit = HitTriangle(from, direction, a, b, c);
        if (hit < 0.0f || (best >= 0.0f && hit >= best)) continue;
        best = hit;
        face = Cross(Sub(b, a), Sub(c, a));
      }
    }
  }
  if (best < 0.0f) return false;
  if (distance != nullptr) *distance = best;
  if (normal != nullptr) {
    TW3DVector n = face;
    const float length = std::sqrt(Dot(n, n));
    if (length > 0.0f) n = {n.x / length, n.y / length, n.z / length};
    if (Dot(n, direction) > 0.0f) n = {-n.x, -n.y, -n.z};
    *normal = n;
  }
  return true;
}

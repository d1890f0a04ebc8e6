// Triangle access and texture replacement over a mesh, and the offline
// tools (rest-pose baking, flat arrays, radial texture coordinates) that
// the mesh tools run and the game never calls.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"

namespace {

// The parts that count for the triangle access: in the draw state's pass
// mask and within the detail level.
bool Counted(const TW3DPart* part) {
  // The top three flag bits are moved down to line up with the pass mask: flags of 0x40000000 give
  // 2, which a mask of 1 rejects and a mask of 3 accepts. A part whose threshold equals the detail
  // level counts.
  return part != nullptr && ((part->flags >> 29) & static_cast<std::uint32_t>(TW3DDrawState::Get().passMask)) != 0 &&
         TW3DMeshPart::DetailLevel() >= part->DetailThreshold();
}

template <class Fn>
void EachPrimitive(const TW3DMesh* mesh, Fn fn) {
  // A null mesh or part yields no calls. The walk cannot be stopped from inside fn, so a caller
  // that is finished has to ignore the remaining calls.
  for (std::int32_t i = 0; mesh != nullptr && i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    for (std::int32_t k = 0; part != nullptr && k < part->primitiveCount; ++k) fn(part, part->primitives[k]);
  }
}

void TurnVector(const TW3DMatrix& m, float* x, float* y, float* z) {
  // The inputs are copied first because the outputs overwrite them. Only the 3x3 portion is
  // applied, as directions must not be translated.
  const float a = *x, b = *y, c = *z;
  *x = a * m.m[0] + b * m.m[3] + c * m.m[6];
  *y = a * m.m[1] + b * m.m[4] + c * m.m[7];
  *z = a * m.m[2] + b * m.m[5] + c * m.m[8];
}

// Calls fn(vertex, bone matrix) for every skinned vertex of the mesh with
// its run's composed rest matrix.
template <class Fn>
void EachSkinnedVertex(TW3DMesh* mesh, const TW3DMatrix* composed, Fn fn) {
  const TW3DMatrix* partBones = composed;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    for (std::int32_t k = 0; part->IsSkinned() && k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      std::int32_t first = 0;
      for (std::int32_t r = 0; r < p->skinRunCount && first < p->vertexCount; ++r) {
        const std::int32_t bone = p->skinRuns[r].bone;
        // The last run is cut at the vertex count: runs of 4 and 3 over 6 vertices cover 0 to 3
        // and 4 to 5.
        const std::int32_t end = std::min(p->vertexCount, first + p->skinRuns[r].count);
        if (bone < part->boneCount)
          for (std::int32_t v = first; v < end; ++v) fn(p->vertices[v], partBones[bone]);
        // The position advances even when the run's bone was out of range, so later runs still
        // meet their own vertices.
        first = end;
      }
    }
    // Unskinned parts also advance the slice, since their bones take up room in the array too.
    partBones += part->boneCount;
  }
}

}  // namespace

void TW3DMesh::SetAllTextures(TW3DMesh* mesh, TW3DTexture* texture) {
  EachPrimitive(mesh, [texture](TW3DPart*, TW3DPrimitive* p) {
    // Primitives without a texture stay untextured. Passing null therefore clears the textures for
    // good as far as this function goes, because a later call finds nothing to replace.
    if (p->material.texture != nullptr) p->material.texture = texture;
  });
}

int TW3DMesh::CountTriangles(const TW3DMesh* mesh) {
  int n = 0;
  EachPrimitive(mesh, [&n](TW3DPart* part, TW3DPrimitive* p) {
    // Uses the same filter as GetTriangle, so the count bounds its index only while the pass mask
    // and detail level stay the same.
    if (Counted(part)) n += p->triangleCount;
  });
  return n;
}

void TW3DMesh::GetTriangle(const TW3DMesh* mesh, int n, TW3DVertex* a, TW3DVertex* b, TW3DVertex* c) {
  if (n < 0) return;
  int left = n;
  bool done = false;
  EachPrimitive(mesh, [&](TW3DPart* part, TW3DPrimitive* p) {
    // After a hit, left is no longer reduced and would match later primitives as well, overwriting
    // the result.
    if (done || !Counted(part)) return;
    if (left < p->triangleCount) {
      TW3DPrimitive::GetTriangleVertices(p, left, a, b, c);
      done = true;
      return;
    }
    // With counts of 10 and 5, n = 12 leaves 2 here and picks triangle 2 of the second primitive.
    // An n past the end leaves the outputs untouched.
    left -= p->triangleCount;
  });
}

void TW3DMesh::RestPositions(TW3DMesh* mesh, const TW3DMatrix* composed) {
  EachSkinnedVertex(mesh, composed, [](TW3DVertex& v, const TW3DMatrix& m) {
    TW3DVector p{v.x, v.y, v.z};
    m.TransformPoint(p);
    v.x = p.x, v.y = p.y, v.z = p.z;
  });
}

void TW3DMesh::RestNormals(TW3DMesh* mesh, const TW3DMatrix* composed) {
  EachSkinnedVertex(mesh, composed, [](TW3DVertex& v, const TW3DMatrix& m) {
    TurnVector(m, &v.nx, &v.ny, &v.nz);
    const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
    // A zero normal is left as it is instead of being divided by zero.
    if (length > 0.0f) v.nx /= length, v.ny /= length, v.nz /= length;
  });
}

void TW3DMesh::BakeRestPose(TW3DMesh* mesh) {
  // Works in place on the vertices, so a second call would apply the rest matrices to vertices
  // that were already moved.
  if (mesh == nullptr || mesh->boneCount <= 0) return;
  const TW3DMatrix identity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  // The mesh's bone count must equal the sum over its parts, because the skeleton walks step
  // through this array by part.
  std::vector<TW3DMatrix> composed(static_cast<std::size_t>(mesh->boneCount));
  ComputeRestMatrices(composed.data(), mesh, identity);
  // Both vertex passes need the composed matrices, so they must come before the decomposition
  // below, which overwrites the same array.
  RestNormals(mesh, composed.data());
  RestPositions(mesh, composed.data());
  // The bones keep (or get back) their parent-relative rest matrices: the
  // composed pose decomposed against the same root.
  DecomposeBoneMatrices(composed.data(), mesh, identity);
  const TW3DMatrix* cursor = composed.data();
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    // The bones lie in the mesh's own copied image, which is writable.
    auto* bones = const_cast<TW3DBone*>(part->bones);
    for (std::int32_t b = 0; bones != nullptr && b < part->boneCount; ++b) bones[b].rest = cursor[b];
    cursor += part->boneCount;
  }
}

// The caller provides the room: three floats per vertex in each of the first two arrays and three
// integers per triangle. All parts are written, whatever their pass or detail level.
void TW3DMesh::ExportArrays(const TW3DMesh* mesh, float* positions, float* normals, std::int32_t* triangles) {
  std::int32_t base = 0;
  EachPrimitive(mesh, [&](TW3DPart*, TW3DPrimitive* p) {
    for (std::int32_t v = 0; v < p->vertexCount; ++v) {
      const TW3DVertex& in = p->vertices[v];
      *positions++ = in.x, *positions++ = in.y, *positions++ = in.z;
      *normals++ = in.nx, *normals++ = in.ny, *normals++ = in.nz;
    }
    for (std::int32_t t = 0; t < p->triangleCount; ++t)
      for (int c = 0; c < 3; ++c) *triangles++ = base + p->triangles[t].v[c];
    // Makes the indices mesh-wide: after a first primitive of 100 vertices, index 5 of the second
    // is written as 105.
    base += p->vertexCount;
  });
}

void TW3DMesh::SetRadialU(TW3DMesh* mesh) {
  EachPrimitive(mesh, [](TW3DPart*, TW3DPrimitive* p) {
    // The largest distance from the origin must be known before any u is written, hence two
    // passes. It is taken per primitive, so the scale can differ between primitives of one mesh.
    float largest = 0.0f;
    for (std::int32_t v = 0; v < p->vertexCount; ++v) {
      const TW3DVertex& in = p->vertices[v];
      largest = std::max(largest, std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z));
    }
    for (std::int32_t v = 0; v < p->vertexCount; ++v) {
      TW3DVertex& in = p->vertices[v];
      // A vertex at (3, 4, 0) has distance 5; with a largest distance of 10 its u becomes 0.5. If
      // all vertices sit at the origin, u is 0.
      in.u = largest > 0.0f ? std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z) / largest : 0.0f;
    }
  });
}

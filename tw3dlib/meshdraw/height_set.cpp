/*
 * Answers how high a mesh's surface lies at a given x and z. Build walks the mesh twice, once to
 * count triangles and once to place them in the world with their planes, then sorts them by
 * height. GetHeight rejects points outside the x-z bounds, then scans the sorted list and stops at
 * the first triangle that contains the point, so the sort order decides which surface wins. The
 * set is a snapshot: moving the object afterwards does not change it.
 */
#include "tw3dlib/meshdraw/height_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_object.h"

namespace {

// Below this the plane is too steep to give a height: the division by its
// y would blow up (a wall, or a triangle of no area).
constexpr float kMinNormalY = 1e-6f;

// The repeated first corner lets GetHeight walk the edges as k to k + 1 without wrapping. A
// triangle that fails the steepness test still takes its slot, so the count matches the mesh.
void SetUp(TW3DHeightTriangle& t, const TW3DVector& a, const TW3DVector& b, const TW3DVector& c) {
  t.corner[0] = a;
  t.corner[1] = b;
  t.corner[2] = c;
  t.corner[3] = a;
  TW3DVector ab, ac, n;
  b.Subtract(ab, a);
  c.Subtract(ac, a);
  ab.Cross(n, ac);
  const float length = n.Normalise();
  t.normal = n;
  t.d = -n.Dot(a);
  t.active = length > 0.0f && std::fabs(n.y) > kMinNormalY ? 1 : 0;
}

}  // namespace

// The counting and filling loops must visit the same triangles, or the fill would run past the
// block. Negative counts add nothing in the first pass and loop zero times in the second.
TW3DHeightSet* TW3DHeightSet::Build(const TW3DDrawObject* object) {
  if (object == nullptr || object->skipHeightSet || object->mesh == nullptr) return nullptr;
  const TW3DMesh* mesh = object->mesh;
  std::int64_t count = 0;
  for (std::int32_t i = 0; i < mesh->partCount; ++i)
    for (std::int32_t j = 0; j < mesh->parts[i]->primitiveCount; ++j)
      count += std::max(0, mesh->parts[i]->primitives[j]->triangleCount);
  if (count == 0 || count > 0x7FFFFFF) return nullptr;
  const std::uint64_t bytes = sizeof(TW3DHeightSet) + static_cast<std::uint64_t>(count) * sizeof(TW3DHeightTriangle);
  // The allocator is passed a 32-bit size, so a larger total would be cut short by the cast.
  if (bytes > 0xFFFFFFFFu) return nullptr;
  void* block = TW3DMem::Alloc(static_cast<std::uint32_t>(bytes));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, static_cast<std::size_t>(bytes));
  auto* set = static_cast<TW3DHeightSet*>(block);
  // One allocation holds record and triangles, so a single Free releases both. A plain copy of the
  // record would still point into this block.
  set->triangles = reinterpret_cast<TW3DHeightTriangle*>(static_cast<std::uint8_t*>(block) + sizeof(TW3DHeightSet));
  set->triangleCount = static_cast<std::int32_t>(count);

  const TW3DMatrix& world = object->world;
  bool first = true;
  std::int32_t next = 0;
  std::int64_t vertexBase = 0;  // running vertex index for the blend heights
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
      const TW3DPrimitive* p = part->primitives[j];
      for (std::int32_t t = 0; t < p->triangleCount; ++t) {
        TW3DVector corner[3];
        for (int k = 0; k < 3; ++k) {
          const std::uint16_t index = p->triangles[t].v[k];
          const TW3DVertex& v = p->vertices[index];
          corner[k] = {v.x, v.y, v.z};
          // Added before the world transform, so blend heights are in object space and follow the
          // object's scale and rotation.
          if (object->blendHeights != nullptr) corner[k].y += object->blendHeights[vertexBase + index];
          world.TransformPoint(corner[k]);
          // The first corner seeds the bounds; starting from the zeroed block would stretch them
          // to the origin.
          if (first) {
            set->minX = set->maxX = corner[k].x;
            set->minZ = set->maxZ = corner[k].z;
            first = false;
          }
          set->minX = std::min(set->minX, corner[k].x);
          set->maxX = std::max(set->maxX, corner[k].x);
          set->minZ = std::min(set->minZ, corner[k].z);
          set->maxZ = std::max(set->maxZ, corner[k].z);
        }
        SetUp(set->triangles[next++], corner[0], corner[1], corner[2]);
      }
      // Blend heights run on across all primitives in mesh order, so this advances even for a
      // primitive with no triangles.
      vertexBase += std::max(0, p->vertexCount);
    }
  }
  // Highest first by the sum of the three heights; equal sums keep mesh order.
  std::stable_sort(set->triangles, set->triangles + count, [](const TW3DHeightTriangle& a, const TW3DHeightTriangle& b) {
    // The sum orders whole triangles, not their peaks: corners at 3, 3, 3 (sum 9) come before 10,
    // 0, -2 (sum 8).
    return a.corner[0].y + a.corner[1].y + a.corner[2].y > b.corner[0].y + b.corner[1].y + b.corner[2].y;
  });
  return set;
}

void TW3DHeightSet::Free(TW3DHeightSet* set) { TW3DMem::Free(set); }

bool TW3DHeightSet::GetHeight(const TW3DHeightSet* set, TW3DVector* p) {
  if (set == nullptr || set->triangleCount == 0) return false;
  if (p->x < set->minX || p->x > set->maxX || p->z < set->minZ || p->z > set->maxZ) return false;
  for (std::int32_t i = 0; i < set->triangleCount; ++i) {
    const TW3DHeightTriangle& t = set->triangles[i];
    if (t.active == 0) continue;
    bool inside = true;
    bool positive = false;
    for (int k = 0; k < 3 && inside; ++k) {
      const TW3DVector& a = t.corner[k];
      const TW3DVector& b = t.corner[k + 1];
      // The sign tells which side of the edge the point is on, seen from above. The first edge
      // sets the sign the others must match, so either winding works. For corners (0,0), (4,0),
      // (0,4) in x and z, the point (1,1) gives 4, 8 and 4: inside.
      const float e = (b.z - p->z) * (a.x - p->x) - (b.x - p->x) * (a.z - p->z);
      if (k == 0)
        positive = e > 0.0f;
      else
        inside = positive ? e >= 0.0f : e <= 0.0f;
    }
    if (!inside) continue;
    // The plane equation solved for y; inactive triangles were skipped above, so the divisor is
    // not close to zero.
    p->y = -(t.normal.x * p->x + t.normal.z * p->z + t.d) / t.normal.y;
    return true;
  }
  return false;
}

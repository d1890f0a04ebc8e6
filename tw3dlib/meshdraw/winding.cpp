// The winding flip of a mesh part (mirrored drawing).
#include "tw3dlib/mesh/mesh.h"

#include <utility>

void TW3DMesh::FlipWinding(TW3DPart* part) {
  if (part == nullptr) return;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    TW3DPrimitive* p = part->primitives[j];
    // The triangles lie in the mesh's own copied image, which is writable.
    auto* triangles = const_cast<TW3DTriangle*>(p->triangles);
    for (std::int32_t t = 0; t < p->triangleCount; ++t) std::swap(triangles[t].v[1], triangles[t].v[2]);
  }
}

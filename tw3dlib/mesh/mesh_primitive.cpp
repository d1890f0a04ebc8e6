// Small primitive helpers: triangle access and vertex blending between
// meshes of one layout.
#include "tw3dlib/mesh/mesh.h"

// Gives bounds-tolerant access to a primitive's triangles and mixes the vertices of two primitives
// into a third.
int TW3DPrimitive::GetTriangleCount(const TW3DPrimitive* primitive) { return primitive->triangleCount; }

void TW3DPrimitive::GetTriangleVertices(const TW3DPrimitive* primitive, int index, TW3DVertex* a, TW3DVertex* b,
                                        TW3DVertex* c) {
  if (primitive->triangleCount <= 0) return;
  // An index out of range falls back to the first triangle, so the outputs are filled whenever the
  // primitive has a triangle.
  if (index < 0 || index >= primitive->triangleCount) index = 0;
  const TW3DTriangle& t = primitive->triangles[index];
  *a = primitive->vertices[t.v[0]];
  *b = primitive->vertices[t.v[1]];
  *c = primitive->vertices[t.v[2]];
}

void TW3DPrimitive::BlendVertices(TW3DPrimitive* target, const TW3DPrimitive* a, const TW3DPrimitive* b, float t) {
  // At t = 0 the result is a, at t = 1 it is b. Both need at least the target's vertex count.
  // Blended normals are not brought back to unit length.
  const float s = 1.0F - t;
  for (std::int32_t i = 0; i < target->vertexCount; ++i) {
    const TW3DVertex& p = a->vertices[i];
    const TW3DVertex& q = b->vertices[i];
    TW3DVertex& out = target->vertices[i];
    out.x = s * p.x + t * q.x;
    out.y = s * p.y + t * q.y;
    out.z = s * p.z + t * q.z;
    out.u = s * p.u + t * q.u;
    out.v = s * p.v + t * q.v;
    out.nx = s * p.nx + t * q.nx;
    out.ny = s * p.ny + t * q.ny;
    out.nz = s * p.nz + t * q.nz;
  }
}

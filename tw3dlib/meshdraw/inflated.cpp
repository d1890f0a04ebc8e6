// The inflated drawer: an unlit draw with rigid vertices pushed out along
// their normals (a swollen copy of the object).
#include "tw3dlib/meshdraw/pipeline_detail.h"

using namespace meshdraw;

// Skinned primitives go to the ordinary drawer and the factor has no effect on them; that path
// also returns before the counter below.
void TW3DPrimitive::DrawInflated(TW3DPrimitive* primitive, float factor) {
  if (Skinned(primitive)) {
    TW3DPrimitive::Draw(primitive);
    return;
  }
  TW3DDrawState& s = TW3DDrawState::Get();
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
    const TW3DMatrix& m = ObjectMatrix();
    Vertex* out = TW3DBatch::Get().Vertices();
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& v = out[i];
      // The push is made in object space, so the object's scale applies to it too. A vertex at y =
      // 2 with normal (0, 1, 0) and factor 0.5 lands at 2.5; a negative factor shrinks the object.
      Transform(m, in.x + factor * in.nx, in.y + factor * in.ny, in.z + factor * in.nz, v);
      v.diffuse = colour;
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
    }
    ClassifyAll(out, primitive->vertexCount);
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++s.primitiveCounter;
}

// The displaced drawer: a rigid primitive lit by the standard model (level
// truncated) with every vertex first moved by the vertex-offset array.
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"

using namespace meshdraw;

void TW3DPrimitive::DrawLitDisplaced(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t base = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const TW3DMatrix& m = ObjectMatrix();
  Vertex* out = TW3DBatch::Get().Vertices();
  for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
    const TW3DVertex& in = primitive->vertices[i];
    Vertex& v = out[i];
    LightOffsetVertex(in, m, base, specular, v);
    v.u = in.u;
    v.v = in.v;
  }
  ClassifyAll(out, primitive->vertexCount);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit(primitive);
}

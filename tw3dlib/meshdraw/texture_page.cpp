// The texture-page drawer: a primitive's texture coordinates remapped into
// the page of a shared texture that stands for its whole texture.
#include "tw3dlib/meshdraw/pipeline_detail.h"

using namespace meshdraw;

// Draws a primitive with its texture coordinates squeezed linearly into the page rectangle held in
// the draw state, under one flat object colour that is hazed per vertex, and hands over to the
// ordinary Draw when no page is set.
void TW3DPrimitive::DrawTexturePage(TW3DPrimitive* primitive) {
  const TW3DTexturePage* page = TW3DDrawState::Get().texturePage;
  if (page == nullptr) return Draw(primitive);
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    const std::uint32_t colour = TW3DRender::ObjectColour(), specular = TW3DDrawState::Get().objectSpecular;
    const float du = page->uTo - page->uFrom, dv = page->vTo - page->vFrom;
    Vertex* out = TW3DBatch::Get().Vertices();
    ForEachRun(primitive, [&](const TW3DMatrix& m, int first, int count, int) {
      for (int i = first; i < first + count; ++i) {
        const TW3DVertex& in = primitive->vertices[i];
        Vertex& v = out[i];
        Transform(m, in.x, in.y, in.z, v);
        v.diffuse = colour;
        v.specular = specular;
        HazeByDepth(v);
        // A page running from 0.25 to 0.5 turns u = 0.5 into 0.375; a u above 1 lands beyond the
        // page, so coordinates do not tile within it.
        v.u = page->uFrom + du * in.u;
        v.v = page->vFrom + dv * in.v;
      }
    });
    ClassifyAll(out, primitive->vertexCount);
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++TW3DDrawState::Get().primitiveCounter;
}

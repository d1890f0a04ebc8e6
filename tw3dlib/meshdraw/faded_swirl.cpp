// The faded swirl: rigid primitives fade out above the mesh's top, skinned
// ones get a texture turning slowly with the frame clock.
#include <cmath>

#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/render/frame.h"

using namespace meshdraw;

// Rigid and skinned primitives are filled by separate loops but share the classify, set-up and
// submit steps at the end. The primitive counter goes up even when BeginPrimitive turns the
// primitive away.
void TW3DPrimitive::DrawFadedSwirl(TW3DPrimitive* primitive) {
  TW3DDrawState& s = TW3DDrawState::Get();
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
    Vertex* out = TW3DBatch::Get().Vertices();
    if (!Skinned(primitive)) {
      const TW3DMesh* mesh = s.object != nullptr ? s.object->mesh : nullptr;
      // The height is in object space and counts from a base at y = 0: a half extent of 3 gives 2
      // x 3 - 0.1 = 5.9. Without a mesh the limit is infinite, so no vertex fades.
      const float top = mesh != nullptr ? 2.0f * mesh->boxHalfExtents.y - 0.1f : INFINITY;
      const TW3DMatrix& m = ObjectMatrix();
      for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
        const TW3DVertex& in = primitive->vertices[i];
        Vertex& v = out[i];
        Transform(m, in.x, in.y, in.z, v);
        // Only alpha is cleared; the colour stays, so a triangle crossing the limit fades without
        // darkening.
        v.diffuse = in.y > top ? colour & 0x00FFFFFFu : colour;
        v.specular = specular;
        v.u = in.u;
        v.v = in.v;
      }
    } else {
      // A clock value of 10000 gives about -pi, half a turn, so a full turn takes 20000.
      const float angle = static_cast<float>(TW3DRender::FrameClock()) * -0.00031415926f;
      const float sine = std::sin(angle), cosine = std::cos(angle);
      const std::uint32_t swirl = s.swirlColour;
      ForEachRun(primitive, [&](const TW3DMatrix& m, int first, int count, int run) {
        // Only the second skin run keeps the swirl colour's alpha.
        const std::uint32_t diffuse = run == 1 ? swirl : swirl & 0x00FFFFFFu;
        for (int i = first; i < first + count; ++i) {
          const TW3DVertex& in = primitive->vertices[i];
          Vertex& v = out[i];
          Transform(m, in.x, in.y, in.z, v);
          const float u = in.u - 0.5f, w = in.v - 0.5f;
          // Turns about the texture's centre, hence the 0.5 taken off and put back. The sign of w
          // in the second line also mirrors the image: at angle 0, u is unchanged and v = 0.25
          // becomes 0.75.
          v.u = w * sine + u * cosine + 0.5f;
          v.v = u * sine - w * cosine + 0.5f;
          v.diffuse = diffuse;
          v.specular = specular;
        }
      });
    }
    ClassifyAll(out, primitive->vertexCount);
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++s.primitiveCounter;
}

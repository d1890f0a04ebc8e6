// The lit drawers: standard model (clipped and unclipped) and the soft model
// of world-space bones.
#include "tw3dlib/meshdraw/lighting.h"

#include <cmath>

#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/simd/float_to_int.h"

using namespace meshdraw;

namespace {

// The base colour of the standard model: the object colour, times the
// material colour for an untextured primitive.
std::uint32_t BaseColour(const TW3DPrimitive* p) {
  // A textured primitive ignores its material colour here.
  const std::uint32_t colour = TW3DRender::ObjectColour();
  return p->material.texture == nullptr ? TW3DPrimitive::ModulateColour(colour, p->material.colour) : colour;
}

// Camera-space positions and standard-model colours of every vertex.
void TransformLit(const TW3DPrimitive* p, Vertex* out, std::uint32_t base) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::int32_t ambient = s.ambient;
  const std::uint32_t specular = s.objectSpecular;
  const bool skinned = Skinned(p);
  const TW3DVector lightCamera = TW3DCamera::Get().lightCamera;
  ForEachRun(p, [&](const TW3DMatrix& m, int first, int count, int) {
    // Normals stay untransformed; the light is brought to them instead. A skinned run needs it in
    // its own bone's space, while a rigid primitive uses the vector SetObjectLight stored, which
    // must therefore have been called for this object.
    const TW3DVector l = skinned ? LightInto(m, lightCamera) : s.objectLight;
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      Vertex& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      // For n . l = 0.5 this rounds to 128; with ambient 55 the level is 55 + (200 x 128 >> 8) =
      // 155.
      const auto intensity =
          static_cast<std::int32_t>(std::lrint(255.0f * (in.nx * l.x + in.ny * l.y + in.nz * l.z)));
      v.diffuse = ScaleColour(base, LitLevel(intensity, ambient));
      v.specular = specular;
      // The vertex is its only argument, so position and both colours must be written first.
      HazeByDepth(v);
      v.u = in.u;
      v.v = in.v;
    }
  });
}

}  // namespace

// Call before drawing an object's rigid lit primitives. The light is moved as a point, so the
// object's position affects its direction, and it is scaled to about unit length only afterwards
// because the inverse may carry scale.
void TW3DRender::SetObjectLight(const TW3DMatrix& world) {
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DMatrix::Invert(s.inverseObject, world);
  TW3DVector l = TW3DCamera::Get().lightPosition;
  s.inverseObject.TransformPoint(l);
  const float k = FastInvSqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  s.objectLight = {l.x * k, l.y * k, l.z * k};
}

// Multiplies all four channels, alpha included, and rounds down. Dividing by 255 makes 255
// neutral: 255 x 200 gives 200, while 128 x 128 gives 64.
std::uint32_t TW3DPrimitive::ModulateColour(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255) << shift;
  return out;
}

// The counter advances whether or not the primitive was accepted, unlike in the unclipped and soft
// drawers, which leave it alone.
void TW3DPrimitive::DrawLit(TW3DPrimitive* primitive) {
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    Vertex* v = TW3DBatch::Get().Vertices();
    TransformLit(primitive, v, BaseColour(primitive));
    ClassifyAll(v, primitive->vertexCount);
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++TW3DDrawState::Get().primitiveCounter;
}

// Projects directly and does no clip classification, so it suits primitives that need no clipping.
void TW3DPrimitive::DrawLitUnclipped(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  Vertex* v = TW3DBatch::Get().Vertices();
  TransformLit(primitive, v, BaseColour(primitive));
  ProjectAllUnclipped(v, primitive->vertexCount);
  SetUpTrianglesUnclipped(primitive);
  Submit(primitive);
}

void TW3DPrimitive::DrawLitSoft(TW3DPrimitive* primitive) {
  // Only skinned primitives: their bones carry them into the world.
  if (!Skinned(primitive) || !BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const TW3DVector lightWorld = TW3DCamera::Get().lightPosition;
  Vertex* out = TW3DBatch::Get().Vertices();
  // Two matrices per run: m places the vertices, while the bone's world matrix brings the world
  // light into bone space.
  ForEachWorldRun(primitive, [&](const TW3DMatrix& m, const TW3DMatrix& bone, int first, int count, int) {
    const TW3DVector l = LightInto(bone, lightWorld);
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      const float d = in.nx * l.x + in.ny * l.y + in.nz * l.z;
      // Faces turned away keep the base 0.4, a level of 102. At d = 0.3 the sum is 0.79, and from
      // about d = 0.46 upwards it is capped at full brightness.
      float c = d >= 0.0f ? 1.3f * d : 0.0f;
      c += 0.4f;
      if (c > 1.0f) c = 1.0f;
      v.diffuse = ScaleColour(colour, TWFloatToInt(255.0f * c));
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
    }
  });
  // Stands where the other clipped drawers call ClassifyAll, and is handed the batch's code array;
  // it must run before the triangles are set up.
  TW3DPrimitive::ProjectVertices(primitive, out, TW3DBatch::Get().codes);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit(primitive);
}

void TW3DMesh::DrawPartLit(TW3DPart* part) { TW3DMeshPart::ForEachDraw(part, &TW3DPrimitive::DrawLit); }

// The snow passes: detail-mapped ground objects and slope-mapped meshes.
#include <algorithm>
#include <array>
#include <cmath>

#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"

using namespace meshdraw;

namespace {

// A full batch holds 3 x 1000 = 3000 unshared vertices, so the vertex count and the highest index,
// 2999, both fit 16 bits.
constexpr int kFacesPerBatch = 1000;

// Rounds to the nearest integer, where a plain cast would truncate: 127.6 gives 128, not 127.
std::int32_t Rounded(float intensity) { return static_cast<std::int32_t>(std::lrint(intensity)); }

// Red and blue each a quarter of the way toward green (rounded down).
std::uint32_t SlopeBase(std::uint32_t c) {
  const std::int32_t r = static_cast<std::int32_t>(c >> 16 & 0xFF), g = static_cast<std::int32_t>(c >> 8 & 0xFF),
                     b = static_cast<std::int32_t>(c & 0xFF);
  // The channels are signed because g - r may be negative, and the shift then rounds downward: r =
  // 200, g = 100 gives 200 - 25 = 175, and r = 10, g = 7 gives 9. The result lies between the old
  // channel and green, so it cannot spill into a neighbouring channel.
  const std::int32_t nr = r + ((g - r) >> 2), nb = b + ((g - b) >> 2);
  return (c & 0xFF00FF00u) | static_cast<std::uint32_t>(nr) << 16 | static_cast<std::uint32_t>(nb);
}

// Snow faces: every triangle as its own three vertices, lit by each corner's
// normal, placed in the snow texture by the face's slope.
void DrawSnowFaces(TW3DPrimitive* p, std::uint32_t base) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix& m = ObjectMatrix();
  const TW3DVector l = s.objectLight;
  TW3DBatch& batch = TW3DBatch::Get();
  const int twoSided = (p->material.flags & TW3DMaterial::kTwoSided) != 0 ? 1 : 0;
  // The identity list 0, 1, 2, ... is built once, on the first call. No two triangles share a
  // vertex here, so every batch can use its first 3 * count entries.
  static const std::array<std::uint16_t, 3 * kFacesPerBatch> faces = [] {
    std::array<std::uint16_t, 3 * kFacesPerBatch> list{};
    for (int i = 0; i < 3 * kFacesPerBatch; ++i) list[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return list;
  }();
  // Each round begins, fills and submits a batch of its own: 2500 triangles go out as 1000, 1000
  // and 500.
  for (std::int32_t firstFace = 0; firstFace < p->triangleCount; firstFace += kFacesPerBatch) {
    const int count = std::min<std::int32_t>(kFacesPerBatch, p->triangleCount - firstFace);
    TW3DBatch::Begin(static_cast<std::uint16_t>(3 * count));
    batch.twoSided = twoSided;
    Vertex* out = batch.Vertices();
    for (int f = 0; f < count; ++f) {
      const std::uint16_t* corners = p->triangles[firstFace + f].v;
      // The sum of the three corner normals, once normalised, gives one direction for the whole
      // face; only its y is used, as the slope.
      TW3DVector n{0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        const TW3DVertex& c = p->vertices[corners[k]];
        n.AddInPlace({c.nx, c.ny, c.nz});
      }
      n.Normalise();
      for (int k = 0; k < 3; ++k) {
        const TW3DVertex& in = p->vertices[corners[k]];
        Vertex& v = out[3 * f + k];
        Transform(m, in.x, in.y, in.z, v);
        // Normal and light are both in object space, so the normal needs no transform. A corner
        // turned away from the light gives a negative intensity, which goes to LitLevel with the
        // ambient.
        const std::int32_t intensity = Rounded(255.0f * (in.nx * l.x + in.ny * l.y + in.nz * l.z));
        v.diffuse = ScaleColour(base, LitLevel(intensity, s.ambient));
        v.specular = s.objectSpecular;
        // The slope picks a band 0.2 wide and the vertex's own u a place inside it: n.y = 1 gives
        // 0.8 to 1.0, n.y = 0 gives 0.4 to 0.6, n.y = -1 gives 0 to 0.2. All three corners use the
        // same n, so a face stays within one band.
        v.u = (n.y + 1.0f) * 0.4f + 0.2f * Frac(std::fabs(in.u));
        v.v = 0.2f * Frac(std::fabs(in.v));
      }
    }
    ClassifyAll(out, 3 * count);
    SetUpTriangles<Vertex>(faces.data(), count);
    SubmitDirect();
  }
}

}  // namespace

void TW3DPrimitive::DrawDetailMapped(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t colour = TW3DRender::ObjectColour();
  const std::uint32_t green = colour >> 8 & 0xFF;
  // Grey made from the green channel with alpha kept: 0xFF204060 becomes 0xFF404040.
  const std::uint32_t base = (colour & 0xFF000000u) | green << 16 | green << 8 | green;
  const TW3DMatrix e = NormalisedRotation();
  const TW3DMatrix& m = ObjectMatrix();
  Vertex* out = TW3DBatch::Get().Vertices();
  for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
    const TW3DVertex& in = primitive->vertices[i];
    Vertex& v = out[i];
    // The vertex offsets are consumed in vertex order, so this loop must visit every vertex once
    // and in sequence.
    LightOffsetVertex(in, m, base, s.objectSpecular, v);
    DetailCoords(in, e, &v.u, &v.v);
  }
  ClassifyAll(out, primitive->vertexCount);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit(primitive);
}

void TW3DPrimitive::DrawSlopeMapped(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t base = SlopeBase(TW3DRender::ObjectColour());
  const TW3DPart* part = TW3DMeshPart::Current();
  const bool rigid = part == nullptr || !part->IsSkinned();
  // Separate faces are for rigid parts only, because DrawSnowFaces places and lights every vertex
  // with the one object matrix and the one object-space light.
  if (s.object != nullptr && s.object->snowFaces != 0 && rigid) return DrawSnowFaces(primitive, base);

  const bool skinned = Skinned(primitive);
  // Skinned vertices take their detail coordinates from the normals as stored, hence the identity;
  // rigid ones use the object's rotation.
  const TW3DMatrix e = skinned ? TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}} : NormalisedRotation();
  const TW3DVector lightCamera = TW3DCamera::Get().lightCamera;
  Vertex* out = TW3DBatch::Get().Vertices();
  ForEachRun(primitive, [&](const TW3DMatrix& m, int first, int count, int) {
    // For a skinned run the camera-space light is brought into the run's own space, so the stored
    // normals can be used unchanged.
    const TW3DVector l = skinned ? LightInto(m, lightCamera) : s.objectLight;
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      const std::int32_t intensity = Rounded(255.0f * (in.nx * l.x + in.ny * l.y + in.nz * l.z));
      v.diffuse = ScaleColour(base, LitLevel(intensity, s.ambient));
      v.specular = s.objectSpecular;
      DetailCoords(in, e, &v.u, &v.v);
    }
  });
  // Runs only after all runs are filled, since a triangle may join vertices of different runs.
  ClassifyAll(out, primitive->vertexCount);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  SubmitDirect();
}

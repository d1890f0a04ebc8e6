// The glow shell: each edge of a mesh grows a fin out along the normals,
// lit where the surface turns edge-on to the camera and fading to nothing
// at its outer edge, so the object wears a soft rim.
#include "tw3dlib/meshdraw/glow_shell.h"

#include <cmath>

#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"

using namespace meshdraw;

namespace {

TW3DGlowShell gShell;

// The test against this runs once per mesh triangle, after all its edges. At most 56 fins wait
// when a triangle begins and it adds up to 6 (three edges, two fins each), so 62 is the most the
// arrays must hold. Testing less often needs a larger capacity.
constexpr int kFinFlush = 56;  // a batch is drawn once more fins than this wait
constexpr int kFinCapacity = kFinFlush + 6;

// The carrier of the glow material, back-face culled whatever the
// primitive says.
TW3DPrimitive Carrier(const TW3DPrimitive* p) {
  // Works on a copy, so clearing the two-sided flag leaves the shared primitive as it was. The
  // call-back's primitive, when set, supplies the material instead of the mesh's own.
  const TW3DDrawState& s = TW3DDrawState::Get();
  TW3DPrimitive carrier = s.callbackPrimitive != nullptr ? *s.callbackPrimitive : *p;
  carrier.material.flags = static_cast<std::uint8_t>(carrier.material.flags & ~TW3DMaterial::kTwoSided);
  return carrier;
}

}  // namespace

TW3DGlowShell& TW3DGlowShell::Get() { return gShell; }
void TW3DGlowShell::Reset() { gShell = TW3DGlowShell{}; }

// Works in two passes. The first turns vertex i into a pair in the shell array, the inner point at
// 2i and the outer at 2i + 1; the second joins the pairs along each triangle edge into fins and
// draws them in batches.
void TW3DPrimitive::DrawGlowShell(TW3DPrimitive* primitive) {
  // Static because of its size, so its contents outlive the call and one draw must finish before
  // another starts.
  static Vertex shell[2 * TW3DBatch::kMaxVertices];
  TW3DDrawState& s = TW3DDrawState::Get();
  s.primitive = primitive;
  if (primitive->vertexCount <= 0 || primitive->triangleCount <= 0 || primitive->vertices == nullptr ||
      primitive->triangles == nullptr || primitive->vertexCount > TW3DBatch::kMaxVertices)
    return;
  const TW3DGlowShell& g = gShell;
  // Maps the threshold to 0 and the limit to 1, so the limit must stay above the threshold. With
  // the start values a facing of 1 gives 0.43 / 1.43 = 0.30, a level of 77 out of 255.
  const float k = 1.0f / (g.rimLimit - g.rimThreshold);
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const bool skinned = Skinned(primitive);
  ForEachRun(primitive, [&](const TW3DMatrix& m, int first, int count, int) {
    // Normals need the rotation alone. Dropping the translation and normalising the rows keeps the
    // object's position and scale out of the facing value.
    TW3DMatrix r = m;
    r.m[9] = r.m[10] = r.m[11] = 0.0f;
    r.NormaliseRows();
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& inner = shell[2 * i];
      Vertex& outer = shell[2 * i + 1];
      Transform(m, in.x, in.y, in.z, inner);
      Transform(m, in.x + g.distance * in.nx, in.y + g.distance * in.ny, in.z + g.distance * in.nz, outer);
      inner.z = inner.rhw;
      outer.z = outer.rhw;
      const float vx = in.nx * r.m[0] + in.ny * r.m[3] + in.nz * r.m[6];
      const float vy = in.nx * r.m[1] + in.ny * r.m[4] + in.nz * r.m[7];
      const float vz = in.nx * r.m[2] + in.ny * r.m[5] + in.nz * r.m[8];
      // Near 0 for a normal along the view axis and largest when it is edge-on. For unit normals
      // the skinned sum reaches 1.41 and the rigid form 0.71, so with the start values the
      // brightest levels are about 151 and 24.
      const float facing = skinned ? std::fabs(vx) + std::fabs(vy) : (vx * vx + vy * vy) / std::sqrt(2.0f);
      const float t = (facing - g.rimThreshold) * k;
      std::uint32_t diffuse = 0;
      if (t > 0.0f) {
        const auto a = static_cast<std::int32_t>(std::lrint(255.0f * t));
        diffuse = a >= 255 ? colour : ScaleColour(colour, a);
      }
      inner.diffuse = diffuse;
      inner.specular = specular;
      // The zero colour at the outer end makes the fin fade across its width; the fin test below
      // also relies on it.
      outer.diffuse = 0;
      outer.specular = 0;
      if (g.generateTexture != 0) {
        float generated;
        if (!skinned) {
          generated = vx * g.up.x + vy * g.up.y + vz * g.up.z;
        } else {
          generated = g.textureAxis == 1 ? vy : g.textureAxis == 2 ? vx : g.textureAxis == 3 ? vz : 0.0f;
        }
        // Both ends share u, so the texture changes only in v across the fin. With the start
        // values and vy = 0.5, u is 0.5 while v runs from 0 to -0.2.
        inner.u = outer.u = generated * g.textureScale + g.uOffset;
        inner.v = g.vOffset;
        outer.v = g.vOffset - g.outerStep;
      } else {
        inner.u = outer.u = in.u;
        inner.v = outer.v = in.v;
      }
    }
  });

  TW3DPrimitive carrier = Carrier(primitive);
  Vertex fins[3 * kFinCapacity];
  std::uint32_t triples[3 * kFinCapacity];
  // Fins share no vertices, so the index list simply counts up and serves every flush unchanged.
  for (std::uint32_t i = 0; i < 3 * kFinCapacity; ++i) triples[i] = i;
  int waiting = 0;
  auto flush = [&] {
    if (waiting == 0) return;
    TW3DRender::DrawTriangleBatch(3 * waiting, fins, static_cast<std::uint32_t>(waiting), triples, &carrier);
    waiting = 0;
  };
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* idx = primitive->triangles[t].v;
    // A larger index would pick up shell entries left by an earlier primitive.
    if (idx[0] >= primitive->vertexCount || idx[1] >= primitive->vertexCount || idx[2] >= primitive->vertexCount)
      continue;
    for (int e = 0; e < 3; ++e) {
      const int a = idx[e], b = idx[(e + 1) % 3];
      // The two triangles split the strip between edge a-b and its outer copy. Neighbours with
      // matching winding meet a shared edge in opposite directions, so their fins face opposite
      // ways and culling keeps one.
      const int pair[2][3] = {{2 * a, 2 * a + 1, 2 * b + 1}, {2 * b + 1, 2 * b, 2 * a}};
      for (const auto& fin : pair) {
        // Outer points are zero, so the first fin depends on a alone and the second on a or b.
        // Fins that would add no light are left out of the batch.
        if ((shell[fin[0]].diffuse | shell[fin[1]].diffuse | shell[fin[2]].diffuse) == 0) continue;
        for (int c = 0; c < 3; ++c) fins[3 * waiting + c] = shell[fin[c]];
        ++waiting;
      }
    }
    if (waiting > kFinFlush) flush();
  }
  flush();
}

void TW3DMesh::DrawGlowShells(TW3DMesh* mesh) {
  if (mesh == nullptr) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix* cursor = s.boneCursor;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr || (part->flags & 0x20000000u) == 0 || (part->flags & 0x3F0u) != 0) continue;
    TW3DMeshPart::Current() = part;
    // The part's bones must be in place before its primitives are drawn, since skinned runs index
    // from this cursor. A null cursor stays null.
    s.boneCursor = cursor;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::DrawGlowShell(part->primitives[k]);
    if (cursor != nullptr) cursor += part->boneCount;
  }
}

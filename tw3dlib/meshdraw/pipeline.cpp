// The common path of the mesh drawers and the unlit drawers.
#include "tw3dlib/meshdraw/pipeline.h"

#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "platform/twlog/tw_debug_printf.h"

namespace meshdraw {

// The primitive is recorded and the batch emptied before the checks, so a refused primitive does
// not leave the previous one's contents to be drawn. The two-sided bit set here is what
// SetUpTriangles reads later.
bool BeginPrimitive(TW3DPrimitive* p, int capacity) {
  TW3DDrawState::Get().primitive = p;
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DBatch::Begin(0);
  batch.twoSided = (p->material.flags & TW3DMaterial::kTwoSided) != 0 ? 1 : 0;
  if (p->vertexCount <= 0 || p->triangleCount <= 0 || p->vertices == nullptr || p->triangles == nullptr)
    return false;
  // The count is held against the capacity before it is narrowed to 16 bits for the batch.
  if (p->vertexCount > capacity) {
    DebugPrintf("TW3DPrimitive: %d vertices do not fit the batch (%d), not drawn.\n", p->vertexCount, capacity);
    return false;
  }
  TW3DBatch::Begin(static_cast<std::uint16_t>(p->vertexCount));
  return true;
}

template <class V, class Index>
void SetUpTriangles(const Index* triples, int count) {
  TW3DBatch& batch = TW3DBatch::Get();
  // The vertices are read from the batch's own storage, so they must already lie there,
  // classified, before this is called.
  V* v = reinterpret_cast<V*>(batch.storage);
  const std::int32_t* codes = batch.codes;
  const bool twoSided = batch.twoSided != 0;
  for (int t = 0; t < count; ++t) {
    const std::uint32_t i0 = triples[3 * t] & 0xFFFF, i1 = triples[3 * t + 1] & 0xFFFF,
                        i2 = triples[3 * t + 2] & 0xFFFF;
    // Indices come from callers too: one naming no vertex of the batch drops
    // its triangle.
    if (i0 >= batch.vertexCount || i1 >= batch.vertexCount || i2 >= batch.vertexCount) continue;
    const std::int32_t o0 = codes[i0], o1 = codes[i1], o2 = codes[i2];
    // No bit in any code means the triangle is wholly inside. Only then are all three corners
    // projected, which the screen-space winding test needs.
    if ((o0 | o1 | o2) == 0) {
      if (twoSided || FrontFacing(v[i0], v[i1], v[i2])) TW3DBatch::AppendTriangle(i0, i1, i2);
    } else if ((o0 & o1 & o2) == 0) {
      if constexpr (sizeof(V) == sizeof(Vertex))
        TW3DBatch::ClipTriangle(i0, i1, i2, TW3DBatch::kNear);
      else
        TW3DBatch::ClipTriangle2UV(i0, i1, i2, TW3DBatch::kNear);
    }
  }
}
// The template's body is in this file, so other files can link only against the pairs of vertex
// and index type listed here; a new pair needs its own line.
template void SetUpTriangles<Vertex, std::uint16_t>(const std::uint16_t*, int);
template void SetUpTriangles<Vertex2, std::uint16_t>(const std::uint16_t*, int);
template void SetUpTriangles<Vertex, std::uint32_t>(const std::uint32_t*, int);

void ProjectAllUnclipped(Vertex* v, int count) {
  const Projection proj = Projection::Current();
  std::int32_t* codes = TW3DBatch::Get().codes;
  for (int i = 0; i < count; ++i) {
    // Project divides by the depth and no near test comes first, so this path needs vertices that
    // lie in front of the camera.
    Project(v[i], proj);
    codes[i] = 0;
  }
}

void SetUpTrianglesUnclipped(const TW3DPrimitive* p) {
  TW3DBatch& batch = TW3DBatch::Get();
  const Vertex* v = batch.Vertices();
  const bool twoSided = batch.twoSided != 0;
  for (std::int32_t t = 0; t < p->triangleCount; ++t) {
    const std::uint16_t* i = p->triangles[t].v;
    if (twoSided || FrontFacing(v[i[0]], v[i[1]], v[i[2]])) TW3DBatch::AppendTriangle(i[0], i[1], i[2]);
  }
}

void BindMaterial(const TW3DPrimitive* p) {
  // DrawTriangleBatch may pass no primitive; then, as with the switch off, the bound material and
  // the remembered primitive stay as they were.
  if (TW3DRender::MaterialSwitch() == 0 || p == nullptr) return;
  TW3DDrawState::Get().callbackPrimitive = p;
  // Binding entry, address mode and cull mode (through the state cache);
  // a mode outside the blend table is never used as an index.
  TW3DMaterial::Apply(&p->material, 0);
}

// An empty index list returns before the material is bound, so a primitive that was wholly culled
// costs no state change.
void Submit(const TW3DPrimitive* p) {
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return;
  BindMaterial(p);
  TW3DRender::SubmitTriangles()(batch.Vertices(), batch.vertexCount, batch.indices,
                                static_cast<std::uint32_t>(batch.indexCount));
}

void SubmitDirect() {
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return;
  TW3DRender::DrawScreenTriangles(batch.Vertices(), batch.vertexCount, batch.indices,
                                  static_cast<std::uint32_t>(batch.indexCount));
}

// Taking the point into the matrix's own space once lets it be used with untransformed normals
// there, instead of turning every normal. A result of (0, 3, 4) is scaled by about 0.2 to (0, 0.6,
// 0.8).
TW3DVector LightInto(const TW3DMatrix& m, const TW3DVector& point) {
  TW3DMatrix inverse;
  TW3DMatrix::Invert(inverse, m);
  TW3DVector l = point;
  inverse.TransformPoint(l);
  const float k = FastInvSqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  return {l.x * k, l.y * k, l.z * k};
}

}  // namespace meshdraw

using namespace meshdraw;

namespace {

// Positions and the unlit colours of every vertex, camera space.
void TransformUnlit(const TW3DPrimitive* p, Vertex* out) {
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = TW3DDrawState::Get().objectSpecular;
  ForEachRun(p, [&](const TW3DMatrix& m, int first, int count, int) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      Vertex& v = out[i];
      // Leaves the camera depth in rhw; the vertices are not on screen until ClassifyAll or
      // ProjectAllUnclipped has run over them.
      Transform(m, in.x, in.y, in.z, v);
      v.diffuse = colour;
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
    }
  });
}

void DrawUnlit(TW3DPrimitive* p, bool blendPairs) {
  if (BeginPrimitive(p, TW3DBatch::kMaxVertices)) {
    Vertex* v = TW3DBatch::Get().Vertices();
    TransformUnlit(p, v);
    // The pairs have to be blended while the vertices are in camera space, before the next line
    // projects them.
    if (blendPairs) ApplyBlendPairs(p, v);
    ClassifyAll(v, p->vertexCount);
    SetUpTriangles<Vertex>(&p->triangles[0].v[0], p->triangleCount);
    Submit(p);
  }
}

}  // namespace

void TW3DPrimitive::Draw(TW3DPrimitive* primitive) {
  DrawUnlit(primitive, false);
  // The counter goes up for refused and wholly culled primitives too; the blended and unclipped
  // drawers leave it alone.
  ++TW3DDrawState::Get().primitiveCounter;
}

void TW3DPrimitive::DrawBlended(TW3DPrimitive* primitive) { DrawUnlit(primitive, true); }

void TW3DPrimitive::DrawUnclipped(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  Vertex* v = TW3DBatch::Get().Vertices();
  TransformUnlit(primitive, v);
  ProjectAllUnclipped(v, primitive->vertexCount);
  SetUpTrianglesUnclipped(primitive);
  Submit(primitive);
}

// Works in place on the caller's arrays instead of the batch's. Afterwards a vertex with outcode 0
// holds screen values and any other still holds camera space, so the outcode must be checked
// before x and y are used.
void TW3DPrimitive::ProjectVertices(TW3DPrimitive* primitive, void* vertices, std::int32_t* outcodes) {
  auto* v = static_cast<Vertex*>(vertices);
  ApplyBlendPairs(primitive, v);
  const Projection proj = Projection::Current();
  for (std::int32_t i = 0; i < primitive->vertexCount; ++i) outcodes[i] = OutcodeAndProject(v[i], proj);
}

void TW3DPrimitive::ProjectVertices2(TW3DPrimitive* primitive, void* vertices, std::int32_t* outcodes) {
  auto* v = static_cast<Vertex2*>(vertices);
  ApplyBlendPairs(primitive, v);
  const Projection proj = Projection::Current();
  for (std::int32_t i = 0; i < primitive->vertexCount; ++i) outcodes[i] = OutcodeAndProject(v[i], proj);
}

void TW3DRender::DrawTriangleBatch(std::int32_t vertexCount, void* vertices, std::uint32_t triangleCount,
                                   const std::uint32_t* triangles, const TW3DPrimitive* primitive) {
  TW3DBatch& batch = TW3DBatch::Get();
  // Checked before the count is cast to 16 bits and before anything is copied into the batch.
  if (vertexCount < 0 || vertexCount > TW3DBatch::kMaxVertices) {
    DebugPrintf("DrawTriangleBatch: %d vertices do not fit the batch, not drawn.\n", vertexCount);
    return;
  }
  // The vertices may already lie in the batch (they usually do).
  auto* v = batch.Vertices();
  if (vertices != v) {
    const auto* src = static_cast<const Vertex*>(vertices);
    for (std::int32_t i = 0; i < vertexCount; ++i) v[i] = src[i];
  }
  ClassifyAll(v, vertexCount);
  // The vertices and outcodes are already in place when the batch is started, so this order relies
  // on Begin leaving both untouched.
  TW3DBatch::Begin(static_cast<std::uint16_t>(vertexCount));
  // Without a primitive the triangles are treated as one-sided.
  batch.twoSided = primitive != nullptr && (primitive->material.flags & TW3DMaterial::kTwoSided) != 0 ? 1 : 0;
  // Only the low 16 bits of the count are used, so 65537 would set up a single triangle.
  SetUpTriangles<Vertex>(triangles, static_cast<int>(triangleCount & 0xFFFF));
  if (batch.indexCount == 0) return;
  BindMaterial(primitive);
  SubmitDirect();
}

// Walks the parts with one moving bone pointer. If parts have 4, 6 and 5 bones and the second is
// outside the pass, the third starts at bone 4; if the second is only hidden by detail, the third
// starts at bone 10. The array given must be laid out to match.
void TW3DMeshDraw::DrawParts(TW3DMesh* mesh, const void* bones, PrimitiveDrawer drawer) {
  if (mesh == nullptr) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const auto* cursor = static_cast<const TW3DMatrix*>(bones);
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (((part->flags >> 29) & static_cast<std::uint32_t>(s.passMask)) == 0) continue;
    if (TW3DMeshPart::DetailLevel() >= part->DetailThreshold()) {
      // Set again for each drawn part, so the walk does not rely on what a drawer left in the draw
      // state.
      s.boneCursor = cursor;
      TW3DMeshPart::ForEachDraw(part, drawer);
    }
    if (cursor != nullptr) cursor += part->boneCount;
  }
}

// Drawers cut by a plane: the reflection (mirrored in y = 0, kept on one
// side of the camera clip plane), the lit draw kept on the other side, and
// the cut-height drawer of buildings going up (the part below the cut, an
// inner layer that gives the walls a thickness and the band between them).
// Straddling triangles are cut at the plane (outcode bit 0x800) by the
// batch, then at the view volume.
#include <cstdint>

#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"

using namespace meshdraw;

namespace {

// The camera clip plane's value at a camera-space vertex.
float PlaneValue(const Vertex& v) {
  const TW3DCamera& c = TW3DCamera::Get();
  const float* k = c.clipPlaneCamera;
  // Dividing by the scales undoes the factors on x and y, and rhw serves as the depth term. It
  // must therefore see the vertex as Transform left it, before ViewCode. With plane (0, 0, 1, -10)
  // and rhw 12 the value is 2.
  return k[0] * (v.x / c.scaleX) + k[1] * (v.y / c.scaleY) + k[2] * v.rhw + k[3];
}

// Joins the cut bit with the view volume's bits, so a code of 0 means the vertex is inside both.
std::int32_t ViewCode(Vertex& v, std::int32_t code, const Projection& p) {
  code |= OutcodeAndProject(v, p);
  return code;
}

// Triangles whose codes are all 0 are appended (back-face tested unless
// two-sided); straddling ones go to the plane clipper; the rest dropped.
void SetUpCut(const TW3DPrimitive* p, bool twoSided, bool outlined) {
  TW3DBatch& batch = TW3DBatch::Get();
  const Vertex* v = batch.Vertices();
  for (std::int32_t t = 0; t < p->triangleCount; ++t) {
    const std::uint16_t* i = p->triangles[t].v;
    if (i[0] >= batch.vertexCount || i[1] >= batch.vertexCount || i[2] >= batch.vertexCount) continue;
    const std::int32_t a = batch.codes[i[0]], b = batch.codes[i[1]], c = batch.codes[i[2]];
    // Codes 0x800, 0, 0 have a non-zero OR and a zero AND, so that triangle is cut. A one-sided
    // triangle whose corners share any bit is dropped. A two-sided one is dropped just when they
    // share the cut bit, so a triangle beyond one side of the view can still reach the clipper.
    if ((a | b | c) == 0) {
      if (twoSided || FrontFacing(v[i[0]], v[i[1]], v[i[2]])) TW3DBatch::AppendTriangle(i[0], i[1], i[2]);
    } else if (twoSided || (a & b & c) == 0) {
      if ((a & b & c & TW3DBatch::kCutAway) != 0) continue;
      if (outlined)
        TW3DBatch::ClipTriangleAtPlaneOutlined(i[0], i[1], i[2]);
      else
        TW3DBatch::ClipTriangleAtPlane(i[0], i[1], i[2]);
    }
  }
}

// The standard model's level, rounded to nearest.
std::uint32_t LitColour(const TW3DVertex& in, std::uint32_t base) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DVector l = s.objectLight;
  // The normal is used as stored, so objectLight has to be in the same space as the vertices.
  const float d = in.nx * l.x + in.ny * l.y + in.nz * l.z;
  const std::int32_t intensity = TWFloatToInt(255.0f * d + 0.5f);
  return ScaleColour(base, LitLevel(intensity, s.ambient));
}

// One layer of the cut-height drawer; `inward` moves each vertex along the
// horizontal part of its normal.
void Submerged(TW3DPrimitive* p, float inward) {
  if (!BeginPrimitive(p, TW3DBatch::kMaxVertices)) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DDrawObject* object = s.object;
  const float baseY = object != nullptr ? object->world.m[10] : 0.0f;
  // The cut height measured from the object's origin: a plane at 12 and an object at y = 5 give 7,
  // so a vertex at 6.9 is kept and one at 7 is cut away.
  const float level = TW3DCamera::Get().clipPlane[3] - baseY;
  const bool offsets = object != nullptr && object->hasVertexOffsets && s.vertexOffsets != nullptr;
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const TW3DMatrix& m = ObjectMatrix();
  const Projection proj = Projection::Current();
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  for (std::int32_t i = 0; i < p->vertexCount; ++i) {
    const TW3DVertex& in = p->vertices[i];
    float h = in.y;
    // Takes one offset per vertex and moves the shared cursor, which is why DrawSubmerged rewinds
    // it before the second layer.
    if (offsets) h += *s.vertexOffsets++;
    Vertex& v = out[i];
    // Height is left out of the inward shift, so both layers are cut at the same level. With a
    // normal of (1, 0, 0) and inward 0.35, x drops by 0.35.
    Transform(m, in.x - inward * in.nx, h, in.z - inward * in.nz, v);
    v.diffuse = LitColour(in, colour);
    v.specular = specular;
    v.u = in.u;
    v.v = in.v;
    batch.codes[i] = ViewCode(v, h >= level ? TW3DBatch::kCutAway : 0, proj);
  }
  batch.twoSided = 1;
  SetUpCut(p, true, true);
  if (batch.indexCount == 0) return;
  BindMaterial(p);
  // 1 is Direct3D's no-culling mode, matching the skipped back-face test: walls show from both
  // sides.
  SetRenderStateCached(platform::d3d::RS_CULLMODE, 1);
  TW3DRender::SubmitTriangles()(batch.Vertices(), batch.vertexCount, batch.indices,
                                static_cast<std::uint32_t>(batch.indexCount));
}

// Must stay the same formula as level in Submerged, since callers use it to decide whether to draw
// at all.
float SubmergedLevel() {
  const TW3DDrawObject* object = TW3DDrawState::Get().object;
  return TW3DCamera::Get().clipPlane[3] - (object != nullptr ? object->world.m[10] : 0.0f);
}

}  // namespace

void TW3DPrimitive::DrawReflected(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DDrawObject* object = s.object;
  const TW3DMatrix& camera = TW3DCamera::Get().cameraMatrix;
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const Projection proj = Projection::Current();
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const TW3DMatrix world = object != nullptr ? object->world : TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  auto place = [&](const TW3DMatrix& m, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      TW3DVector w{in.x, in.y, in.z};
      m.TransformPoint(w);
      Vertex& v = out[i];
      // The mirror is applied to the world position, between the two transforms, because y = 0 is
      // a world plane; negating y in object space would mirror about the object's own origin.
      Transform(camera, w.x, -w.y, w.z, v);
      v.diffuse = colour;
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
      // The test sees the mirrored vertex. DrawLitClipped uses the opposite sign, and a vertex
      // exactly on the plane is kept by both.
      batch.codes[i] = ViewCode(v, PlaneValue(v) > 0.0f ? TW3DBatch::kCutAway : 0, proj);
    }
  };
  if (Skinned(primitive)) {
    const TW3DMatrix* bones = s.boneCursor;
    std::int32_t first = 0;
    for (std::int32_t r = 0; r < primitive->skinRunCount && first < primitive->vertexCount; ++r) {
      std::int32_t count = primitive->skinRuns[r].count;
      // Keeps runs that claim too many vertices inside the primitive: counts 3 and 4 over 5
      // vertices place 3 and then 2.
      if (count > primitive->vertexCount - first) count = primitive->vertexCount - first;
      place(bones[primitive->skinRuns[r].bone], first, count);
      first += count;
    }
    // Vertices that no run covers are placed by the object's matrix, so each one gets a position
    // and a code before SetUpCut reads them.
    if (first < primitive->vertexCount) place(world, first, primitive->vertexCount - first);
  } else {
    place(world, 0, primitive->vertexCount);
  }
  SetUpCut(primitive, (primitive->material.flags & TW3DMaterial::kTwoSided) != 0, false);
  Submit(primitive);
}

void TW3DPrimitive::DrawLitClipped(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const Projection proj = Projection::Current();
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const TW3DMatrix* saved = s.objectMatrix;
  ForEachWorldRun(primitive, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      v.diffuse = LitColour(in, colour);
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
      batch.codes[i] = ViewCode(v, PlaneValue(v) < 0.0f ? TW3DBatch::kCutAway : 0, proj);
    }
  });
  // Puts back the matrix from before the run walk, so later drawing does not depend on what the
  // walk left there.
  s.objectMatrix = saved;
  const bool twoSided = s.secondPass != 0 || (primitive->material.flags & TW3DMaterial::kTwoSided) != 0;
  SetUpCut(primitive, twoSided, false);
  Submit(primitive);
}

void TW3DPrimitive::DrawSubmerged(TW3DPrimitive* primitive) {
  TW3DCutLines::Clear();
  if (SubmergedLevel() < 0.2f) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  // Kept because the outer layer consumes the offsets; the inner layer needs the same ones from
  // the start, or its heights would not match.
  const float* streamStart = s.vertexOffsets;
  Submerged(primitive, 0.0f);
  if (s.secondLayer == 0) {
    TW3DCutLines::Clear();
    return;
  }
  // Lines recorded by the outer layer; what the inner layer adds is counted from here.
  const int first = TW3DCutLines::Get().count;
  const TW3DDrawObject* object = s.object;
  if (object != nullptr && object->hasVertexOffsets && streamStart != nullptr) s.vertexOffsets = streamStart;
  DrawSubmergedInner(primitive);
  const int inner = TW3DCutLines::Get().count - first;
  // The band joins the two outlines, so it needs equally many lines from both: 12 outer and 24 in
  // total draw it, 12 and 23 do not.
  if (first > 0 && inner == first && (object == nullptr || !object->noCutBand))
    TW3DCutLines::DrawBand();
  else
    TW3DCutLines::Clear();
}

void TW3DPrimitive::DrawSubmergedInner(TW3DPrimitive* primitive) {
  // Repeated here because this drawer can also be called directly, without DrawSubmerged's test.
  if (SubmergedLevel() < 0.2f) return;
  Submerged(primitive, (primitive->material.flags & TW3DMaterial::kTwoSided) != 0 ? 0.2f : 0.35f);
}

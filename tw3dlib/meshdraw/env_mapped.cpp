// The environment-mapped drawers: reflections computed from the normals
// against the camera, as a flat second pass, a second texture stage, a
// replacement texture or a latitude-longitude picture.
#include "tw3dlib/meshdraw/env_map.h"

#include <cmath>

#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/second_stage.h"
#include "twlib/simd/float_to_int.h"

using namespace meshdraw;
namespace d3d = platform::d3d;

namespace {

// Indexed by bits 5-7 of the material flags: flags 0x40 give index 2 and so mode 7. Indices 0, 6
// and 7 give mode 1, for which the lit environment drawers fall back to their plain versions.
constexpr int kModeTable[8] = {1, 3, 7, 4, 5, 2, 1, 1};
// Also sizes the stack arrays in DrawFacets: 3 x 64 = 192 vertices and as many indices.
constexpr int kFacetBatch = 64;  // triangles per draw of the faceted reflection

// Wobble phases in radians, carried from frame to frame. They live outside the draw state, so
// TW3DDrawState::Reset returns the wobble matrix to identity but leaves the phases running; the
// next UpdateEnvWobble builds the matrix from them again.
float gPhaseA = 0.0f, gPhaseB = 0.0f, gPhaseC = 0.0f;

int MaterialMode(const TW3DPrimitive* p) { return kModeTable[(p->material.flags >> 5) & 7]; }

// The environment matrix: `m`'s rotation then the camera orientation, rows
// normalised, translation cleared.
TW3DMatrix EnvMatrix(const TW3DMatrix& m) {
  TW3DMatrix e = m;
  // Only directions are mapped, so the object's position must not enter the product.
  e.m[9] = e.m[10] = e.m[11] = 0.0f;
  e.PostMultiply(TW3DRender::CameraOrientation());
  e.m[9] = e.m[10] = e.m[11] = 0.0f;
  // Takes out the scale of `m`. A unit normal then maps to components within -1..1, the range
  // EnvCoord expects.
  e.NormaliseRows();
  return e;
}

// The rigid environment matrix: the object's rotation, turned by the draw
// state's rotation angle.
TW3DMatrix RigidEnvMatrix() {
  const TW3DDrawState& s = TW3DDrawState::Get();
  // Without a current object the identity stands in, so the mapping depends on the camera and the
  // rotation angle alone.
  const TW3DMatrix world = s.object != nullptr ? s.object->world : TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DMatrix e = EnvMatrix(world);
  const float c = std::cos(s.envRotation), sn = std::sin(s.envRotation);
  // Turns the first two columns, the ones MapNormal reads, so the picture rotates in its own
  // plane. With an angle of pi/2 a row starting (1, 0) becomes (0, 1). Row lengths do not change,
  // so no second normalising is needed.
  for (int r = 0; r < 3; ++r) {
    const float x = e.m[3 * r], y = e.m[3 * r + 1];
    e.m[3 * r] = c * x - sn * y;
    e.m[3 * r + 1] = sn * x + c * y;
  }
  return e;
}

void MapNormal(const TW3DVertex& in, const TW3DMatrix& e, float su, float sv, float* u, float* v) {
  // The normal is multiplied as a row vector, and the third component is left out because only the
  // first two choose a point. su and sv act before EnvCoord, so they scale about the picture's
  // centre: a component of 0 lands on 0.498 whatever the scale.
  const float cu = in.nx * e.m[0] + in.ny * e.m[3] + in.nz * e.m[6];
  const float cv = in.nx * e.m[1] + in.ny * e.m[4] + in.nz * e.m[7];
  *u = TW3DRender::EnvCoord(cu * su);
  *v = TW3DRender::EnvCoord(cv * sv);
}

std::int32_t StandardLevel(const TW3DVertex& in, const TW3DVector& l, std::int32_t ambient) {
  // The light must already be in the space of the stored normal, which ForEachLitRun sees to. A
  // normal facing the light gives 255; one facing away gives a negative value, which LitLevel
  // receives with the ambient.
  const auto i = static_cast<std::int32_t>(std::lrint(255.0f * (in.nx * l.x + in.ny * l.y + in.nz * l.z)));
  return LitLevel(i, ambient);
}

// Calls run(matrix, light, env, eyeMatrix, rigid, first, count) per stretch
// of vertices: rigid primitives with the object matrix and the object-space
// light, skinned runs with their bone then the camera and the light brought
// into the bone.
template <class Fn>
void ForEachLitRun(const TW3DPrimitive* p, Fn run) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  if (!Skinned(p)) {
    const TW3DMatrix world =
        s.object != nullptr ? s.object->world : TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
    // A rigid primitive is a single run over all its vertices. Only this path applies the draw
    // state's rotation angle, and the `rigid` argument lets callers limit the per-axis intensity
    // to it too.
    run(ObjectMatrix(), s.objectLight, RigidEnvMatrix(), world, true, 0, p->vertexCount);
    return;
  }
  // The world-space light is used here because `bone` leads to world space, while `m` goes on to
  // the camera.
  const TW3DVector lightWorld = TW3DCamera::Get().lightPosition;
  ForEachWorldRun(p, [&](const TW3DMatrix& m, const TW3DMatrix& bone, int first, int count, int) {
    run(m, LightInto(bone, lightWorld), EnvMatrix(bone), bone, false, first, count);
  });
}

// Binds, sets the glass mode's stage states and submits 40-byte vertices.
void Submit2(const TW3DPrimitive* p, bool alphaOnly) {
  TW3DBatch& batch = TW3DBatch::Get();
  // With no triangles left to draw it returns before binding, so neither the material nor the
  // stage states change.
  if (batch.indexCount == 0) return;
  BindMaterial(p);
  if (alphaOnly) {
    // Stage 1 passes the colour through and multiplies the alpha by the picture's alpha, so 0.5
    // over a texel of 0.5 gives 0.25. The states are set after BindMaterial so that they hold at
    // the draw whatever the binding did to this stage.
    TW3DRender::SetStageStateCached(1, d3d::TSS_COLOROP, d3d::TOP_SELECTARG1);
    TW3DRender::SetStageStateCached(1, d3d::TSS_COLORARG1, d3d::TA_CURRENT);
    TW3DRender::SetStageStateCached(1, d3d::TSS_ALPHAOP, d3d::TOP_MODULATE);
    TW3DRender::SetStageStateCached(1, d3d::TSS_ALPHAARG1, d3d::TA_CURRENT);
    TW3DRender::SetStageStateCached(1, d3d::TSS_ALPHAARG2, d3d::TA_TEXTURE);
  }
  TW3DRender::DrawScreenTriangles2(batch.Vertices2(), batch.vertexCount, batch.indices,
                                   static_cast<std::uint32_t>(batch.indexCount));
}

// The soft model's diffuse of a vertex (as the soft lit drawer).
std::uint32_t SoftDiffuse(const TW3DVertex& in, const TW3DVector& l, std::uint32_t colour) {
  const float d = in.nx * l.x + in.ny * l.y + in.nz * l.z;
  // Brightness is 0.4 plus 1.3 times the facing part, capped at 1: d = 0.2 gives 0.66, d above
  // about 0.46 gives full brightness, and surfaces facing away keep 0.4. The draw state's ambient
  // plays no part.
  float c = d >= 0.0f ? 1.3f * d : 0.0f;
  c += 0.4f;
  if (c > 1.0f) c = 1.0f;
  return ScaleColour(colour, TWFloatToInt(255.0f * c));
}

void DrawSoftEnv(TW3DPrimitive* p, bool subRectangle) {
  // Draws skinned primitives only. Skinned is tested first, so a rigid one returns before
  // BeginPrimitive is called.
  if (!Skinned(p) || !BeginPrimitive(p, TW3DBatch::kMaxVertices2)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const TW3DVector lightWorld = TW3DCamera::Get().lightPosition;
  Vertex2* out = TW3DBatch::Get().Vertices2();
  ForEachWorldRun(p, [&](const TW3DMatrix& m, const TW3DMatrix& bone, int first, int count, int) {
    const TW3DVector l = LightInto(bone, lightWorld);
    const TW3DMatrix e = EnvMatrix(bone);
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      Vertex2& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      v.diffuse = SoftDiffuse(in, l, colour);
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
      MapNormal(in, e, 1.0f, 1.0f, &v.u2, &v.v2);
      if (subRectangle) {
        // Squeezes the whole-picture coordinate into the sub-rectangle: with scale 0.5 and offset
        // 0.25, 0.996 becomes 0.748.
        v.u2 = v.u2 * s.envScaleRectU + s.envOffsetU;
        v.v2 = v.v2 * s.envScaleRectV + s.envOffsetV;
      }
    }
  });
  // Projection waits until every run is filled, since a triangle may join vertices of different
  // runs, and comes before SetUpTriangles builds the index list.
  TW3DPrimitive::ProjectVertices2(p, out, TW3DBatch::Get().codes);
  SetUpTriangles<Vertex2>(&p->triangles[0].v[0], p->triangleCount);
  Submit2(p, false);
}

// The faceted reflection over `p`: `white` forces the colour's RGB to 255.
void DrawFacets(TW3DPrimitive* p, bool white, bool depthEqual) {
  // One buffer shared by all calls and overwritten by each, so the function is not reentrant.
  // Static storage keeps a full kMaxVertices array off the stack.
  static Vertex scratch[TW3DBatch::kMaxVertices];
  TW3DDrawState& s = TW3DDrawState::Get();
  s.primitive = p;
  // This drawer does not go through BeginPrimitive, so it records the primitive and checks for
  // empty or oversized input itself. A primitive with too many vertices is skipped whole, as it
  // would overrun scratch.
  if (p->vertexCount <= 0 || p->triangleCount <= 0 || p->vertices == nullptr || p->triangles == nullptr) return;
  if (p->vertexCount > TW3DBatch::kMaxVertices) return;
  std::uint32_t colour = TW3DRender::ObjectColour();
  // Sets red, green and blue to 255 and keeps alpha: 0x80402010 becomes 0x80FFFFFF.
  if (white) colour |= 0x00FFFFFFu;
  auto place = [&](const TW3DMatrix& m, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      Vertex& v = scratch[i];
      Transform(m, in.x, in.y, in.z, v);
      // Depth is taken from rhw, which also serves as the third coordinate of the facet normals
      // below.
      v.z = v.rhw;
      v.diffuse = colour;
      v.specular = 0;
      v.u = v.v = 0.0f;
    }
  };
  if (Skinned(p)) {
    ForEachWorldRun(p, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) {
      place(m, first, count);
    });
  } else {
    place(ObjectMatrix(), 0, p->vertexCount);
  }

  // F = wobble, then the inverse camera, then the orientation.
  const TW3DCamera& cam = TW3DCamera::Get();
  // The order of the products matters, because matrix multiplication does not commute. Only the
  // rotation part of the result is read, so any translation in it has no effect.
  TW3DMatrix f = s.wobble;
  f.PostMultiply(cam.inverseCamera);
  f.PostMultiply(TW3DRender::CameraOrientation());

  // The material is the one the object bound: the carrier has it with the
  // drawn primitive's two-sided bit.
  TW3DPrimitive carrier = s.callbackPrimitive != nullptr ? *s.callbackPrimitive : *p;
  carrier.material.flags = static_cast<std::uint8_t>((carrier.material.flags & ~TW3DMaterial::kTwoSided) |
                                                     (p->material.flags & TW3DMaterial::kTwoSided));

  Vertex batch[3 * kFacetBatch];
  std::uint32_t triples[3 * kFacetBatch];
  // The indices simply count up: corners are not shared, because each facet needs its own u and v
  // on all three.
  for (std::uint32_t i = 0; i < 3 * kFacetBatch; ++i) triples[i] = i;
  auto flush = [&](int triangles) {
    if (triangles == 0) return;
    int previous = -1;
    // With an equal depth test, only pixels whose depth matches the buffer are drawn, so the
    // reflection lies on a surface already there. A cached value of -1 means unknown, and the
    // device is then asked so that the earlier function can be put back after the draw.
    if (depthEqual) {
      previous = TW3DRender::CachedRenderState(d3d::RS_ZFUNC);
      if (previous == -1 && TW3DRender::Device() != nullptr) {
        std::uint32_t value = 0;
        if (TW3DRender::Device()->GetRenderState(d3d::RS_ZFUNC, &value) == d3d::D3D_OK)
          previous = static_cast<int>(value);
      }
      if (previous != d3d::CMP_EQUAL) SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
    }
    TW3DRender::DrawTriangleBatch(3 * triangles, batch, static_cast<std::uint32_t>(triangles), triples, &carrier);
    if (depthEqual && previous != d3d::CMP_EQUAL && previous != -1) SetRenderStateCached(d3d::RS_ZFUNC, previous);
  };
  int filled = 0;
  for (std::int32_t t = 0; t < p->triangleCount; ++t) {
    const std::uint16_t* idx = p->triangles[t].v;
    // An index past the vertex count would read scratch entries left by an earlier primitive, so
    // that triangle is dropped.
    if (idx[0] >= p->vertexCount || idx[1] >= p->vertexCount || idx[2] >= p->vertexCount) continue;
    const Vertex &a = scratch[idx[0]], &b = scratch[idx[1]], &c = scratch[idx[2]];
    // The facet normal is the cross product of two edges, with x and y from the screen and rhw as
    // depth. For a = (0, 0), b = (10, 0), c = (10, 10) at equal rhw the edges are (-10, 0, 0) and
    // (0, -10, 0), giving (0, 0, 100) and, normalised, (0, 0, 1).
    const float ex = a.x - b.x, ey = a.y - b.y, ez = a.rhw - b.rhw;
    const float gx = b.x - c.x, gy = b.y - c.y, gz = b.rhw - c.rhw;
    float nx = ey * gz - ez * gy, ny = ez * gx - ex * gz, nz = ex * gy - ey * gx;
    const float length2 = nx * nx + ny * ny + nz * nz;
    // A triangle without area keeps a zero normal, avoiding a division by zero, and maps to the
    // picture's centre.
    if (length2 > 0.0f) {
      const float k = 1.0f / std::sqrt(length2);
      nx *= k, ny *= k, nz *= k;
    }
    // The normal is dotted with the first two rows of `f`, not with its columns as in MapNormal;
    // for a pure rotation that applies the inverse turn.
    const float u = TW3DRender::EnvCoord(nx * f.m[0] + ny * f.m[1] + nz * f.m[2]);
    const float v = TW3DRender::EnvCoord(nx * f.m[3] + ny * f.m[4] + nz * f.m[5]);
    for (int k = 0; k < 3; ++k) {
      Vertex& out = batch[3 * filled + k];
      out = scratch[idx[k]];
      out.u = u;
      out.v = v;
    }
    // Goes out whenever 64 facets are gathered, with the rest after the loop: 150 triangles make
    // draws of 64, 64 and 22. Skipped triangles do not advance `filled`, so a batch has no gaps.
    if (++filled == kFacetBatch) {
      flush(filled);
      filled = 0;
    }
  }
  flush(filled);
}

}  // namespace

int TW3DRender::EnvSecondStageMode(int index) { return kModeTable[index & 7]; }

void TW3DRender::SphereMapCoords(float rx, float ry, float rz, float* u, float* v) {
  constexpr float kPi = 3.14159265358979f;
  // atan2 gives -pi..pi, which becomes 0..1 around the picture; the direction (1, 0, 0) lands in
  // the middle, at 0.5. The next line wraps a result that rounding pushed past 1.
  float a = std::atan2(rz, rx) / (2.0f * kPi) + 0.5f;
  if (a > 1.0f) a -= 1.0f;
  // The reflection is unit only to the fast root's precision.
  if (ry > 1.0f) ry = 1.0f;
  // asin is undefined outside -1..1 and would yield NaN, hence both clamps. ry = 1 gives v = 0, ry
  // = 0 gives 0.5 and ry = -1 gives 1.
  if (ry < -1.0f) ry = -1.0f;
  *u = a;
  *v = 0.5f - std::asin(ry) / kPi;
}

TW3DMatrix TW3DRender::CameraOrientation() {
  // A copy, so clearing the translation does not touch the camera's own view matrix.
  TW3DMatrix m = TW3DCamera::Get().view;
  m.m[9] = m.m[10] = m.m[11] = 0.0f;
  return m;
}

void TW3DRender::ResetEnvWobble() { gPhaseA = gPhaseB = gPhaseC = 0.0f; }

void TW3DRender::UpdateEnvWobble() {
  constexpr float kTurn = 6.2831854820251465f;
  // Phase step in radians: a frame time of 16 gives 0.032.
  const float s = static_cast<float>(TW3DRender::FrameTime()) * 2.0f * 0.001f;
  // The three phases advance at rates 1, 1.1 and 1.3, so the axes drift against each other instead
  // of swinging together. fmod keeps them below a full turn, so small steps do not get lost in a
  // growing float.
  gPhaseA = std::fmod(gPhaseA + s, kTurn);
  gPhaseB = std::fmod(gPhaseB + 1.1f * s, kTurn);
  gPhaseC = std::fmod(gPhaseC + 1.3f * s, kTurn);
  TW3DMatrix& w = TW3DDrawState::Get().wobble;
  w = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  // Each angle swings within 0.02 radians, a little over one degree, either way. The matrix is
  // rebuilt from identity each time, so no rounding error builds up.
  w.SetRotationFromAngles(0.02f * std::sin(gPhaseC), 0.02f * std::sin(gPhaseB), 0.02f * std::sin(gPhaseA));
}

// Takes rigid and skinned primitives alike, in the object colour, and touches only pixels whose
// depth is already in the buffer.
void TW3DPrimitive::DrawFacetReflection(TW3DPrimitive* primitive) { DrawFacets(primitive, false, true); }

void TW3DPrimitive::DrawFacetReflectionSkinned(TW3DPrimitive* primitive) {
  if (!Skinned(primitive)) return;
  // White with the object's alpha, under whatever depth function is current.
  DrawFacets(primitive, true, false);
}

void TW3DPrimitive::DrawLitSoftEnvMap(TW3DPrimitive* primitive) {
  const int mode = MaterialMode(primitive);
  // The mode comes from the material's flags alone; secondModeOverride is not consulted here. Mode
  // 1 needs no second coordinates, so the plain soft drawer takes over and returns without the
  // closing call.
  TW3DRender::SetSecondMaterial(mode, TW3DDrawState::Get().envMaterial, 0);
  if (mode == 1) {
    TW3DPrimitive::DrawLitSoft(primitive);
    return;
  }
  DrawSoftEnv(primitive, true);
  // Takes the environment off the second stage so that later draws do not inherit it.
  TW3DRender::SetSecondMaterial(0, nullptr, 0);
}

// Leaves the second stage as the caller set it, and uses the whole picture instead of the
// sub-rectangle.
void TW3DPrimitive::DrawLitSoftEnvMapPlain(TW3DPrimitive* primitive) { DrawSoftEnv(primitive, false); }

void TW3DPrimitive::DrawLitEnvMap(TW3DPrimitive* primitive) {
  TW3DDrawState& s = TW3DDrawState::Get();
  // The override is an index into kModeTable, not a mode: 2 gives mode 7. The mask wraps larger
  // values, so 8 reads entry 0 and gives mode 1. Zero means no override.
  const int index = s.secondModeOverride != 0 ? s.secondModeOverride : (primitive->material.flags >> 5) & 7;
  const int mode = kModeTable[index & 7];
  TW3DRender::SetSecondMaterial(mode, s.envMaterial, 0);
  if (mode == 1) {
    TW3DPrimitive::DrawLit(primitive);
    return;
  }
  // A refused primitive only skips this block; the second stage is still cleared at the end.
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices2)) {
    const std::uint32_t base = TW3DRender::ObjectColour(), specular = s.objectSpecular;
    Vertex2* out = TW3DBatch::Get().Vertices2();
    ForEachLitRun(primitive, [&](const TW3DMatrix& m, const TW3DVector& l, const TW3DMatrix& e, const TW3DMatrix&,
                                 bool rigid, int first, int count) {
      // The per-axis intensity applies to rigid primitives; skinned runs use 1.
      const float su = rigid ? s.envScaleU : 1.0f, sv = rigid ? s.envScaleV : 1.0f;
      for (int i = first; i < first + count; ++i) {
        const TW3DVertex& in = primitive->vertices[i];
        Vertex2& v = out[i];
        Transform(m, in.x, in.y, in.z, v);
        v.diffuse = ScaleColour(base, StandardLevel(in, l, s.ambient));
        v.specular = specular;
        v.u = in.u;
        v.v = in.v;
        MapNormal(in, e, su, sv, &v.u2, &v.v2);
        v.u2 = v.u2 * s.envScaleRectU + s.envOffsetU;
        v.v2 = v.v2 * s.envScaleRectV + s.envOffsetV;
      }
    });
    ClassifyAll(out, primitive->vertexCount);
    SetUpTriangles<Vertex2>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit2(primitive, s.envAlphaOnly != 0);
  }
  TW3DRender::SetSecondMaterial(0, nullptr, 0);
}

void TW3DPrimitive::DrawLitChrome(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t base = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  Vertex* out = TW3DBatch::Get().Vertices();
  ForEachLitRun(primitive, [&](const TW3DMatrix& m, const TW3DVector& l, const TW3DMatrix& e, const TW3DMatrix&,
                               bool rigid, int first, int count) {
    const float su = rigid ? s.envScaleU : 1.0f, sv = rigid ? s.envScaleV : 1.0f;
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      v.diffuse = ScaleColour(base, StandardLevel(in, l, s.ambient));
      v.specular = specular;
      // The reflection coordinates take the place of the mesh's own u and v, so one texture stage
      // is enough. The sub-rectangle is not applied.
      MapNormal(in, e, su, sv, &v.u, &v.v);
    }
  });
  ClassifyAll(out, primitive->vertexCount);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  if (TW3DBatch::Get().indexCount == 0) return;
  BindMaterial(primitive);
  SubmitDirect();
}

void TW3DPrimitive::DrawLitSphereMap(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices2)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  const std::uint32_t base = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const TW3DVector eyeWorld = TW3DCamera::Get().eye;
  Vertex2* out = TW3DBatch::Get().Vertices2();
  ForEachLitRun(primitive, [&](const TW3DMatrix& m, const TW3DVector& l, const TW3DMatrix&, const TW3DMatrix& place,
                               bool, int first, int count) {
    // Brings the eye into the space of the stored positions and normals by inverting the run's
    // placement. That costs one inversion per run and spares transforming every normal.
    TW3DMatrix inverse;
    TW3DMatrix::Invert(inverse, place);
    TW3DVector eye = eyeWorld;
    inverse.TransformPoint(eye);
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex2& v = out[i];
      Transform(m, in.x, in.y, in.z, v);
      v.diffuse = ScaleColour(base, StandardLevel(in, l, s.ambient));
      v.specular = specular;
      v.u = in.u;
      v.v = in.v;
      float ex = eye.x - in.x, ey = eye.y - in.y, ez = eye.z - in.z;
      const float d2 = ex * ex + ey * ey + ez * ez;
      // An eye exactly at the vertex has no direction; the vector stays zero and the inverse root
      // of zero is avoided.
      if (d2 > 0.0f) {
        const float k = FastInvSqrt(d2);
        ex *= k, ey *= k, ez *= k;
      }
      // Reflects the eye direction E about the normal N as 2(N.E)N - E. With N = (0, 1, 0) and E =
      // (0.6, 0.8, 0), ne is 1.6 and the result is (-0.6, 0.8, 0).
      const float ne = 2.0f * (in.nx * ex + in.ny * ey + in.nz * ez);
      TW3DRender::SphereMapCoords(ne * in.nx - ex, ne * in.ny - ey, ne * in.nz - ez, &v.u2, &v.v2);
    }
  });
  ClassifyAll(out, primitive->vertexCount);
  SetUpTriangles<Vertex2>(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit2(primitive, false);
}

// The projector passes: a shadow or light picture laid over a mesh already
// drawn, its coordinates from the projector's planar mapping, triangles
// wholly off the picture or behind the projector left out.
#include "platform/d3d/d3d.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/dynamic_vb.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/meshdraw/special_detail.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_triangles.h"

using namespace meshdraw;

namespace {

constexpr std::int32_t kBehind = 0x400, kLeftU = 0x40, kRightU = 0x80, kBelowV = 0x100, kAboveV = 0x200;

// Mapping, projector bits, outcodes and projection of one camera-space vertex.
void MapVertex(Vertex& v, const TW3DRasterProjector* projector, const Projection& proj, std::int32_t* code) {
  float u = 0.0f, w = 0.0f, distance = 0.0f;
  if (projector != nullptr && projector->mapPoint != nullptr)
    distance = projector->mapPoint(projector, TW3DVector{v.x, v.y, v.rhw}, &u, &w);
  v.u = u;
  v.v = w;
  v.diffuse = 0xFFFFFFFFu;
  v.specular = 0;
  std::int32_t c = OutcodeAndProject(v, proj);
  if (projector != nullptr && distance < projector->minDistance) c |= kBehind;
  if (u < 0.0f)
    c |= kLeftU;
  else if (u > 1.0f)
    c |= kRightU;
  if (w < 0.0f)
    c |= kBelowV;
  else if (w > 1.0f)
    c |= kAboveV;
  *code = c;
}

void SetUpAndSubmit(const TW3DPrimitive* p) {
  TW3DBatch& batch = TW3DBatch::Get();
  const Vertex* v = batch.Vertices();
  const std::int32_t* codes = batch.codes;
  for (std::int32_t t = 0; t < p->triangleCount; ++t) {
    const std::uint16_t* i = p->triangles[t].v;
    if (i[0] >= batch.vertexCount || i[1] >= batch.vertexCount || i[2] >= batch.vertexCount) continue;
    const std::int32_t o0 = codes[i[0]], o1 = codes[i[1]], o2 = codes[i[2]];
    if (((o0 | o1 | o2) & TW3DBatch::kViewBits) != 0) {
      if ((o0 & o1 & o2) == 0) TW3DBatch::ClipTriangle(i[0], i[1], i[2], TW3DBatch::kNear);
    } else if ((o0 & o1 & o2) == 0 && FrontFacing(v[i[0]], v[i[1]], v[i[2]])) {
      // Back faces go whatever the two-sided bit: the picture lies on the
      // side facing the camera only.
      TW3DBatch::AppendTriangle(i[0], i[1], i[2]);
    }
  }
  if (batch.indexCount == 0) return;
  TW3DRender::SubmitTriangles()(batch.Vertices(), batch.vertexCount, batch.indices,
                                static_cast<std::uint32_t>(batch.indexCount));
}

void Project(TW3DPrimitive* p, bool lifted) {
  TW3DDrawState& s = TW3DDrawState::Get();
  if (!BeginPrimitive(p, TW3DBatch::kMaxVertices)) return;
  const TW3DRasterProjector* projector = s.projector;
  const Projection proj = Projection::Current();
  Vertex* out = TW3DBatch::Get().Vertices();
  std::int32_t* codes = TW3DBatch::Get().codes;
  const TW3DMatrix* saved = s.objectMatrix;
  auto place = [&](const TW3DMatrix& m, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      float x = in.x, y = in.y, z = in.z;
      if (lifted) TakeOffset(&x, &y, &z);
      Transform(m, x, y, z, out[i]);
      MapVertex(out[i], projector, proj, &codes[i]);
    }
  };
  if (!lifted && Skinned(p)) {
    ForEachWorldRun(p, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) {
      place(m, first, count);
    });
    s.objectMatrix = saved;
  } else {
    place(ObjectMatrix(), 0, p->vertexCount);
  }
  SetUpAndSubmit(p);
}

// The projector bits of a mapped point (no frustum bits).
std::int32_t ProjectorBits(const TW3DRasterProjector* projector, float u, float w, float distance) {
  std::int32_t c = 0;
  if (projector != nullptr && distance < projector->minDistance) c |= kBehind;
  if (u < 0.0f)
    c |= kLeftU;
  else if (u > 1.0f)
    c |= kRightU;
  if (w < 0.0f)
    c |= kBelowV;
  else if (w > 1.0f)
    c |= kAboveV;
  return c;
}

// The perspective mapping of the hardware pass; a projector without one
// maps in plane.
float ProjectorPoint(const TW3DRasterProjector* projector, const TW3DVector& camera, float* u, float* w) {
  *u = *w = 0.0f;
  if (projector == nullptr) return 0.0f;
  if (projector->projectPoint != nullptr) {
    float distance = 0.0f;
    projector->projectPoint(projector, camera, u, w, &distance);
    return distance;
  }
  return projector->mapPoint != nullptr ? projector->mapPoint(projector, camera, u, w) : 0.0f;
}

void BindProjector(const TW3DRasterProjector* projector) {
  TW3DDrawState::Get().projector = projector;
  if (projector != nullptr && projector->material != nullptr && TW3DRender::MaterialSwitch() != 0)
    TW3DMaterial::Apply(projector->material, 0);
}

}  // namespace

void TW3DPrimitive::DrawProjected(TW3DPrimitive* primitive) { Project(primitive, false); }

void TW3DPrimitive::DrawProjectedLifted(TW3DPrimitive* primitive) {
  // Skinned parts are not lifted: the stream still moves past them.
  if (Skinned(primitive)) {
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
      float x = 0, y = 0, z = 0;
      TakeOffset(&x, &y, &z);
    }
    return;
  }
  Project(primitive, true);
}

void TW3DPrimitive::DrawProjectedHardware(TW3DPrimitive* primitive) {
  TW3DDrawState& s = TW3DDrawState::Get();
  s.primitive = primitive;
  if (primitive->vertexCount <= 0 || primitive->triangleCount <= 0) return;
  platform::d3d::Vertex* out = TW3DRender::LockDynamicVB(primitive->vertexCount);
  if (out == nullptr) return;  // not drawn this frame
  const TW3DRasterProjector* projector = s.projector;
  const TW3DMatrix* saved = s.objectMatrix;
  TW3DBatch::Begin(static_cast<std::uint16_t>(primitive->vertexCount));
  std::int32_t* codes = TW3DBatch::Get().codes;
  // The device gets the model vertex (skinned: carried by its bone, world
  // space); the projector maps the camera-space point.
  ForEachWorldRun(primitive, [&](const TW3DMatrix& toCamera, const TW3DMatrix& bone, int first, int count, int) {
    const bool skinned = Skinned(primitive);
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      TW3DVector p{in.x, in.y, in.z};
      TW3DVector n{in.nx, in.ny, in.nz};
      if (skinned) {
        bone.TransformPoint(p);
        const float* m = bone.m;
        n = {in.nx * m[0] + in.ny * m[3] + in.nz * m[6], in.nx * m[1] + in.ny * m[4] + in.nz * m[7],
             in.nx * m[2] + in.ny * m[5] + in.nz * m[8]};
      }
      TW3DVector camera{in.x, in.y, in.z};
      toCamera.TransformPoint(camera);
      float u = 0.0f, w = 0.0f;
      const float distance = ProjectorPoint(projector, camera, &u, &w);
      out[i] = platform::d3d::Vertex{p.x, p.y, p.z, n.x, n.y, n.z, u, w};
      codes[i] = ProjectorBits(projector, u, w, distance);
    }
  });
  s.objectMatrix = saved;
  // Every triangle but those wholly off the picture or behind the
  // projector; the device culls.
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* i = primitive->triangles[t].v;
    if (i[0] >= primitive->vertexCount || i[1] >= primitive->vertexCount || i[2] >= primitive->vertexCount) continue;
    if ((codes[i[0]] & codes[i[1]] & codes[i[2]]) == 0) TW3DBatch::AppendTriangle(i[0], i[1], i[2]);
  }
  TW3DBatch& batch = TW3DBatch::Get();
  if (batch.indexCount == 0) return;
  TW3DRender::DrawDynamicVB(primitive->vertexCount, batch.indices, batch.indexCount);
}

namespace {

// The projector walk over the parts the pass mask admits, each primitive
// through `pass`.
void WalkProjected(TW3DMesh* mesh, const TW3DRasterProjector* projector, void (*pass)(TW3DPrimitive*)) {
  if (mesh == nullptr) return;
  BindProjector(projector);
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix* cursor = s.boneCursor;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr || ((part->flags >> 29) & static_cast<std::uint32_t>(s.passMask)) == 0) continue;
    TW3DMeshPart::Current() = part;
    s.boneCursor = cursor;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) pass(part->primitives[k]);
    if (cursor != nullptr) cursor += part->boneCount;
  }
  s.boneCursor = cursor;
}

}  // namespace

void TW3DMesh::DrawSpecialPass(TW3DMesh* mesh, const TW3DRasterProjector* projector) {
  // A device that transforms and lights takes the pass through the dynamic
  // buffer; otherwise (always here: transform and lighting stays off) the
  // software pass lays the picture.
  const bool hardware = TW3DRender::TnL() != 0 && TW3DRender::TnLSwitch() == 0;
  WalkProjected(mesh, projector, hardware ? &TW3DPrimitive::DrawProjectedHardware : &TW3DPrimitive::DrawProjected);
}

void TW3DMesh::DrawProjected(TW3DMesh* mesh, const TW3DRasterProjector* projector) {
  WalkProjected(mesh, projector, &TW3DPrimitive::DrawProjected);
}

void TW3DMesh::DrawProjectedDetail(TW3DMesh* mesh, const TW3DRasterProjector* projector) {
  if (mesh == nullptr) return;
  BindProjector(projector);
  TW3DDrawState& s = TW3DDrawState::Get();
  const bool wide = s.object != nullptr && s.object->wideOffsets;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    const bool drawn = ((part->flags >> 29) & static_cast<std::uint32_t>(s.passMask)) != 0 &&
                       (part->flags & 0x2000u) == 0 && TW3DMeshPart::DetailLevel() >= part->DetailThreshold();
    TW3DMeshPart::Current() = part;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      if (drawn) {
        TW3DPrimitive::DrawProjectedLifted(p);
      } else if (s.vertexOffsets != nullptr) {
        s.vertexOffsets += p->vertexCount * (wide ? 3 : 1);
      }
    }
  }
}

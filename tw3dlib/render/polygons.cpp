/*
 * Turns a caller's points, colours and triangles into one indexed draw through the shared batch.
 * The 3-D calls pick a transform, fill the batch, let it cull and clip, and bind a material only
 * when indices remain; the 2-D call writes projected vertices itself and skips the clipper. The
 * batch is one shared object, so a call must fill and draw it before another begins.
 * DrawScreenRect bypasses the batch and goes through the overlay's quad.
 */
#include "tw3dlib/render/polygons.h"

#include "platform/d3d/d3d.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"

namespace TW3DRender {
namespace {

namespace d3d = platform::d3d;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A call the batch can hold: anything else draws nothing.
bool Fits(int vertexCount, int triangleCount) {
  return vertexCount > 0 && vertexCount <= TW3DBatch::kMaxVertices && triangleCount > 0;
}

// Transform, classify and project the points into the batch with the given
// colours and texture pairs.
void FillVertices(int count, const TW3DVector* points, const std::uint32_t* diffuse, int colourStride,
                  const float* uvs) {
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DBatch::Vertex* out = batch.Vertices();
  TW3DBatch::TransformAndClassify(out, batch.codes, points, count);
  for (int i = 0; i < count; ++i) {
    // The stride is 1 for plain colours and 2 for diffuse and specular pairs: at stride 2, vertex
    // 3 takes its diffuse from entry 6 and its specular from entry 7.
    out[i].diffuse = diffuse != nullptr ? diffuse[i * colourStride] : kWhite;
    out[i].specular = (diffuse != nullptr && colourStride == 2) ? diffuse[i * 2 + 1] : 0u;
    out[i].u = uvs != nullptr ? uvs[i * 2] : 0.0F;
    out[i].v = uvs != nullptr ? uvs[i * 2 + 1] : 0.0F;
  }
}

bool InRange(const std::int32_t* t, int vertexCount) {
  const auto n = static_cast<std::uint32_t>(vertexCount);
  // Each index is cut to its low 16 bits before the test. With 4 vertices, 0x10003 counts as 3 and
  // passes, while -1 becomes 65535 and fails.
  return (static_cast<std::uint32_t>(t[0]) & 0xFFFF) < n && (static_cast<std::uint32_t>(t[1]) & 0xFFFF) < n &&
         (static_cast<std::uint32_t>(t[2]) & 0xFFFF) < n;
}

// Cull, clip and collect the triangles; true when any survived.
bool CollectTriangles(int vertexCount, int triangleCount, const std::int32_t* triangles, int twoSided) {
  TW3DBatch& batch = TW3DBatch::Get();
  batch.twoSided = twoSided;
  for (int i = 0; i < triangleCount; ++i) {
    const std::int32_t* t = triangles + 3 * i;
    // A bad triangle is skipped alone; the others are still drawn.
    if (!InRange(t, vertexCount)) continue;
    TW3DBatch::AddTriangle(static_cast<std::uint32_t>(t[0]), static_cast<std::uint32_t>(t[1]),
                           static_cast<std::uint32_t>(t[2]));
  }
  return batch.indexCount > 0;
}

void UseCameraMatrix() {
  TW3DCamera& cam = TW3DCamera::Get();
  // Overwrites the per-object transform with the camera matrix, so a caller that needs its own
  // object transform afterwards must set it again.
  cam.objectTransform = cam.cameraMatrix;
  cam.currentTransform = &cam.objectTransform;
}

// The material's applier, address mode and cull mode (TW3DMaterial::Apply
// honours the renderer's material switch).
void ApplyMaterial(const TW3DMaterial* material) {
  if (material != nullptr) TW3DMaterial::Apply(material, 0);
}

void Draw3D(int vertexCount, const TW3DVector* points, const std::uint32_t* colours, int colourStride,
            const float* uvs, int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material,
            int twoSided) {
  TW3DBatch::Begin(static_cast<std::uint16_t>(vertexCount));
  FillVertices(vertexCount, points, colours, colourStride, uvs);
  // Leaving here, before any material or cull mode is set, is what keeps the device state
  // untouched when nothing survives.
  if (!CollectTriangles(vertexCount, triangleCount, triangles, twoSided)) return;
  if (material != nullptr) {
    ApplyMaterial(material);
  } else if (twoSided != 0) {
    // Both faces must reach the screen whatever the last material left as
    // the cull mode; the material itself stays.
    SetRenderStateCached(d3d::RS_CULLMODE, 1);
  }
  TW3DBatch::Draw();
}

}  // namespace

void DrawPolygons3D(int vertexCount, const TW3DVector* points, const std::uint32_t* colours, const float* uvs,
                    int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material,
                    int useCurrentTransform) {
  if (!Fits(vertexCount, triangleCount) || points == nullptr || triangles == nullptr) return;
  if (useCurrentTransform == 0) UseCameraMatrix();
  // No material counts as two-sided here, unlike in DrawPolygonsColoured and DrawPolygonsLit,
  // where it counts as one-sided.
  const int twoSided = material == nullptr || (material->flags & TW3DMaterial::kTwoSided) != 0;
  Draw3D(vertexCount, points, colours, 1, uvs, triangleCount, triangles, material, twoSided);
}

void DrawPolygonsColoured(int vertexCount, const TW3DVector* points, const std::uint32_t* colours,
                          int triangleCount, const std::int32_t* triangles, int useCamera,
                          const TW3DMaterial* material) {
  if (!Fits(vertexCount, triangleCount) || points == nullptr || triangles == nullptr) return;
  TW3DCamera& cam = TW3DCamera::Get();
  if (useCamera != 0)
    UseCameraMatrix();
  else
    cam.currentTransform = &cam.objectTransform;
  // Read from the caller's material, not from the default one substituted below, so a call without
  // a material culls back faces whatever flags the default carries.
  const int twoSided = material != nullptr && (material->flags & TW3DMaterial::kTwoSided) != 0;
  const TW3DMaterial* use = material != nullptr ? material : cam.defaultMaterial;
  TW3DBatch::Begin(static_cast<std::uint16_t>(vertexCount));
  FillVertices(vertexCount, points, colours, 1, nullptr);
  if (!CollectTriangles(vertexCount, triangleCount, triangles, twoSided)) return;
  ApplyMaterial(use);
  TW3DBatch::Draw();
}

void DrawPolygonsLit(int vertexCount, const TW3DVector* points, const std::uint32_t* colourPairs, const float* uvs,
                     int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material) {
  if (!Fits(vertexCount, triangleCount) || points == nullptr || triangles == nullptr) return;
  UseCameraMatrix();
  const int twoSided = material != nullptr && (material->flags & TW3DMaterial::kTwoSided) != 0;
  // The stride of 2 makes FillVertices read the colour array as pairs; it must hold two entries
  // for each vertex.
  Draw3D(vertexCount, points, colourPairs, 2, uvs, triangleCount, triangles, material, twoSided);
}

void DrawPolygons2D(int vertexCount, const TW3DVector* screenPoints, const std::uint32_t* colours, const float* uvs,
                    int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material) {
  if (!Fits(vertexCount, triangleCount) || screenPoints == nullptr || triangles == nullptr) return;
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DBatch::Begin(static_cast<std::uint16_t>(vertexCount));
  batch.twoSided = 1;
  TW3DBatch::Vertex* out = batch.Vertices();
  const float nearDistance = TW3DCamera::Get().nearDistance;
  for (int i = 0; i < vertexCount; ++i) {
    const TW3DVector& p = screenPoints[i];
    out[i].x = p.x;
    out[i].y = p.y;
    // A depth at or behind the eye has no perspective: it lands on the near plane.
    out[i].rhw = p.z > 0.0F ? nearDistance / p.z : 1.0F;
    // Depth grows from 0 at the near plane towards 1 far away: with a near distance of 10, a point
    // at depth 40 gets rhw 0.25 and z 0.75. A point nearer than the near plane gets a negative z,
    // as nothing is clipped here.
    out[i].z = 1.0F - out[i].rhw;
    out[i].diffuse = colours != nullptr ? colours[i] : kWhite;
    out[i].specular = 0;
    out[i].u = uvs != nullptr ? uvs[i * 2] : 0.0F;
    out[i].v = uvs != nullptr ? uvs[i * 2 + 1] : 0.0F;
  }
  for (int i = 0; i < triangleCount; ++i) {
    const std::int32_t* t = triangles + 3 * i;
    if (!InRange(t, vertexCount)) continue;
    // A refused append ends the loop, but the triangles already taken are still drawn.
    if (!TW3DBatch::AppendTriangle(static_cast<std::uint32_t>(t[0]) & 0xFFFF, static_cast<std::uint32_t>(t[1]) & 0xFFFF,
                                   static_cast<std::uint32_t>(t[2]) & 0xFFFF))
      break;
  }
  if (batch.indexCount == 0) return;
  ApplyMaterial(material);
  // The state is touched only if it was on, so a caller that had already switched it off finds it
  // still off.
  const int perspective = CachedRenderState(d3d::RS_TEXTUREPERSPECTIVE);
  if (perspective != 0) SetRenderStateCached(d3d::RS_TEXTUREPERSPECTIVE, 0);
  DrawScreenQuads(d3d::kTriangleList, d3d::kFvfTLVertex, out, static_cast<std::uint32_t>(vertexCount), batch.indices,
                  static_cast<std::uint32_t>(batch.indexCount));
  if (perspective != 0) SetRenderStateCached(d3d::RS_TEXTUREPERSPECTIVE, 1);
}

void DrawScreenRect(const std::int32_t rect[4], std::uint32_t colour, int keepDepthWrites) {
  if (rect == nullptr) return;
  TW3DOverlay::ApplyMaterial();
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  // Colour 0x80FF0000 becomes 0x00FF0000 here. The quad lies at depth 0, so where depth writes are
  // on it leaves the nearest depth behind, and later surfaces farther away fail a less-or-equal
  // test there.
  if (keepDepthWrites != 0)
    colour &= 0x00FFFFFFu;
  else
    SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
  TW3DOverlay::DrawQuad(rect, colour);
  // Depth writes are switched on only if this call switched them off; the depth test goes back to
  // less-or-equal in both cases.
  if (keepDepthWrites == 0) SetRenderStateCached(d3d::RS_ZWRITEENABLE, 1);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
}

}  // namespace TW3DRender

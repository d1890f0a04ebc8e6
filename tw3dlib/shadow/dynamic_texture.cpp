#include "tw3dlib/shadow/dynamic_texture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/shadow/mesh_shadow.h"
#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace {

float gShadowDistance = TW3DDynamicTexture::kDefaultShadowDistance;

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

// The block of the map cell under (x, z), or null off the map or without one.
const TW3DLandscapeBlock* BlockUnder(float x, float z) {
  const auto cx = static_cast<std::int32_t>(x / 10.0f), cz = static_cast<std::int32_t>(z / 10.0f);
  if (x < 0.0f || z < 0.0f || cx >= TW3DLandscape::kCells || cz >= TW3DLandscape::kCells) return nullptr;
  return TW3DLandscape::BlockAt(cx >> 4, cz >> 4);
}

}  // namespace

void TW3DDynamicTexture::SetShadowDistance(float distance) { gShadowDistance = distance; }
float TW3DDynamicTexture::ShadowDistance() { return gShadowDistance; }

TW3DDynamicTexture* TW3DDynamicTexture::Create() {
  auto* handle = static_cast<TW3DDynamicTexture*>(TW3DMem::Alloc(sizeof(TW3DDynamicTexture)));
  if (handle == nullptr) return nullptr;
  handle->record = TW3DShadowTexture::Create();
  handle->cameraLight = 0;
  if (handle->record != nullptr) handle->record->landscapeOnly = 1;
  return handle;
}

void TW3DDynamicTexture::Free(TW3DDynamicTexture* handle) {
  if (handle == nullptr) return;
  if (handle->record != nullptr) TW3DShadowTexture::Destroy(handle->record);
  handle->record = nullptr;
  TW3DMem::Free(handle);
}

float TW3DDynamicTexture::ComputeFade(const TW3DObject* object) {
  if (object == nullptr) return 0.0f;
  const float x = object->matrix.m[9], z = object->matrix.m[11];
  // 1. On a far block: none.
  if (const TW3DLandscapeBlock* own = BlockUnder(x, z); own != nullptr && own->distance >= gShadowDistance)
    return 0.0f;
  // 2. The first of nine points round it on a visible, near block decides.
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      const TW3DLandscapeBlock* b = BlockUnder(x + 60.0f * static_cast<float>(i), z + 60.0f * static_cast<float>(j));
      if (b == nullptr || (b->stateFlags & 1) == 0 || b->distance >= gShadowDistance) continue;
      const TW3DMesh* mesh = object->GetMesh();
      const float size = object->scale * (mesh != nullptr ? mesh->radius : 0.0f);
      if (size <= 0.0f) return 0.0f;
      const TW3DVector& eye = TW3DCamera::Get().eye;
      const float g = GroundAt(x, z);
      const float dx = x - eye.x, dy = g - eye.y, dz = z - eye.z;
      const float r = std::sqrt(dx * dx + dy * dy + dz * dz) / size;
      if (r < kFadeStart) return 255.0f;
      if (r <= kFadeEnd) return 255.0f - (r - kFadeStart) * 255.0f / (kFadeEnd - kFadeStart);
      return 0.0f;
    }
  return 0.0f;
}

void TW3DDynamicTexture::Update(TW3DDynamicTexture* handle, TW3DObject* object) {
  if (handle == nullptr || handle->record == nullptr || handle->record->enabled == 0 || object == nullptr) return;
  TW3DShadowTexture* r = handle->record;
  // 1, 2. This frame's opacity; a clear shadow keeps its last bounds.
  r->alpha = static_cast<std::int32_t>(ComputeFade(object) * static_cast<float>(r->baseAlpha) / 255.0f);
  if (r->alpha == 0) return;
  // 3. Animated objects cast the rest pose of their mesh (no bone sampling
  // in this renderer).
  // 4. The light.
  const TW3DVector at = object->Position();
  r->lightPosition = handle->cameraLight == 0 ? TW3DVector{at.x, at.y + kLightHeight, at.z}
                                              : TW3DCamera::Get().lightPosition;
  r->lightDirection = TW3DVector{at.x - r->lightPosition.x, at.y - r->lightPosition.y, at.z - r->lightPosition.z};
  // 5.
  r->object = object;
  r->liveMinX = r->liveMinZ = 1e20f;
  r->liveMaxX = r->liveMaxZ = -1e20f;
  r->lightPlane = 1e20f;
  r->referenceHeight = 0.0f;
  // 6. The silhouette and the projection from its bounds.
  // Animated objects cast the rest pose of their mesh.
  const TW3DMeshShadow::Source source{object->GetMesh(), object->matrix, false};
  TW3DMeshShadow::Render(r, &source, 1);
  const float lightSpace[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  TW3DShadowTexture::SetupProjection(r, lightSpace, r->lightPosition);
  // 7. Published for the landscape pass.
  r->minX = r->liveMinX;
  r->minZ = r->liveMinZ;
  r->maxX = r->liveMaxX;
  r->maxZ = r->liveMaxZ;
}

namespace TW3DLandscape {

int DrawProjectedShadow(TW3DLandscapeBlock* block, TW3DShadowTexture* r) {
  if (block == nullptr || r == nullptr) return 0;
  const float width = r->liveMaxX - r->liveMinX, depth = r->liveMaxZ - r->liveMinZ;
  if (!(width > 0.0f) || !(depth > 0.0f)) return 0;
  // The block's projected grid and codes, which the shadow keeps.
  FillBatchWithDrawnBlock();
  const int step = 1 << block->level;
  const int n = 16 / step + 1;
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DBatch::Vertex* out = batch.Vertices();
  // 2. Ground points through the light onto the shadow's plane.
  const TW3DVector& light = r->lightPosition;
  float g = r->referenceHeight;
  if (r->object != nullptr) {
    const TW3DVector p = static_cast<const TW3DObject*>(r->object)->Position();
    g = GroundAt(p.x, p.z);
  }
  const float k = g != light.y ? (r->referenceHeight - light.y) / (g - light.y) : 1.0f;
  // The fade is this frame's alpha on every shadowed corner.
  const std::uint32_t shade = static_cast<std::uint32_t>(r->alpha & 0xFF) << 24 | 0xFFFFFFu;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      const int i = row * n + col;
      // 1. Corners below height byte 2 stay clear.
      const TW3DLandscapeCorner* corner = block->Corner(row * step, col * step);
      TW3DBatch::Vertex& v = out[i];
      v.diffuse = corner->height >= 2 ? shade : 0u;
      v.specular = 0;
      const float x = block->worldX + 10.0f * static_cast<float>(step * row);
      const float z = block->worldZ + 10.0f * static_cast<float>(step * col);
      v.u = (k * (x - light.x) + light.x - r->liveMinX) / width;
      v.v = (k * (z - light.z) + light.z - r->liveMinZ) / depth;
      // 3. The view's codes (clipped blocks only), then the shadow's own.
      std::int32_t code = block->clipFlag != 0 ? batch.codes[i] & TW3DBatch::kViewBits : 0;
      if (x * r->lightDirection.x + z * r->lightDirection.z < r->lightPlane) code |= 0x400;
      if (v.u <= 0.0f) code |= 0x40;
      if (v.u >= 1.0f) code |= 0x80;
      if (v.v <= 0.0f) code |= 0x100;
      if (v.v >= 1.0f) code |= 0x200;
      batch.codes[i] = code;
    }
  // 4. Only the triangles under the texture survive.
  batch.vertexCount = static_cast<std::uint16_t>(n * n);
  batch.indexCount = 0;
  BuildClippedTriangles(block, block->level);
  if (batch.indexCount == 0) return 0;
  // 5.
  if (TW3DRender::MaterialSwitch() != 0 && r->material != nullptr) TW3DMaterial::Apply(r->material, 0);
  TW3DBatch::Draw();
  return 1;
}

int DrawProjectedShadows(TW3DLandscapeBlock* block) {
  if (block == nullptr) return 0;
  const float x0 = block->worldX, z0 = block->worldZ, x1 = x0 + 160.0f, z1 = z0 + 160.0f;
  int drawn = 0;
  for (TW3DShadowTexture* r = TW3DShadowTexture::Head(); r != nullptr; r = r->next) {
    if (TW3DShadowTexture::IsShown(r) == 0) continue;
    if (r->maxX < x0 || r->minX > x1 || r->maxZ < z0 || r->minZ > z1) continue;
    drawn += DrawProjectedShadow(block, r);
  }
  return drawn;
}

}  // namespace TW3DLandscape

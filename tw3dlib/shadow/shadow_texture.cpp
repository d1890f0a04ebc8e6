/*
 * Creates shadow records, links them into one list and works out where a ground point falls in a
 * shadow's texture. Create pushes a cleared record at the head, and Destroy unlinks it before its
 * memory goes. SetupProjection must run after the live bounds and reference height are set,
 * because it bakes in the scales and offsets that both projection methods read.
 */
#include "tw3dlib/shadow/shadow_texture.h"

#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {
TW3DShadowTexture* gHead = nullptr;
}

TW3DShadowTexture* TW3DShadowTexture::Head() { return gHead; }

TW3DShadowTexture* TW3DShadowTexture::Create() {
  auto* r = static_cast<TW3DShadowTexture*>(TW3DMem::Alloc(sizeof(TW3DShadowTexture)));
  if (r == nullptr) return nullptr;
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  const std::uint32_t format = 2;
  r->texture = TW3DTexture::Create(nullptr, 0xC4, -1, &format);
  // Without a texture the record is still linked and returned, with texture and material left null
  // by the clearing above.
  if (r->texture != nullptr) {
    TW3DTextureLock lock;
    if (TW3DTexture::Lock(r->texture, &lock) != 0 && lock.pixels != nullptr)
      for (int y = 0; y < lock.height; ++y)
        std::memset(reinterpret_cast<std::uint8_t*>(lock.pixels) + y * lock.pitch, 0,
                    static_cast<std::size_t>(lock.width) * 2);
    TW3DTexture::Unlock(r->texture);
    r->material = TW3DMaterial::Create(6, r->texture);
  }
  r->alpha = r->baseAlpha = 255;
  r->enabled = 1;
  r->next = gHead;
  gHead = r;
  return r;
}

void TW3DShadowTexture::Destroy(TW3DShadowTexture* record) {
  if (record == nullptr) return;
  // Walking the links rather than the records lets the head and a middle record be unlinked by the
  // same store.
  for (TW3DShadowTexture** link = &gHead; *link != nullptr; link = &(*link)->next)
    if (*link == record) {
      *link = record->next;
      break;
    }
  TW3DMaterial::FreeWithTexture(record->material, record->texture);
  TW3DMem::Free(record);
}

int TW3DShadowTexture::IsShown(const TW3DShadowTexture* r) { return r != nullptr && r->enabled != 0 && r->alpha != 0; }

void TW3DShadowTexture::SetupProjection(TW3DShadowTexture* r, const float lightSpace[12], const TW3DVector& light) {
  std::memcpy(r->transform, lightSpace, sizeof r->transform);
  r->lightPosition = light;
  const float w = r->liveMaxX - r->liveMinX, d = r->liveMaxZ - r->liveMinZ;
  // A shadow of no extent projects nowhere rather than dividing by zero.
  r->su = w != 0.0f ? 1.0f / w : 0.0f;
  r->sv = d != 0.0f ? 1.0f / d : 0.0f;
  for (int i = 0; i < 3; ++i) {
    r->transform[i] *= r->su;
    r->transform[6 + i] *= r->sv;
  }
  r->transform[9] *= r->su;
  r->transform[11] *= r->sv;
  // With live x bounds 10 to 30, su is 0.05, and a light-space x that comes to 20 once light.x is
  // added gives u 0.5.
  r->uOffset = r->su * (light.x - r->liveMinX);
  r->vOffset = r->sv * (light.z - r->liveMinZ);
  r->kY = r->referenceHeight - light.y;
}

float TW3DShadowTexture::ProjectParallel(const TW3DShadowTexture* r, const TW3DVector& p, float* u, float* v) {
  const float* t = r->transform;
  const float a = t[0] * p.x + t[1] * p.y + t[2] * p.z + t[9];
  const float b = t[6] * p.x + t[7] * p.y + t[8] * p.z + t[11];
  *u = a + r->uOffset;
  *v = b + r->vOffset;
  // The rows already hold su and sv, so dividing them out restores light-space units before the
  // depth is measured.
  const float bz = r->sv != 0.0f ? b / r->sv : 0.0f, ax = r->su != 0.0f ? a / r->su : 0.0f;
  return (bz + r->lightPosition.z) * r->lightDirection.z + (ax + r->lightPosition.x) * r->lightDirection.x;
}

void TW3DShadowTexture::ProjectFromLight(const TW3DShadowTexture* r, const TW3DVector& p, float* u, float* v,
                                         float* depth) {
  *depth = p.z * r->lightDirection.z + r->lightDirection.x * p.x;
  const float dy = p.y - r->lightPosition.y;
  // Stretches the offset from the light until it meets the reference height: light at 100, plane
  // at 0 and point at 50 give -100 / -50, so k is 2.
  const float k = dy != 0.0f ? r->kY / dy : 0.0f;
  *u = k * (p.x - r->lightPosition.x) * r->su + r->uOffset;
  *v = (p.z - r->lightPosition.z) * r->sv * k + r->vOffset;
}

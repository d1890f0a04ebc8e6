/*
 * Builds one small blob texture, a material over it and a sun vector, all kept in one static
 * record for the shadow drawing to fetch. Setup does this once and Release undoes it, after which
 * Setup can run again. The accessors hand out pointers the module still owns; before Setup and
 * after Release the texture and material are null.
 */
#include "tw3dlib/render/stick_shadow.h"

#include <cstdint>
#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr int kBlobSize = 32;
constexpr std::uint32_t kBlobBytes = kBlobSize * kBlobSize;

struct ShadowState {
  bool made = false;
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  TW3DVector sun{0, 0, 0};
};
ShadowState gShadow;

void FillBlob(TW3DTexture* texture) {
  auto* bytes = static_cast<std::uint8_t*>(TW3DMem::Alloc(kBlobBytes));
  if (bytes == nullptr) return;
  std::memset(bytes, 0, kBlobBytes);
  TWOSFile::LoadFile(".\\Data\\Textures\\human_shadow.raw", bytes, kBlobBytes);
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(texture, &lock) != 0 && lock.pixels != nullptr) {
    const int rows = lock.height < kBlobSize ? lock.height : kBlobSize;
    const int cols = lock.width < kBlobSize ? lock.width : kBlobSize;
    for (int i = 0; i < rows; ++i) {
      // The pitch counts bytes, so the row address is worked out on a byte pointer.
      auto* row = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(lock.pixels) + i * lock.pitch);
      // The byte's top four bits become the pixel's top four and the rest stays 0: 0xC7 gives
      // 0xC000.
      for (int j = 0; j < cols; ++j) row[j] = static_cast<std::uint16_t>((bytes[i * kBlobSize + j] & 0xF0) << 8);
    }
    TW3DTexture::Unlock(texture);
    if (texture->Kind() == TW3DTexture::kRaw || texture->Kind() == TW3DTexture::kPainted) texture->needsRefill = 1;
  }
  TW3DMem::Free(bytes);
}

}  // namespace

void TW3DShadow::Setup() {
  if (gShadow.made) return;
  // Set before anything is created, so a failed creation is not retried until Release clears it.
  gShadow.made = true;
  const std::uint32_t format = 2;
  gShadow.texture = TW3DTexture::Create(nullptr, 68, 0, &format);
  if (gShadow.texture != nullptr) FillBlob(gShadow.texture);
  gShadow.material = TW3DMaterial::Create(6, gShadow.texture);
  if (gShadow.material != nullptr) gShadow.material->flags |= TW3DMaterial::kTwoSided;
  // (0.70710677, 0, 0.70710677) at length 2.
  gShadow.sun = {1.4142135F, 0.0F, 1.4142135F};
}

void TW3DShadow::Release() {
  TW3DMaterial::Free(gShadow.material);
  gShadow.material = nullptr;
  // If the texture system has already closed, the release call is skipped and the pointer is
  // simply dropped.
  if (gShadow.texture != nullptr && TW3DTexture::IsOpen()) TW3DTexture::Release(gShadow.texture);
  gShadow.texture = nullptr;
  gShadow.made = false;
}

TW3DTexture* TW3DShadow::Texture() { return gShadow.texture; }
TW3DMaterial* TW3DShadow::Material() { return gShadow.material; }
const TW3DVector& TW3DShadow::SunDirection() { return gShadow.sun; }

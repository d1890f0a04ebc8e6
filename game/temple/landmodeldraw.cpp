// The land model's engine side: its texture and material and the banded
// drawing of the relief.
#include "game/temple/landmodel.h"

#include "tw3dlib/maths/vector.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr int kModelBlendMode = 5;

}  // namespace

bool LandModel::Init() {
  Release();
  heights_.fill(0);
  colourA_.fill(0);
  colourB_.fill(0);
  lightFactors_[0] = lightFactors_[1] = 255;
  const std::uint32_t format = 0;
  engineTexture_ = TW3DTexture::Create(texture_.data(), TW3DTexture::kRaw, 0, &format);
  if (engineTexture_ == nullptr) return false;
  material_ = TW3DMaterial::Create(kModelBlendMode, engineTexture_);
  if (material_ == nullptr) {
    Release();
    return false;
  }
  // One-sided, the first texture filter.
  material_->flags = static_cast<std::uint8_t>(material_->flags & ~0x05u);
  return true;
}

void LandModel::Release() {
  TW3DMaterial::FreeWithTexture(material_, engineTexture_);
  engineTexture_ = nullptr;
}

void LandModel::UploadTexture() {
  if (engineTexture_ == nullptr) return;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(engineTexture_, &lock) != 0 && lock.pixels != nullptr) {
    const int32_t rows = lock.height < kLandModelTextureSize ? lock.height : kLandModelTextureSize;
    const int32_t columns = lock.width < kLandModelTextureSize ? lock.width : kLandModelTextureSize;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < columns; ++x)
        lock.pixels[y * (lock.pitch / 2) + x] = texture_[static_cast<size_t>(y * kLandModelTextureSize + x)];
    TW3DTexture::Unlock(engineTexture_);
    // Copied again into its video-memory slot at the next selection. (Only
    // detaching the texture from its slot left the slot naming it: once
    // drawn and then released, the texture was freed under the slot.)
    engineTexture_->needsRefill = 1;
  }
}

int32_t LandModel::Draw(LandModelSource& land) {
  int32_t drawn = 0;
  for (int32_t b = 0; b < LandModelBand::kBands; ++b) {
    BuildBand(land, b, &band_);
    if (band_.triangles.empty()) continue;
    static_assert(sizeof(TW3DVector) == 3 * sizeof(float));
    TW3DVector points[LandModelBand::kPoints];
    for (int32_t n = 0; n < LandModelBand::kPoints; ++n)
      points[n] = {band_.positions[static_cast<size_t>(3 * n)], band_.positions[static_cast<size_t>(3 * n + 1)],
                   band_.positions[static_cast<size_t>(3 * n + 2)]};
    const int32_t count = static_cast<int32_t>(band_.triangles.size() / 3);
    TW3DRender::DrawPolygons3D(LandModelBand::kPoints, points, band_.colours.data(), band_.uvs.data(), count,
                               band_.triangles.data(), material_, 0);
    drawn += count;
  }
  return drawn;
}

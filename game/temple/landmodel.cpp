#include "game/temple/landmodel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPatch = kLandModelTextureSize / kLandModelBlocks;
constexpr float kGridPerWorld = 0.0125f;
constexpr float kWorldPerGrid = 80.0f;
constexpr float kModelSpan = 11.0f;

}  // namespace

void LandModel::BuildTexture(LandModelSource& land) {
  int32_t minX = kLandModelBlocks, maxX = -1, minZ = kLandModelBlocks, maxZ = -1;
  for (int32_t z = 0; z < kLandModelBlocks; ++z)
    for (int32_t x = 0; x < kLandModelBlocks; ++x) {
      const LandModelSource::BlockTexture kind =
          land.HasBlock(x, z) ? land.TextureOf(x, z) : LandModelSource::BlockTexture::kNone;
      for (int32_t py = 0; py < kPatch; ++py)
        for (int32_t px = 0; px < kPatch; ++px) {
          uint16_t pixel = 0;
          if (kind == LandModelSource::BlockTexture::kPixels) pixel = land.Sample(x, z, px, py);
          else if (kind == LandModelSource::BlockTexture::kNoPixels) pixel = kLandModelBareBlock;
          texture_[static_cast<size_t>((z * kPatch + py) * kLandModelTextureSize + x * kPatch + px)] = pixel;
        }
      if (kind == LandModelSource::BlockTexture::kNone) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minZ = std::min(minZ, z);
      maxZ = std::max(maxZ, z);
    }
  if (maxX < 0) {
    // No textured block: the whole map.
    minX = minZ = 0;
    maxX = maxZ = kLandModelBlocks - 1;
  }
  columnTerm_ = maxX + minX + 1;
  rowTerm_ = maxZ + minZ + 1;
  const float dx = static_cast<float>(maxX - minX), dz = static_cast<float>(maxZ - minZ);
  float diagonal = std::sqrt(dz * dz + dx * dx);
  // Textured blocks in one block only: that block's diagonal.
  if (diagonal == 0.0f) diagonal = std::sqrt(2.0f);
  scale_ = kModelSpan / diagonal;
}

void LandModel::RefreshHeights(LandModelSource& land) {
  for (int32_t j = 0; j < kLandModelPoints; ++j)
    for (int32_t i = 0; i < kLandModelPoints; ++i)
      heights_[static_cast<size_t>(j * kLandModelPoints + i)] = land.HasBlock(i / 2, j / 2) ? land.HeightAt(i, j) : 0;
}

uint8_t LandModel::Height(int32_t i, int32_t j) const {
  if (i < 0 || j < 0 || i >= kLandModelPoints || j >= kLandModelPoints) return 0;
  return heights_[static_cast<size_t>(j * kLandModelPoints + i)];
}

LandModelPoint LandModel::MapPoint(float worldX, float worldZ, float* height) const {
  const float cx = worldX * kGridPerWorld, cz = worldZ * kGridPerWorld;
  LandModelPoint p{(cx - static_cast<float>(columnTerm_)) * scale_, 0.0f, (cz - static_cast<float>(rowTerm_)) * scale_};
  const int32_t i = static_cast<int32_t>(cx), j = static_cast<int32_t>(cz);
  const float fx = cx - static_cast<float>(i), fz = cz - static_cast<float>(j);
  const float h00 = Height(i, j), h10 = Height(i + 1, j), h01 = Height(i, j + 1), h11 = Height(i + 1, j + 1);
  const float h = h00 + fx * (h10 - h00);
  const float h2 = h01 + fx * (h11 - h01);
  const float v = h + fz * (h2 - h);
  if (height != nullptr) *height = v;
  p.y = v * kLandHeightFactor * scale_ * kGridPerWorld;
  return p;
}

void LandModel::UnmapPoint(const LandModelPoint& point, float* worldX, float* worldZ) const {
  *worldX = (point.x + static_cast<float>(columnTerm_) * scale_) / scale_ * kWorldPerGrid;
  *worldZ = (point.z + static_cast<float>(rowTerm_) * scale_) / scale_ * kWorldPerGrid;
}

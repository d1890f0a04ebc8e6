/*
 * Turns the landscape behind LandModelSource into a small relief: a patch texture, bands of shaded
 * triangles, and a mapping of world points onto it and back. BuildTexture sets the scale and the
 * two centre terms that BuildBand, MapPoint and UnmapPoint share, so it has to run before them.
 * Heights live in one grid, filled by BuildBand or RefreshHeights and read by MapPoint. Colours A
 * and B and the light factors take effect only when a band is built.
 */
#include "game/temple/landmodel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPatch = kLandModelTextureSize / kLandModelBlocks;
// The inverse of kWorldPerGrid (0.0125 x 80 = 1); change both together, or UnmapPoint no longer
// undoes MapPoint.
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
          // A block without a texture writes 0, so a rebuild also clears the patch it had before.
          uint16_t pixel = 0;
          if (kind == LandModelSource::BlockTexture::kPixels) pixel = land.Sample(x, z, px, py);
          else if (kind == LandModelSource::BlockTexture::kNoPixels) pixel = kLandModelBareBlock;
          texture_[static_cast<size_t>((z * kPatch + py) * kLandModelTextureSize + x * kPatch + px)] = pixel;
        }
      // Blocks of kind kNoPixels still widen the bounds; only kNone is left out.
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
  // The centre in half-block grid points: blocks 10 to 13 cover points 20 to 28, and 13 + 10 + 1 =
  // 24.
  columnTerm_ = maxX + minX + 1;
  rowTerm_ = maxZ + minZ + 1;
  const float dx = static_cast<float>(maxX - minX), dz = static_cast<float>(maxZ - minZ);
  float diagonal = std::sqrt(dz * dz + dx * dx);
  // Textured blocks in one block only: that block's diagonal.
  if (diagonal == 0.0f) diagonal = std::sqrt(2.0f);
  // Model units per grid step; block differences of 3 and 4 give 11 / 5 = 2.2.
  scale_ = kModelSpan / diagonal;
  UploadTexture();
}

// Init zeroes both colour grids, so the relief stays black until this runs after it.
void LandModel::ResetColours() {
  for (int32_t j = 0; j < kLandModelPoints - 1; ++j)
    for (int32_t i = 0; i < kLandModelPoints - 1; ++i) {
      colourA_[Index(i, j)] = 0xFFFFFFFFu;
      colourB_[Index(i, j)] = 0;
    }
}

// BuildBand dims colour A by the first factor and B by the second. Alpha is ignored: 0xFF8000
// gives (255 + 128 + 0) / 3 = 127.
void LandModel::SetLight(uint32_t light, uint32_t ambient) {
  // The mean of each colour's red, green and blue.
  auto mean = [](uint32_t c) { return static_cast<int32_t>(((c >> 16 & 0xFFu) + (c >> 8 & 0xFFu) + (c & 0xFFu)) / 3u); };
  lightFactors_[0] = mean(light);
  lightFactors_[1] = mean(ambient);
}

namespace {

// Each of red, green and blue times shade / 256 and factor / 256; alpha kept.
uint32_t Shaded(uint32_t c, uint32_t shade, uint32_t factor) {
  uint32_t out = c & 0xFF000000u;
  // Each division rounds down, so even shade 255 and factor 255 dim a little: 255 becomes 254,
  // then 253.
  for (int shift = 0; shift < 24; shift += 8) out |= ((c >> shift & 0xFFu) * shade / 256u * factor / 256u) << shift;
  return out;
}

}  // namespace

// Neighbouring bands share a row: band 0 takes rows 0 to 4, band 1 rows 4 to 8. Points off the
// land are still written, so that a point's index stays r * 65 + i.
void LandModel::BuildBand(LandModelSource& land, int32_t band, LandModelBand* out) {
  out->triangles.clear();
  const int32_t first = band * LandModelBand::kRows;
  for (int32_t r = 0; r <= LandModelBand::kRows; ++r) {
    const int32_t j = first + r;
    for (int32_t i = 0; i < kLandModelPoints; ++i) {
      const size_t n = static_cast<size_t>(r * kLandModelPoints + i);
      uint8_t height = 0;
      uint32_t a = 0, b = 0;
      // At i or j = 64 this asks for block 32, one past the last, so the source must be able to
      // answer that.
      if (j < kLandModelPoints && land.HasBlock(i / 2, j / 2)) {
        height = land.HeightAt(i, j);
        const uint32_t shade = land.ShadeAt(i, j);
        a = Shaded(colourA_[Index(i, j)], shade, static_cast<uint32_t>(lightFactors_[0]));
        b = Shaded(colourB_[Index(i, j)], shade, static_cast<uint32_t>(lightFactors_[1]));
        // The relief fades into the hub's water at the shore.
        static constexpr uint32_t kShoreAlpha[4] = {0x00, 0x55, 0xAA, 0xFF};
        if (height < 4) a = (a & 0x00FFFFFFu) | kShoreAlpha[height] << 24;
      }
      if (j < kLandModelPoints) heights_[Index(i, j)] = height;
      out->positions[3 * n] = (static_cast<float>(i) - static_cast<float>(columnTerm_)) * scale_;
      // MapPoint repeats this formula, so that mapped points lie on the relief; keep the two
      // alike.
      out->positions[3 * n + 1] = static_cast<float>(height) * kLandHeightFactor * scale_ * kGridPerWorld;
      out->positions[3 * n + 2] = (static_cast<float>(j) - static_cast<float>(rowTerm_)) * scale_;
      out->colours[n] = a;
      out->secondColours[n] = b;
      out->uvs[2 * n] = static_cast<float>(i) / 64.0f;
      out->uvs[2 * n + 1] = static_cast<float>(j) / 64.0f;
    }
  }
  for (int32_t r = 0; r < LandModelBand::kRows; ++r) {
    const int32_t j = first + r;
    for (int32_t i = 0; i + 1 < kLandModelPoints; ++i) {
      if (!land.HasBlock(i / 2, j / 2)) continue;
      const int32_t p00 = r * kLandModelPoints + i, p10 = p00 + 1;
      const int32_t p01 = p00 + kLandModelPoints, p11 = p01 + 1;
      // Both triangles share the diagonal p00 to p11. A band's first square uses points 0, 1, 65
      // and 66.
      out->triangles.insert(out->triangles.end(), {p11, p00, p01, p00, p11, p10});
    }
  }
}

void LandModel::RefreshHeights(LandModelSource& land) {
  for (int32_t j = 0; j < kLandModelPoints; ++j)
    for (int32_t i = 0; i < kLandModelPoints; ++i)
      heights_[static_cast<size_t>(j * kLandModelPoints + i)] = land.HasBlock(i / 2, j / 2) ? land.HeightAt(i, j) : 0;
}

// Zero outside the grid lets MapPoint ask for i + 1 and j + 1 at the last point.
uint8_t LandModel::Height(int32_t i, int32_t j) const {
  if (i < 0 || j < 0 || i >= kLandModelPoints || j >= kLandModelPoints) return 0;
  return heights_[static_cast<size_t>(j * kLandModelPoints + i)];
}

// Blends the four surrounding heights: world 200 is 2.5 steps, so point 2 with fraction 0.5.
// `height` receives the blend in height-byte units, before any scaling.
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

// Ignores point.y. With scale 2.2 and column term 24, x = 0 gives 24 x 80 = 1920.
void LandModel::UnmapPoint(const LandModelPoint& point, float* worldX, float* worldZ) const {
  *worldX = (point.x + static_cast<float>(columnTerm_) * scale_) / scale_ * kWorldPerGrid;
  *worldZ = (point.z + static_cast<float>(rowTerm_) * scale_) / scale_ * kWorldPerGrid;
}

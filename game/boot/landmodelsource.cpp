/*
 * Feeds the land model from the landscape as it is drawn. TextureOf must come first for a block:
 * it copies a small patch out of the locked texture, and Sample then reads that copy, so no
 * texture stays locked between calls. The height and light lookups are independent of the patch
 * and go straight to the landscape's cells.
 */
#include "game/boot/landmodelsource.h"

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr int32_t kPatch = 8;
constexpr int32_t kCellsPerPoint = 8;  // a grid step is half a block

// Point 63 lands on cell 504; point 64 lands on 512, past the last cell 511, and gives null, which
// the callers turn into 0.
const TW3DLandscapeCorner* PointCorner(int32_t i, int32_t j) {
  const int32_t x = i * kCellsPerPoint, z = j * kCellsPerPoint;
  if (x < 0 || z < 0 || x > 511 || z > 511) return nullptr;
  return TW3DLandscape::CellCorner(x, z);
}

}  // namespace

bool DrawnLandModelSource::HasBlock(int32_t x, int32_t z) {
  return x >= 0 && z >= 0 && x < kLandModelBlocks && z < kLandModelBlocks && TW3DLandscape::BlockAt(x, z) != nullptr;
}

LandModelSource::BlockTexture DrawnLandModelSource::TextureOf(int32_t x, int32_t z) {
  // Forgets the old patch before anything can fail, so Sample cannot return another block's pixels
  // after a failed read.
  patchX_ = patchZ_ = -1;
  TW3DLandscapeBlock* block = HasBlock(x, z) ? TW3DLandscape::BlockAt(x, z) : nullptr;
  if (block == nullptr || block->texture == nullptr) return BlockTexture::kNone;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(block->texture, &lock) == 0 || lock.pixels == nullptr || lock.width < kPatch ||
      lock.height < kPatch) {
    // A lock that succeeded on too small a texture must still be released.
    if (lock.pixels != nullptr) TW3DTexture::Unlock(block->texture);
    return BlockTexture::kNoPixels;
  }
  // The whole block picture shrunk to the patch, one pixel of each eighth.
  const int32_t stepX = lock.width / kPatch, stepY = lock.height / kPatch;
  // The pitch is halved because it counts bytes while the pixels are 16-bit. For a 256-pixel-wide
  // texture stepX is 32, so px 7 reads column 224.
  for (int32_t py = 0; py < kPatch; ++py)
    for (int32_t px = 0; px < kPatch; ++px)
      patch_[static_cast<size_t>(py * kPatch + px)] = lock.pixels[py * stepY * (lock.pitch / 2) + px * stepX];
  TW3DTexture::Unlock(block->texture);
  patchX_ = x;
  patchZ_ = z;
  return BlockTexture::kPixels;
}

uint16_t DrawnLandModelSource::Sample(int32_t x, int32_t z, int32_t px, int32_t py) {
  // A block other than the one last read gives the bare-block value; nothing is loaded here.
  if (x != patchX_ || z != patchZ_ || px < 0 || py < 0 || px >= kPatch || py >= kPatch) return kLandModelBareBlock;
  return patch_[static_cast<size_t>(py * kPatch + px)];
}

uint8_t DrawnLandModelSource::HeightAt(int32_t i, int32_t j) {
  const TW3DLandscapeCorner* c = PointCorner(i, j);
  return c != nullptr ? c->height : 0;
}

uint8_t DrawnLandModelSource::ShadeAt(int32_t i, int32_t j) {
  const TW3DLandscapeCorner* c = PointCorner(i, j);
  return c != nullptr ? c->light : 0;
}

// Pixel editing of textures: the brush painter (players' symbols, creature
// markings) and the conversion of a raw texture into a compressed one.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/texture_state.h"

namespace {

// Both settings outlast a call and apply to every PaintBrush until changed. A rotation outside
// 1..3 counts as none.
int gRotation = 0;
int gMirror = 0;

}  // namespace

int& TW3DTexture::BrushRotation() { return gRotation; }
int& TW3DTexture::BrushMirror() { return gMirror; }

// The brush is a chain of square one-byte weight maps stored back to back, 64 x 64 first, then 32,
// 16, 8 and 4. The centre x, y is given in pixels of the 256-wide texture.
void TW3DTexture::PaintBrush(TW3DTexture* texture, const std::uint8_t* brush, const std::uint8_t* colour, float x,
                             float y, float scale) {
  if (texture == nullptr || brush == nullptr || colour == nullptr) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (scale > 1.0F) scale = 1.0F;
  // Written as a negation so that NaN is refused too, before the conversion to int.
  if (!(scale >= 0.0F)) return;
  const int l = static_cast<int>(scale * 64.0F);
  // Picks the map nearest the drawn size. A scale of 0.4 gives l = 25 and level 1: the loop skips
  // 4096 bytes, n becomes 32 and scale 0.8, so the drawn width is still 25.
  const int level = l >= 48 ? 0 : l >= 24 ? 1 : l >= 12 ? 2 : l >= 6 ? 3 : 4;
  int n = 64;
  for (int i = 0; i < level; ++i) {
    brush += n * n;
    n /= 2;
    scale *= 2.0F;
  }
  if (LowResolution() != 0) {
    x *= 0.5F;
    y *= 0.5F;
    scale *= 0.5F;
  }
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(n) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // Finds the source pixel for each target pixel; with one turn, the top right target reads
      // the top left source. The mirror acts on the target column, hence after the rotation.
      int sr = r, sc = c;
      switch (gRotation) {
        case 1:
          sr = n - 1 - c, sc = r;
          break;
        case 2:
          sr = n - 1 - r, sc = n - 1 - c;
          break;
        case 3:
          sr = c, sc = n - 1 - r;
          break;
        default:
          break;
      }
      copy[r * n + (gMirror != 0 ? n - 1 - c : c)] = brush[sr * n + sc];
    }

  TW3DTextureLock lock;
  Lock(texture, &lock);
  if (lock.pixels == nullptr) {
    Unlock(texture);
    return;
  }
  const int d = static_cast<int>(static_cast<float>(n) * scale);
  const int half = d / 2;
  // A brush that would cross an edge is not drawn at all, rather than clipped. Refusing d = 0 also
  // protects the division below.
  if (d <= 0 || x - static_cast<float>(half) < 0.0F || x + static_cast<float>(half) >= static_cast<float>(lock.width) ||
      y - static_cast<float>(half) < 0.0F || y + static_cast<float>(half) >= static_cast<float>(lock.height)) {
    Unlock(texture);
    return;
  }
  const float step = static_cast<float>(n) / static_cast<float>(d);
  const int x0 = static_cast<int>(x - static_cast<float>(half)), y0 = static_cast<int>(y - static_cast<float>(half));
  const unsigned cb = colour[0] >> 4, cg = colour[1] >> 4, cr = colour[2] >> 4;
  float v = 0.0F;
  for (int row = 0; row < d && y0 + row < lock.height; ++row, v += step) {
    auto* out = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(lock.pixels) +
                                                 static_cast<std::size_t>(y0 + row) * lock.pitch);
    float u = 0.0F;
    for (int col = 0; col < d && x0 + col < lock.width; ++col, u += step) {
      const int tr = static_cast<int>(v) < n ? static_cast<int>(v) : n - 1;
      const int tc = static_cast<int>(u) < n ? static_cast<int>(u) : n - 1;
      const unsigned t = copy[tr * n + tc] > 15 ? 15u : copy[tr * n + tc];
      std::uint16_t& p = out[x0 + col];
      // Weight t runs from 0 to 15: an old value of 3, a colour of 15 and t = 5 give (3 * 10 + 5 *
      // 15) / 15 = 7.
      const unsigned b = ((p & 15u) * (15 - t) + t * cb) / 15;
      const unsigned g = ((p >> 4 & 15u) * (15 - t) + t * cg) / 15;
      const unsigned r = ((p >> 8 & 15u) * (15 - t) + t * cr) / 15;
      // Alpha is set to 15 across the whole square, even where the weight is 0.
      p = static_cast<std::uint16_t>(0xF000u | r << 8 | g << 4 | b);
    }
  }
  Unlock(texture);
  // Without this, Select would keep showing a raw texture's old slot.
  if (texture->Kind() == kRaw || texture->Kind() == kPainted) texture->needsRefill = 1;
}

// Moves the pixels from the system image through staging into a new compressed image, then drops
// the system image. Only raw format 0 records qualify.
void TW3DTexture::CompressRaw(TW3DTexture* t) {
  if (t == nullptr || t->Kind() != kRaw || t->format != 0 || t->sram == nullptr || t->image != nullptr) return;
  TW3DCompressedImage* image = TW3DCompressedImage::Create(nullptr, 0, 1);
  if (image == nullptr) return;
  platform::d3d::Texture* staging = StagingSurface(0);
  void* bits = nullptr;
  int pitch = 0;
  // A null staging surface counts as a failed lock too, so staging can be used freely below.
  if (TW3DLockSurface(staging, &bits, &pitch) != 0) {
    // Nothing to compress from: the texture stays raw.
    TW3DCompressedImage::Release(image);
    return;
  }
  const int w = t->sram->Width();
  if (t->sram->pixels != nullptr)
    for (int i = 0; i < w && i < staging->Height(); ++i)
      std::memcpy(static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(i) * pitch,
                  t->sram->pixels + static_cast<std::size_t>(i) * w, static_cast<std::size_t>(w) * 2);
  // The lock must end before the surface can serve as the source of a blit.
  staging->Unlock();
  if (image->surface != nullptr) image->surface->Blt(*staging);
  t->image = image;
  t->sram->owner = nullptr;
  TW3DSRAMTex::Release(t->sram);
  t->sram = nullptr;
  // Clears the raw bit but keeps kAlphaFile and kPinned: 0x84 becomes 0xA0. From now on Select
  // takes its kImage path.
  t->flags = (t->flags & ~0x1Fu) | kImage;
}

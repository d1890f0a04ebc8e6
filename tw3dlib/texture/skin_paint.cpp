// Skin paint, damage stamps and the skin colour read-back.
#include "tw3dlib/texture/skin_paint.h"

#include <cmath>
#include <vector>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace {

// One atlas holds 256 x 256 = 65536 texels; its colour file must then be 196608 bytes and its
// alpha file 65536.
constexpr int kPixels = TW3DSkin::kAtlasSize * TW3DSkin::kAtlasSize;

// gNew is the picture at age 0 and gOld at age 1. An all-zero atlas has alpha 0, so a stamp from
// it gives back the colours already in the texture.
std::vector<std::uint32_t> gNew(kPixels, 0), gOld(kPixels, 0);
bool gLoaded = false;

// Lock leaves pixels null when it has no image to offer, so this one test covers failed locks as
// well as unsuitable sizes.
bool SkinWidth(const TW3DTextureLock& lock) {
  return lock.pixels != nullptr && lock.width == lock.height && (lock.width == 256 || lock.width == 128);
}

// The pitch is in bytes and may exceed the row's width, hence the halving to step in 16-bit
// texels. The reference points into the locked image and must not be used after Unlock.
std::uint16_t& Texel(TW3DTextureLock& lock, int x, int y) {
  return lock.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(lock.pitch / 2) + static_cast<std::size_t>(x)];
}

// The texture of the location's slot (slot 0 when the table is shorter).
TW3DTexture* SlotTexture(const TW3DMesh& mesh, const TW3DTexel& location) {
  if (mesh.textures == nullptr || mesh.textureCount <= 0) return nullptr;
  const int slot = location.Slot() < mesh.textureCount ? location.Slot() : 0;
  return mesh.textures[slot];
}

// Raw and painted textures are flagged for a refill. For file, pack and image kinds Lock hands out
// a temporary surface that Unlock frees, so there would be no lasting edit to upload.
void MarkChanged(TW3DTexture* t) {
  if (t->Kind() == TW3DTexture::kRaw || t->Kind() == TW3DTexture::kPainted) t->needsRefill = 1;
}

// One atlas from its colour and alpha files; false (atlas unchanged) when
// either is missing or not a whole atlas.
bool LoadAtlas(const char* colourFile, const char* alphaFile, std::vector<std::uint32_t>* atlas) {
  std::vector<std::uint8_t> rgb(3 * kPixels), alpha(kPixels);
  std::uint32_t got = 0;
  if (TWOSFile::LoadFile(colourFile, rgb.data(), static_cast<std::uint32_t>(rgb.size()), &got) != TW_OK ||
      got != rgb.size())
    return false;
  if (TWOSFile::LoadFile(alphaFile, alpha.data(), static_cast<std::uint32_t>(alpha.size()), &got) != TW_OK ||
      got != alpha.size())
    return false;
  // Packed only after both files have been read whole, which keeps the atlas intact on failure.
  // Bytes 10, 20, 30 with alpha 255 become 0xFF0A141E.
  for (int i = 0; i < kPixels; ++i)
    (*atlas)[i] = static_cast<std::uint32_t>(alpha[i]) << 24 | static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                  static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return true;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut toward zero
// instead.
int Round(float x) { return static_cast<int>(std::floor(x + 0.5F)); }

}  // namespace

void TW3DSkin::LoadDamageAtlases() {
  if (gLoaded) return;
  // Set before reading, so missing files are not looked for again at each stamp; only
  // ResetDamageAtlases allows another try.
  gLoaded = true;
  // Without the fresh atlas the healed one is not read either, so both stay zero. If only the
  // healed one fails, wounds fade out to nothing as age nears 1.
  if (!LoadAtlas("data\\damage_new256.raw", "data\\damage_new256A.raw", &gNew)) return;
  LoadAtlas("data\\damage_old256.raw", "data\\damage_old256A.raw", &gOld);
}

const std::uint32_t* TW3DSkin::NewAtlas() { return gNew.data(); }
const std::uint32_t* TW3DSkin::OldAtlas() { return gOld.data(); }

// The vectors keep their full size, so StampCell can still index them before the next load.
void TW3DSkin::ResetDamageAtlases() {
  gNew.assign(kPixels, 0);
  gOld.assign(kPixels, 0);
  gLoaded = false;
}

void TW3DSkin::GetColour(const TW3DSurfacePoint& point, const TW3DMesh& mesh, std::uint32_t* colour) {
  TW3DSurfacePoint p = point;
  // The texture below is taken from part 0, so the coordinates have to be worked out for that part
  // too.
  p.part = 0;
  float u = 0.0F, v = 0.0F;
  if (!TW3DMeshSurface::GetTextureCoordinates(p, mesh, &u, &v)) return;
  TW3DTexture* texture = mesh.parts[0]->primitives[p.group]->material.texture;
  if (texture == nullptr) return;
  TW3DTextureLock lock;
  TW3DTexture::Lock(texture, &lock);
  if (SkinWidth(lock)) {
    auto limit = [&](float c) {
      const int x = Round(c * static_cast<float>(lock.width));
      // Anything outside the image goes to the last texel, negative values included: in a 256
      // texture, 1.0 gives 256 and so 255, and -0.1 gives 255 as well.
      return x < 0 || x > lock.width - 1 ? lock.width - 1 : x;
    };
    const std::uint16_t t = Texel(lock, limit(u), limit(v));
    *colour = 0xFF000000U | static_cast<std::uint32_t>((t >> 8 & 0xF) * 16) << 16 |
              static_cast<std::uint32_t>((t >> 4 & 0xF) * 16) << 8 | static_cast<std::uint32_t>((t & 0xF) * 16);
  }
  TW3DTexture::Unlock(texture);
}

void TW3DSkin::PaintTexel(TW3DTextureLock& lock, int u, int v, const std::uint8_t colour[3], float amount) {
  if (!SkinWidth(lock)) return;
  // Locations are in 256-texel units, so two neighbouring ones share a texel here: 100 and 101
  // both land on 50.
  if (lock.width == 128) {
    u /= 2;
    v /= 2;
  }
  if (u < 0 || v < 0 || u >= lock.width || v >= lock.height) return;
  std::uint16_t& t = Texel(lock, u, v);
  const int old[3] = {t & 0xF, t >> 4 & 0xF, t >> 8 & 0xF};  // blue, green, red
  int out[3];
  for (int k = 0; k < 3; ++k) {
    // Old 8, colour 255 and amount 0.5 give 64 + 127.5 = 191.5, rounded to 192 and stored as 12.
    // The clamp below catches amounts outside 0 to 1.
    int c = Round((1.0F - amount) * static_cast<float>(old[k] * 16) + amount * static_cast<float>(colour[k]));
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out[k] = c >> 4;
  }
  t = static_cast<std::uint16_t>(0xF000 | out[2] << 8 | out[1] << 4 | out[0]);
}

void TW3DSkin::Paint(const TW3DMesh& mesh, const TW3DTexel& location, const std::uint8_t colour[3], float amount) {
  TW3DTexture* texture = SlotTexture(mesh, location);
  if (texture == nullptr) return;
  TW3DTextureLock lock;
  TW3DTexture::Lock(texture, &lock);
  if (SkinWidth(lock)) {
    PaintTexel(lock, location.u, location.v, colour, amount);
    MarkChanged(texture);
  }
  // Reached for unsuitable widths too, since a successful Lock may have left a temporary surface
  // that Unlock must free.
  TW3DTexture::Unlock(texture);
}

void TW3DSkin::StampCell(TW3DTextureLock& lock, int u, int v, int cell, float age) {
  if (!SkinWidth(lock)) return;
  // Cell 10 is row 2, column 1: atlas rows 64 to 95 and columns 32 to 63.
  const int row = cell & 7, column = cell >> 3 & 7;
  const bool half = lock.width == 128;
  const int size = half ? kCellSize / 2 : kCellSize;
  // The patch starts half its size before the location: u = 100 covers texels 84 to 115 at full
  // size and 42 to 57 at half size.
  const int x0 = half ? u / 2 - 8 : u - 16, y0 = half ? v / 2 - 8 : v - 16;
  const int b = Round(age * 255.0F);
  for (int j = 0; j < size; ++j) {
    const int y = y0 + j;
    if (y < 0 || y >= lock.height) continue;
    // A half-size patch takes the cell's odd rows and columns.
    const int ay = row * kCellSize + (half ? 2 * j + 1 : j);
    for (int i = 0; i < size; ++i) {
      const int x = x0 + i;
      if (x < 0 || x >= lock.width) continue;
      const int ax = column * kCellSize + (half ? 2 * i + 1 : i);
      const std::uint32_t fresh = gNew[static_cast<std::size_t>(ay * kAtlasSize + ax)];
      const std::uint32_t healed = gOld[static_cast<std::size_t>(ay * kAtlasSize + ax)];
      int decal[4];  // blue, green, red, alpha
      for (int k = 0; k < 4; ++k) {
        const int n = static_cast<int>(fresh >> (8 * k) & 0xFF), o = static_cast<int>(healed >> (8 * k) & 0xFF);
        // Fades each channel, alpha included, by b / 256. The shift rounds down, so at b = 255 a
        // fall from 200 to 0 arrives at 0, while a rise from 0 to 200 stops at 199.
        decal[k] = (n + (((o - n) * b) >> 8)) & 0xFF;
      }
      const int a = decal[3];
      std::uint16_t& t = Texel(lock, x, y);
      const int red = (decal[2] * a + (t >> 8 & 0xF) * 16 * (255 - a)) / 255;
      const int green = (decal[1] * a + (t >> 4 & 0xF) * 16 * (255 - a)) / 255;
      // 4080 is 255 x 16, so blue comes out as 4 bits at once where red and green are shifted
      // afterwards. Decal 200 with alpha 128 over texel value 5 sums to 35760: 140 and then 8 for
      // red, 8 directly for blue.
      const int blue = (decal[0] * a + (t & 0xF) * 16 * (255 - a)) / 4080;
      t = static_cast<std::uint16_t>(0xF000 | (red >> 4 & 0xF) << 8 | (green >> 4 & 0xF) << 4 | (blue & 0xF));
    }
  }
}

void TW3DSkin::StampDamage(const TW3DTexel& location, const TW3DMesh& mesh, float age) {
  LoadDamageAtlases();
  TW3DTexture* texture = SlotTexture(mesh, location);
  if (texture == nullptr) return;
  TW3DTextureLock lock;
  TW3DTexture::Lock(texture, &lock);
  if (SkinWidth(lock)) {
    StampCell(lock, location.u, location.v, location.cell, age);
    MarkChanged(texture);
  }
  TW3DTexture::Unlock(texture);
}

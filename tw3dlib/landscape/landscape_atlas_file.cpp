// The atlas section of the landscape image file: every page with its use
// count and number, and its texels as a DXT3 surface image. Written from the
// pages as drawn and read back into new pages, so a land read from an image
// file shows its far blocks without drawing their images again. DXT3 keeps
// the four alpha bits exactly and rounds a colour only where a 4 x 4 block of
// the page holds more than its two end colours.
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/texels.h"
#include "tw3dlib/landscape/landscape_image_format.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/texture/texture.h"

namespace TW3DLandscape {
namespace {

using namespace TW3DLandscapeImage;
using platform::d3d::TextureFormat;

// Offsets inside the surface description.
constexpr std::uint32_t kDescFlags = 4, kDescHeight = 8, kDescWidth = 12, kDescLinearSize = 16;
constexpr std::uint32_t kDescPixelFormat = 72, kDescFourCC = 80, kDescCaps = 104;
constexpr std::uint32_t kDescFlagsPage = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;  // caps, sizes, format, linear size
constexpr std::uint32_t kPixelFormatFourCC = 0x4;
constexpr std::uint32_t kFourCCDxt3 = 0x33545844u;  // "DXT3"
constexpr std::uint32_t kCapsSystemTexture = 0x800 | 0x1000;

void Put32At(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int PageSide() { return TW3DTexture::LowResolution() != 0 ? 128 : 256; }

// The page's texels (A4R4G4B4) as RGBA bytes; a page that cannot be locked
// reads as transparent black.
std::vector<std::uint8_t> PageRgba(TW3DLandscapeAtlas& atlas, int side) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
  TW3DTextureLock lock;
  if (atlas.texture == nullptr || TW3DTexture::Lock(atlas.texture, &lock) == 0 || lock.pixels == nullptr) return rgba;
  const int pitch = lock.pitch / 2;
  const int w = lock.width < side ? lock.width : side, h = lock.height < side ? lock.height : side;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint16_t p = lock.pixels[y * pitch + x];
      std::uint8_t* c = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      c[0] = static_cast<std::uint8_t>((p >> 8 & 15) * 17);
      c[1] = static_cast<std::uint8_t>((p >> 4 & 15) * 17);
      c[2] = static_cast<std::uint8_t>((p & 15) * 17);
      c[3] = static_cast<std::uint8_t>((p >> 12 & 15) * 17);
    }
  TW3DTexture::Unlock(atlas.texture);
  return rgba;
}

}  // namespace

void SaveAtlas(std::vector<std::uint8_t>& out) {
  const int count = AtlasCount();
  PutU32(out, static_cast<std::uint32_t>(count));
  const int side = PageSide();
  const std::uint32_t texelBytes = static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side);  // DXT3: a byte a texel
  for (int i = 0; i < count; ++i) {
    TW3DLandscapeAtlas* atlas = AtlasAt(i);
    PutU32(out, 0);  // the run-time texture and material words: nothing to keep
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(atlas->used));
    PutU32(out, static_cast<std::uint32_t>(atlas->number));
    const std::size_t start = out.size();
    out.resize(start + kSurfaceImageHeaderBytes + texelBytes, 0);
    std::uint8_t* image = out.data() + start;
    Put32At(image, kSurfaceImageHeaderBytes + texelBytes);
    std::uint8_t* desc = image + 4;
    Put32At(desc, kSurfaceDescriptionBytes);
    Put32At(desc + kDescFlags, kDescFlagsPage);
    Put32At(desc + kDescHeight, static_cast<std::uint32_t>(side));
    Put32At(desc + kDescWidth, static_cast<std::uint32_t>(side));
    Put32At(desc + kDescLinearSize, texelBytes);
    Put32At(desc + kDescPixelFormat, 32);
    Put32At(desc + kDescPixelFormat + 4, kPixelFormatFourCC);
    Put32At(desc + kDescFourCC, kFourCCDxt3);
    Put32At(desc + kDescCaps, kCapsSystemTexture);
    const std::vector<std::uint8_t> rgba = PageRgba(*atlas, side);
    platform::d3d::PackFromRgba(TextureFormat::DXT3, rgba.data(), side, side, image + kSurfaceImageHeaderBytes,
                                platform::d3d::FormatPitch(TextureFormat::DXT3, side));
  }
}

int LoadAtlas(const std::vector<AtlasEntry>& entries, std::string* error) {
  FreeAtlas();
  if (entries.empty()) return 1;
  const int side = PageSide();
  for (const AtlasEntry& e : entries) {
    if (static_cast<int>(e.width) != side) {
      // Pages of the other texture size: the blocks draw their images again.
      FreeAtlas();
      return 0;
    }
  }
  for (const AtlasEntry& e : entries) {
    TW3DLandscapeAtlas* atlas = CreateAtlasTexture();
    if (atlas == nullptr) {
      if (error != nullptr) *error = "no texture for an atlas page";
      FreeAtlas();
      return -1;
    }
    atlas->used = static_cast<std::int32_t>(e.used);
    atlas->number = static_cast<std::int32_t>(e.number);
    std::vector<std::uint8_t> rgba;
    platform::d3d::ExpandToRgba(TextureFormat::DXT3, e.texels, platform::d3d::FormatPitch(TextureFormat::DXT3, side),
                                side, side, &rgba);
    TW3DTextureLock lock;
    if (TW3DTexture::Lock(atlas->texture, &lock) != 0 && lock.pixels != nullptr) {
      const int pitch = lock.pitch / 2;
      const int w = lock.width < side ? lock.width : side, h = lock.height < side ? lock.height : side;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* c = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
          lock.pixels[y * pitch + x] = static_cast<std::uint16_t>((c[3] >> 4) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | c[2] >> 4);
        }
      TW3DTexture::Unlock(atlas->texture);
      if (atlas->texture->Kind() == TW3DTexture::kRaw || atlas->texture->Kind() == TW3DTexture::kPainted)
        atlas->texture->needsRefill = 1;
    }
    if (TW3DOptions().singleLayerLand != 0) TW3DTexture::Compress(atlas->texture);
  }
  AtlasFromFile() = 1;
  return 1;
}

}  // namespace TW3DLandscape

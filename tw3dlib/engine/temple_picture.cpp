/*
 * Converts between compressed picture files and plain RGB buffers by way of a temporary 16-bit
 * surface. Loading blits the file's image onto that surface, locks it and widens each pixel to
 * three bytes; saving packs the bytes into the locked surface, unlocks it and blits it onto a new
 * image that is then written. Both directions ask the surface for its format, since green has five
 * bits in one layout and six in the other.
 */
#include "tw3dlib/engine/temple_picture.h"

#include <cstring>
#include <memory>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_fill.h"
#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

namespace d3d = platform::d3d;

// Null without a device; both callers test the result before they lock it.
std::unique_ptr<d3d::Texture> MakeSurface() {
  d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return nullptr;
  return device->CreateTexture(kTemplePictureSize, kTemplePictureSize,
                               ScreenColour::Is555() ? d3d::TextureFormat::X1R5G5B5 : d3d::TextureFormat::R5G6B5);
}

}  // namespace

bool LoadTextureCitadel(const char* path, std::uint8_t* rgb) {
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(path, &size) != TW_OK || size == kTemplePictureBytes) {
    DebugPrintf("LoadTextureCitadel %s not present\n", path);
    std::memset(rgb, 0, kTemplePictureBytes);
    return false;
  }
  DebugPrintf("LoadTextureCitadel %s\n", path);
  TW3DCompressedImage* image = TW3DCompressedImage::LoadFile(path);
  if (image == nullptr) return false;
  bool read = false;
  std::unique_ptr<d3d::Texture> surface = MakeSurface();
  void* bits = nullptr;
  int pitch = 0;
  // The tests run left to right, so pixels are read only after the blit and the lock have both
  // succeeded; otherwise rgb is untouched and the answer is false.
  if (surface != nullptr && surface->Blt(*image->surface) == d3d::D3D_OK &&
      surface->Lock(&bits, &pitch) == d3d::D3D_OK) {
    const bool is555 = surface->Format() == d3d::TextureFormat::X1R5G5B5;
    for (int y = 0; y < kTemplePictureSize; ++y) {
      // The pitch counts bytes and may exceed 512, so the row address is worked out on a byte
      // pointer before the cast to 16-bit pixels.
      const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(bits) + y * pitch);
      std::uint8_t* out = rgb + y * kTemplePictureSize * 3;
      for (int x = 0; x < kTemplePictureSize; ++x) {
        const std::uint16_t p = row[x];
        if (is555) {
          out[0] = static_cast<std::uint8_t>((p >> 10 & 0x1F) << 3);
          out[1] = static_cast<std::uint8_t>((p >> 5 & 0x1F) << 3);
        } else {
          // Shifting left leaves the low bits 0: full red 31 becomes 248 and full green 63 becomes
          // 252, not 255.
          out[0] = static_cast<std::uint8_t>((p >> 11 & 0x1F) << 3);
          out[1] = static_cast<std::uint8_t>((p >> 5 & 0x3F) << 2);
        }
        out[2] = static_cast<std::uint8_t>((p & 0x1F) << 3);
        out += 3;
      }
    }
    surface->Unlock();
    read = true;
  }
  surface.reset();
  TW3DCompressedImage::Release(image);
  return read;
}

void SaveTextureCitadel(const std::uint8_t* rgb, const char* path) {
  const int low = TW3DTexture::LowResolution();
  // Low resolution is switched off while the image is created and filled; the earlier setting is
  // put back on the single way out.
  TW3DTexture::SetLowResolution(0);
  TW3DCompressedImage* image = TW3DCompressedImage::Create(nullptr, 0, 0);
  std::unique_ptr<d3d::Texture> surface = MakeSurface();
  void* bits = nullptr;
  int pitch = 0;
  if (image != nullptr && surface != nullptr && surface->Lock(&bits, &pitch) == d3d::D3D_OK) {
    const bool is555 = surface->Format() == d3d::TextureFormat::X1R5G5B5;
    for (int y = 0; y < kTemplePictureSize; ++y) {
      auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + y * pitch);
      const std::uint8_t* in = rgb + y * kTemplePictureSize * 3;
      for (int x = 0; x < kTemplePictureSize; ++x, in += 3) {
        // Each channel keeps its top five bits: 203 >> 3 is 25, which a load widens back to 200.
        const unsigned r = in[0] >> 3, g = in[1] >> 3, b = in[2] >> 3;
        // 5-6-5 takes green's top five bits into bits 6..10 (its lowest green bit stays 0).
        row[x] = static_cast<std::uint16_t>(is555 ? (0x8000u | r << 10 | g << 5 | b) : (r << 11 | g << 6 | b));
      }
    }
    surface->Unlock();
    if (image->surface->Blt(*surface) == d3d::D3D_OK) TW3DCompressedImage::SaveFile(image, path);
  }
  surface.reset();
  TW3DCompressedImage::Release(image);
  TW3DTexture::SetLowResolution(low);
}

// Texture selection: fills a texture's video slot from its source when it has
// none or is out of date, stamps its last use and binds it on a stage; and
// the reader of 256 x 256 24-bit raw files with their "a.raw" alpha files.
#include <cstring>
#include <string>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/texture_state.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

using platform::d3d::Texture;

namespace {

constexpr std::uint32_t kRawFileSize = 196608;
constexpr std::uint32_t kAlphaFileSize = 65536;

// The buffer every raw read shares, taken on first use and kept until the
// module closes (so that the allocator's shutdown report stays clean).
std::uint8_t* RawBuffer() {
  std::uint8_t*& buffer = tw3dtexture::State().rawBuffer;
  if (buffer == nullptr) {
    buffer = static_cast<std::uint8_t*>(TW3DMem::Alloc(kRawFileSize));
    if (buffer != nullptr) std::memset(buffer, 0, kRawFileSize);
  }
  return buffer;
}

// Binds `surface` on `stage` when the stage does not already show it.
void BindIfChanged(int stage, Texture* surface) {
  if (TW3DRender::StageTexture(stage) != surface || TW3DRender::Device() == nullptr ||
      TW3DRender::Device()->GetTexture(stage) != surface)
    TW3DRender::BindStageTexture(stage, surface);
}

// Puts a compressed image into the record's slot: straight, or through the
// format-0 staging surface when the driver cannot blit compressed images.
void BlitImage(TW3DTexture* t) {
  if (t->vram == nullptr || t->image == nullptr || t->image->surface == nullptr) return;
  Texture* staging = TW3DTexture::StagingSurface(0);
  if (TW3DTexture::CompressedBlitQuirk() != 0 && staging != nullptr) {
    staging->Blt(*t->image->surface);
    TW3DVRAMTex::CopyFrom(t->vram, staging);
  } else {
    TW3DVRAMTex::CopyFrom(t->vram, t->image->surface);
  }
}

// Kinds 2, 16 and 32 take a slot here and receive the image directly.
void TakeSlotForImage(TW3DTexture* t) {
  t->vram = TW3DVRAMTex::Acquire(t);
  BlitImage(t);
}

// The picture of a file that is not there: opaque magenta and black checks,
// eight across, in the staging surface's pixel layout (4444 for the alpha
// formats, 555 or 565 for the opaque one), so that what is missing shows
// instead of drawing as nothing.
void FillStagingMissing(Texture* staging, std::uint32_t format) {
  void* bits = nullptr;
  int pitch = 0;
  if (TW3DLockSurface(staging, &bits, &pitch) != 0) return;
  if (bits != nullptr) {
    std::uint16_t magenta = 0xFF0F, black = 0xF000;
    if (format == 1) magenta = TW3DTexture::Is565Mode() != 0 ? 0xF81F : 0x7C1F, black = 0;
    const int w = staging->Width(), h = staging->Height(), cell = w >= 8 ? w / 8 : 1;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(y) * pitch);
      for (int x = 0; x < w; ++x) row[x] = ((x / cell + y / cell) & 1) == 0 ? magenta : black;
    }
  }
  staging->Unlock();
}

}  // namespace

int IsRawRgbFile(const char* fileName) {
  std::uint32_t size = 0;
  if (fileName == nullptr || TWOSFile::GetLoadSize(fileName, &size) != TW_OK) return 0;
  return size == kRawFileSize ? 1 : 0;
}

void TW3DTexture::ReadRawFile(TW3DTextureLock* lock, const char* fileName, std::uint32_t format, int alphaFile) {
  if (lock == nullptr || lock->pixels == nullptr || IsRawRgbFile(fileName) == 0) return;
  std::uint8_t* buffer = RawBuffer();
  if (buffer == nullptr) return;
  TWOSFile::LoadFile(fileName, buffer, kRawFileSize);
  const bool half = LowResolution() != 0 && format != 3;
  const int step = half ? 2 : 1;
  // Never more rows or columns than the file holds.
  const int width = lock->width < 256 / step ? lock->width : 256 / step;
  const int height = lock->height < 256 / step ? lock->height : 256 / step;
  auto row = [&](int y) {
    return reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(lock->pixels) +
                                            static_cast<std::size_t>(y) * lock->pitch);
  };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = buffer + static_cast<std::size_t>(y * step) * 768;
    std::uint16_t* out = row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = src + x * step * 3;
      const unsigned r = p[0], g = p[1], b = p[2];
      if (alphaFile != 0)
        out[x] = static_cast<std::uint16_t>((r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
      else if (Is565Mode() != 0)
        out[x] = static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | b >> 3);
      else
        out[x] = static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    }
  }
  if (alphaFile == 0) return;
  std::string alphaName(fileName);
  alphaName = alphaName.substr(0, alphaName.size() >= 4 ? alphaName.size() - 4 : 0) + "a.raw";
  if (TWOSFile::LoadFile(alphaName.c_str(), buffer, kAlphaFileSize) != TW_OK) {
    DebugPrintf("Can't load %s\n", alphaName.c_str());
    // Without its alpha file the picture shows opaque (the buffer still holds colours).
    std::memset(buffer, 0xFF, kAlphaFileSize);
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = buffer + static_cast<std::size_t>(y * step) * 256;
    std::uint16_t* out = row(y);
    for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint16_t>(out[x] | (src[x * step] & 0xF0) << 8);
  }
}

void TW3DTexture::Select(TW3DTexture* t, int stage) {
  if (t == nullptr) {
    BindIfChanged(stage, nullptr);
    return;
  }
  Texture* staging = StagingSurface(t->format);
  bool fresh = false;
  switch (t->Kind()) {
    case kFile:
      if (t->vram != nullptr) break;
      fresh = true;
      if (t->sram != nullptr) {
        TW3DSRAMTex::CopyToSurface(t->sram, staging);
      } else {
        std::uint32_t size = 0;
        if (TWOSFile::GetLoadSize(t->name, &size) != TW_OK || size == 0) {
          FillStagingMissing(staging, t->format);
        } else if (IsRawRgbFile(t->name) != 0) {
          void* bits = nullptr;
          int pitch = 0;
          if (TW3DLockSurface(staging, &bits, &pitch) == 0) {
            if (bits != nullptr) {
              TW3DTextureLock lock{static_cast<std::uint16_t*>(bits), pitch, staging->Width(), staging->Height()};
              ReadRawFile(&lock, t->name, t->format, (t->flags & kAlphaFile) != 0);
            }
            staging->Unlock();
          }
        } else {
          TW3DCompressedImage* image = TW3DCompressedImage::LoadFile(t->name);
          if (image != nullptr) {
            if (staging == nullptr || image->surface == nullptr || staging->Blt(*image->surface) != 0)
              DebugPrintf("Uncompress Blt failed\n");
            TW3DCompressedImage::Release(image);
          } else {
            // Neither a raw picture nor an image: shown as missing, not as
            // what staging held for the texture before it.
            FillStagingMissing(staging, t->format);
          }
        }
      }
      break;
    case kPack:
      if (t->vram != nullptr) break;
      if (t->image == nullptr) {
        DebugPrintf("TEXTURE: %d\n", t->packId);
        LoadSegment(t);
      }
      TakeSlotForImage(t);
      break;
    case kRaw:
      if (t->sram == nullptr) return;
      if (t->vram != nullptr && t->needsRefill == 0) break;
      fresh = true;
      TW3DSRAMTex::CopyToSurface(t->sram, staging);
      break;
    case kPainted: {
      if (t->needsRefill == 0) {
        if (t->vram == nullptr) return;
        break;
      }
      void* bits = nullptr;
      int pitch = 0;
      int changed = 0;
      const bool gotPixels = TW3DLockSurface(staging, &bits, &pitch) == 0 && bits != nullptr;
      if (gotPixels) {
        changed = t->fill(static_cast<std::uint16_t*>(bits), pitch / 2, t->user);
        staging->Unlock();
      } else if (staging != nullptr && staging->IsLocked()) {
        staging->Unlock();
      }
      if (gotPixels && changed != 0) {
        fresh = true;
        break;
      }
      BindIfChanged(stage, t->vram != nullptr ? t->vram->surface : nullptr);
      if (gotPixels) t->needsRefill = 0;
      return;
    }
    case kImageFile:
      if (t->vram != nullptr) break;
      if (t->image == nullptr) t->image = TW3DCompressedImage::LoadFile(t->name);
      if (t->image == nullptr) {
        // No image to blit: the slot gets the missing picture through
        // staging instead of whatever it held before.
        FillStagingMissing(staging, t->format);
        fresh = true;
        break;
      }
      TakeSlotForImage(t);
      break;
    case kImage:
      if (t->vram != nullptr) break;
      if (t->image == nullptr) return;
      TakeSlotForImage(t);
      break;
    default:
      break;
  }
  auto& s = tw3dtexture::State();
  if (s.prepareOnly != 0) return;
  bool taken = false;
  if (t->vram == nullptr) {
    t->vram = TW3DVRAMTex::Acquire(t);
    if (t->vram == nullptr) {
      if (TW3DRender::StageTexture(stage) != nullptr) TW3DRender::BindStageTexture(stage, nullptr);
      return;
    }
    taken = true;
  }
  if (taken || fresh) {
    TW3DVRAMTex::CopyFrom(t->vram, staging);
    ++s.uploads;
  }
  const std::uint32_t now = s.stampHolders > 0 ? s.heldStamp : tw3dtexture::Now();
  t->lastUse = now + (t->Kind() == kPainted ? 2000u : 0u);
  BindIfChanged(stage, t->vram->surface);
  ++t->vram->useCount;
  t->needsRefill = t->vram == nullptr ? 1 : 0;
}

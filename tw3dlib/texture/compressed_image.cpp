// Compressed images: the blob parser, creation from a blob or blank, the blob
// writer, and the compressed image files.
#include "tw3dlib/texture/compressed_image.h"

#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

using platform::d3d::Texture;
using platform::d3d::TextureFormat;

namespace {

// Offsets inside the 124-byte surface description (the 32-bit layout).
constexpr std::uint32_t kDescFlags = 4, kDescHeight = 8, kDescWidth = 12, kDescLinearSize = 16;
// These offsets count from the start of the description, which sits 4 bytes into a blob, so the
// four-character code at 80 is at blob byte 84.
constexpr std::uint32_t kDescPixelFormat = 72, kDescFourCC = 80, kDescCaps = 104;
constexpr std::uint32_t kFlagsForced = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
constexpr std::uint32_t kFlagLinearSize = 0x80000;
constexpr std::uint32_t kCapsSystemTexture = 0x800 | 0x1000;
constexpr std::uint32_t kPixelFormatFourCC = 0x4;
constexpr std::uint32_t kFourCCDxt1 = 0x31545844u;  // "DXT1"
constexpr std::uint32_t kFourCCDxt3 = 0x33545844u;  // "DXT3"

// Only Make adds to this sum and only Release subtracts from it, both using the record's
// dataLength. That field must therefore keep its value for the life of the image.
std::uint32_t gLiveBytes = 0;

// Stores the low byte first whatever the host's byte order, and needs no alignment of p: 0x80000
// becomes 00 00 08 00.
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A new image record holding `desc`, with a surface of the given size and
// format filled from `data` (or with 0xFF bytes when `data` is null).
TW3DCompressedImage* Make(const std::uint8_t* desc, int width, int height, TextureFormat format,
                          const std::uint8_t* data, std::uint32_t length) {
  // Clearing the record first makes the early return below well defined, with a null surface and a
  // zero length. release() then passes the texture to the record, and Release gives it back.
  auto* image = static_cast<TW3DCompressedImage*>(TW3DMem::Alloc(sizeof(TW3DCompressedImage)));
  if (image == nullptr) return nullptr;
  std::memset(static_cast<void*>(image), 0, sizeof(TW3DCompressedImage));
  std::memcpy(image->desc, desc, TW3DCompressedImage::kDescSize);
  platform::d3d::Device* device = TW3DRender::Device();
  if (device != nullptr) image->surface = device->CreateTexture(width, height, format).release();
  // The caller still gets a record here, so a non-null image does not prove there is a surface.
  // GetBlob turns such an image away.
  if (image->surface == nullptr) return image;  // no surface: data length 0
  void* bits = nullptr;
  int pitch = 0;
  if (TW3DLockSurface(image->surface, &bits, &pitch) == 0) {
    // A DXT surface is laid out in rows of 4x4 blocks, and its pitch is the bytes of one block
    // row. A 256x256 DXT1 picture has 64 rows of 64 x 8 = 512 bytes when tightly packed, 32768 in
    // all.
    const std::size_t rows = format == TextureFormat::DXT1 || format == TextureFormat::DXT3 ? (height + 3) / 4 : height;
    const std::size_t size = rows * static_cast<std::size_t>(pitch);
    // The smaller of the two sizes bounds the copy, so it neither reads past the source nor writes
    // past the surface.
    if (data != nullptr)
      std::memcpy(bits, data, size < length ? size : length);
    else
      std::memset(bits, 0xFF, size);
    image->surface->Unlock();
    image->dataLength = static_cast<std::uint32_t>(size);
  }
  // The description's linear size follows what the surface really holds, and becomes 0 when the
  // lock failed.
  Put32(image->desc + kDescLinearSize, image->dataLength);
  gLiveBytes += image->dataLength;
  return image;
}

}  // namespace

// With a blob, the format comes from its own four-character code and `alpha` is ignored; `alpha`
// matters only for the blank image.
TW3DCompressedImage* TW3DCompressedImage::Create(const void* blob, std::uint32_t length, int alpha) {
  std::uint8_t desc[kDescSize] = {};
  if (blob != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(blob);
    TW3DBlobInfo info;
    std::string error;
    // A successful parse proves that the 128 header bytes and info.dataLength bytes after them lie
    // within `length`, which the copy and the data pointer below depend on.
    if (!TW3DParseBlob(bytes, length, &info, &error)) {
      DebugPrintf("TW3DCompressedImage: bad image (%s)\n", error.c_str());
      return nullptr;
    }
    std::memcpy(desc, bytes + 4, kDescSize);
    // Flags and caps from the blob are replaced by fixed values; the other description fields are
    // kept as stored, apart from the linear size that Make rewrites.
    Put32(desc + kDescFlags, kFlagsForced);
    Put32(desc + kDescCaps, kCapsSystemTexture);
    DebugPrintf("SIZE = %d, %d\n", static_cast<int>(info.height), static_cast<int>(info.width));
    return Make(desc, static_cast<int>(info.width), static_cast<int>(info.height),
                info.alpha ? TextureFormat::DXT3 : TextureFormat::DXT1, bytes + kHeaderSize, info.dataLength);
  }
  const int w = TW3DTexture::FormatWidth(0);
  Put32(desc, kDescSize);
  Put32(desc + kDescFlags, kFlagsForced);
  Put32(desc + kDescHeight, static_cast<std::uint32_t>(w));
  Put32(desc + kDescWidth, static_cast<std::uint32_t>(w));
  // The pixel format is a nested 32-byte structure: its own size at 72, its flags at 76, then the
  // four-character code at 80.
  Put32(desc + kDescPixelFormat, 32);
  Put32(desc + kDescPixelFormat + 4, kPixelFormatFourCC);
  Put32(desc + kDescFourCC, alpha != 0 ? kFourCCDxt3 : kFourCCDxt1);
  Put32(desc + kDescCaps, kCapsSystemTexture);
  return Make(desc, w, w, alpha != 0 ? TextureFormat::DXT3 : TextureFormat::DXT1, nullptr, 0);
}

// The caller must supply width x width 16-bit pixels, 131072 bytes for 256, as no length is passed
// to check. dataLength stays 0, so these images are left out of LiveBytes, and GetBlob and
// SaveFile refuse them.
TW3DCompressedImage* TW3DCompressedImage::CreateRaw(const std::uint16_t* pixels, int width) {
  if (pixels == nullptr || (width != 256 && width != 128)) return nullptr;
  auto* image = static_cast<TW3DCompressedImage*>(TW3DMem::Alloc(sizeof(TW3DCompressedImage)));
  if (image == nullptr) return nullptr;
  std::memset(static_cast<void*>(image), 0, sizeof(TW3DCompressedImage));
  platform::d3d::Device* device = TW3DRender::Device();
  if (device != nullptr) image->surface = device->CreateTexture(width, width, TextureFormat::X1R5G5B5).release();
  void* bits = nullptr;
  int pitch = 0;
  if (image->surface != nullptr && TW3DLockSurface(image->surface, &bits, &pitch) == 0) {
    // Copied row by row because the surface's pitch may be larger than the width x 2 bytes of a
    // source row.
    for (int y = 0; y < width; ++y)
      std::memcpy(static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(y) * pitch,
                  pixels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 2);
    image->surface->Unlock();
  }
  return image;
}

void TW3DCompressedImage::Release(TW3DCompressedImage* image) {
  if (image == nullptr) return;
  TW3DTexture::FreeSurface(image->surface);
  // The length is read before the record is freed. Images that never got data subtract 0, matching
  // what was added for them.
  gLiveBytes -= image->dataLength;
  TW3DMem::Free(image);
}

std::uint8_t* TW3DCompressedImage::GetBlob(TW3DCompressedImage* image, std::uint32_t* length) {
  // Cleared before the checks, so a failure at any later step leaves the caller with length 0.
  if (length != nullptr) *length = 0;
  if (image == nullptr || image->surface == nullptr || image->dataLength == 0) return nullptr;
  void* bits = nullptr;
  int pitch = 0;
  if (TW3DLockSurface(image->surface, &bits, &pitch) != 0) return nullptr;
  const std::uint32_t size = kHeaderSize + image->dataLength;
  auto* blob = static_cast<std::uint8_t*>(TW3DMem::Alloc(size));
  if (blob != nullptr) {
    // The leading size counts the whole blob, header included, as TW3DParseBlob expects: 128 +
    // 32768 = 32896 for a 256x256 DXT1 picture.
    Put32(blob, size);
    std::memcpy(blob + 4, image->desc, kDescSize);
    Put32(blob + 4 + kDescFlags, kFlagsForced | kFlagLinearSize);
    Put32(blob + 4 + kDescLinearSize, image->dataLength);
    std::memcpy(blob + kHeaderSize, bits, image->dataLength);
    if (length != nullptr) *length = size;
  }
  // Reached also when the allocation failed, so the surface never stays locked.
  image->surface->Unlock();
  return blob;
}

TW3DCompressedImage* TW3DCompressedImage::LoadFile(const char* fileName) {
  std::uint32_t size = 0;
  if (fileName == nullptr || TWOSFile::GetLoadSize(fileName, &size) != TW_OK || size == 0) return nullptr;
  void* block = TW3DMem::Alloc(size);
  if (block == nullptr) return nullptr;
  TW3DCompressedImage* image = nullptr;
  std::uint32_t placed = 0;
  // Create is given the count of bytes actually placed, not the size asked for, so a short read is
  // judged by what arrived. It copies what it needs, which lets the block be freed on both
  // outcomes.
  if (TWOSFile::LoadFile(fileName, block, size, &placed) == TW_OK) image = Create(block, placed, 0);
  TW3DMem::Free(block);
  return image;
}

// A null image or one without data ends as TW_ERROR, through GetBlob's null result, before the
// file is touched.
int TW3DCompressedImage::SaveFile(TW3DCompressedImage* image, const char* fileName) {
  std::uint32_t length = 0;
  std::uint8_t* blob = GetBlob(image, &length);
  if (blob == nullptr) return TW_ERROR;
  const int result = TWOSFile::SaveFile(fileName, blob, length);
  TW3DMem::Free(blob);
  return result;
}

std::uint32_t TW3DCompressedImage::LiveBytes() { return gLiveBytes; }

/*
 * Reads picture files into engine memory blocks and writes 4-4-4-4 pixels out as a Targa file
 * image. Both loaders take the whole file into a temporary buffer, check its head against its size
 * before touching pixels, build the result in a TW3DMem block and release the buffer with
 * std::free. The raw loader also follows two module-wide modes, which halve the picture and shift
 * its pixels to 5-6-5. Sizes are computed in 64 bits, with 0 meaning refused, so a bad width or
 * height ends in null before anything is allocated.
 */
#include "tw3dlib/engine/image.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tw3dlib/engine/tw3d_mem.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// Both modes are read while a raw file loads, so changing them leaves images already loaded as
// they are.
bool gLowResolution = false;
bool gMode565 = false;

std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
void WriteLE16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Bytes a head and pixels of that size take, or 0 when the size cannot be
// addressed (engine blocks are counted in 32 bits).
std::uint32_t ImageBytes(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return 0;
  // The head counted here is the in-memory record, whose size depends on the pointer width and may
  // differ from the 16 bytes on disk.
  const std::uint64_t bytes =
      std::uint64_t{2} * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) + sizeof(TW3DImage16);
  return bytes > 0x7FFFFFFFu ? 0 : static_cast<std::uint32_t>(bytes);
}

// The whole file in a plain buffer, or null (absent: quietly).
std::uint8_t* ReadWholeFile(const char* path, std::uint32_t* size) {
  void* buffer = nullptr;
  if (TWOSFile::LoadFileAlloc(path, &buffer, size) != TW_OK) return nullptr;
  return static_cast<std::uint8_t*>(buffer);
}

// Red and green move up one bit, blue stays, and green's new lowest bit is 0: white 0x7FFF becomes
// 0xFFDF. The source's top bit falls out in the cast to 16 bits.
void To565(TW3DImage16* image) {
  const std::uint32_t n = static_cast<std::uint32_t>(image->width) * static_cast<std::uint32_t>(image->height);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint16_t p = image->pixels[i];
    image->pixels[i] = static_cast<std::uint16_t>((p >> 5) << 6 | (p & 0x1F));
  }
}

}  // namespace

TW3DImage16* TW3DImage16::Create(std::int32_t width, std::int32_t height, std::int32_t tag) {
  const std::uint32_t bytes = ImageBytes(width, height);
  if (bytes == 0) return nullptr;
  void* block = TW3DMem::Alloc(bytes);
  if (block == nullptr) return nullptr;
  std::memset(block, 0, bytes);
  auto* image = new (block) TW3DImage16{tag, width, height, nullptr};
  // The pixels share the head's block, so one Free returns both; a copied record would still point
  // into the first one's block.
  image->pixels = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(block) + sizeof(TW3DImage16));
  return image;
}

void TW3DImage16::Free(TW3DImage16* image) { TW3DMem::Free(image); }

void TW3DImage16::SetLoadModes(bool lowResolution, bool mode565) {
  gLowResolution = lowResolution;
  gMode565 = mode565;
}

TW3DImage16* TW3DImage16::LoadRaw(const char* path, int keep) {
  std::uint32_t size = 0;
  std::uint8_t* file = ReadWholeFile(path, &size);
  if (file == nullptr) return nullptr;
  TW3DImage16* image = nullptr;
  // This must come before the head is read, and it also keeps the unsigned size - kFileHead below
  // from wrapping.
  if (size < kFileHead) {
    DebugPrintf("TW3DImage16::LoadRaw %s: file too short.\n", path);
  } else {
    const auto tag = static_cast<std::int32_t>(ReadLE32(file));
    const auto width = static_cast<std::int32_t>(ReadLE32(file + 4));
    const auto height = static_cast<std::int32_t>(ReadLE32(file + 8));
    const std::uint32_t bytes = ImageBytes(width, height);
    // Pixel bytes are compared with pixel bytes, each side less its own head. Extra bytes after
    // the pixels are accepted.
    if (bytes == 0 || size - kFileHead < bytes - sizeof(TW3DImage16)) {
      DebugPrintf("TW3DImage16::LoadRaw %s: %d x %d does not fit the file.\n", path, width, height);
    } else if (gLowResolution) {
      // Every second pixel of every second row.
      image = Create(width / 2 > 0 ? width / 2 : 1, height / 2 > 0 ? height / 2 : 1, tag);
      if (image != nullptr) {
        const std::uint8_t* src = file + kFileHead;
        for (std::int32_t i = 0; i < image->height; ++i)
          for (std::int32_t j = 0; j < image->width; ++j) {
            // A byte offset in the full-size file: with width 5, pixel (1, 1) of the half image
            // comes from row 2, column 2, at (10 + 2) x 2 = 24. An odd last row or column is
            // dropped, unless the side is only 1.
            const std::size_t at = (static_cast<std::size_t>(2 * i) * static_cast<std::size_t>(width) + 2 * j) * 2;
            image->pixels[i * image->width + j] = static_cast<std::uint16_t>(src[at] | src[at + 1] << 8);
          }
      }
    } else {
      image = Create(width, height, tag);
      if (image != nullptr) {
        const std::uint8_t* src = file + kFileHead;
        const std::uint32_t n = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
        for (std::uint32_t i = 0; i < n; ++i)
          image->pixels[i] = static_cast<std::uint16_t>(src[2 * i] | src[2 * i + 1] << 8);
      }
    }
  }
  std::free(file);
  if (image != nullptr && gMode565 && keep == 0) To565(image);
  return image;
}

std::uint32_t TW3DImage::TargaSize(std::int32_t width, std::int32_t height) {
  // The Targa head stores each side in 16 bits, hence the upper limit.
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return 0;
  const std::uint64_t bytes =
      std::uint64_t{4} * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) + kTargaHead +
      kTargaFooter;
  return bytes > 0x7FFFFFFFu ? 0 : static_cast<std::uint32_t>(bytes);
}

std::uint8_t* TW3DImage::BuildTarga(const std::uint16_t* pixels, std::int32_t width, std::int32_t height,
                                    int premultiply) {
  const std::uint32_t bytes = TargaSize(width, height);
  if (bytes == 0 || pixels == nullptr) return nullptr;
  auto* out = static_cast<std::uint8_t*>(TW3DMem::Alloc(bytes));
  if (out == nullptr) return nullptr;
  // Only the head needs clearing: the pixel loop and the footer write every byte after it.
  std::memset(out, 0, kTargaHead);
  out[2] = 2;  // uncompressed true colour
  WriteLE16(out + 12, static_cast<std::uint32_t>(width));
  WriteLE16(out + 14, static_cast<std::uint32_t>(height));
  out[16] = 32;
  out[17] = 0x28;  // rows top first, 8 alpha bits
  const std::uint32_t n = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
  std::uint8_t* d = out + kTargaHead;
  for (std::uint32_t i = 0; i < n; ++i, d += 4) {
    const std::uint32_t p = pixels[i];
    // Each 4-bit channel goes to the high half of its byte, so full is 240, not 255. Pixel 0x8F42
    // gives alpha 128, red 240, green 64, blue 32; premultiplied, red becomes 128 x 240 / 255 =
    // 120.
    const std::uint32_t a = (p >> 8) & 0xF0;
    std::uint32_t r = (p >> 4) & 0xF0;
    std::uint32_t g = p & 0xF0;
    std::uint32_t b = (p & 0x0F) << 4;
    if (premultiply != 0) {
      r = a * r / 255;
      g = a * g / 255;
      b = a * b / 255;
    }
    d[0] = static_cast<std::uint8_t>(b);
    d[1] = static_cast<std::uint8_t>(g);
    d[2] = static_cast<std::uint8_t>(r);
    d[3] = static_cast<std::uint8_t>(a);
  }
  static const char kFooterText[18] = "TRUEVISION-XFILE.";  // with its terminating zero
  // The loop has left d just past the last pixel. The footer's eight zero bytes are its two area
  // offsets, meaning neither area is present.
  std::memset(d, 0, 8);
  std::memcpy(d + 8, kFooterText, sizeof kFooterText);
  return out;
}

std::uint8_t* TW3DImage::LoadTarga(const char* path) {
  constexpr std::uint32_t kRow = 4 * kTargaSide;
  constexpr std::uint32_t kPicture = kTargaHead + kRow * kTargaSide;
  std::uint32_t size = 0;
  std::uint8_t* file = ReadWholeFile(path, &size);
  if (file == nullptr) return nullptr;
  // The size test stands first so that the head bytes are read only when they exist. A footer is
  // not required: 18 + 262144 bytes are enough.
  const bool fits = size >= kPicture && (file[12] | file[13] << 8) == kTargaSide &&
                    (file[14] | file[15] << 8) == kTargaSide && file[16] == 32;
  if (!fits) {
    DebugPrintf("TW3DImage::LoadTarga %s: not a whole 256 x 256 32-bit picture.\n", path);
    std::free(file);
    return nullptr;
  }
  // The copy moves the file, with whatever follows the pixels, from the malloc buffer into a block
  // the caller can give to TW3DMem::Free.
  auto* image = static_cast<std::uint8_t*>(TW3DMem::Alloc(size));
  if (image != nullptr) {
    std::memcpy(image, file, size);
    // Rows stored bottom first are swapped in pairs, 0 with 255 up to 127 with 128, and the bit is
    // then set so the head matches the new order.
    if ((image[17] & 0x20) == 0) {
      std::uint8_t row[kRow];
      for (std::int32_t i = 0; i < kTargaSide / 2; ++i) {
        std::uint8_t* top = image + kTargaHead + i * kRow;
        std::uint8_t* bottom = image + kTargaHead + (kTargaSide - 1 - i) * kRow;
        std::memcpy(row, top, kRow);
        std::memcpy(top, bottom, kRow);
        std::memcpy(bottom, row, kRow);
      }
      image[17] |= 0x20;
    }
  }
  std::free(file);
  return image;
}

// The engine's picture records and files: the 16-bit image record with its
// loader for raw ".555"-style picture files, the loader for 256 x 256 32-bit
// Targa files, and the builder that turns 4-4-4-4 pixels into a Targa file
// image in memory (texture dumps, saved pictures).
//
// Contract: game thread. Every record and file image handed out is a TW3DMem
// block owned by the caller (TW3DImage16::Free for images, TW3DMem::Free for
// Targa blocks). Files are outside input: a file too short for the size its
// head claims, or of another shape than asked for, is refused with a
// debugger line and gives null. Local-only.
#pragma once

#include <cstdint>

// A 16-bit picture: the head and then width x height pixels, row by row,
// top row first. On disk the head is four little-endian 32-bit words (tag,
// width, height, an unused pointer word), then the 5-5-5 pixels.
struct TW3DImage16 {
  std::int32_t tag;
  std::int32_t width;
  std::int32_t height;
  std::uint16_t* pixels;  // the pixels that follow this head in the same block

  static constexpr std::uint32_t kFileHead = 16;

  // A zero-filled image, or null for a size below 1 or too large to address.
  static TW3DImage16* Create(std::int32_t width, std::int32_t height, std::int32_t tag);
  static void Free(TW3DImage16* image);
  // Loads a raw picture file (or its ".zzz" twin). With low-resolution
  // textures on, the result is halved to every second pixel of every second
  // row; in 565 mode each pixel's red and green move up one bit unless
  // `keep` is set. Null when the file is absent or its head lies.
  static TW3DImage16* LoadRaw(const char* path, int keep);

  // The texture module's two settings that the loader follows (low-resolution
  // textures; opaque textures in 5-6-5). Both off until it sets them.
  static void SetLoadModes(bool lowResolution, bool mode565);
};

namespace TW3DImage {

constexpr std::uint32_t kTargaHead = 18;
constexpr std::uint32_t kTargaFooter = 26;
constexpr std::int32_t kTargaSide = 256;

// A 256 x 256 32-bit Targa file, rows turned to run top first when the file
// stores them bottom first (descriptor bit 0x20 then set). Null when the file
// is absent, shorter than a whole picture, or not 256 x 256 x 32 bits.
std::uint8_t* LoadTarga(const char* path);

// The Targa file image of `width` x `height` 4-4-4-4 pixels (alpha in the
// top four bits): an 18-byte head (type 2, 32 bits, descriptor 0x28), the
// pixels as blue, green, red, alpha, then the 26-byte Targa 2.0 footer;
// 44 + 4 x width x height bytes. With `premultiply` the colour channels are
// scaled by alpha / 255. Null for sizes outside 1..65535.
std::uint8_t* BuildTarga(const std::uint16_t* pixels, std::int32_t width, std::int32_t height, int premultiply);
// The byte size BuildTarga gives for that size.
std::uint32_t TargaSize(std::int32_t width, std::int32_t height);

// The older name of BuildTarga; its two trailing words were unused.
inline std::uint8_t* FromPixels(const std::uint16_t* pixels, std::int32_t width, std::int32_t height, int premultiply,
                                int /*unused*/ = 0) {
  return BuildTarga(pixels, width, height, premultiply);
}

}  // namespace TW3DImage

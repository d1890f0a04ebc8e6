// TW3DCompressedImage: a DXT-compressed picture held in a system-memory
// surface, and the blob that texture-pack entries and compressed image files
// store it as (its layout and checks: pack_format.h).
//
// Contract: game thread only. Images are TW3DMem blocks owned by whoever
// created them (a texture record keeps its own); blobs from GetBlob belong to
// the caller (TW3DMem::Free). Local-only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d/d3d.h"
#include "tw3dlib/texture/pack_format.h"

struct TW3DCompressedImage {
  static constexpr std::uint32_t kHeaderSize = 128;
  static constexpr std::uint32_t kDescSize = 124;

  std::uint32_t dataLength;
  platform::d3d::Texture* surface;
  std::uint8_t desc[kDescSize];

  // From a blob (checked; null with a debugger line when it is not a sound
  // blob of `length` bytes), or a blank image (all bytes 0xFF) of format 0's
  // size, "DXT3" with alpha, else "DXT1". Null without a device or memory.
  static TW3DCompressedImage* Create(const void* blob, std::uint32_t length, int alpha);
  // An uncompressed 555 picture (a raw pack entry), width 256 or 128.
  static TW3DCompressedImage* CreateRaw(const std::uint16_t* pixels, int width);
  static void Release(TW3DCompressedImage* image);
  // A new TW3DMem blob, *length its size; null on failure.
  static std::uint8_t* GetBlob(TW3DCompressedImage* image, std::uint32_t* length);
  static TW3DCompressedImage* LoadFile(const char* fileName);
  static int SaveFile(TW3DCompressedImage* image, const char* fileName);
  // Sum of the data lengths of the live images.
  static std::uint32_t LiveBytes();
};

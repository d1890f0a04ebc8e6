// TW3DSRAMTex: the system-memory image of a raw texture (kind 4), which the
// game edits at will (symbols painted on creatures, blended skins, tinted
// hands); the video copy is rewritten at the next selection. Also the 256 x 256
// working view over half-size images, the 2 x 2 reduction and the blends.
//
// Contract: game thread only. An image is owned by its texture (created and
// released through TW3DTexture); its pixels are a TW3DMem block. Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DTexture;

struct TW3DSRAMTex {
  TW3DTexture* owner;
  TW3DSRAMTex* next;
  std::uint16_t* pixels;  // width x height, rows packed; null when refused
  std::uint16_t* work;    // 256 x 256 while a 256 view is out
  std::int32_t format;

  int Width() const;

  static int Open();
  static int Close();
  static void ReleaseAll();
  static TW3DSRAMTex* Create(TW3DTexture* texture);
  static void Release(TW3DSRAMTex* image);
  static std::uint16_t* GetPixels(TW3DSRAMTex* image) { return image != nullptr ? image->pixels : nullptr; }
  static void CopyToSurface(TW3DSRAMTex* image, platform::d3d::Texture* surface);
  static std::uint16_t* GetPixels256(TW3DSRAMTex* image, int writeOnly);
  static void ReleasePixels256(TW3DSRAMTex* image);
  static void SetPixels(TW3DSRAMTex* image, const std::uint16_t* source, int sourceWidth, int sourcePitch);
  static void Expand128To256(const TW3DSRAMTex* image, std::uint16_t* out);
  static void Blend(TW3DSRAMTex* destination, int weight, const TW3DSRAMTex* first, const TW3DSRAMTex* second);
  static void BlendF(TW3DSRAMTex* destination, float weight, const TW3DSRAMTex* first, const TW3DSRAMTex* second);

  static bool IsOpen();
  static int Count();
  static TW3DSRAMTex* Head();
  static bool AllocationFailed();
};

// Names the rest of the engine calls the blends by.
namespace TW3DTextureBlend {
inline void BlendImages(TW3DSRAMTex* d, int w, const TW3DSRAMTex* a, const TW3DSRAMTex* b) {
  TW3DSRAMTex::Blend(d, w, a, b);
}
inline void BlendImagesF(TW3DSRAMTex* d, float w, const TW3DSRAMTex* a, const TW3DSRAMTex* b) {
  TW3DSRAMTex::BlendF(d, w, a, b);
}
}  // namespace TW3DTextureBlend

// A texture record around a device texture the test made itself, already in its own video slot,
// so materials and stage code can select it without the texture module's files or cache.
#pragma once

#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"

namespace testsupport {

struct WrappedTexture {
  explicit WrappedTexture(platform::d3d::Texture* surface = nullptr) { Wrap(surface); }
  WrappedTexture(const WrappedTexture&) = delete;
  WrappedTexture& operator=(const WrappedTexture&) = delete;

  void Wrap(platform::d3d::Texture* surface) {
    slot = TW3DVRAMTex{};
    record = TW3DTexture{};
    slot.surface = surface;
    slot.textureInterface = surface;
    slot.owner = &record;
    record.vram = &slot;
    record.flags = TW3DTexture::kFile;  // a file texture in its slot selects without reloading
  }

  TW3DVRAMTex slot{};
  TW3DTexture record{};
};

}  // namespace testsupport

/*
 * Gives a landscape block its texture and the material that refers to it, reports the texture's
 * kind, and takes both down again with the block record itself.
 */
#include "tw3dlib/landscape/landscape_textures.h"

#include <cstdio>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace TW3DLandscape {

void CreateBlockTexture(TW3DLandscapeBlock* block) {
  if (block == nullptr) return;
  char label[32];
  std::snprintf(label, sizeof label, "Block%d", block->number);
  block->texture = TW3DTexture::Create(label, kBlockTextureKind, block->number, nullptr);
  if (block->texture == nullptr) return;
  block->material = TW3DMaterial::Create(kBlockMaterialMode, block->texture);
}

// Not a plain query: asking about a painted or raw texture also marks it for refilling, except
// under the single-layer option, which returns first.
int GetBlockTextureKind(TW3DLandscapeBlock* block) {
  const int fixeLand = TW3DOptions().singleLayerLand;
  if (fixeLand != 0) return fixeLand;
  if (block == nullptr || block->texture == nullptr) return 0;
  const int kind = static_cast<int>(block->texture->Kind());
  if (kind == static_cast<int>(TW3DTexture::kPainted) || kind == static_cast<int>(TW3DTexture::kRaw))
    block->texture->needsRefill = 1;
  return kind;
}

void FreeBlock(TW3DLandscapeBlock* block) {
  if (block == nullptr) return;
  if (block->texture != nullptr) {
    TW3DTexture::Release(block->texture);
    block->texture = nullptr;
  }
  if (block->material != nullptr) {
    // The texture has just been released, so the material must let go of it before Free, or it
    // would still hold the stale pointer.
    block->material->texture = nullptr;
    TW3DMaterial::Free(block->material);
    block->material = nullptr;
  }
  TW3DMem::Free(block);
}

}  // namespace TW3DLandscape

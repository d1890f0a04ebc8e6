// TW3DMaterial: what every drawable surface carries (blend mode, alpha
// reference, flags, texture, colour), and the two blend tables whose
// appliers bind a material's blend mode to the device: the normal table and
// the faded one, which turns opaque modes into blended ones while something
// fading is drawn.
//
// Contract: main thread only. A material is owned by its creator and freed
// with TW3DMaterial::Free; its texture is not owned. The blend mode may come
// from file data: a mode outside 0..TW3DMaterial::kModes-1 is refused by
// Create and by Apply, never used as a table index. Local-only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"

struct TW3DMaterial;
using TW3DBlendApplier = void (*)(const TW3DMaterial* material, int stage);
struct TW3DBlendEntry {
  TW3DBlendApplier applier;
  std::uint32_t spare;
};

struct TW3DMaterial {
  static constexpr int kModes = 19;
  static constexpr std::uint8_t kTwoSided = 0x01;
  static constexpr std::uint8_t kWrap = 0x04;
  static constexpr std::uint8_t kNoTextureOffset = 0x10;

  std::int32_t blendMode;
  std::uint8_t alphaRef;
  std::uint8_t flags;
  TW3DTexture* texture;
  std::uint32_t colour;

  // A new material, counted: the mode and texture given, alpha reference 0,
  // flags 0, colour 0xff0000ff. Null when memory runs out or the mode is not
  // one of the table's.
  static TW3DMaterial* Create(int blendMode, TW3DTexture* texture);
  // Counts the material down and frees it (null: nothing).
  static void Free(TW3DMaterial* material);
  // Frees materials made over a texture their owner holds beside them, then
  // that texture: the renderer first forgets a freed material as its
  // current one; every pointer given is left null (any may be null).
  static void FreeWithTexture(TW3DMaterial*& material, TW3DTexture*& texture);
  static void FreeWithTexture(std::initializer_list<TW3DMaterial**> materials, TW3DTexture*& texture);
  static int Count();
  // Prints the count of materials not freed, when there are any.
  static void ReportLeftovers();

  // Binds the material on stage 0 (main texture) or 1 (second texture).
  // 1 when the material was bound, 0 otherwise.
  static int Apply(const TW3DMaterial* material, int stage);

  // Whether triangles of the diffuse colour `colour` and specular `specular`
  // drawn under `material` (as Apply binds it on stage 0 through the blend
  // table in use, the second stage off) leave the target and the depth
  // buffer as they were: the blend takes the source by its alpha and depth
  // is not written, and either that alpha (the texture's times the
  // diffuse's) is 0 or the blend adds it to the whole destination with a
  // colour of 0 (the texture's times the diffuse's, no specular). False
  // whenever Apply would not bind the material.
  static bool LeavesTargetUnchanged(const TW3DMaterial* material, std::uint32_t colour, std::uint32_t specular);
};

extern const TW3DBlendEntry TW3DBlendNormal[TW3DMaterial::kModes];
extern const TW3DBlendEntry TW3DBlendFaded[TW3DMaterial::kModes];

namespace TW3DRender {
// The blend table Apply uses: TW3DBlendNormal (the start) or TW3DBlendFaded.
void SetBlendTable(const TW3DBlendEntry* table);
const TW3DBlendEntry* BlendTable();
}  // namespace TW3DRender

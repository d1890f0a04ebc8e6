// Materials, the blend-mode appliers and the two blend tables.
#include "tw3dlib/render/material.h"

#include <algorithm>
#include <new>

#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/second_stage.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

using namespace platform::d3d;

int gMaterialCount = 0;
const TW3DBlendEntry* gBlendTable = TW3DBlendNormal;

enum class Blending { Off, Alpha, Additive, DepthOnly };
enum class Tex { None, Textured, TexturedOrNone };
enum class Ref { None, Plain, Faded };

struct ApplierSpec {
  Blending blending;
  bool alphaTest;
  Tex texture;
  int combine;  // 2: alpha from the texture, 4: texture x diffuse
  bool depthWrite;
  Ref ref;
};

// Indexed by applier id; ids 14 and 17 have no applier of their own. The
// untextured alpha-blended appliers 1 and 7 set combine 4 as well, so that
// their alpha is the vertex alpha whatever was drawn before them.
constexpr ApplierSpec kAppliers[TW3DMaterial::kModes] = {
    {Blending::Off, false, Tex::None, 2, true, Ref::None},                  // 0
    {Blending::Alpha, false, Tex::None, 4, true, Ref::None},                // 1
    {Blending::Off, false, Tex::Textured, 2, true, Ref::None},              // 2
    {Blending::Alpha, false, Tex::Textured, 4, true, Ref::None},            // 3
    {Blending::Alpha, false, Tex::Textured, 2, true, Ref::None},            // 4
    {Blending::Alpha, false, Tex::Textured, 4, true, Ref::None},            // 5
    {Blending::Alpha, false, Tex::Textured, 4, false, Ref::None},           // 6
    {Blending::Alpha, false, Tex::None, 4, false, Ref::None},               // 7
    {Blending::Alpha, false, Tex::Textured, 4, false, Ref::None},           // 8
    {Blending::Alpha, true, Tex::Textured, 2, true, Ref::Faded},            // 9
    {Blending::Additive, true, Tex::Textured, 4, true, Ref::Plain},         // 10
    {Blending::Additive, true, Tex::Textured, 4, false, Ref::Plain},        // 11
    {Blending::Additive, false, Tex::Textured, 4, true, Ref::None},         // 12
    {Blending::Additive, false, Tex::Textured, 4, false, Ref::None},        // 13
    {Blending::Off, false, Tex::None, 0, true, Ref::None},                  // 14: unused
    {Blending::Alpha, true, Tex::Textured, 4, true, Ref::Faded},            // 15
    {Blending::Alpha, true, Tex::Textured, 4, false, Ref::Plain},           // 16
    {Blending::Off, false, Tex::None, 0, true, Ref::None},                  // 17: unused
    {Blending::DepthOnly, true, Tex::TexturedOrNone, 2, true, Ref::Plain},  // 18
};

void SetCombine(int combine) {
  if (combine == 0 || TW3DRender::CombineId() == combine) return;
  TW3DRender::CombineId() = combine;
  TW3DRender::SetStageStateCached(0, TSS_COLOROP, TOP_MODULATE);
  TW3DRender::SetStageStateCached(0, TSS_COLORARG1, TA_TEXTURE);
  TW3DRender::SetStageStateCached(0, TSS_COLORARG2, TA_DIFFUSE);
  TW3DRender::SetStageStateCached(0, TSS_ALPHAOP, combine == 4 ? TOP_MODULATE : TOP_SELECTARG1);
  TW3DRender::SetStageStateCached(0, TSS_ALPHAARG1, TA_TEXTURE);
  TW3DRender::SetStageStateCached(0, TSS_ALPHAARG2, TA_DIFFUSE);
}

void SetBlending(Blending blending, bool alphaTest) {
  switch (blending) {
    case Blending::Off:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 0);
      SetRenderStateCached(RS_SRCBLEND, BLEND_ONE);
      SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
      break;
    case Blending::Alpha:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(RS_SRCBLEND, BLEND_SRCALPHA);
      SetRenderStateCached(RS_DESTBLEND, BLEND_INVSRCALPHA);
      break;
    case Blending::Additive:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(RS_SRCBLEND, BLEND_SRCALPHA);
      SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
      break;
    case Blending::DepthOnly:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(RS_SRCBLEND, BLEND_SRCALPHA);
      SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
      SetRenderStateCached(RS_SRCBLEND, BLEND_ZERO);
      break;
  }
  SetRenderStateCached(RS_ALPHATESTENABLE, alphaTest ? 1 : 0);
}

int AlphaReference(const TW3DMaterial* material, Ref rule) {
  const int ref = TW3DRender::AlphaRefOverride() != 0 ? TW3DRender::AlphaRefOverrideValue() : material->alphaRef;
  if (rule != Ref::Faded || gBlendTable != TW3DBlendFaded) return ref;
  const int fade = static_cast<int>(TW3DRender::ObjectColour() >> 24);
  return std::max(0, ref * fade / 255 - 5);
}

template <int Id>
void Applier(const TW3DMaterial* material, int stage) {
  constexpr ApplierSpec spec = kAppliers[Id];
  if (stage != 0) {
    if (spec.texture == Tex::None)
      TW3DRender::RemoveStageTexture(stage);
    else
      TW3DTexture::Select(material->texture, stage);
    return;
  }
  if (TW3DRender::BlendId() != Id) {
    TW3DRender::BlendId() = Id;
    SetBlending(spec.blending, spec.alphaTest);
    if (spec.texture == Tex::None) TW3DRender::RemoveStageTexture(0);
    SetCombine(spec.combine);
  }
  SetRenderStateCached(RS_ZWRITEENABLE, spec.depthWrite ? 1 : 0);
  if (spec.ref != Ref::None) SetRenderStateCached(RS_ALPHAREF, AlphaReference(material, spec.ref));
  if (spec.texture != Tex::None) TW3DTexture::Select(material->texture, 0);
}

}  // namespace

const TW3DBlendEntry TW3DBlendNormal[TW3DMaterial::kModes] = {
    {Applier<0>, 0},  {Applier<1>, 0},  {Applier<2>, 0},  {Applier<3>, 0},  {Applier<4>, 0},
    {Applier<5>, 0},  {Applier<6>, 0},  {Applier<7>, 0},  {Applier<8>, 0},  {Applier<9>, 0},
    {Applier<10>, 0}, {Applier<11>, 0}, {Applier<12>, 0}, {Applier<13>, 0}, {Applier<5>, 0},
    {Applier<15>, 0}, {Applier<16>, 0}, {Applier<2>, 0},  {Applier<18>, 0},
};

const TW3DBlendEntry TW3DBlendFaded[TW3DMaterial::kModes] = {
    {Applier<1>, 0},  {Applier<1>, 0},  {Applier<3>, 0},  {Applier<3>, 0},  {Applier<5>, 0},
    {Applier<5>, 0},  {Applier<6>, 0},  {Applier<7>, 0},  {Applier<8>, 0},  {Applier<15>, 0},
    {Applier<10>, 0}, {Applier<11>, 0}, {Applier<12>, 0}, {Applier<13>, 0}, {Applier<5>, 0},
    {Applier<15>, 0}, {Applier<16>, 0}, {Applier<3>, 0},  {Applier<18>, 0},
};

TW3DMaterial* TW3DMaterial::Create(int blendMode, TW3DTexture* texture) {
  if (blendMode < 0 || blendMode >= kModes) return nullptr;
  auto* m = new (std::nothrow) TW3DMaterial;
  if (m == nullptr) return nullptr;
  ++gMaterialCount;
  m->blendMode = blendMode;
  m->alphaRef = 0;
  m->flags = 0;
  m->texture = texture;
  m->colour = 0xff0000ffu;
  return m;
}

void TW3DMaterial::Free(TW3DMaterial* material) {
  if (material == nullptr) return;
  --gMaterialCount;
  delete material;
}

void TW3DMaterial::FreeWithTexture(std::initializer_list<TW3DMaterial**> materials, TW3DTexture*& texture) {
  for (TW3DMaterial** m : materials) {
    if (m == nullptr || *m == nullptr) continue;
    if (TW3DRender::CurrentMaterial() == *m) TW3DRender::CurrentMaterial() = nullptr;
    Free(*m);
    *m = nullptr;
  }
  if (texture != nullptr) TW3DTexture::Release(texture);
  texture = nullptr;
}

void TW3DMaterial::FreeWithTexture(TW3DMaterial*& material, TW3DTexture*& texture) {
  FreeWithTexture({&material}, texture);
}

int TW3DMaterial::Count() { return gMaterialCount; }

void TW3DMaterial::ReportLeftovers() {
  if (gMaterialCount != 0) DebugPrintf("TW3DMaterial: %d materials not released.\n", gMaterialCount);
}

int TW3DMaterial::Apply(const TW3DMaterial* material, int stage) {
  if (stage < 0) return 0;
  if (stage >= 1 && material == nullptr) {
    if (TW3DRender::StageTexture(stage) != nullptr) TW3DRender::BindStageTexture(stage, nullptr);
    return 0;
  }
  if (TW3DRender::MaterialSwitch() == 0) return 0;
  // The mode may come from a file: it never indexes a table unchecked.
  if (material != nullptr && (material->blendMode < 0 || material->blendMode >= kModes)) return 0;
  if (stage >= 1) {
    // The second stage takes materials only while one of its modes is set,
    // and a multipass mode draws them in its second pass.
    TW3DRender::RememberedSecondStageMaterial() = material;
    if (TW3DRender::SecondStageMode() < 2) return 0;
    TW3DRender::SecondStageMaterial() = material;
    if (TW3DRender::SecondStageMultipass()) return 0;
    gBlendTable[material->blendMode].applier(material, stage);
    if (TW3DRender::GlobalWrap() != 0 || (material->flags & kWrap) != 0)
      TW3DRender::SetTextureWrap(stage);
    else
      TW3DRender::SetTextureClamp(stage);
    return 1;
  }
  TW3DRender::CurrentMaterial() = material;
  if (material == nullptr) return 0;
  gBlendTable[material->blendMode].applier(material, 0);
  if (TW3DRender::GlobalWrap() != 0 || (material->flags & kWrap) != 0)
    TW3DRender::SetTextureWrap(0);
  else
    TW3DRender::SetTextureClamp(0);
  SetRenderStateCached(RS_CULLMODE, (material->flags & kTwoSided) != 0 ? 1 : 3);
  return 1;
}

namespace TW3DRender {
void SetBlendTable(const TW3DBlendEntry* table) {
  gBlendTable = table == TW3DBlendFaded ? TW3DBlendFaded : TW3DBlendNormal;
}
const TW3DBlendEntry* BlendTable() { return gBlendTable; }
}  // namespace TW3DRender

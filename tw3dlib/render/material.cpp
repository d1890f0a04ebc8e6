// Materials, the blend-mode appliers and the two blend tables.
#include "tw3dlib/render/material.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <new>

#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/second_stage.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

using namespace platform::d3d;

int gMaterialCount = 0;
// The table Apply looks modes up in. SetBlendTable stores only one of the two tables here, so it
// is never null.
const TW3DBlendEntry* gBlendTable = TW3DBlendNormal;

enum class Blending { Off, Alpha, Additive, DepthOnly };
enum class Tex { None, Textured, TexturedOrNone };
enum class Ref { None, Plain, Faded };

// What one applier sets on stage 0. The specs are data, and the Applier template turns each into a
// function.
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
  // Combine 0 means leave the stage alone. The remembered id skips the six state calls when the
  // mode is already set.
  if (combine == 0 || TW3DRender::CombineId() == combine) return;
  TW3DRender::CombineId() = combine;
  TW3DRender::SetStageStateCached(0, TSS_COLOROP, TOP_MODULATE);
  TW3DRender::SetStageStateCached(0, TSS_COLORARG1, TA_TEXTURE);
  TW3DRender::SetStageStateCached(0, TSS_COLORARG2, TA_DIFFUSE);
  // Mode 4 multiplies texture alpha by vertex alpha; mode 2 takes the texture's alone, so a fade
  // in the vertex colour has no effect on it.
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
    // Adds the source, scaled by its alpha, to the target, so black source pixels change nothing.
    case Blending::Additive:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(RS_SRCBLEND, BLEND_SRCALPHA);
      SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
      break;
    case Blending::DepthOnly:
      SetRenderStateCached(RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(RS_SRCBLEND, BLEND_SRCALPHA);
      SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
      // The last source factor counts: zero times the source plus one times the target keeps the
      // colour, while depth is still written.
      SetRenderStateCached(RS_SRCBLEND, BLEND_ZERO);
      break;
  }
  SetRenderStateCached(RS_ALPHATESTENABLE, alphaTest ? 1 : 0);
}

// Scales the alpha-test threshold with the object's fade, so a fading cut-out does not lose all
// its pixels to a fixed threshold. Reference 128 at fade 128 gives 128 * 128 / 255 = 64, less 5 is
// 59; small results stop at 0. The override, when on, replaces the material's value before the
// scaling.
int AlphaReference(const TW3DMaterial* material, Ref rule) {
  const int ref = TW3DRender::AlphaRefOverride() != 0 ? TW3DRender::AlphaRefOverrideValue() : material->alphaRef;
  if (rule != Ref::Faded || gBlendTable != TW3DBlendFaded) return ref;
  const int fade = static_cast<int>(TW3DRender::ObjectColour() >> 24);
  return std::max(0, ref * fade / 255 - 5);
}

template <int Id>
void Applier(const TW3DMaterial* material, int stage) {
  constexpr ApplierSpec spec = kAppliers[Id];
  // Later stages only get their texture bound or removed; blending, depth and alpha states belong
  // to stage 0.
  if (stage != 0) {
    if (spec.texture == Tex::None)
      TW3DRender::RemoveStageTexture(stage);
    else
      TW3DTexture::Select(material->texture, stage);
    return;
  }
  // Blending and combine depend on the id alone, so they are skipped when the same applier ran
  // last. Code that changes those states by other means must reset BlendId, as EndFrame does.
  if (TW3DRender::BlendId() != Id) {
    TW3DRender::BlendId() = Id;
    SetBlending(spec.blending, spec.alphaTest);
    if (spec.texture == Tex::None) TW3DRender::RemoveStageTexture(0);
    SetCombine(spec.combine);
  }
  SetRenderStateCached(RS_ZWRITEENABLE, spec.depthWrite ? 1 : 0);
  // Outside the id check, because the reference varies with the material and the object's fade
  // even under the same applier.
  if (spec.ref != Ref::None) SetRenderStateCached(RS_ALPHAREF, AlphaReference(material, spec.ref));
  if (spec.texture != Tex::None) TW3DTexture::Select(material->texture, 0);
}

// The applier each mode binds: the normal table's and the faded one's.
constexpr int kNormalIds[TW3DMaterial::kModes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 5, 15, 16, 2, 18};
// Fading needs vertex alpha, so opaque modes 0 and 2 move to the blended appliers 1 and 3, and
// modes 4 and 9, which take texture alpha alone, to 5 and 15. Mode 14 uses applier 5 in both
// tables; mode 17 uses 2, or 3 when faded.
constexpr int kFadedIds[TW3DMaterial::kModes] = {1, 1, 3, 3, 5, 5, 6, 7, 8, 15, 10, 11, 12, 13, 5, 15, 16, 3, 18};

// Builds one entry per mode at compile time, each holding the Applier instance for the id listed
// at that mode.
template <const int* Ids, std::size_t... I>
constexpr std::array<TW3DBlendEntry, TW3DMaterial::kModes> BlendTable(std::index_sequence<I...>) {
  return {{{Applier<Ids[I]>, 0}...}};
}
constexpr auto kNormalTable = BlendTable<kNormalIds>(std::make_index_sequence<TW3DMaterial::kModes>());
constexpr auto kFadedTable = BlendTable<kFadedIds>(std::make_index_sequence<TW3DMaterial::kModes>());

}  // namespace

// The address of this array, not its content, tells which table is active, so callers must pass
// the array itself to SetBlendTable.
const TW3DBlendEntry TW3DBlendNormal[TW3DMaterial::kModes] = {
    kNormalTable[0],  kNormalTable[1],  kNormalTable[2],  kNormalTable[3],  kNormalTable[4],
    kNormalTable[5],  kNormalTable[6],  kNormalTable[7],  kNormalTable[8],  kNormalTable[9],
    kNormalTable[10], kNormalTable[11], kNormalTable[12], kNormalTable[13], kNormalTable[14],
    kNormalTable[15], kNormalTable[16], kNormalTable[17], kNormalTable[18],
};

const TW3DBlendEntry TW3DBlendFaded[TW3DMaterial::kModes] = {
    kFadedTable[0],  kFadedTable[1],  kFadedTable[2],  kFadedTable[3],  kFadedTable[4],
    kFadedTable[5],  kFadedTable[6],  kFadedTable[7],  kFadedTable[8],  kFadedTable[9],
    kFadedTable[10], kFadedTable[11], kFadedTable[12], kFadedTable[13], kFadedTable[14],
    kFadedTable[15], kFadedTable[16], kFadedTable[17], kFadedTable[18],
};

TW3DMaterial* TW3DMaterial::Create(int blendMode, TW3DTexture* texture) {
  if (blendMode < 0 || blendMode >= kModes) return nullptr;
  auto* m = new (std::nothrow) TW3DMaterial;
  if (m == nullptr) return nullptr;
  // Counted only once the allocation has succeeded, so Create and Free stay in balance.
  ++gMaterialCount;
  m->blendMode = blendMode;
  m->alphaRef = 0;
  m->flags = 0;
  // The pointer is stored as given; no reference is taken on the texture here.
  m->texture = texture;
  m->colour = 0xff0000ffu;
  return m;
}

void TW3DMaterial::Free(TW3DMaterial* material) {
  if (material == nullptr) return;
  --gMaterialCount;
  delete material;
}

// Takes the addresses of the caller's pointers so they can be nulled. A variable listed twice is
// skipped the second time, but two variables must not hold the same material, or it would be freed
// twice.
void TW3DMaterial::FreeWithTexture(std::initializer_list<TW3DMaterial**> materials, TW3DTexture*& texture) {
  for (TW3DMaterial** m : materials) {
    if (m == nullptr || *m == nullptr) continue;
    // The renderer must not keep a current material that is about to be deleted.
    if (TW3DRender::CurrentMaterial() == *m) TW3DRender::CurrentMaterial() = nullptr;
    Free(*m);
    *m = nullptr;
  }
  // Released after the materials that point to it are gone.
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

// Returns 1 only when an applier ran; 0 covers refusals, unbinding and materials merely remembered
// for later.
int TW3DMaterial::Apply(const TW3DMaterial* material, int stage) {
  if (stage < 0) return 0;
  // Comes before the material switch test, so a later stage can be emptied even while materials
  // are switched off.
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
    // The material is already remembered at this point, even though no second-stage mode is using
    // it yet.
    if (TW3DRender::SecondStageMode() < 2) return 0;
    TW3DRender::SecondStageMaterial() = material;
    if (TW3DRender::SecondStageMultipass()) return 0;
    gBlendTable[material->blendMode].applier(material, stage);
    // Either the global setting or the material's own flag is enough to wrap; clamping needs both
    // off.
    if (TW3DRender::GlobalWrap() != 0 || (material->flags & kWrap) != 0)
      TW3DRender::SetTextureWrap(stage);
    else
      TW3DRender::SetTextureClamp(stage);
    return 1;
  }
  // A null material is recorded too, so the current material is cleared and no device state
  // changes.
  TW3DRender::CurrentMaterial() = material;
  if (material == nullptr) return 0;
  gBlendTable[material->blendMode].applier(material, 0);
  if (TW3DRender::GlobalWrap() != 0 || (material->flags & kWrap) != 0)
    TW3DRender::SetTextureWrap(0);
  else
    TW3DRender::SetTextureClamp(0);
  // In Direct3D, 1 turns culling off so both sides show, and 3 culls counter-clockwise triangles.
  SetRenderStateCached(RS_CULLMODE, (material->flags & kTwoSided) != 0 ? 1 : 3);
  return 1;
}

// Tells whether a draw with this material and these vertex colours would have no effect, so the
// caller may leave it out. Every doubtful case answers false, which only costs a needless draw.
bool TW3DMaterial::LeavesTargetUnchanged(const TW3DMaterial* material, std::uint32_t colour, std::uint32_t specular) {
  if (material == nullptr || material->blendMode < 0 || material->blendMode >= kModes) return false;
  if (TW3DRender::MaterialSwitch() == 0) return false;
  // The active table decides: mode 9 is judged as applier 9 normally and as 15 when faded.
  const int id = (gBlendTable == TW3DBlendFaded ? kFadedIds : kNormalIds)[material->blendMode];
  const ApplierSpec& spec = kAppliers[id];
  // Writing depth is a change in itself, even when no colour shows.
  if (spec.depthWrite || (spec.blending != Blending::Alpha && spec.blending != Blending::Additive)) return false;
  // Combine 4 modulates the texture's alpha by the diffuse's; 2 takes the texture's alone.
  const bool noAlpha = spec.combine == 4 && (colour >> 24) == 0;
  // Black vertex colour makes texture times diffuse black, and specular must be black as well
  // because it is added afterwards. Colour 0x80000000 with specular 0 passes here for an additive
  // mode, although its alpha is not zero.
  const bool addsNothing =
      spec.blending == Blending::Additive && (colour & 0xFFFFFFu) == 0 && (specular & 0xFFFFFFu) == 0;
  if (!noAlpha && !addsNothing) return false;
  // A second stage could bring colour or alpha of its own.
  platform::d3d::Device* device = TW3DRender::Device();
  std::uint32_t secondStage = 0;
  // Without a device, or when the state can't be read, the second stage is unknown and the answer
  // stays false.
  return device != nullptr && device->GetTextureStageState(1, TSS_COLOROP, &secondStage) == D3D_OK &&
         secondStage == TOP_DISABLE;
}

namespace TW3DRender {
void SetBlendTable(const TW3DBlendEntry* table) {
  // Any other pointer, null included, selects the normal table.
  gBlendTable = table == TW3DBlendFaded ? TW3DBlendFaded : TW3DBlendNormal;
}
const TW3DBlendEntry* BlendTable() { return gBlendTable; }
}  // namespace TW3DRender

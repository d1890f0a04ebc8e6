// The render module's state caches, device material and state reset.
#include "tw3dlib/render/render_states.h"

#include <cstdint>

#include "twlib/screen/tw_screen.h"

namespace TW3DRender {
namespace {

using namespace platform::d3d;

// Keeps one shared record of what the device was last told, so that a state already in force is
// not sent again. The two cached setters compare a value with its cache word, call the device when
// they differ and store the outcome; the address, depth-write and reset functions are built on
// them. SetDevice has to hand over a device before anything can be drawn with, and it wipes what
// was known of the previous one. The combine, blend and material words are merely held here, since
// callers read and write them through references.
struct Caches {
  platform::d3d::Device* device = nullptr;
  int render[kRenderStates];
  int stage[kStages][kStageStates];
  Texture* textures[kStages] = {};
  // The device's own values, read by the first reset. Whether the device
  // answered is kept apart from the value, so a default of 0xFFFFFFFF (the
  // texture factor's) is restored like any other.
  bool firstReset = true;
  // Filled by the first reset and not touched by SetDevice, so later resets go back to these same
  // values even after the device has been replaced.
  int renderDefault[kRenderStates] = {};
  int stageDefault[kStages][kStageStates] = {};
  bool renderKnown[kRenderStates] = {};
  bool stageKnown[kStages][kStageStates] = {};

  int combineId = -1;
  int blendId = -1;
  int materialSwitch = 1;
  int globalWrap = 0;
  int alphaRefOverride = 0;
  int alphaRefOverrideValue = 0;
  std::uint32_t objectColour = 0xFFFFFFFFu;
  int lightSplit = 0;
  const TW3DMaterial* current = nullptr;
  const TW3DMaterial* secondStage = nullptr;
  const TW3DMaterial* rememberedSecondStage = nullptr;

  // One slot each, not a stack: a second save before the restore overwrites the first value. -1
  // means nothing was saved, and the restore then does nothing.
  int savedAddress = -1;
  int savedDepthWrite = -1;

  Material material;
  // Starts true so that the first SetMaterialColours reaches the device even when its arguments
  // equal the zeros below.
  bool materialInvalid = true;
  int materialLit = 0;
  std::uint32_t materialColour = 0, materialSpecular = 0;

  Caches() {
    ForgetAll();
    material.diffuse = {1.0F, 1.0F, 1.0F, 1.0F};
    material.ambient = {0.1953125F, 0.1953125F, 0.1953125F, 1.0F};
  }
  // Filling with -1 makes each following set miss the cache and go to the device. The defaults and
  // the mode words are left alone.
  void ForgetAll() {
    for (int& v : render) v = -1;
    for (auto& s : stage)
      for (int& v : s) v = -1;
    for (Texture*& t : textures) t = nullptr;
  }
};

// Built on first use, so the accessors work whatever the order in which static objects are set up.
Caches& C() {
  static Caches caches;
  return caches;
}

bool StageInRange(int stage) { return stage >= 0 && stage < kStages; }

}  // namespace

// A new device shares no state with the old one, so a word left over would suppress a call the new
// device needs. Marking the material invalid makes the next SetMaterialColours send it even if the
// colours are unchanged.
void SetDevice(platform::d3d::Device* device) {
  Caches& c = C();
  c.device = device;
  c.ForgetAll();
  c.combineId = -1;
  c.blendId = -1;
  c.materialInvalid = true;
  c.savedAddress = -1;
  c.savedDepthWrite = -1;
}

platform::d3d::Device* Device() { return C().device; }

int SetStageStateCached(int stage, int type, int value) {
  Caches& c = C();
  const bool inRange = StageInRange(stage) && type >= 0 && type < kStageStates;
  // -1 is the mark for unknown, so a request for the value -1 (0xFFFFFFFF) must not count as a hit
  // and goes to the device each time.
  if (inRange && c.stage[stage][type] == value && value != -1) return 0;
  if (c.device == nullptr) return D3DERR_NODEVICE;
  const int result = c.device->SetTextureStageState(stage, type, static_cast<std::uint32_t>(value));
  // After a refusal the word is -1, so repeating the same call tries the device again instead of
  // returning 0. Numbers out of range are passed on but not remembered.
  if (inRange) c.stage[stage][type] = result == D3D_OK ? value : -1;
  return result;
}

int CachedRenderState(int state) { return state >= 0 && state < kRenderStates ? C().render[state] : -1; }

int CachedStageState(int stage, int type) {
  return StageInRange(stage) && type >= 0 && type < kStageStates ? C().stage[stage][type] : -1;
}

int BindStageTexture(int stage, platform::d3d::Texture* texture) {
  Caches& c = C();
  if (c.device == nullptr) return D3DERR_NODEVICE;
  const int result = c.device->SetTexture(stage, texture);
  // A failed bind is remembered as no texture, which is why RemoveStageTexture also asks the
  // device before it trusts a null here.
  if (StageInRange(stage)) c.textures[stage] = result == D3D_OK ? texture : nullptr;
  return result;
}

// The call is skipped when both the remembered pointer and the device say the stage is empty. The
// second test matters after a reset, which clears the pointers without unbinding.
int RemoveStageTexture(int stage) {
  if (StageInRange(stage) && C().textures[stage] == nullptr && C().device != nullptr &&
      C().device->GetTexture(stage) == nullptr)
    return D3D_OK;
  return BindStageTexture(stage, nullptr);
}

platform::d3d::Texture* StageTexture(int stage) { return StageInRange(stage) ? C().textures[stage] : nullptr; }

void SetTextureWrap(int stage) { SetStageStateCached(stage, TSS_ADDRESS, TADDRESS_WRAP); }
void SetTextureClamp(int stage) { SetStageStateCached(stage, TSS_ADDRESS, TADDRESS_CLAMP); }

void SaveTextureAddress(int stage) {
  Caches& c = C();
  std::uint32_t v = 0;
  // Reads the device, not the cache, so it gets the address mode even when the cache word is
  // unknown. A failed read stores -1 and turns the restore into a no-op.
  c.savedAddress = c.device != nullptr && c.device->GetTextureStageState(stage, TSS_ADDRESS, &v) == D3D_OK
                       ? static_cast<int>(v)
                       : -1;
}

void RestoreTextureAddress(int stage) {
  if (C().savedAddress != -1) SetStageStateCached(stage, TSS_ADDRESS, C().savedAddress);
}

void PushDepthWrite(int value) {
  Caches& c = C();
  // The cache word spares a device read when it is known; the device is asked only for -1. If
  // neither gives a value, the new one is still set and PopDepthWrite leaves it in place.
  int saved = c.render[RS_ZWRITEENABLE];
  std::uint32_t v = 0;
  if (saved == -1 && c.device != nullptr && c.device->GetRenderState(RS_ZWRITEENABLE, &v) == D3D_OK)
    saved = static_cast<int>(v);
  c.savedDepthWrite = saved;
  SetRenderStateCached(RS_ZWRITEENABLE, value);
}

void PopDepthWrite() {
  Caches& c = C();
  if (c.savedDepthWrite == -1) return;
  SetRenderStateCached(RS_ZWRITEENABLE, c.savedDepthWrite);
  // Emptying the slot makes a second pop without a push harmless.
  c.savedDepthWrite = -1;
}

void SetMaterialColours(int lit, std::uint32_t colour, std::uint32_t specular) {
  Caches& c = C();
  // The light split is not among the values compared, so after changing it alone
  // InvalidateMaterialColours is needed for it to take effect.
  if (!c.materialInvalid && lit == c.materialLit && colour == c.materialColour && specular == c.materialSpecular)
    return;
  c.materialLit = lit;
  c.materialColour = colour;
  c.materialSpecular = specular;
  c.materialInvalid = false;
  // Shifting binds tighter than the mask, so this is (v >> shift) & 0xFF: shift 24 gives alpha, 16
  // red, 8 green, 0 blue.
  auto channel = [](std::uint32_t v, int shift) { return static_cast<float>(v >> shift & 0xFF); };
  Material& m = c.material;
  m.specular = {channel(specular, 16) / 256.0F, channel(specular, 8) / 256.0F, channel(specular, 0) / 256.0F,
                channel(specular, 24) / 256.0F};
  const float r = channel(colour, 16), g = channel(colour, 8), b = channel(colour, 0);
  const float a = channel(colour, 24) / 256.0F;
  if (lit != 0) {
    const float s = static_cast<float>(c.lightSplit);
    // One division by 65536 covers both the 0..255 channel and the 0..256 split, and the two parts
    // add up to the unlit value. Red 200 with a split of 64 gives diffuse 200 x 192 / 65536 =
    // 0.586 and ambient 200 x 64 / 65536 = 0.195, together 0.781 = 200 / 256.
    m.diffuse = {r * (256.0F - s) / 65536.0F, g * (256.0F - s) / 65536.0F, b * (256.0F - s) / 65536.0F, a};
    m.ambient = {r * s / 65536.0F, g * s / 65536.0F, b * s / 65536.0F, a};
  } else {
    m.diffuse = {0.0F, 0.0F, 0.0F, a};
    m.ambient = {r / 256.0F, g / 256.0F, b / 256.0F, a};
  }
  if (c.device != nullptr) c.device->SetMaterial(m);
}

void InvalidateMaterialColours() { C().materialInvalid = true; }
const platform::d3d::Material& DeviceMaterial() { return C().material; }

// Touches neither the device nor the state words; it only makes comparisons against the remembered
// ids and materials fail.
void ForgetModeCaches() {
  Caches& c = C();
  c.combineId = -1;
  c.blendId = -1;
  c.current = nullptr;
  c.secondStage = nullptr;
  c.rememberedSecondStage = nullptr;
}
int& CombineId() { return C().combineId; }
int& BlendId() { return C().blendId; }
int& MaterialSwitch() { return C().materialSwitch; }
int& GlobalWrap() { return C().globalWrap; }
int& AlphaRefOverride() { return C().alphaRefOverride; }
int& AlphaRefOverrideValue() { return C().alphaRefOverrideValue; }
std::uint32_t& ObjectColour() { return C().objectColour; }
int& LightSplit() { return C().lightSplit; }
const TW3DMaterial*& CurrentMaterial() { return C().current; }
const TW3DMaterial*& SecondStageMaterial() { return C().secondStage; }
const TW3DMaterial*& RememberedSecondStageMaterial() { return C().rememberedSecondStage; }

// The first call only records the defaults; later calls put them back where the cache differs or
// is unknown. Both paths then set the base states, which have to come last because the restore
// would overwrite them.
void ResetDeviceStates() {
  Caches& c = C();
  if (c.device == nullptr) return;
  platform::d3d::Device& d = *c.device;
  // Only a scene begun here is ended here.
  const bool began = d.BeginScene() == D3D_OK;
  if (c.firstReset) {
    c.firstReset = false;
    for (int s = 0; s < kRenderStates; ++s) {
      std::uint32_t v = 0;
      // A state the device will not report is marked unknown and skipped by every later restore,
      // so the -1 stored beside it is never sent.
      c.renderKnown[s] = d.GetRenderState(s, &v) == D3D_OK;
      c.renderDefault[s] = c.renderKnown[s] ? static_cast<int>(v) : -1;
    }
    for (int st = 0; st < kStages; ++st)
      for (int t = 0; t < kStageStates; ++t) {
        std::uint32_t v = 0;
        c.stageKnown[st][t] = d.GetTextureStageState(st, t, &v) == D3D_OK;
        c.stageDefault[st][t] = c.stageKnown[st][t] ? static_cast<int>(v) : -1;
      }
  } else {
    for (int s = 0; s < kRenderStates; ++s)
      if (c.renderKnown[s] && (c.renderDefault[s] != c.render[s] || c.render[s] == -1)) {
        c.render[s] =
            d.SetRenderState(s, static_cast<std::uint32_t>(c.renderDefault[s])) == D3D_OK ? c.renderDefault[s] : -1;
      }
    for (int t = 0; t < kStageStates; ++t)
      for (int st = 0; st < kStages; ++st)
        if (c.stageKnown[st][t] && (c.stageDefault[st][t] != c.stage[st][t] || c.stage[st][t] == -1)) {
          c.stage[st][t] = d.SetTextureStageState(st, t, static_cast<std::uint32_t>(c.stageDefault[st][t])) == D3D_OK
                               ? c.stageDefault[st][t]
                               : -1;
        }
  }
  // Only the remembered pointers are dropped; a texture still bound on the device stays there
  // until it is replaced or removed.
  for (Texture*& t : c.textures) t = nullptr;

  // These go through the cache, so a base state that equals the value just restored costs no
  // device call.
  SetRenderStateCached(RS_CULLMODE, 1);
  SetStageStateCached(0, TSS_MINFILTER, TFILTER_LINEAR);
  SetStageStateCached(1, TSS_MINFILTER, TFILTER_LINEAR);
  SetStageStateCached(0, TSS_MAGFILTER, TFILTER_LINEAR);
  SetStageStateCached(1, TSS_MAGFILTER, TFILTER_LINEAR);
  SetRenderStateCached(RS_DITHERENABLE, 1);
  SetStageStateCached(0, TSS_ADDRESS, TADDRESS_CLAMP);
  SetStageStateCached(1, TSS_ADDRESS, TADDRESS_CLAMP);
  SetRenderStateCached(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  SetRenderStateCached(RS_COLORKEYENABLE, 0);
  SetRenderStateCached(RS_ZBIAS, 0);
  SetRenderStateCached(RS_SHADEMODE, 2);
  // Specular is left off when the 3dfx flag is set.
  SetRenderStateCached(RS_SPECULARENABLE, TWCardIs3dfx != 0 ? 0 : 1);
  SetRenderStateCached(RS_ALPHABLENDENABLE, 0);
  SetRenderStateCached(RS_SRCBLEND, BLEND_ONE);
  SetRenderStateCached(RS_DESTBLEND, BLEND_ONE);
  SetRenderStateCached(RS_ZWRITEENABLE, 1);
  SetRenderStateCached(RS_ZENABLE, 1);
  SetRenderStateCached(RS_ZFUNC, CMP_LESSEQUAL);
  SetRenderStateCached(RS_TEXTUREPERSPECTIVE, 1);
  SetStageStateCached(0, TSS_TEXCOORDINDEX, 0);
  SetStageStateCached(0, TSS_COLORARG1, TA_TEXTURE);
  SetStageStateCached(0, TSS_COLOROP, TOP_SELECTARG1);
  SetStageStateCached(0, TSS_ALPHAARG1, TA_TEXTURE);
  SetStageStateCached(0, TSS_ALPHAOP, TOP_SELECTARG1);
  SetStageStateCached(0, TSS_COLOROP, TOP_MODULATE);
  SetStageStateCached(0, TSS_COLORARG1, TA_TEXTURE);
  SetStageStateCached(0, TSS_COLORARG2, TA_DIFFUSE);
  SetStageStateCached(1, TSS_TEXCOORDINDEX, 1);
  SetRenderStateCached(RS_LIGHTING, 1);
  SetRenderStateCached(RS_COLORVERTEX, 0);
  SetRenderStateCached(RS_LOCALVIEWER, 0);
  SetRenderStateCached(RS_NORMALIZENORMALS, 1);
  SetRenderStateCached(RS_CLIPPING, 0);
  if (began) d.EndScene();
}

}  // namespace TW3DRender

// Stands outside the namespace because the header declares it globally; it still reaches the
// shared caches, whose accessor is visible within this source file only. Setting a state to 1
// twice calls the device once, and the second call returns 0.
int SetRenderStateCached(int state, int value) {
  using namespace platform::d3d;
  const bool inRange = state >= 0 && state < TW3DRender::kRenderStates;
  TW3DRender::Caches& c = TW3DRender::C();
  if (inRange && c.render[state] == value && value != -1) return 0;
  // Reached without a device for any value, because SetDevice(nullptr) has set all words to -1 and
  // no hit is possible.
  if (c.device == nullptr) return D3DERR_NODEVICE;
  const int result = c.device->SetRenderState(state, static_cast<std::uint32_t>(value));
  if (inRange) c.render[state] = result == D3D_OK ? value : -1;
  return result;
}

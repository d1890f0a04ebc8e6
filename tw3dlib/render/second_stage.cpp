// Second-stage probe, method set-ups and the second-stage material.
#include "tw3dlib/render/second_stage.h"

#include "tw3dlib/texture/vram_tex.h"

#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "platform/twlog/tw_debug_printf.h"

namespace TW3DRender {
namespace {

using namespace platform::d3d;

constexpr int kModes = 8;  // index 0: the base block; 1..7 the operations

// The arrays are indexed by mode and filled by the probe in BuildBlendStateBlocks.
// SetSecondMaterial chooses mode and multipassNow from them, and saved carries states from
// BeginSecondPass to EndSecondPass.
struct SecondStage {
  std::uint32_t blocks[kModes] = {};
  std::uint8_t multipass[kModes] = {};
  int method[kModes] = {};
  int mode = 0;
  std::uint8_t multipassNow = 0;
  // Holds the four kSavedRender values, then the four kSavedStage values; lengthening either list
  // needs a larger array.
  int saved[8] = {};
};

SecondStage& S() {
  static SecondStage s;
  return s;
}

// Where the method set-ups send their states: straight to the device while
// the probe records state blocks (a cached set may be skipped and so missed by
// the recording), through the caches at draw time.
struct Sink {
  bool direct;
  void Stage(int stage, int type, int value) const {
    if (!direct) {
      SetStageStateCached(stage, type, value);
    } else if (Device() != nullptr) {
      Device()->SetTextureStageState(stage, type, static_cast<std::uint32_t>(value));
    }
  }
  void Render(int state, int value) const {
    if (!direct) {
      SetRenderStateCached(state, value);
    } else if (Device() != nullptr) {
      Device()->SetRenderState(state, static_cast<std::uint32_t>(value));
    }
  }
};

bool InRange(int mode) { return mode >= 1 && mode <= 7; }

// The mode number is itself the Direct3D texture operation, so mode 4 is modulate and mode 7 add.
// Stage 1 combines the second texture with the result of stage 0 and passes the alpha on
// unchanged. Stage 0 is not touched, so its set-up must already be there.
void NvidiaStates(const Sink& s, int m) {
  s.Stage(1, TSS_TEXCOORDINDEX, 1);
  s.Stage(1, TSS_COLORARG1, TA_TEXTURE);
  s.Stage(1, TSS_COLORARG2, TA_CURRENT);
  s.Stage(1, TSS_COLOROP, m);
  s.Stage(1, TSS_ALPHAARG1, TA_CURRENT);
  s.Stage(1, TSS_ALPHAOP, TOP_SELECTARG1);
}

// Spreads the work over three stages: stage 0 passes the first texture alone, stage 1 combines the
// second with it, and stage 2 multiplies by the diffuse light. The light therefore comes after the
// combination, where NvidiaStates leaves it to stage 0.
void VoodooStates(const Sink& s, int m) {
  s.Stage(0, TSS_TEXCOORDINDEX, 0);
  s.Stage(0, TSS_COLORARG1, TA_TEXTURE);
  s.Stage(0, TSS_COLOROP, TOP_SELECTARG1);
  s.Stage(0, TSS_ALPHAARG1, TA_TEXTURE);
  s.Stage(0, TSS_ALPHAOP, TOP_SELECTARG1);
  NvidiaStates(s, m);
  s.Stage(2, TSS_TEXCOORDINDEX, 1);
  s.Stage(2, TSS_COLORARG1, TA_CURRENT);
  s.Stage(2, TSS_COLORARG2, TA_DIFFUSE);
  s.Stage(2, TSS_COLOROP, TOP_MODULATE);
  s.Stage(2, TSS_ALPHAARG1, TA_CURRENT);
  s.Stage(2, TSS_ALPHAOP, TOP_SELECTARG1);
  if (SecondStageMaterial() != nullptr) TW3DMaterial::Apply(SecondStageMaterial(), 1);
}

// The second pass draws the second texture alone (source) over the first
// pass (destination). The factors make each operation give the picture the
// single-pass methods give: select-1 shows the second texture, select-2 keeps
// the first, modulate multiplies, modulate 2x doubles the product, add adds.
// Modulate 4x has no blend of its own and keeps the factors it finds.
void SecondPassStates(const Sink& s, int m) {
  s.Render(RS_ALPHABLENDENABLE, 1);
  s.Stage(0, TSS_TEXCOORDINDEX, 1);
  s.Stage(0, TSS_COLORARG1, TA_TEXTURE);
  s.Stage(0, TSS_COLOROP, TOP_SELECTARG1);
  s.Stage(0, TSS_ALPHAARG1, TA_TEXTURE);
  s.Stage(0, TSS_ALPHAOP, TOP_SELECTARG1);
  for (int stage = 1; stage <= 2; ++stage) {
    // Stages left on from a single-pass method would otherwise add their own combination to this
    // pass.
    s.Stage(stage, TSS_COLOROP, TOP_DISABLE);
    s.Stage(stage, TSS_ALPHAOP, TOP_DISABLE);
  }
  // Only pixels whose depth equals the stored one are drawn, which keeps the second texture on the
  // surfaces of the first pass and requires the same vertex positions in both.
  s.Render(RS_ZFUNC, CMP_EQUAL);
  int src = 0, dst = 0;
  switch (m) {
    case TOP_SELECTARG1:
      src = BLEND_ONE, dst = BLEND_ZERO;
      break;
    case TOP_SELECTARG2:
      src = BLEND_ZERO, dst = BLEND_ONE;
      break;
    case TOP_MODULATE:
      src = BLEND_DESTCOLOR, dst = BLEND_ZERO;
      break;
    case TOP_MODULATE2X:
      // Source times destination is added twice: 0.5 over 0.6 gives 0.3 + 0.3 = 0.6, double the
      // plain product.
      src = BLEND_DESTCOLOR, dst = BLEND_SRCCOLOR;
      break;
    case TOP_ADD:
      src = BLEND_ONE, dst = BLEND_ONE;
      break;
    default:
      return;
  }
  s.Render(RS_SRCBLEND, src);
  s.Render(RS_DESTBLEND, dst);
}

// The plain one-texture picture: texture times diffuse light, alpha from the texture, stages 1 and
// 2 off. The probe returns to it around each trial.
void BaseStates(const Sink& s) {
  s.Render(RS_ALPHABLENDENABLE, 0);
  s.Stage(0, TSS_TEXCOORDINDEX, 0);
  s.Stage(0, TSS_COLORARG1, TA_TEXTURE);
  s.Stage(0, TSS_COLORARG2, TA_DIFFUSE);
  s.Stage(0, TSS_COLOROP, TOP_MODULATE);
  s.Stage(0, TSS_ALPHAARG1, TA_TEXTURE);
  s.Stage(0, TSS_ALPHAOP, TOP_SELECTARG1);
  for (int stage = 1; stage <= 2; ++stage) {
    s.Stage(stage, TSS_COLOROP, TOP_DISABLE);
    s.Stage(stage, TSS_ALPHAOP, TOP_DISABLE);
  }
}

void ApplyBase() {
  if (S().blocks[0] != 0) Device()->ApplyStateBlock(S().blocks[0]);
}

// A result of 0 means that nothing was recorded, and ApplyBase and DeleteBlocks skip such a
// handle. The set-up has to send its states directly, since a cached set could be left out of the
// block.
template <typename SetUp>
std::uint32_t Record(SetUp setUp) {
  std::uint32_t handle = 0;
  if (Device()->BeginStateBlock() != D3D_OK) return 0;
  setUp();
  if (Device()->EndStateBlock(&handle) != D3D_OK) return 0;
  return handle;
}

void DeleteBlocks() {
  for (std::uint32_t& block : S().blocks) {
    if (block != 0 && Device() != nullptr) Device()->DeleteStateBlock(block);
    // Cleared even without a device, so that a stale handle is never applied or deleted later.
    block = 0;
  }
}

const int kSavedRender[] = {RS_ALPHABLENDENABLE, RS_SRCBLEND, RS_DESTBLEND, RS_ZFUNC};
const int kSavedStage[] = {TSS_COLORARG1, TSS_COLOROP, TSS_ALPHAARG1, TSS_ALPHAOP};

}  // namespace

void BuildBlendStateBlocks() {
  if (Device() == nullptr) return;
  BuildBlendStateBlocks(Device()->Caps());
}

void BuildBlendStateBlocks(const DeviceCaps& caps) {
  platform::d3d::Device* device = Device();
  if (device == nullptr) return;
  SecondStage& s = S();
  // The blocks of an earlier probe go first, or their handles would be overwritten and lost.
  DeleteBlocks();
  ResetDeviceStates();
  const Sink direct{true};
  s.blocks[0] = Record([&] { BaseStates(direct); });

  for (int m = 1; m <= 7; ++m) {
    if (m == 7) {
      DebugPrintf("check additive: ");
    } else if (m == 4) {
      DebugPrintf("check modulate: ");
    } else if (m == 5) {
      DebugPrintf("check modulate 2x: ");
    } else {
      DebugPrintf("check mode %d: ", m);
    }
    // Operation m is bit m - 1 of the capability word: modulate, mode 4, is tested at bit 3.
    bool supported = (caps.textureOpCaps >> (m - 1) & 1) != 0;
    DebugPrintf("(caps say it's %ssupported) ", supported ? "" : "NOT ");
    // These card flags overrule the capability word, so such a mode skips validation and ends up
    // as multipass.
    if (TWCardIs3dfx != 0 && m == TOP_MODULATE2X) supported = false;
    if (TWCardIsBanshee != 0 || TWDisplayIsSecondary != 0) supported = false;

    s.multipass[m] = 0;
    bool chosen = false;
    // The order only sets the preference; the other method is still tried when the first does not
    // validate.
    const int order[2] = {TWCardIs3dfx != 0 ? kVoodooMethod : kNvidiaMethod,
                          TWCardIs3dfx != 0 ? kNvidiaMethod : kVoodooMethod};
    for (int method : order) {
      if (chosen || !supported) break;
      auto setUp = [&] {
        if (method == kVoodooMethod) {
          VoodooStates(direct, m);
        } else {
          NvidiaStates(direct, m);
        }
      };
      // Every trial starts from the base states, so what an earlier trial left behind cannot sway
      // the validation.
      ApplyBase();
      setUp();
      std::uint32_t passes = 0;
      // A device may accept the states but ask for several passes; that counts as a refusal here,
      // because both methods are meant to draw in one.
      if (device->ValidateDevice(&passes) == D3D_OK && passes == 1) {
        ApplyBase();
        s.blocks[m] = Record(setUp);
        DebugPrintf(method == kVoodooMethod ? "state block for mode %d is voodoo method!\n"
                                            : "state block for mode %d is nvidia method!\n",
                    m);
        s.method[m] = method;
        chosen = true;
      }
      ApplyBase();
    }
    if (!chosen) {
      ApplyBase();
      // SetSecondMaterial copies this flag to multipassNow, which makes DrawScreenTriangles2 draw
      // the batch a second time.
      s.multipass[m] = 1;
      s.blocks[m] = Record([&] { SecondPassStates(direct, m); });
      DebugPrintf("state block for mode %d is multipass method!\n", m);
      s.method[m] = kMultipassMethod;
      ApplyBase();
    }
  }
  // The probe set states behind the caches' back: every cache word becomes
  // unknown, so the reset sends each default again.
  SetDevice(device);
  ResetDeviceStates();
}

void ReleaseBlendStateBlocks() {
  SetSecondMaterial(0, nullptr, 1);
  DeleteBlocks();
}

int SecondStageMethod(int mode) { return InRange(mode) ? S().method[mode] : -1; }
int SecondStageMode() { return S().mode; }
bool SecondStageMultipass() { return S().multipassNow != 0; }

int SetSecondMaterial(int mode, const TW3DMaterial* material, std::uint8_t reset) {
  SecondStage& s = S();
  // Only 0..7 exist; any other mode means no second texture.
  s.mode = mode >= 0 && mode <= 7 ? mode : 0;
  // Reset wins over a material passed along with it: the argument is dropped together with both
  // remembered pointers.
  if (reset != 0) {
    SecondStageMaterial() = nullptr;
    RememberedSecondStageMaterial() = nullptr;
    material = nullptr;
  } else if (material != nullptr) {
    SecondStageMaterial() = material;
  }
  // Modes 0 and 1 both fall through to the part that switches the second texture off, as operation
  // 1 is Direct3D's disable.
  if (s.mode >= 2) {
    s.multipassNow = s.multipass[s.mode];
    const TW3DMaterial* used = material;
    if (material != nullptr) {
      TW3DMaterial::Apply(material, 1);
      // A result of 1 says that the second texture still needs a pass of its own; no combine
      // states are set here, and DrawScreenTriangles2 begins that pass when it draws.
      if (s.multipassNow != 0) return 1;
    } else {
      if (s.multipassNow != 0) return 1;
      // Without a new material the remembered one is put back on stage 1.
      used = RememberedSecondStageMaterial();
      if (used != nullptr) TW3DMaterial::Apply(used, 1);
    }
    // Multipass modes have returned by now, so for a probed mode this sets single-pass states and
    // does not start a second pass.
    ApplyCombineMode(s.mode);
    if (used == nullptr || used->blendMode < 0 || used->blendMode >= TW3DMaterial::kModes) return 0;
    BlendTable()[used->blendMode].applier(used, 1);
    if (GlobalWrap() != 0 || (used->flags & TW3DMaterial::kWrap) != 0) {
      SetTextureWrap(1);
    } else {
      SetTextureClamp(1);
    }
    return 0;
  }
  CombineId() = -1;
  BlendId() = kNoBlendId;
  s.multipassNow = 0;
  // The later stages lose their textures as well as their operations, so nothing of the last
  // two-texture draw stays bound.
  RemoveStageTexture(1);
  RemoveStageTexture(2);
  SetStageStateCached(0, TSS_TEXCOORDINDEX, 0);
  for (int stage = 1; stage <= 2; ++stage) {
    SetStageStateCached(stage, TSS_COLOROP, TOP_DISABLE);
    SetStageStateCached(stage, TSS_ALPHAOP, TOP_DISABLE);
  }
  CurrentMaterial() = nullptr;
  return 0;
}

void ApplyCombineMode(int mode) {
  if (!InRange(mode)) return;
  const Sink cached{false};
  switch (S().method[mode]) {
    case kVoodooMethod:
      VoodooStates(cached, mode);
      break;
    case kMultipassMethod:
      // This saves states as well as setting them, so a caller that gets here owes a matching
      // EndSecondPass.
      BeginSecondPass(mode);
      break;
    default:
      NvidiaStates(cached, mode);
      break;
  }
}

void SetStageTexture(const TW3DTexture* texture, int stage) {
  // A missing texture, or one without a video memory entry, gives a null surface, and the stage is
  // then unbound if it held something.
  platform::d3d::Texture* surface = texture != nullptr && texture->vram != nullptr ? texture->vram->surface : nullptr;
  if (StageTexture(stage) != surface) BindStageTexture(stage, surface);
}

// There is a single set of saved values: a second call before EndSecondPass would save the
// second-pass states over the original ones.
void BeginSecondPass(int mode) {
  SecondStage& s = S();
  platform::d3d::Device* device = Device();
  int i = 0;
  for (int state : kSavedRender) {
    int value = CachedRenderState(state);
    std::uint32_t fromDevice = 0;
    // A cached -1 means unknown, so the device is asked. If that fails too, -1 is saved and
    // EndSecondPass leaves the state alone.
    if (value == -1 && device != nullptr && device->GetRenderState(state, &fromDevice) == D3D_OK) {
      value = static_cast<int>(fromDevice);
      SetRenderStateCached(state, value);
    }
    s.saved[i++] = value;
  }
  for (int type : kSavedStage) {
    int value = CachedStageState(0, type);
    std::uint32_t fromDevice = 0;
    if (value == -1 && device != nullptr && device->GetTextureStageState(0, type, &fromDevice) == D3D_OK) {
      value = static_cast<int>(fromDevice);
      SetStageStateCached(0, type, value);
    }
    s.saved[i++] = value;
  }
  // Must stay last, because it overwrites the very states saved above.
  SecondPassStates(Sink{false}, mode);
}

void EndSecondPass() {
  const SecondStage& s = S();
  // The coordinate index is not among the saved states, so it goes back to the first set by hand.
  SetStageStateCached(0, TSS_TEXCOORDINDEX, 0);
  int i = 0;
  // The lists are walked in the order BeginSecondPass used, since the slots carry no record of
  // which state they hold.
  for (int state : kSavedRender) {
    const int value = s.saved[i++];
    if (value != -1) SetRenderStateCached(state, value);
  }
  for (int type : kSavedStage) {
    const int value = s.saved[i++];
    if (value != -1) SetStageStateCached(0, type, value);
  }
}

}  // namespace TW3DRender

// Materials bound through their blend tables and drawn over a checkerboard,
// read back pixel by pixel; the state caches, the mode range check and the
// state reset.
#include "tests/support/render_device.h"
#include "tw3dlib/render/material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/platform_d3d/d3d_fixture.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/vram_tex.h"

namespace {

using namespace d3dtest;

// Texture colour and alpha bands, each a multiple of 17 so that the engine's
// 4444 textures hold them exactly.
constexpr int kTexR = 204, kTexG = 102, kTexB = 51;
// Divided by 17 these are 3, 6, 9 and 15, values that fit in four bits.
constexpr int kBands[4] = {51, 102, 153, 255};   // texture alpha, 16 screen texels each
constexpr std::uint32_t kDiffuse = 0xC0FFFFFFu;  // white, alpha 192
constexpr int kFade = 192;
constexpr int kRef = 128;

class RenderTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with a device that may not exist.
    if (HasFatalFailure()) return;
    // The base fixture leaves a scene open. It is closed while the device is attached and its
    // states are set, and a new one begins at the end of this function.
    device_->EndScene();
    // These settings outlive a test, so an override left on by an earlier one would change the
    // alpha references here.
    TW3DRender::AlphaRefOverride() = 0;
    TW3DRender::GlobalWrap() = 0;
    testsupport::AttachRenderDevice(device_.get());
    // The texture module with one slot of format 0 (16 small and 3 opaque slots come first).
    TW3DVRAMTex::SetLocalBudget(16 * 32 * 32 * 2 + 3 * 256 * 256 * 2 + 1);
    // The small slots take 32768 bytes and the opaque ones 393216, so the budget ends one byte
    // past their sum.
    ASSERT_EQ(TW3DTexture::Open(), 1);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  // Textures go back while the texture module is still open, then the module closes, and the
  // device is detached last. The IsOpen check covers a SetUp that stopped early.
  void TearDown() override {
    for (TW3DTexture* t : records_) TW3DTexture::Release(t);
    if (TW3DTexture::IsOpen()) TW3DTexture::Close();
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }
  // Reads from the device and not from the cache, so the tests can tell what was sent from what is
  // only remembered.
  static std::uint32_t RenderState(Device& d, int state) {
    std::uint32_t v = 0;
    EXPECT_EQ(d.GetRenderState(state, &v), D3D_OK);
    return v;
  }
  static std::uint32_t StageState(Device& d, int stage, int type) {
    std::uint32_t v = 0;
    EXPECT_EQ(d.GetTextureStageState(stage, type, &v), D3D_OK);
    return v;
  }
  // Makes a texture of 64 x 1 texels directly on the device, outside the engine's texture module.
  // Being one row high, it can be filled without using the pitch.
  std::unique_ptr<Texture> BandTexture() {
    std::unique_ptr<Texture> tex = device_->CreateTexture(64, 1, TextureFormat::A8R8G8B8);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    auto* t = static_cast<std::uint8_t*>(bits);
    for (int i = 0; i < 64; ++i) {
      // A8R8G8B8 lies in memory as blue, green, red, alpha.
      t[i * 4 + 0] = kTexB;
      t[i * 4 + 1] = kTexG;
      t[i * 4 + 2] = kTexR;
      t[i * 4 + 3] = static_cast<std::uint8_t>(kBands[i / 16]);
    }
    EXPECT_EQ(tex->Unlock(), D3D_OK);
    return tex;
  }
  // The bands as an engine texture (raw 4444 pixels), already in its video
  // slot; *surface is the slot's device texture that selection binds.
  TW3DTexture* BandRecord(Texture** surface) {
    // The engine texture is 256 wide, so a band covers 64 texels here and 16 pixels when stretched
    // over the 64-pixel target.
    std::vector<std::uint16_t> pixels(256 * 256);
    for (int i = 0; i < 256 * 256; ++i)
      pixels[i] = static_cast<std::uint16_t>((kBands[i % 256 / 64] / 17) << 12 | (kTexR / 17) << 8 |
                                             (kTexG / 17) << 4 | kTexB / 17);
    TW3DTexture* texture = TW3DTexture::Create(pixels.data(), TW3DTexture::kRaw, 0, nullptr);
    // Selecting on stage 7 puts the texture into a video slot without touching stage 0, which the
    // tests draw with; the stage is emptied again below.
    TW3DTexture::Select(texture, 7);
    EXPECT_NE(texture->vram, nullptr);
    *surface = texture->vram != nullptr ? texture->vram->surface : nullptr;
    TW3DRender::RemoveStageTexture(7);
    // Recorded so that TearDown releases it, even when a test stops early.
    records_.push_back(texture);
    return texture;
  }
  std::vector<TW3DTexture*> records_;
  // 4 x 4 cells of red and grey-blue through an opaque untextured material,
  // without touching depth.
  void DrawCheckerboard() {
    TW3DMaterial* m = TW3DMaterial::Create(0, nullptr);
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    ASSERT_EQ(TW3DMaterial::Apply(m, 0), 1);
    // With the depth test off nothing is written to the depth buffer, so it keeps its cleared
    // value for the later depth checks.
    SetRenderStateCached(RS_ZENABLE, 0);
    for (int y = 0; y < kSize; y += 4)
      for (int x = 0; x < kSize; x += 4) {
        // Both colours survive 565 exactly: 0x42, 0x82, 0x84 become 8, 32 and 16 and widen back to
        // the same bytes, so the background adds no rounding error.
        const std::uint32_t c = ((x + y) / 4) % 2 == 0 ? 0xFFFF0000u : 0xFF428284u;
        ASSERT_EQ(DrawQuad(Quad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4),
                                static_cast<float>(y + 4), 0.0F, c)),
                  D3D_OK);
      }
    SetRenderStateCached(RS_ZENABLE, 1);
    TW3DMaterial::Free(m);
  }
};

// What each applier must do, by applier id.
enum Kind { Off, Alpha, Additive, DepthOnly };
// NoRef marks appliers without an alpha test, Plain uses the reference as it stands, and Faded
// scales it by the object's fade when the faded table is active.
enum RefRule { NoRef, Plain, Faded };
struct Expect {
  Kind kind;
  bool alphaTest, depthWrite, textured;
  // Source of the alpha: 2 takes the texture's alone, 4 multiplies it by the diffuse alpha.
  int combine;
  RefRule ref;
};
// Indexed by applier id, not by blend mode; the two tables below translate a mode into an id.
const Expect kApplier[19] = {
    {Off, false, true, false, 2, NoRef},     {Alpha, false, true, false, 4, NoRef},
    {Off, false, true, true, 2, NoRef},      {Alpha, false, true, true, 4, NoRef},
    {Alpha, false, true, true, 2, NoRef},    {Alpha, false, true, true, 4, NoRef},
    {Alpha, false, false, true, 4, NoRef},   {Alpha, false, false, false, 4, NoRef},
    {Alpha, false, false, true, 4, NoRef},   {Alpha, true, true, true, 2, Faded},
    {Additive, true, true, true, 4, Plain},  {Additive, true, false, true, 4, Plain},
    {Additive, false, true, true, 4, NoRef}, {Additive, false, false, true, 4, NoRef},
    {Off, false, false, false, 0, NoRef},    {Alpha, true, true, true, 4, Faded},
    {Alpha, true, false, true, 4, Plain},    {Off, false, false, false, 0, NoRef},
    {DepthOnly, true, true, true, 2, Plain},
};
// Modes use the applier of their own number, except 14, which shares applier 5, and 17, which
// shares 2.
const int kNormalApplier[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 5, 15, 16, 2, 18};
// Modes that draw opaque get a blending applier here, because a fade needs alpha to show: 0
// becomes 1, 2 becomes 3, and 17 becomes 3. Mode 9 moves to 15, which brings the diffuse alpha
// into the test and the blend.
const int kFadedApplier[19] = {1, 1, 3, 3, 5, 5, 6, 7, 8, 15, 10, 11, 12, 13, 5, 15, 16, 3, 18};

// Clamps to 0 to 1 and rounds to the nearest step of a channel, so 0.5 with 31 steps gives 16.
int Quantise(float v, int max) { return static_cast<int>(std::lround(std::clamp(v, 0.0F, 1.0F) * max)); }

TEST_F(RenderTest, EveryModeAndItsFadedFormDrawTheBlendedColours) {
  struct Case {
    int mode;
    bool faded;
    int overrideRef;  // 0: no override
  };
  std::vector<Case> cases;
  for (int mode = 0; mode < 19; ++mode)
    for (bool faded : {false, true}) cases.push_back({mode, faded, 0});
  // Overrides are tried on both faded modes with a scaled reference and on two modes that use it
  // unscaled.
  cases.push_back({9, true, 200});
  cases.push_back({15, true, 200});
  cases.push_back({16, false, 150});
  cases.push_back({18, false, 200});

  Texture* surface = nullptr;
  TW3DTexture* texture = BandRecord(&surface);
  // Point sampling gives a pixel the alpha of one texel; linear filtering would mix neighbouring
  // bands.
  TW3DRender::SetStageStateCached(0, TSS_MAGFILTER, TFILTER_POINT);
  TW3DRender::SetStageStateCached(0, TSS_MINFILTER, TFILTER_POINT);
  // The top byte of the object colour is the fade that scales the alpha reference in the faded
  // modes.
  TW3DRender::ObjectColour() = static_cast<std::uint32_t>(kFade) << 24 | 0xFFFFFF;

  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << k.mode << (k.faded ? " faded" : "") << " override "
                                      << k.overrideRef);
    // Depth is cleared to 1.0, which reads back as 65535, and the quad is later drawn at 0.5,
    // which reads as 32768. That difference shows whether depth was written.
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
    DrawCheckerboard();
    // The background is copied because the material is drawn over the same pixels, and the
    // expected blend needs the colours from before.
    const std::vector<std::uint16_t> before(Pixels(), Pixels() + kSize * kSize);
    ASSERT_EQ(before[0], 0xF800);

    TW3DMaterial* m = TW3DMaterial::Create(k.mode, texture);
    ASSERT_NE(m, nullptr);
    m->alphaRef = kRef;
    TW3DRender::AlphaRefOverride() = k.overrideRef != 0;
    TW3DRender::AlphaRefOverrideValue() = k.overrideRef;
    TW3DRender::SetBlendTable(k.faded ? TW3DBlendFaded : TW3DBlendNormal);
    ASSERT_EQ(TW3DMaterial::Apply(m, 0), 1);
    ASSERT_EQ(DrawQuad(Quad(0, 0, kSize, kSize, 0.5F, kDiffuse)), D3D_OK);
    // Back to the normal table and no override, or the next round would start from the settings of
    // this one.
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    TW3DRender::AlphaRefOverride() = 0;
    TW3DMaterial::Free(m);

    const Expect& e = kApplier[(k.faded ? kFadedApplier : kNormalApplier)[k.mode]];
    int ref = k.overrideRef != 0 ? k.overrideRef : kRef;
    // The override replaces the reference first and the fade scales the result: 128 gives 128 *
    // 192 / 255 - 5 = 91, and 200 gives 145. Integer division rounds down before the 5 is taken
    // off.
    if (e.ref == Faded && k.faded) ref = std::max(0, ref * kFade / 255 - 5);
    const std::uint16_t* after = Pixels();
    const std::vector<std::uint16_t> depth = Depths();
    int passed = 0;
    for (int y = 1; y < kSize; y += 5)
      for (int x = 0; x < kSize; ++x) {
        // Two pixels on either side of a band border are skipped, since a small sampling offset
        // there could pick the neighbouring alpha.
        if (x % 16 < 2 || x % 16 > 13) continue;  // band edges
        const float ta = e.textured ? kBands[x / 16] / 255.0F : 1.0F;
        // For mode 9 faded the bands give 38.4, 76.8, 115.2 and 192 out of 255. Against a
        // reference of 91 only the last two pass.
        const float sa = e.combine == 4 ? ta * (192.0F / 255.0F) : ta;
        const bool pass = !e.alphaTest || sa * 255.0F >= static_cast<float>(ref);
        passed += pass;
        const float sc[3] = {e.textured ? kTexR / 255.0F : 1.0F, e.textured ? kTexG / 255.0F : 1.0F,
                             e.textured ? kTexB / 255.0F : 1.0F};
        const std::uint16_t dp = before[y * kSize + x], gp = after[y * kSize + x];
        const Rgb d = Widen565(dp);
        const float dc[3] = {d.r / 255.0F, d.g / 255.0F, d.b / 255.0F};
        const int dstRaw[3] = {dp >> 11, dp >> 5 & 63, dp & 31}, got[3] = {gp >> 11, gp >> 5 & 63, gp & 31};
        const int max[3] = {31, 63, 31};
        // Source and target factors start as a plain overwrite. With Alpha, the last band and red
        // 204 over full red, 0.8 x 0.753 + 1 x 0.247 = 0.849, which is step 26 of 31.
        float sf = 1.0F, df = 0.0F;
        if (e.kind == Alpha) sf = sa, df = 1.0F - sa;
        if (e.kind == Additive) sf = sa, df = 1.0F;
        // The colour stays as it was although the pixel passes, so only the depth buffer shows
        // that this mode drew.
        if (e.kind == DepthOnly) sf = 0.0F, df = 1.0F;
        for (int c = 0; c < 3; ++c) {
          // A pixel that fails the alpha test must keep the exact background value. The check
          // below allows one step of a channel for rounding.
          const int want = pass ? Quantise(sc[c] * sf + dc[c] * df, max[c]) : dstRaw[c];
          ASSERT_LE(std::abs(got[c] - want), 1) << "pixel " << x << "," << y << " channel " << c;
        }
        // Depth changes only where the pixel passed and the applier writes depth; a rejected pixel
        // keeps 65535 in both cases.
        ASSERT_NEAR(depth[y * kSize + x], pass && e.depthWrite ? 32768 : 65535, 1) << "pixel " << x << "," << y;
      }
    // Guards against a case in which the alpha test rejects each sample, as it would then check
    // nothing of the blend.
    ASSERT_GT(passed, 0);
  }
}

TEST_F(RenderTest, CachesSendOnlyChangesAndResendAfterARefusal) {
  Device& d = *device_;
  // Render states: a set equal to the cache is not sent (the device keeps a
  // value changed behind the cache's back); a refused value leaves -1, so
  // the old value goes to the device again.
  ASSERT_EQ(SetRenderStateCached(RS_CULLMODE, 3), D3D_OK);
  // Writing straight to the device leaves the cache unaware, so this 2 works as a marker: if it
  // survives the next cached set, nothing was sent.
  d.SetRenderState(RS_CULLMODE, 2);
  EXPECT_EQ(SetRenderStateCached(RS_CULLMODE, 3), 0);
  EXPECT_EQ(RenderState(d, RS_CULLMODE), 2u);
  EXPECT_EQ(SetRenderStateCached(RS_CULLMODE, 9), D3DERR_INVALIDCALL);
  EXPECT_EQ(TW3DRender::CachedRenderState(RS_CULLMODE), -1);
  EXPECT_EQ(SetRenderStateCached(RS_CULLMODE, 3), D3D_OK);
  EXPECT_EQ(RenderState(d, RS_CULLMODE), 3u);
  EXPECT_EQ(TW3DRender::CachedRenderState(RS_CULLMODE), 3);

  // Stage states the same way; a type the device lacks is refused every time.
  ASSERT_EQ(TW3DRender::SetStageStateCached(1, TSS_COLOROP, TOP_ADD), D3D_OK);
  d.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  EXPECT_EQ(TW3DRender::SetStageStateCached(1, TSS_COLOROP, TOP_ADD), 0);
  EXPECT_EQ(StageState(d, 1, TSS_COLOROP), static_cast<std::uint32_t>(TOP_DISABLE));
  // A refusal leaves -1 in the cache, which never equals 5, so the second round goes to the device
  // and is refused again.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TW3DRender::SetStageStateCached(1, 30, 5), D3DERR_INVALIDCALL);
    EXPECT_EQ(TW3DRender::CachedStageState(1, 30), -1);
  }

  // The same material applied twice: only the texture bind reaches the device.
  Texture* surface = nullptr;
  TW3DTexture* texture = BandRecord(&surface);
  TW3DMaterial* m = TW3DMaterial::Create(15, texture);
  m->alphaRef = 100;
  ASSERT_EQ(TW3DMaterial::Apply(m, 0), 1);
  EXPECT_EQ(RenderState(d, RS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RenderState(d, RS_ALPHAREF), 100u);
  EXPECT_EQ(RenderState(d, RS_CULLMODE), 3u);
  EXPECT_EQ(d.GetTexture(0), surface);
  // Four markers are planted behind the caches. After the second Apply the three states must still
  // hold them, while the texture must be back, because binding it is not skipped.
  d.SetRenderState(RS_ALPHABLENDENABLE, 0);
  d.SetRenderState(RS_ALPHAREF, 7);
  d.SetTextureStageState(0, TSS_ALPHAOP, TOP_ADD);
  d.SetTexture(0, nullptr);
  ASSERT_EQ(TW3DMaterial::Apply(m, 0), 1);
  EXPECT_EQ(RenderState(d, RS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(RenderState(d, RS_ALPHAREF), 7u);
  EXPECT_EQ(StageState(d, 0, TSS_ALPHAOP), static_cast<std::uint32_t>(TOP_ADD));
  EXPECT_EQ(d.GetTexture(0), surface);

  // The second stage: with no second-stage mode a material is only
  // remembered; no material removes the stage's texture.
  TW3DRender::BindStageTexture(1, surface);
  // A return of 0 here means that nothing was applied. The material is stored and the textures of
  // both stages stay bound.
  EXPECT_EQ(TW3DMaterial::Apply(m, 1), 0);
  EXPECT_EQ(TW3DRender::RememberedSecondStageMaterial(), m);
  EXPECT_EQ(d.GetTexture(1), surface);
  EXPECT_EQ(d.GetTexture(0), surface);
  EXPECT_EQ(TW3DMaterial::Apply(nullptr, 1), 0);
  EXPECT_EQ(d.GetTexture(1), nullptr);

  // Two-sided turns culling off; the next one-sided material turns it back on.
  m->flags = TW3DMaterial::kTwoSided;
  TW3DMaterial::Apply(m, 0);
  EXPECT_EQ(RenderState(d, RS_CULLMODE), 1u);
  m->flags = 0;
  TW3DMaterial::Apply(m, 0);
  EXPECT_EQ(RenderState(d, RS_CULLMODE), 3u);

  // A mode from outside the table is refused and changes nothing.
  const int count = TW3DMaterial::Count();
  // Tries one below the range, the first past its end and the largest int. Valid modes are 0 to
  // 18.
  for (int bad : {-1, 19, 0x7FFFFFFF}) EXPECT_EQ(TW3DMaterial::Create(bad, nullptr), nullptr) << bad;
  // A refused Create must not leave a half-made material in the count.
  EXPECT_EQ(TW3DMaterial::Count(), count);
  d.SetRenderState(RS_ALPHABLENDENABLE, 0);
  // With the caches forgotten and m already current, an Apply that wrongly went on would have to
  // send its states, and the 0 planted above would show it.
  TW3DRender::ForgetModeCaches();
  TW3DRender::CurrentMaterial() = m;
  for (int bad : {-5, 19, 1000000}) {
    // Written straight into the material, past the check in Create, so Apply has to test the range
    // itself, for both tables.
    m->blendMode = bad;
    for (bool faded : {false, true}) {
      TW3DRender::SetBlendTable(faded ? TW3DBlendFaded : TW3DBlendNormal);
      EXPECT_EQ(TW3DMaterial::Apply(m, 0), 0) << bad;
    }
  }
  TW3DRender::SetBlendTable(TW3DBlendNormal);
  EXPECT_EQ(RenderState(d, RS_ALPHABLENDENABLE), 0u);
  // The applied blend id stays at the unknown value left by ForgetModeCaches.
  EXPECT_EQ(TW3DRender::BlendId(), -1);
  TW3DMaterial::Free(m);
  EXPECT_EQ(TW3DMaterial::Count(), count - 1);
}

// Checks the reference as it reaches the device. Faded mode 15 with fade 100 gives 128 * 100 / 255
// = 50, less 5 is 45, and a reference of 3 would fall to -2 and is held at 0. Mode 10 ignores the
// fade, and mode 16 takes its override of 240 unchanged even at fade 0.
TEST_F(RenderTest, AlphaReferenceOverrideAndFadeRule) {
  struct Case {
    int mode;
    bool faded;
    int fade, ref, overrideRef, want;
  } const cases[] = {
      {9, true, 255, 128, 0, 123},  {9, true, 255, 5, 0, 0},       {9, true, 255, 3, 0, 0},
      {9, false, 255, 128, 0, 128}, {15, false, 100, 128, 0, 128}, {15, true, 100, 128, 0, 45},
      {10, true, 100, 128, 0, 128}, {10, false, 0, 128, 77, 77},   {16, true, 0, 10, 240, 240},
      {9, true, 128, 10, 200, 95},  {18, false, 255, 64, 0, 64},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << k.mode << " fade " << k.fade << " ref " << k.ref);
    TW3DMaterial* m = TW3DMaterial::Create(k.mode, nullptr);
    m->alphaRef = static_cast<std::uint8_t>(k.ref);
    TW3DRender::ObjectColour() = static_cast<std::uint32_t>(k.fade) << 24;
    // The flag and the value are separate, and the value counts only while the flag is set. The
    // flag is cleared again after each case.
    TW3DRender::AlphaRefOverride() = k.overrideRef != 0;
    TW3DRender::AlphaRefOverrideValue() = k.overrideRef;
    TW3DRender::SetBlendTable(k.faded ? TW3DBlendFaded : TW3DBlendNormal);
    EXPECT_EQ(TW3DMaterial::Apply(m, 0), 1);
    EXPECT_EQ(RenderState(*device_, RS_ALPHAREF), static_cast<std::uint32_t>(k.want));
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    TW3DRender::AlphaRefOverride() = 0;
    TW3DMaterial::Free(m);
  }
}

TEST_F(RenderTest, ResetRestoresDefaultsThenBaseStates) {
  Device& d = *device_;
  struct State {
    int state, value;
  } const base[] = {
      {RS_CULLMODE, 1},
      {RS_DITHERENABLE, 1},
      {RS_ALPHAFUNC, CMP_GREATEREQUAL},
      {RS_COLORKEYENABLE, 0},
      {RS_ZBIAS, 0},
      {RS_SHADEMODE, 2},
      {RS_SPECULARENABLE, 1},
      {RS_ALPHABLENDENABLE, 0},
      {RS_SRCBLEND, BLEND_ONE},
      {RS_DESTBLEND, BLEND_ONE},
      {RS_ZWRITEENABLE, 1},
      {RS_ZENABLE, 1},
      {RS_ZFUNC, CMP_LESSEQUAL},
      {RS_TEXTUREPERSPECTIVE, 1},
      {RS_LIGHTING, 1},
      {RS_COLORVERTEX, 0},
      {RS_LOCALVIEWER, 0},
      {RS_NORMALIZENORMALS, 1},
      {RS_CLIPPING, 0},
      {RS_TEXTUREFACTOR, -1},
      {RS_ALPHATESTENABLE, 0},
  };
  struct Stage {
    int stage, type, value;
  } const stages[] = {
      {0, TSS_MINFILTER, TFILTER_LINEAR}, {1, TSS_MINFILTER, TFILTER_LINEAR}, {0, TSS_MAGFILTER, TFILTER_LINEAR},
      {1, TSS_MAGFILTER, TFILTER_LINEAR}, {0, TSS_ADDRESS, TADDRESS_CLAMP},   {1, TSS_ADDRESS, TADDRESS_CLAMP},
      {0, TSS_TEXCOORDINDEX, 0},          {1, TSS_TEXCOORDINDEX, 1},          {0, TSS_COLOROP, TOP_MODULATE},
      {0, TSS_COLORARG1, TA_TEXTURE},     {0, TSS_COLORARG2, TA_DIFFUSE},     {0, TSS_ALPHAOP, TOP_SELECTARG1},
      {0, TSS_ALPHAARG1, TA_TEXTURE},     {2, TSS_COLOROP, TOP_DISABLE},      {2, TSS_ADDRESS, TADDRESS_WRAP},
  };
  std::unique_ptr<Texture> surface = BandTexture();
  // The first round checks the states that attaching the device in SetUp left behind; the second
  // checks the reset at the end of the first, after the states were spoiled.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const State& s : base) {
      EXPECT_EQ(static_cast<int>(RenderState(d, s.state)), s.value) << "render state " << s.state;
      // The cache uses -1 for unknown, so for a state whose real value is -1 a cache check would
      // prove nothing; the device check above covers it.
      if (s.value != -1) {
        EXPECT_EQ(TW3DRender::CachedRenderState(s.state), s.value) << "render state " << s.state;
      }
    }
    for (const Stage& s : stages)
      EXPECT_EQ(static_cast<int>(StageState(d, s.stage, s.type)), s.value) << s.stage << " type " << s.type;
    // The reset must also unbind the texture that the previous round bound to stage 0.
    EXPECT_EQ(TW3DRender::StageTexture(0), nullptr);
    // Spoil some states through the caches, then reset.
    SetRenderStateCached(RS_TEXTUREFACTOR, 0x1234);
    SetRenderStateCached(RS_ALPHATESTENABLE, 1);
    SetRenderStateCached(RS_CULLMODE, 3);
    TW3DRender::SetStageStateCached(2, TSS_COLOROP, TOP_MODULATE);
    TW3DRender::SetStageStateCached(2, TSS_ADDRESS, TADDRESS_CLAMP);
    TW3DRender::SetStageStateCached(0, TSS_ALPHAOP, TOP_MODULATE);
    TW3DRender::BindStageTexture(0, surface.get());
    // The reset runs between scenes, as attaching the device does in SetUp.
    device_->EndScene();
    TW3DRender::ResetDeviceStates();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
}

// The split is the share out of 256 that goes to ambient when lit. With 64, a red of 255 puts 255
// x 192 / 65536 = 0.747 into diffuse and 0.249 into ambient, which add up to 255 / 256. Alpha is
// given whole to both. Unlit, diffuse is black and ambient takes all the colour, whatever the
// split.
TEST_F(RenderTest, MaterialColoursSplitBetweenDiffuseAndAmbient) {
  struct Case {
    int lit, split;
    std::uint32_t colour, specular;
    float diffuse[4], ambient[4], spec[4];
  } const cases[] = {
      {1,
       64,
       0x80FF8040u,
       0x40804020u,
       {255 * 192 / 65536.0F, 128 * 192 / 65536.0F, 64 * 192 / 65536.0F, 128 / 256.0F},
       {255 * 64 / 65536.0F, 128 * 64 / 65536.0F, 64 * 64 / 65536.0F, 128 / 256.0F},
       {128 / 256.0F, 64 / 256.0F, 32 / 256.0F, 64 / 256.0F}},
      {0, 64, 0xFF102030u, 0u, {0, 0, 0, 255 / 256.0F}, {16 / 256.0F, 32 / 256.0F, 48 / 256.0F, 255 / 256.0F}, {}},
      {1, 0, 0xFF102030u, 0u, {16 / 256.0F, 32 / 256.0F, 48 / 256.0F, 255 / 256.0F}, {0, 0, 0, 255 / 256.0F}, {}},
  };
  for (const Case& k : cases) {
    TW3DRender::LightSplit() = k.split;
    // The split is not an argument of the call below, so colours remembered from before are
    // dropped to make sure they are worked out with the new split.
    TW3DRender::InvalidateMaterialColours();
    TW3DRender::SetMaterialColours(k.lit, k.colour, k.specular);
    const Material& m = TW3DRender::DeviceMaterial();
    const Colour4* got[3] = {&m.diffuse, &m.ambient, &m.specular};
    const float* want[3] = {k.diffuse, k.ambient, k.spec};
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(got[i]->r, want[i][0]) << i;
      EXPECT_FLOAT_EQ(got[i]->g, want[i][1]) << i;
      EXPECT_FLOAT_EQ(got[i]->b, want[i][2]) << i;
      EXPECT_FLOAT_EQ(got[i]->a, want[i][3]) << i;
    }
  }
  // The split is engine-wide and is put back to 0 for the tests that follow.
  TW3DRender::LightSplit() = 0;
}

}  // namespace

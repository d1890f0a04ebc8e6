// The second texture stage: the probe's choice of method from the device's
// capabilities and the card flags, the same picture from each method, and
// the switch back to one texture.
#include "tw3dlib/render/second_stage.h"

#include <gtest/gtest.h>

#include "tests/support/wrapped_texture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_screen/screen_fixture.h"
#include "twlib/screen/tw_screen.h"

namespace {

using namespace screentest;

// All zeros describe a primary display on a card that needs no special treatment.
struct CardFlags {
  int is3dfx = 0, banshee = 0, secondary = 0;
};

// The card flags are globals that the probe reads, so TearDown clears them to keep one test's card
// from deciding the methods of the next.
class SecondStageTest : public ScreenTest {
 protected:
  void TearDown() override {
    SetFlags({});
    ScreenTest::TearDown();
  }
  static void SetFlags(const CardFlags& f) {
    TWCardIs3dfx = f.is3dfx;
    TWCardIsBanshee = f.banshee;
    TWDisplayIsSecondary = f.secondary;
  }
  // Varies just the texture operation bits; the other capabilities keep their defaults.
  static DeviceCaps CapsWith(std::uint32_t opCaps) {
    DeviceCaps caps;
    caps.textureOpCaps = opCaps;
    return caps;
  }
};

constexpr int N = TW3DRender::kNvidiaMethod, V = TW3DRender::kVoodooMethod, M = TW3DRender::kMultipassMethod;

// The capability bits decide first, and the card flags can then override them. A 3dfx card turns
// supported operations into the voodoo method except operation 5, while a Banshee or a secondary
// display forces multipass even with full capabilities.
TEST_F(SecondStageTest, TheProbeChoosesEachOperationsMethodFromCapsAndCardFlags) {
  struct Case {
    const char* name;
    std::uint32_t opCaps;
    CardFlags flags;
    int method[7];  // operations 1..7
  };
  // Operation m is bit m - 1 of the capabilities. 0x77 lacks 0x08, so operation 4 alone falls back
  // to multipass; 0x3F lacks 0x40, which takes away operation 7.
  const Case cases[] = {
      {"all supported", 0x7F, {}, {N, N, N, N, N, N, N}},
      {"no modulate", 0x77, {}, {N, N, N, M, N, N, N}},
      {"nothing supported", 0x00, {}, {M, M, M, M, M, M, M}},
      {"3dfx", 0x7F, {1, 0, 0}, {V, V, V, V, M, V, V}},
      {"3dfx without add", 0x3F, {1, 0, 0}, {V, V, V, V, M, V, M}},
      {"banshee", 0x7F, {0, 1, 0}, {M, M, M, M, M, M, M}},
      {"secondary display", 0x7F, {0, 0, 1}, {M, M, M, M, M, M, M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags must be in place before the build, since the methods are chosen during that call.
    SetFlags(c.flags);
    testsupport::DebugCapture capture;
    TW3DRender::BuildBlendStateBlocks(CapsWith(c.opCaps));
    for (int m = 1; m <= 7; ++m) EXPECT_EQ(TW3DRender::SecondStageMethod(m), c.method[m - 1]) << "operation " << m;
    const std::string text = capture.Text();
    // The log reports the capability bit and not the outcome: with 3dfx and 0x7F it says modulate
    // 2x is supported although multipass is chosen for it.
    EXPECT_NE(text.find(c.opCaps & 0x10 ? "check modulate 2x: (caps say it's supported) "
                                        : "check modulate 2x: (caps say it's NOT supported) "),
              std::string::npos)
        << text;
    const char* kNames[] = {"nvidia", "voodoo", "multipass"};
    for (int m = 1; m <= 7; ++m) {
      const std::string line =
          "state block for mode " + std::to_string(m) + " is " + kNames[c.method[m - 1]] + " method!\n";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The probe leaves the device in its reset state.
    std::uint32_t op = 0;
    ASSERT_EQ(device_->GetTextureStageState(1, TSS_COLOROP, &op), D3D_OK);
    EXPECT_EQ(op, static_cast<std::uint32_t>(TOP_DISABLE));
    TW3DRender::ReleaseBlendStateBlocks();
  }
  // Operations are numbered 1 to 7, so the neighbours on both sides answer -1.
  EXPECT_EQ(TW3DRender::SecondStageMethod(0), -1);
  EXPECT_EQ(TW3DRender::SecondStageMethod(8), -1);
}

TEST_F(SecondStageTest, EveryMethodDrawsTheSamePictureForEachOperation) {
  // The colours give each operation a result of its own. In red, modulate yields 200 * 128 / 255 =
  // 100 and modulate 2x 200, while add saturates at 255; in blue, add stays below the limit at
  // 100.
  constexpr int kA[3] = {200, 100, 60}, kB[3] = {128, 200, 40};
  std::unique_ptr<Texture> firstSurface = SolidTexture(kA[0], kA[1], kA[2]);
  std::unique_ptr<Texture> secondSurface = SolidTexture(kB[0], kB[1], kB[2]);
  testsupport::WrappedTexture firstWrap{firstSurface.get()}, secondWrap{secondSurface.get()};
  TW3DTexture& first = firstWrap.record;
  TW3DTexture& second = secondWrap.record;
  // The owners are declared after the textures they refer to, so the materials are released first.
  const MaterialPtr firstOwner = Make(2, &first), secondOwner = Make(2, &second);
  TW3DMaterial* firstMaterial = firstOwner.get();
  TW3DMaterial* secondMaterial = secondOwner.get();
  SetRenderStateCached(RS_ZENABLE, 1);

  struct Operation {
    int mode;
    int (*expect)(int a, int b);
  };
  // Here a is the first material's colour and b the second's, so SELECTARG1 shows the second
  // texture alone and SELECTARG2 the first alone.
  const Operation operations[] = {
      {TOP_SELECTARG1, [](int, int b) { return b; }},
      {TOP_SELECTARG2, [](int a, int) { return a; }},
      {TOP_MODULATE, [](int a, int b) { return a * b / 255; }},
      {TOP_MODULATE2X, [](int a, int b) { return std::min(255, 2 * a * b / 255); }},
      {TOP_ADD, [](int a, int b) { return std::min(255, a + b); }},
  };
  struct Method {
    const char* name;
    std::uint32_t opCaps;
    CardFlags flags;
    int expected;
  };
  const Method methods[] = {{"nvidia", 0x7F, {}, N}, {"voodoo", 0x7F, {1, 0, 0}, V}, {"multipass", 0, {}, M}};
  for (const Method& method : methods) {
    SetFlags(method.flags);
    TW3DRender::BuildBlendStateBlocks(CapsWith(method.opCaps));
    SetRenderStateCached(RS_ZENABLE, 1);
    for (const Operation& op : operations) {
      // Without this, modulate 2x on the 3dfx set-up would be drawn by multipass and counted as a
      // voodoo result.
      if (TW3DRender::SecondStageMethod(op.mode) != method.expected) continue;  // 3dfx: modulate 2x
      SCOPED_TRACE(::testing::Message() << method.name << " operation " << op.mode);
      // Depth is cleared along with colour because all the quads lie at the same z of 0.5 and must
      // not be tested against the one before.
      ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
      ASSERT_EQ(TW3DMaterial::Apply(firstMaterial, 0), 1);
      const int passes = TW3DRender::SetSecondMaterial(op.mode, secondMaterial, 0);
      // The low byte of the result is 1 when a further pass is needed and 0 when the stages do the
      // work in one.
      EXPECT_EQ(passes & 0xFF, method.expected == M ? 1 : 0);
      // The two coordinate sets differ, but both textures are of one colour, so the sampled
      // position does not affect the result.
      std::vector<TLVertex2> quad = {{4, 4, 0.5F, 1, 0xFFFFFFFFu, 0, 0.1F, 0.1F, 0.2F, 0.2F},
                                     {40, 4, 0.5F, 1, 0xFFFFFFFFu, 0, 0.9F, 0.1F, 0.8F, 0.2F},
                                     {40, 40, 0.5F, 1, 0xFFFFFFFFu, 0, 0.9F, 0.9F, 0.8F, 0.8F},
                                     {4, 40, 0.5F, 1, 0xFFFFFFFFu, 0, 0.1F, 0.9F, 0.2F, 0.8F}};
      ASSERT_EQ(TW3DRender::DrawScreenTriangles2(quad.data(), 4, kQuadIndices, 6), D3D_OK);
      // Switches the second texture off before the next operation applies its first material.
      TW3DRender::SetSecondMaterial(0, nullptr, 0);
      const Rgb got = Widen565(PixelAt(20, 20));
      EXPECT_NEAR(got.r, op.expect(kA[0], kB[0]), 12);
      EXPECT_NEAR(got.g, op.expect(kA[1], kB[1]), 12);
      EXPECT_NEAR(got.b, op.expect(kA[2], kB[2]), 12);
      EXPECT_EQ(PixelAt(50, 50), 0);
    }
    // The blocks belong to this method's capabilities and flags, so they are released before the
    // next method builds its own.
    TW3DRender::ReleaseBlendStateBlocks();
  }
}

TEST_F(SecondStageTest, ModeZeroTurnsTheExtraStagesOffAndForgetsTheMaterial) {
  std::unique_ptr<Texture> surface = SolidTexture(10, 20, 30);
  testsupport::WrappedTexture textureWrap{surface.get()};
  TW3DTexture& texture = textureWrap.record;
  const MaterialPtr owner = Make(2, &texture);
  TW3DMaterial* material = owner.get();
  TW3DRender::BuildBlendStateBlocks(CapsWith(0x7F));
  ASSERT_EQ(TW3DMaterial::Apply(material, 0), 1);
  EXPECT_EQ(TW3DRender::SetSecondMaterial(TOP_MODULATE, material, 0), 0);
  EXPECT_EQ(TW3DRender::SecondStageMode(), TOP_MODULATE);
  EXPECT_EQ(TW3DRender::StageTexture(1), surface.get());
  EXPECT_EQ(TW3DRender::CachedStageState(1, TSS_COLOROP), TOP_MODULATE);
  EXPECT_EQ(TW3DRender::SecondStageMaterial(), material);

  // Modes 0 and 1 without a material both end two-texture drawing. They also clear the current
  // material and the blend id, so the first stage has to be set up again before the next draw.
  for (int mode : {0, 1}) {
    EXPECT_EQ(TW3DRender::SetSecondMaterial(mode, nullptr, 0), 0);
    EXPECT_EQ(TW3DRender::StageTexture(1), nullptr);
    EXPECT_EQ(TW3DRender::StageTexture(2), nullptr);
    for (int stage = 1; stage <= 2; ++stage) {
      EXPECT_EQ(TW3DRender::CachedStageState(stage, TSS_COLOROP), TOP_DISABLE);
      EXPECT_EQ(TW3DRender::CachedStageState(stage, TSS_ALPHAOP), TOP_DISABLE);
    }
    EXPECT_EQ(TW3DRender::CachedStageState(0, TSS_TEXCOORDINDEX), 0);
    EXPECT_EQ(TW3DRender::CurrentMaterial(), nullptr);
    EXPECT_EQ(TW3DRender::BlendId(), TW3DRender::kNoBlendId);
    EXPECT_FALSE(TW3DRender::SecondStageMultipass());
  }

  // Without a material the remembered one comes back; a reset forgets it.
  EXPECT_EQ(TW3DRender::SetSecondMaterial(TOP_ADD, nullptr, 0), 0);
  EXPECT_EQ(TW3DRender::StageTexture(1), surface.get());
  TW3DRender::SetSecondMaterial(0, nullptr, 0);
  // With 1 as the last argument the call still returns 0, but it drops the remembered material and
  // leaves stage 1 empty even though a material is passed.
  EXPECT_EQ(TW3DRender::SetSecondMaterial(TOP_ADD, material, 1), 0);
  EXPECT_EQ(TW3DRender::RememberedSecondStageMaterial(), nullptr);
  EXPECT_EQ(TW3DRender::StageTexture(1), nullptr);
  // A stage's texture is set only when it changes.
  TW3DRender::SetStageTexture(&texture, 2);
  EXPECT_EQ(device_->GetTexture(2), surface.get());
  // Clears the texture on the device without telling the render layer. The repeated call then
  // finds its remembered texture unchanged and skips the device, so the null stays there as proof.
  device_->SetTexture(2, nullptr);
  TW3DRender::SetStageTexture(&texture, 2);
  EXPECT_EQ(device_->GetTexture(2), nullptr);
  TW3DRender::SetStageTexture(nullptr, 2);
  EXPECT_EQ(TW3DRender::StageTexture(2), nullptr);
  // A mode outside 0..7 means no second texture.
  EXPECT_EQ(TW3DRender::SetSecondMaterial(99, material, 0), 0);
  EXPECT_EQ(TW3DRender::SecondStageMode(), 0);
}

}  // namespace

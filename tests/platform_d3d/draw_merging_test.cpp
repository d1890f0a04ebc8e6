// Consecutive draws under the same states go to GL as one: the pixels are
// those of the separate draws, and whatever changes what a waiting draw
// would show draws it first.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "d3d_fixture.h"
#include "platform/d3d/draw_observer.h"

namespace d3dtest {
namespace {

namespace dd = platform::ddraw;

class DrawMergingTest : public DeviceTest {
 protected:
  void TearDown() override {
    SetDrawMerging(true);
    SetPersistentStreams(true);
    DeviceTest::TearDown();
  }
  // A 1 x 1 texture of one 565 colour.
  std::unique_ptr<Texture> Solid(std::uint16_t colour) {
    std::unique_ptr<Texture> t = device_->CreateTexture(1, 1, TextureFormat::R5G6B5);
    EXPECT_NE(t, nullptr);
    Repaint(t.get(), colour);
    return t;
  }
  static void Repaint(Texture* t, std::uint16_t colour) {
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(t->Lock(&bits, &pitch), D3D_OK);
    std::memcpy(bits, &colour, 2);
    ASSERT_EQ(t->Unlock(), D3D_OK);
  }
  void SelectTexture(Texture* t) {
    ASSERT_EQ(device_->SetTexture(0, t), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE), D3D_OK);
  }
  // A scene drawn on a cleared target each draw by itself ([0]) and merged
  // ([1]): the GL draws it took from its first draw on and the picture.
  struct BothWays {
    std::uint64_t calls[2] = {};
    std::vector<std::uint16_t> pictures[2];
  };
  // `setUp` sets the states before the scene's first draw; `scene` draws.
  BothWays DrawBothWays(const std::function<void()>& setUp, const std::function<void()>& scene) {
    BothWays out;
    for (int merging = 0; merging < 2; ++merging) {
      SetDrawMerging(merging == 1);
      EXPECT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF202020u, 1.0F, 0), D3D_OK);
      setUp();
      const std::uint64_t before = DeviceDrawCalls();
      scene();
      const std::uint16_t* p = Pixels();
      out.calls[merging] = DeviceDrawCalls() - before;
      out.pictures[merging].assign(p, p + kSize * kSize);
    }
    return out;
  }
  // Twelve frames of batches written into GL's stores in turn, each checked
  // on the picture.
  void DrawBatchesInTurn();
};

// Draw A on the left, something in between, the same draw B on the right:
// A must show what held when it was made, B what holds after.
TEST_F(DrawMergingTest, WhatChangesAWaitingDrawDrawsItFirst) {
  std::unique_ptr<Texture> red = Solid(0xF800), green = Solid(0x07E0);
  std::unique_ptr<Texture> doomed;
  dd::Surface primary(kSize, kSize, dd::Format565(), true);
  std::vector<std::uint32_t> shown;
  int shownW = 0, shownH = 0;
  struct Case {
    const char* name;
    std::function<void()> between;
    // Pixels at (8, 8) and (40, 8) after both draws, and at (20, 8), which
    // only A covers unless the case draws there.
    std::uint16_t left, right, middle = 0xF800;
    std::function<void()> before = nullptr;  // before A, after its texture is chosen
  } cases[] = {
      {"texture rewritten", [&] { Repaint(red.get(), 0x001F); }, 0xF800, 0x001F},
      {"other texture bound", [&] { device_->SetTexture(0, green.get()); }, 0xF800, 0x07E0},
      {"stage state", [&] { device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE); }, 0xF800, 0xFFFF},
      {"texture factor", [&] { device_->SetRenderState(RS_TEXTUREFACTOR, 0xFF00FF00u); }, 0xF800, 0x07E0, 0xF800,
       [&] {
         device_->SetTextureStageState(0, TSS_COLORARG1, TA_TFACTOR);
         device_->SetRenderState(RS_TEXTUREFACTOR, 0xFFFF0000u);
       }},
      {"blending", [&] {
         device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
         device_->SetRenderState(RS_SRCBLEND, BLEND_ZERO);
         device_->SetRenderState(RS_DESTBLEND, BLEND_ONE);
       }, 0xF800, 0},
      {"viewport off the left", [&] { device_->SetViewport({32, 0, 32, 64, 0.0F, 1.0F}); }, 0xF800, 0xF800},
      {"colour cleared", [&] { device_->Clear(kClearTarget, 0xFF0000FFu, 1.0F, 0); }, 0x001F, 0xF800, 0x001F},
      {"depth cleared in front", [&] { device_->Clear(kClearZBuffer, 0, 0.0F, 0); }, 0xF800, 0},
      {"target written through a lock",
       [&] {
         void* bits = nullptr;
         int pitch = 0;
         ASSERT_EQ(target_->Lock(true, &bits, &pitch), dd::DD_OK);
         static_cast<std::uint16_t*>(bits)[8 * pitch / 2 + 8] = 0x07E0;
         target_->Unlock();
       },
       0x07E0, 0xF800},
      {"texture in use destroyed",
       [&] {
         doomed = Solid(0x001F);
         // Draws with it, then destroys it before the next draw.
         SelectTexture(doomed.get());
         ASSERT_EQ(DrawQuad(Quad(16, 0, 24, 32, 0.5F, 0xFFFFFFFFu)), D3D_OK);
         doomed.reset();
         SelectTexture(red.get());
       },
       0xF800, 0xF800, 0x001F},
      {"flipped to the screen",
       [&] {
         dd::SetPresentCapture(&shown, &shownW, &shownH);
         EXPECT_EQ(primary.Flip(*target_), dd::DD_OK);
         dd::SetPresentCapture(nullptr, nullptr, nullptr);
       },
       0xF800, 0xF800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.reset();
    SetUp();
    red = Solid(0xF800);
    green = Solid(0x07E0);
    SelectTexture(red.get());
    if (c.before) c.before();
    ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.5F, 0xFFFFFFFFu)), D3D_OK);
    shown.clear();
    c.between();
    ASSERT_EQ(DrawQuad(Quad(32, 0, 64, 32, 0.5F, 0xFFFFFFFFu)), D3D_OK);
    EXPECT_EQ(PixelAt(8, 8), c.left);
    EXPECT_EQ(PixelAt(40, 8), c.right);
    EXPECT_EQ(PixelAt(20, 8), c.middle);
    if (!shown.empty()) {
      ASSERT_EQ(shownW, kSize);
      EXPECT_EQ(shown[static_cast<std::size_t>(8 * shownW + 8)] & 0xFFFFFFu, 0xFF0000u) << "the flip showed A";
      EXPECT_EQ(shown[static_cast<std::size_t>(8 * shownW + 40)] & 0xFFFFFFu, 0u);
    }
  }
}

// A state changed and changed back between two draws (a draw that sets a
// state for itself and restores it after) leaves them one draw, with the
// pixels of the two drawn apart.
TEST_F(DrawMergingTest, AStateChangedAndChangedBackBetweenDrawsKeepsThemOneDraw) {
  std::unique_ptr<Texture> red = Solid(0xF800), green = Solid(0x07E0);
  const struct {
    const char* name;
    std::function<void()> there, back;
  } cases[] = {
      {"render state", [&] { device_->SetRenderState(RS_TEXTUREPERSPECTIVE, 0); },
       [&] { device_->SetRenderState(RS_TEXTUREPERSPECTIVE, 1); }},
      {"depth test", [&] { device_->SetRenderState(RS_ZFUNC, CMP_ALWAYS); },
       [&] { device_->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL); }},
      {"stage state", [&] { device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE); },
       [&] { device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE); }},
      {"texture", [&] { device_->SetTexture(0, green.get()); }, [&] { device_->SetTexture(0, red.get()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BothWays drawn = DrawBothWays(
        [&] {
          SelectTexture(red.get());
          device_->SetRenderState(RS_TEXTUREPERSPECTIVE, 1);
          device_->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
        },
        [&] {
          ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.5F, 0xFFFFFFFFu)), D3D_OK);
          c.there();
          c.back();
          ASSERT_EQ(DrawQuad(Quad(16, 16, 48, 48, 0.5F, 0xFFFFFFFFu)), D3D_OK);
        });
    EXPECT_EQ(drawn.calls[0], 2u);
    EXPECT_EQ(drawn.calls[1], 1u);
    EXPECT_EQ(drawn.pictures[1], drawn.pictures[0]);
    EXPECT_EQ(drawn.pictures[1][40 * kSize + 40], 0xF800);
  }
}

// Between draws, states changed and perhaps changed back: a draw joins the
// batch only when every state is what the batch opened under, however many
// times it changed since, and a batch opened after a change compares with
// its own states, not the last batch's. Merged or each by itself, the same
// pixels.
TEST_F(DrawMergingTest, ADrawJoinsOnlyUnderTheStatesItsBatchOpenedUnder) {
  std::unique_ptr<Texture> red = Solid(0xF800), green = Solid(0x07E0);
  auto factor = [this](std::uint32_t f) { device_->SetRenderState(RS_TEXTUREFACTOR, f); };
  constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
  const struct {
    const char* name;
    // Each is done after one draw and before the next.
    std::vector<std::function<void()>> between;
    std::uint64_t mergedCalls;
  } cases[] = {
      {"changed twice before coming back", {[&] { factor(kGreen), factor(kBlue), factor(kRed); }}, 1},
      {"two changed, one back", {[&] { factor(kGreen), device_->SetTexture(0, green.get()), factor(kRed); }}, 2},
      {"changed for the next batch and back for the third",
       {[&] { factor(kGreen); }, [&] { factor(kRed); }}, 3},
      {"changed for the next batch and again for the third",
       {[&] { factor(kGreen); }, [&] { factor(kBlue); }}, 3},
      {"back to the first batch's value, not the open one's",
       {[&] { factor(kGreen); }, [&] { factor(kRed), factor(kGreen); }}, 2},
      {"both addresses set at once and back",
       {[&] { device_->SetTextureStageState(0, TSS_ADDRESS, TADDRESS_CLAMP);
              device_->SetTextureStageState(0, TSS_ADDRESS, TADDRESS_WRAP); }}, 1},
      {"both addresses set at once, one set back",
       {[&] { device_->SetTextureStageState(0, TSS_ADDRESS, TADDRESS_CLAMP);
              device_->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP); }}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BothWays drawn = DrawBothWays(
        [&] {
          // The factor's colour, the texture's only where it is sampled.
          ASSERT_EQ(device_->SetTexture(0, red.get()), D3D_OK);
          device_->SetTextureStageState(0, TSS_ADDRESS, TADDRESS_WRAP);
          device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
          device_->SetTextureStageState(0, TSS_COLORARG1, TA_TFACTOR);
          factor(kRed);
        },
        [&] {
          ASSERT_EQ(DrawQuad(Quad(0, 0, 16, 64, 0.5F, 0xFFFFFFFFu)), D3D_OK);
          float x = 16;
          for (const auto& step : c.between) {
            step();
            ASSERT_EQ(DrawQuad(Quad(x, 0, x + 16, 64, 0.5F, 0xFFFFFFFFu)), D3D_OK);
            x += 16;
          }
        });
    EXPECT_EQ(drawn.calls[0], c.between.size() + 1);
    EXPECT_EQ(drawn.calls[1], c.mergedCalls);
    EXPECT_EQ(drawn.pictures[1], drawn.pictures[0]);
  }
}

// A draw that could join the open batch is written into the batch's buffers
// as it is checked: one refused for an index past its vertices, or one that
// goes apart for its colours, leaves the batch's draws as they were, and
// the next draw takes the same place.
TEST_F(DrawMergingTest, ADrawRefusedOrPartedAfterTheBatchLeavesItsDrawsAsTheyWere) {
  device_->SetRenderState(RS_SPECULARENABLE, 1);
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  // Drawn over the batch's first quad, were its indices taken as they came.
  const std::vector<TLVertex> over = Quad(0, 0, 16, 16, 0.1F, 0xFF0000FFu);
  const std::uint16_t bad[6] = {0, 1, 2, 0, 2, 4};
  std::vector<TLVertex> greenSpecular = Quad(32, 0, 48, 16, 0.5F, 0xFFFF0000u);
  for (TLVertex& v : greenSpecular) v.specular = 0xFF00FF00u;
  // The first draw is large (its quad in its last vertices), frame after
  // frame, so that the batch a draw goes apart into also opens in the next
  // of GL's buffers, not only straight after the place it was written to.
  constexpr std::uint32_t kLarge = 60000;
  const std::vector<TLVertex> first = QuadAtEndOf(kLarge, 0, 0, 16, 16, 0.5F, 0xFFFF0000u);
  const std::uint16_t firstIndices[6] = {kLarge - 4, kLarge - 3, kLarge - 2, kLarge - 4, kLarge - 2, kLarge - 1};
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    const std::uint64_t before = DeviceDrawCalls();
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, first.data(), kLarge, firstIndices, 6),
              D3D_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, over.data(), 4, bad, 6), D3DERR_INVALIDCALL);
    ASSERT_EQ(DrawQuad(Quad(16, 0, 32, 16, 0.5F, 0xFF00FF00u)), D3D_OK);
    ASSERT_EQ(DrawQuad(greenSpecular), D3D_OK);
    ASSERT_EQ(DrawQuad(Quad(48, 0, 64, 16, 0.5F, 0xFFFFFFFFu)), D3D_OK);
    EXPECT_EQ(PixelAt(8, 8), 0xF800) << "the refused draw showed";
    EXPECT_EQ(PixelAt(24, 8), 0x07E0);
    EXPECT_EQ(PixelAt(40, 8), 0xFFE0);
    EXPECT_EQ(PixelAt(56, 8), 0xFFFF);
    // The first two, the green specular one, the last.
    EXPECT_EQ(DeviceDrawCalls() - before, 3u);
  }
}

// A frame of overlapping half-transparent draws, some sharing states and
// some not, with a draw that writes no colour among them and two large
// draws whose vertices together pass what 16-bit indices reach: merged or
// each by itself, the same pixels and depths; merged, fewer draws reach GL.
TEST_F(DrawMergingTest, MergedFrameEqualsTheSeparateDrawsBitForBit) {
  // Large vertex arrays whose only triangles use their last four vertices.
  constexpr std::uint32_t kLarge = 40000;
  auto large = [](float x0, float x1, std::uint32_t colour) {
    return QuadAtEndOf(kLarge, x0, 40, x1, 64, 0.25F, colour);
  };
  const std::vector<TLVertex> big1 = large(0, 30, 0xFF00FFFFu), big2 = large(34, 64, 0xFFFFFF00u);
  const std::uint16_t bigIndices[6] = {kLarge - 4, kLarge - 3, kLarge - 2, kLarge - 4, kLarge - 2, kLarge - 1};
  auto frame = [&](bool merging, std::uint64_t* calls) {
    SetDrawMerging(merging);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF202020u, 1.0F, 0), D3D_OK);
    const std::uint64_t before = DeviceDrawCalls();
    device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device_->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device_->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
    // The diffuse colour and alpha alone, so an alpha of 0 writes no colour.
    device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device_->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    // Six overlapping steps: each blends over the last, so their order shows.
    const std::uint32_t colours[6] = {0x80FF0000u, 0x8000FF00u, 0x800000FFu,
                                      0xC0FFFFFFu, 0x40FF00FFu, 0x9000FFFFu};
    for (int i = 0; i < 6; ++i) {
      if (i == 3) device_->SetRenderState(RS_ZWRITEENABLE, 0);
      const float x = static_cast<float>(i * 4);
      ASSERT_EQ(DrawQuad(Quad(x, x, x + 24, x + 24, 0.5F - 0.01F * static_cast<float>(i), colours[i])), D3D_OK);
    }
    // Transparent everywhere: depth only, between two coloured draws.
    ASSERT_EQ(DrawQuad(Quad(40, 0, 64, 30, 0.1F, 0x0000FF00u)), D3D_OK);
    ASSERT_EQ(DrawQuad(Quad(36, 4, 60, 34, 0.3F, 0xFFFF0000u)), D3D_OK);
    device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
    device_->SetRenderState(RS_ZWRITEENABLE, 1);
    for (const auto* big : {&big1, &big2})
      ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, big->data(), kLarge, bigIndices, 6),
                D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    *calls = DeviceDrawCalls() - before;
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  };
  std::uint64_t mergedCalls = 0, separateCalls = 0;
  frame(true, &mergedCalls);
  const std::uint16_t* p = Pixels();
  const std::vector<std::uint16_t> mergedPixels(p, p + kSize * kSize);
  const std::vector<std::uint16_t> mergedDepths = Depths();
  // Both large quads shown: the second's indices were not cut to 16 bits.
  EXPECT_EQ(mergedPixels[50 * kSize + 10], 0x07FF);
  EXPECT_EQ(mergedPixels[50 * kSize + 50], 0xFFE0);
  frame(false, &separateCalls);
  p = Pixels();
  EXPECT_EQ(mergedPixels, std::vector<std::uint16_t>(p, p + kSize * kSize));
  EXPECT_EQ(mergedDepths, Depths());
  EXPECT_EQ(separateCalls, 10u);
  // Steps 0-2, steps 3-5, the depth-only draw, the next, the large draws apart.
  EXPECT_EQ(mergedCalls, 6u);
}

// The batches are written into GL's own buffers one after another: frames
// of batches that take more than the buffers' stores hold (so that they
// start new stores), a batch of more indices than a batch has room for, and
// a vertex-buffer draw between batches each show their own vertices, never
// an earlier batch's left in the buffers.
void DrawMergingTest::DrawBatchesInTurn() {
  // A large vertex array whose only triangles use its last four vertices,
  // and a quad drawn with its two triangles repeated many times.
  constexpr std::uint32_t kLarge = 60000;
  auto large = [](float x0, float x1, std::uint32_t colour) {
    return QuadAtEndOf(kLarge, x0, 0, x1, 32, 0.5F, colour);
  };
  const std::uint16_t bigIndices[6] = {kLarge - 4, kLarge - 3, kLarge - 2, kLarge - 4, kLarge - 2, kLarge - 1};
  std::vector<std::uint16_t> repeated;
  for (int i = 0; i < 40000; ++i) repeated.insert(repeated.end(), {0, 1, 2, 0, 2, 3});  // 240,000 indices
  std::unique_ptr<VertexBuffer> buffer = Device::CreateVertexBuffer(kFvfVertex, 4);
  ASSERT_NE(buffer, nullptr);
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  const std::uint16_t shown[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  // 2.4 MB of vertices a batch: twelve frames of two pass any store's size.
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    const int a = frame % 4, b = (frame + 1) % 4, c = (frame + 2) % 4;
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    const std::vector<TLVertex> left = large(0, 32, colours[a]), right = large(32, 64, colours[b]);
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, left.data(), kLarge, bigIndices, 6), D3D_OK);
    if (frame % 3 == 1) {
      // An untransformed draw off the screen between the two batches.
      void* data = nullptr;
      ASSERT_EQ(buffer->Lock(&data, nullptr), D3D_OK);
      std::memset(data, 0, 4 * 32);
      ASSERT_EQ(buffer->Unlock(), D3D_OK);
      const std::uint16_t none[3] = {0, 1, 2};
      ASSERT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *buffer, 0, 4, none, 3), D3D_OK);
    }
    // 60,000 vertices more do not join the batch: a batch of its own.
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, right.data(), kLarge, bigIndices, 6),
              D3D_OK);
    // Two draws of 240,000 indices each: more than one batch holds.
    const std::vector<TLVertex> top = Quad(0, 32, 32, 64, 0.5F, colours[c]);
    const std::vector<TLVertex> bottom = Quad(32, 32, 64, 64, 0.5F, colours[a]);
    const auto count = static_cast<std::uint32_t>(repeated.size());
    Pixels();  // what came before drawn
    const std::uint64_t calls = DeviceDrawCalls();
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, top.data(), 4, repeated.data(), count),
              D3D_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, bottom.data(), 4, repeated.data(), count),
              D3D_OK);
    Pixels();
    EXPECT_EQ(DeviceDrawCalls() - calls, 2u) << "the second draw joined a batch without room for its indices";
    EXPECT_EQ(PixelAt(8, 8), shown[a]);
    EXPECT_EQ(PixelAt(40, 8), shown[b]);
    EXPECT_EQ(PixelAt(8, 40), shown[c]);
    EXPECT_EQ(PixelAt(40, 40), shown[a]);
  }
}

TEST_F(DrawMergingTest, BatchesWrittenIntoGLsBuffersInTurnShowTheirOwnVertices) {
  DrawBatchesInTurn();
}

// The same where each batch maps its own range of a store (GL without stores
// kept mapped).
TEST_F(DrawMergingTest, BatchesMappedOneAtATimeShowTheirOwnVertices) {
  SetPersistentStreams(false);
  DrawBatchesInTurn();
}

// With specular on, draws whose specular colour is black everywhere run a
// program without the addition: such draws still merge with each other, a
// draw that does add colour goes apart, and each shows its own colour.
TEST_F(DrawMergingTest, BlackSpecularDrawsMergeApartFromTheOnesThatAddColour) {
  device_->SetRenderState(RS_SPECULARENABLE, 1);
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  auto withSpecular = [](std::vector<TLVertex> q, std::uint32_t specular) {
    for (TLVertex& v : q) v.specular = specular;
    return q;
  };
  const std::uint64_t before = DeviceDrawCalls();
  ASSERT_EQ(DrawQuad(withSpecular(Quad(0, 0, 16, 16, 0.5F, 0xFFFF0000u), 0xFF000000u)), D3D_OK);
  ASSERT_EQ(DrawQuad(withSpecular(Quad(16, 0, 32, 16, 0.5F, 0xFFFF0000u), 0x00000000u)), D3D_OK);
  ASSERT_EQ(DrawQuad(withSpecular(Quad(32, 0, 48, 16, 0.5F, 0xFFFF0000u), 0xFF00FF00u)), D3D_OK);
  ASSERT_EQ(DrawQuad(withSpecular(Quad(48, 0, 64, 16, 0.5F, 0xFFFF0000u), 0xFF000000u)), D3D_OK);
  EXPECT_EQ(PixelAt(8, 8), 0xF800);
  EXPECT_EQ(PixelAt(24, 8), 0xF800);
  EXPECT_EQ(PixelAt(40, 8), 0xFFE0) << "the green specular added";
  EXPECT_EQ(PixelAt(56, 8), 0xF800);
  // The two black ones, the green one, the last black one.
  EXPECT_EQ(DeviceDrawCalls() - before, 3u);
}

}  // namespace
}  // namespace d3dtest

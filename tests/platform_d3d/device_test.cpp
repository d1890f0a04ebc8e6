// The device's states, clears, depth buffer, rasterisation rules and its
// refusals of bad input.
#include <cmath>
#include <limits>

#include "d3d_fixture.h"

namespace d3dtest {
namespace {

// Checks both corners, then narrows the viewport and clears depth and colour separately. Quarter
// depth is 0.25 * 65535 = 16383.75, so 16384 is accepted with a tolerance of 1. Pure green packs
// to 63 << 5 = 0x07E0.
TEST_F(DeviceTest, ClearLeavesColourAndDepthAsAsked) {
  ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF00FF00u, 0.25F, 0), D3D_OK);
  EXPECT_EQ(PixelAt(0, 0), 0x07E0);
  EXPECT_EQ(PixelAt(kSize - 1, kSize - 1), 0x07E0);
  std::vector<std::uint16_t> depth = Depths();
  EXPECT_NEAR(depth[0], 16384, 1);
  EXPECT_NEAR(depth[kSize * kSize - 1], 16384, 1);

  // Depth alone keeps the colour; the viewport bounds the clear.
  ASSERT_EQ(device_->SetViewport({8, 8, 16, 16, 0.0F, 1.0F}), D3D_OK);
  ASSERT_EQ(device_->Clear(kClearZBuffer, 0xFFFF0000u, 1.0F, 0), D3D_OK);
  ASSERT_EQ(device_->Clear(kClearTarget, 0xFF0000FFu, 1.0F, 0), D3D_OK);
  depth = Depths();
  // The viewport starts at 8 and is 16 wide, so it covers 8..23 on both axes. The samples sit on
  // either side of that border: 8 and 23 take the new values, 7 and 24 keep those of the first
  // clear. Depth is indexed as y * kSize + x.
  EXPECT_EQ(depth[8 * kSize + 8], 65535);
  EXPECT_EQ(depth[23 * kSize + 23], 65535);
  EXPECT_NEAR(depth[7 * kSize + 7], 16384, 1);
  EXPECT_NEAR(depth[24 * kSize + 24], 16384, 1);
  EXPECT_EQ(PixelAt(8, 8), 0x001F);
  EXPECT_EQ(PixelAt(23, 23), 0x001F);
  EXPECT_EQ(PixelAt(7, 8), 0x07E0);
  EXPECT_EQ(PixelAt(24, 23), 0x07E0);
}

// Reads depth while the scene opened in SetUp is still running, so a lock has to see the draws
// issued so far, and drawing has to go on normally once it is released.
TEST_F(DeviceTest, DepthLocksAsSixteenBitValuesMidFrame) {
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 64, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(32, 0, 64, 64, 0.0F, 0xFFFFFFFFu)), D3D_OK);
  std::vector<std::uint16_t> depth = Depths();
  // 0.5 * 65535 is 32767.5, which can round either way, hence the tolerance. Column 5 lies in the
  // left quad and column 40 in the right one, where depth 0 is exact.
  EXPECT_NEAR(depth[10 * kSize + 5], 32768, 1);
  EXPECT_EQ(depth[10 * kSize + 40], 0);
  // Locked twice is refused; the lock still works after drawing on.
  const std::uint16_t* values = nullptr;
  int pitch = 0;
  ASSERT_EQ(device_->LockDepth(&values, &pitch), D3D_OK);
  EXPECT_EQ(device_->LockDepth(&values, &pitch), D3DERR_LOCKED);
  EXPECT_EQ(device_->UnlockDepth(), D3D_OK);
  EXPECT_EQ(device_->UnlockDepth(), D3DERR_NOTLOCKED);
  // The right half already holds depth 0, and the default comparison would reject a quad at 1.0
  // there. CMP_ALWAYS lets it through, so the change from 0 to 65535 at column 40 proves that the
  // draw after the unlock reached the depth buffer.
  ASSERT_EQ(device_->SetRenderState(RS_ZFUNC, CMP_ALWAYS), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(0, 0, 64, 64, 1.0F, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Depths()[10 * kSize + 40], 65535);
}

TEST_F(DeviceTest, PixelCentresAreOnWholeCoordinates) {
  // A rectangle from 2 to 6 covers pixels 2..5: centres lie on whole numbers
  // and the left and top edges belong to the shape.
  ASSERT_EQ(DrawQuad(Quad(2, 2, 6, 6, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  const std::uint16_t* p = Pixels();
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      // The range is half open: the left and top edges at 2 are in, the right and bottom edges at
      // 6 are out. Two quads sharing an edge therefore neither overlap nor leave a gap.
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(p[y * kSize + x], inside ? 0xFFFF : 0) << x << "," << y;
    }
  // Half a pixel further in, the rectangle 2.5..6.5 covers pixels 3..6.
  ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
  // Only the colour was cleared, so the first quad's depth of 0.5 is still stored where the two
  // overlap. This quad has the same depth and shows there because the default comparison accepts
  // equal values.
  ASSERT_EQ(DrawQuad(Quad(2.5F, 2.5F, 6.5F, 6.5F, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  // Pixels() has to be called again after drawing: it copies the device's picture into the
  // surface, and without that the surface would still show the earlier one.
  p = Pixels();
  EXPECT_EQ(p[2 * kSize + 2], 0);
  EXPECT_EQ(p[3 * kSize + 3], 0xFFFF);
  EXPECT_EQ(p[6 * kSize + 6], 0xFFFF);
  EXPECT_EQ(p[7 * kSize + 7], 0);
}

// Draws one triangle in both vertex orders under each cull mode. With y pointing down, (4,4),
// (40,4), (4,40) runs clockwise on screen, and swapping the last two indices reverses it.
TEST_F(DeviceTest, CullModesFollowScreenWinding) {
  const std::uint16_t clockwise[3] = {0, 1, 2}, counter[3] = {0, 2, 1};
  const TLVertex v[3] = {{4, 4, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0},
                         {40, 4, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0},
                         {4, 40, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0}};
  // Mode 1 culls nothing, mode 2 drops clockwise triangles and mode 3 drops counter-clockwise
  // ones.
  struct Case {
    std::uint32_t cull;
    bool clockwiseShows, counterShows;
  } cases[] = {{1, true, true}, {2, false, true}, {3, true, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(device_->SetRenderState(RS_CULLMODE, c.cull), D3D_OK);
    for (int order = 0; order < 2; ++order) {
      // Clearing to colour 0 before each draw makes any non-zero pixel proof that this draw
      // showed. The sample (8,8) is well inside the triangle, whose long side runs along x + y =
      // 44.
      ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
      ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v, 3, order == 0 ? clockwise : counter, 3),
                D3D_OK);
      EXPECT_EQ(PixelAt(8, 8) != 0, order == 0 ? c.clockwiseShows : c.counterShows) << "cull " << c.cull;
    }
  }
}

TEST_F(DeviceTest, DrawingResumesCorrectlyAfterTheSurfaceIsPresented) {
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.5F, 0xFFFF0000u)), D3D_OK);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  // The picture has to be copied into the surface first, since PresentSurface is handed the
  // surface and not the device.
  ASSERT_EQ(device_->ReadBackTarget(), D3D_OK);
  // The presentation draws with its own GL state (depth test off, its texture).
  EXPECT_TRUE(platform::ddraw::PresentSurface(*target_));
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  // The red quad's depth of 0.5 must survive the presentation, and the depth test must be on
  // again. If either were lost, this quad at 0.6 would turn (10,10) green. The next quad lands on
  // cleared depth 1.0 and shows.
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.6F, 0xFF00FF00u)), D3D_OK);  // behind: hidden
  ASSERT_EQ(DrawQuad(Quad(32, 0, 64, 32, 0.6F, 0xFF00FF00u)), D3D_OK);
  EXPECT_EQ(PixelAt(10, 10), 0xF800);
  EXPECT_EQ(PixelAt(40, 10), 0x07E0);
  // Pixels written into the surface go back into the colour buffer.
  reinterpret_cast<std::uint16_t*>(target_->Pixels())[5 * kSize + 50] = 0x001F;
  // PixelAt reads the target back into the surface, which would overwrite the pixel just poked in.
  // Writing back first puts it in the colour buffer, so it survives that copy. The check at
  // (40,10) shows that the rest of the picture came through as well.
  ASSERT_EQ(device_->WriteBackTarget(), D3D_OK);
  EXPECT_EQ(PixelAt(50, 5), 0x001F);
  EXPECT_EQ(PixelAt(40, 10), 0x07E0);
}

// Fill mode 2 draws outlines and 3 fills. The quad's two triangles share the diagonal x = y, which
// is drawn as an edge too, so the interior sample (20,10) is chosen away from it, while (20,4)
// lies on the top edge.
TEST_F(DeviceTest, WireframeDrawsOnlyTheEdges) {
  ASSERT_EQ(device_->SetRenderState(RS_FILLMODE, 2), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(4, 4, 40, 40, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(PixelAt(20, 10), 0);
  EXPECT_EQ(PixelAt(20, 4), 0xFFFF);
  ASSERT_EQ(device_->SetRenderState(RS_FILLMODE, 3), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(4, 4, 40, 40, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(PixelAt(20, 10), 0xFFFF);
}

TEST_F(DeviceTest, VertexWithZeroRhwIsDrawnSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float bad[] = {0.0F, -1.0F, nan, inf};
  const std::uint16_t indices[3] = {0, 1, 2};
  // One vertex of the triangle carries the odd rhw and the other two keep 1, so the values are
  // mixed within a primitive. Only the return code is checked here, not the pixels.
  for (float rhw : bad) {
    const TLVertex v[3] = {{4, 4, 0.5F, rhw, 0xFFFF0000u, 0, 0, 0},
                           {60, 4, 0.5F, 1, 0xFFFF0000u, 0, 1, 0},
                           {4, 60, 0.5F, 1, 0xFFFF0000u, 0, 0, 1}};
    EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v, 3, indices, 3), D3D_OK);
  }
  // The depth-reset quad: every rhw 0, drawn affine over the whole screen.
  ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 0.0F, 0), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(RS_ZFUNC, CMP_ALWAYS), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(0, 0, kSize, kSize, 1.0F, 0xFF0000FFu, 0.0F)), D3D_OK);
  const std::vector<std::uint16_t> depth = Depths();
  const std::uint16_t* p = Pixels();
  for (int i = 0; i < kSize * kSize; ++i) {
    ASSERT_EQ(depth[i], 65535) << i;
    ASSERT_EQ(p[i], 0x001F) << i;
  }
}

// Source-alpha blending with alpha 0 everywhere leaves the colour and still
// writes depth; any way the stages can give alpha above 0 changes the colour.
TEST_F(DeviceTest, ABlendWithSourceAlphaZeroKeepsTheColourAndWritesDepth) {
  // Each row sets up stage 0's alpha. secondAlpha is the alpha of the quad's second vertex; the
  // other three have 0. In the last row the complement turns 0 into 1, and multiplying by the
  // opaque white of a missing texture keeps it at 1.
  struct Case {
    std::uint32_t alphaOp, arg1, arg2, secondAlpha;
    bool changes;
  } cases[] = {
      {TOP_SELECTARG1, TA_DIFFUSE, TA_CURRENT, 0x00, false},
      {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0x00, false},
      {TOP_SELECTARG1, TA_TEXTURE, TA_CURRENT, 0x00, true},   // no texture reads as opaque white
      {TOP_SELECTARG1, TA_TFACTOR, TA_CURRENT, 0x00, true},   // the factor is opaque
      {TOP_SELECTARG1, TA_DIFFUSE, TA_CURRENT, 0xFF, true},   // one vertex is opaque
      {TOP_MODULATE, TA_DIFFUSE | TA_COMPLEMENT, TA_TEXTURE, 0x00, true},
  };
  for (const Case& c : cases) {
    // Stored depth 0.25 differs from the quad's 1.0, so reading 65535 afterwards proves the quad
    // wrote depth even where it left the colour alone.
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF00FF00u, 0.25F, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(RS_ALPHABLENDENABLE, 1), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(RS_ZFUNC, CMP_ALWAYS), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFFu), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, TSS_ALPHAOP, c.alphaOp), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, TSS_ALPHAARG1, c.arg1), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, TSS_ALPHAARG2, c.arg2), D3D_OK);
    // The quad is red with alpha 0. At alpha 0 the blend gives red * 0 + green * 1, which is
    // exactly the cleared green.
    std::vector<TLVertex> quad = Quad(0, 0, kSize, kSize, 1.0F, 0x00FF0000u);
    quad[1].diffuse |= c.secondAlpha << 24;
    ASSERT_EQ(DrawQuad(quad), D3D_OK);
    const std::vector<std::uint16_t> depth = Depths();
    EXPECT_EQ(depth[0], 65535) << c.alphaOp << " " << c.arg1;
    EXPECT_EQ(depth[kSize * kSize - 1], 65535) << c.alphaOp << " " << c.arg1;
    const std::uint16_t* p = Pixels();
    // The sample is row 1, column 62, next to the top right corner where the second vertex sits.
    // With only that vertex opaque, its weight there is 61/64, giving an alpha of about 0.95 and a
    // clearly changed colour. Rows that must not change are checked at every pixel instead.
    if (c.changes) EXPECT_NE(p[kSize + kSize - 2], 0x07E0) << c.alphaOp << " " << c.arg1;
    else
      for (int i = 0; i < kSize * kSize; ++i) ASSERT_EQ(p[i], 0x07E0) << c.alphaOp << " " << c.arg1 << " " << i;
  }
}

TEST_F(DeviceTest, BadDrawsAreRefused) {
  const std::vector<TLVertex> v = Quad(0, 0, 8, 8, 0.5F, 0xFFFFFFFFu);
  // Four vertices allow indices 0..3, so 4 is one too many, and two indices do not make a whole
  // triangle. The valid list is used in the other calls so that each has just one thing wrong with
  // it.
  const std::uint16_t outOfRange[3] = {0, 1, 4}, partial[2] = {0, 1}, fine[3] = {0, 1, 2};
  EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v.data(), 4, outOfRange, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v.data(), 4, partial, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitive(5, kFvfTLVertex, v.data(), 4, fine, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfVertex, v.data(), 4, fine, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, nullptr, 4, fine, 3), D3DERR_INVALIDCALL);
  // (1,1) lies inside the quad, so it would be white had a refused call drawn anything.
  EXPECT_EQ(PixelAt(1, 1), 0);
  EXPECT_EQ(device_->SetViewport({0, 0, kSize + 1, kSize, 0, 1}), D3DERR_INVALIDCALL);
  // SetUp already opened the scene, so a second BeginScene is refused. After the one EndScene that
  // matches it, another is refused too, and TearDown checks InScene before ending anything.
  EXPECT_EQ(device_->BeginScene(), D3DERR_INSCENE);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->EndScene(), D3DERR_NOTINSCENE);
}

// The fixture sets no render or stage state before the test body, so the values read here are the
// ones a new device starts with.
TEST_F(DeviceTest, StatesStartAtDirect3DDefaultsAndRefuseUnknownNumbers) {
  struct Expect {
    int state;
    std::uint32_t value;
  } render[] = {{RS_ZENABLE, 1},   {RS_FILLMODE, 3},          {RS_SHADEMODE, 2},      {RS_ZWRITEENABLE, 1},
                {RS_SRCBLEND, 2},  {RS_DESTBLEND, 1},         {RS_CULLMODE, 3},       {RS_ZFUNC, 4},
                {RS_ALPHAFUNC, 8}, {RS_ALPHABLENDENABLE, 0},  {RS_SPECULARENABLE, 0}, {RS_LIGHTING, 1},
                {RS_CLIPPING, 1},  {RS_TEXTUREPERSPECTIVE, 1}};
  for (const Expect& e : render) {
    std::uint32_t v = 0;
    ASSERT_EQ(device_->GetRenderState(e.state, &v), D3D_OK) << e.state;
    EXPECT_EQ(v, e.value) << e.state;
  }
  std::uint32_t v = 0;
  EXPECT_EQ(device_->GetRenderState(2, &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetRenderState(300, &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(-1, 0), D3DERR_INVALIDCALL);
  // A known state with an unknown value is refused as well, and the refusal must leave the earlier
  // value, 2, in place.
  EXPECT_EQ(device_->SetRenderState(RS_SRCBLEND, 99), D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->GetRenderState(RS_SRCBLEND, &v), D3D_OK);
  EXPECT_EQ(v, 2u);

  // Stage 0 starts by modulating and stage 1 starts disabled, so a fresh device uses one stage.
  // Stage 1's default coordinate index is 1, its own number.
  struct StageExpect {
    int stage, type;
    std::uint32_t value;
  } stages[] = {{0, TSS_COLOROP, TOP_MODULATE},  {0, TSS_ALPHAOP, TOP_SELECTARG1}, {1, TSS_COLOROP, TOP_DISABLE},
                {0, TSS_COLORARG1, TA_TEXTURE},  {0, TSS_COLORARG2, TA_CURRENT},   {1, TSS_TEXCOORDINDEX, 1},
                {0, TSS_ADDRESS, TADDRESS_WRAP}, {0, TSS_MAGFILTER, TFILTER_POINT}};
  for (const StageExpect& e : stages) {
    ASSERT_EQ(device_->GetTextureStageState(e.stage, e.type, &v), D3D_OK);
    EXPECT_EQ(v, e.value) << e.stage << "/" << e.type;
  }
  EXPECT_EQ(device_->GetTextureStageState(8, TSS_COLOROP, &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetTextureStageState(0, 25, &v), D3DERR_INVALIDCALL);
  // ADDRESS sets both directions.
  ASSERT_EQ(device_->SetTextureStageState(1, TSS_ADDRESS, TADDRESS_CLAMP), D3D_OK);
  ASSERT_EQ(device_->GetTextureStageState(1, TSS_ADDRESSV, &v), D3D_OK);
  EXPECT_EQ(v, static_cast<std::uint32_t>(TADDRESS_CLAMP));
}

TEST_F(DeviceTest, StateBlocksReplayWhatWasRecorded) {
  std::unique_ptr<Texture> texture = device_->CreateTexture(4, 4, TextureFormat::R5G6B5);
  ASSERT_NE(texture, nullptr);
  std::uint32_t base = 0, block = 0, v = 0;
  // State calls made between BeginStateBlock and EndStateBlock go into the block, and
  // EndStateBlock hands back its handle. Recordings do not nest, so a second Begin is refused
  // without ending the first.
  ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
  EXPECT_EQ(device_->BeginStateBlock(), D3DERR_INVALIDCALL);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  device_->SetTexture(1, nullptr);
  ASSERT_EQ(device_->EndStateBlock(&base), D3D_OK);
  ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
  device_->SetTexture(1, texture.get());
  ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
  EXPECT_NE(base, block);

  // Applying base first brings the three settings to known opposite values. What is read after the
  // second apply must then come from that block and not from something left over.
  ASSERT_EQ(device_->ApplyStateBlock(base), D3D_OK);
  device_->GetRenderState(RS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(device_->GetTexture(1), nullptr);
  ASSERT_EQ(device_->ApplyStateBlock(block), D3D_OK);
  device_->GetRenderState(RS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 1u);
  device_->GetTextureStageState(1, TSS_COLOROP, &v);
  EXPECT_EQ(v, static_cast<std::uint32_t>(TOP_ADD));
  EXPECT_EQ(device_->GetTexture(1), texture.get());

  // A texture that dies leaves neither the stage nor the block pointing at it.
  texture.reset();
  EXPECT_EQ(device_->GetTexture(1), nullptr);
  EXPECT_EQ(device_->ApplyStateBlock(block), D3D_OK);
  EXPECT_EQ(device_->GetTexture(1), nullptr);

  // A deleted handle can be neither applied nor deleted again. Handle 0 is refused, and
  // EndStateBlock fails when no recording is open.
  EXPECT_EQ(device_->DeleteStateBlock(block), D3D_OK);
  EXPECT_EQ(device_->ApplyStateBlock(block), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DeleteStateBlock(block), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->ApplyStateBlock(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndStateBlock(&block), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, ValidateAcceptsTheSecondStageOperationsInOnePass) {
  std::uint32_t passes = 0;
  for (std::uint32_t op = 1; op <= 7; ++op) {
    // Operation n is announced by bit n - 1 of the capability mask: operation 7 needs 1 << 6 = 64.
    EXPECT_NE(device_->Caps().textureOpCaps & (1u << (op - 1)), 0u);
    device_->SetTextureStageState(1, TSS_TEXCOORDINDEX, 1);
    device_->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    device_->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    device_->SetTextureStageState(1, TSS_COLOROP, op);
    device_->SetTextureStageState(1, TSS_ALPHAARG1, TA_CURRENT);
    device_->SetTextureStageState(1, TSS_ALPHAOP, TOP_SELECTARG1);
    // Reset each time round, so the 1 left by the previous operation cannot satisfy the check.
    passes = 0;
    EXPECT_EQ(device_->ValidateDevice(&passes), D3D_OK) << op;
    EXPECT_EQ(passes, 1u);
  }
  // Operations past what the program carries out, or a fourth textured stage, are not.
  device_->SetTextureStageState(1, TSS_COLOROP, 17);
  EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTED);
  // Stage 1 gets a supported operation again, so the refusal below comes from the number of active
  // stages. Stage 0 is on by default, which makes four with stages 1 to 3.
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
  device_->SetTextureStageState(2, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(3, TSS_COLOROP, TOP_SELECTARG1);
  EXPECT_EQ(device_->ValidateDevice(&passes), D3DERR_UNSUPPORTED);
}

TEST(DeviceFormats, EnumerationsOfferTheEngineFormats) {
  std::vector<PixelFormatInfo> seen;
  // The callback returns 1 to continue and 0 to stop. It has no captures, so the vector it fills
  // travels through the context pointer.
  ASSERT_EQ(EnumTextureFormats(
                [](const PixelFormatInfo& f, void* ctx) {
                  static_cast<std::vector<PixelFormatInfo>*>(ctx)->push_back(f);
                  return 1;
                },
                &seen),
            D3D_OK);
  ASSERT_EQ(seen.size(), 7u);
  // The green mask tells 565 from 555, and the alpha mask tells 555 from 1555. Together with the
  // bit depth that is enough to identify the five plain formats.
  auto has = [&](std::uint32_t bits, std::uint32_t alpha, std::uint32_t green) {
    for (const PixelFormatInfo& f : seen)
      if (f.bits == bits && f.alphaMask == alpha && f.greenMask == green) return true;
    return false;
  };
  EXPECT_TRUE(has(16, 0xF000, 0x00F0));       // 4444
  EXPECT_TRUE(has(16, 0, 0x07E0));            // 565
  EXPECT_TRUE(has(16, 0, 0x03E0));            // 555
  EXPECT_TRUE(has(16, 0x8000, 0x03E0));       // 1555
  EXPECT_TRUE(has(32, 0xFF000000u, 0xFF00));  // 8888
  int fourCC = 0;
  // The comparison adds 1 for each of the two expected codes. Formats without the flag are
  // skipped, so their fourCC field is never looked at. These two and the five plain formats make
  // up the seven.
  for (const PixelFormatInfo& f : seen)
    if ((f.flags & kPfFourCC) != 0) fourCC += f.fourCC == 0x31545844u || f.fourCC == 0x33545844u;
  EXPECT_EQ(fourCC, 2);
  int stopped = 0;
  // Counts its calls and returns 0 on the second. The counter would climb to 7 if the enumeration
  // ignored that and went on.
  EnumTextureFormats([](const PixelFormatInfo&, void* ctx) { return ++*static_cast<int*>(ctx) == 2 ? 0 : 1; },
                     &stopped);
  EXPECT_EQ(stopped, 2);

  std::vector<ZBufferFormat> z;
  EnumZBufferFormats(
      [](const ZBufferFormat& f, void* ctx) {
        static_cast<std::vector<ZBufferFormat>*>(ctx)->push_back(f);
        return 1;
      },
      &z);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].flags, kPfZBuffer);
  EXPECT_EQ(z[0].bits, 16u);
}

TEST(DeviceCreate, RefusesTargetsItCannotDrawFor) {
  int result = 0;
  EXPECT_EQ(Device::Create(nullptr, &result), nullptr);
  EXPECT_EQ(result, D3DERR_INVALIDCALL);
  for (const platform::ddraw::PixelFormat& f :
       {platform::ddraw::Format24(), platform::ddraw::Format555(), platform::ddraw::Format4444()}) {
    platform::ddraw::Surface other(8, 8, f, false);
    // Starting from 0, the value of D3D_OK, means the error code checked below must have been
    // written by this very call.
    result = 0;
    EXPECT_EQ(Device::Create(&other, &result), nullptr) << f.bits << " bits, green " << f.greenMask;
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
  }
}

// A 32-bit back surface: the device starts from its pixels and draws and
// reads back 8 bits a channel (colours no 5-6-5 pixel holds come back whole).
TEST_F(DeviceTest, A32BitTargetDrawsEightBitsAChannel) {
  ASSERT_EQ(device_->EndScene(), D3D_OK);  // the fixture's device leaves GL to this one
  platform::ddraw::Surface deep(kSize, kSize, platform::ddraw::Format32(), false);
  auto* cpu = reinterpret_cast<std::uint32_t*>(deep.Pixels());
  // 5-6-5 cannot hold this colour: its red, 0x12, would shrink to 2 in five bits and widen back to
  // 0x10. Reading 0x123456 later therefore proves full precision.
  for (int i = 0; i < kSize * kSize; ++i) cpu[i] = 0x00123456u;
  int result = -1;
  std::unique_ptr<Device> device = Device::Create(&deep, &result);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(result, D3D_OK);
  EXPECT_EQ(device->Width(), kSize);
  ASSERT_EQ(device->Clear(kClearZBuffer, 0, 1.0F, 0), D3D_OK);  // the colour stays the surface's
  const std::vector<TLVertex> v = Quad(0, 0, kSize / 2, kSize, 0.5F, 0xFF010203u);
  // The fixture's DrawQuad draws on device_, so this test passes its own indices to the second
  // device.
  static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v.data(), 4, kIndices, 6), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  ASSERT_EQ(device->ReadBackTarget(), D3D_OK);
  // The quad covers columns 0..31, so column 3 is drawn and column 61 is not. The mask leaves out
  // the top byte, which is not part of the colour.
  EXPECT_EQ(cpu[5 * kSize + 3] & 0xFFFFFFu, 0x010203u);            // drawn
  EXPECT_EQ(cpu[5 * kSize + kSize - 3] & 0xFFFFFFu, 0x123456u);    // the surface's own picture
  // What the processor writes reaches the next draw's blend.
  void* address = nullptr;
  int pitch = 0;
  ASSERT_EQ(deep.Lock(true, &address, &pitch), platform::ddraw::DD_OK);
  EXPECT_EQ(pitch, kSize * 4);
  // Row 0, column 63, which the first quad left untouched. No WriteBackTarget follows: the device
  // has to pick the change up after Lock and Unlock.
  static_cast<std::uint32_t*>(address)[kSize - 1] = 0x00FF0000u;
  ASSERT_EQ(deep.Unlock(), platform::ddraw::DD_OK);
  ASSERT_EQ(device->SetRenderState(RS_ALPHABLENDENABLE, 1), D3D_OK);
  ASSERT_EQ(device->SetRenderState(RS_SRCBLEND, BLEND_ONE), D3D_OK);
  ASSERT_EQ(device->SetRenderState(RS_DESTBLEND, BLEND_ONE), D3D_OK);
  // Covers just the pixel (63,0). With both factors one, the sum is 0xFF0000 + 0x000011 =
  // 0xFF0011. Had the write through the lock been missed, it would be 0x123456 + 0x11 = 0x123467.
  const std::vector<TLVertex> add = Quad(kSize - 1, 0, kSize, 1, 0.5F, 0xFF000011u);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, add.data(), 4, kIndices, 6), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  ASSERT_EQ(device->ReadBackTarget(), D3D_OK);
  EXPECT_EQ(cpu[kSize - 1] & 0xFFFFFFu, 0xFF0011u);
}

}  // namespace
}  // namespace d3dtest

// Textures in every format: lock/unlock round trips, point-sampled colour
// and alpha read back from the screen, addressing and the second stage (a
// stage's result saturated before the next reads it).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d_fixture.h"

namespace d3dtest {
namespace {

struct Texel {
  int r, g, b, a;  // 0..255
};

class TextureTest : public DeviceTest {
 protected:
  // Draws the texture over (0,0)-(16,16) with stage 0 selecting `arg`, point
  // sampled: each of the 4 x 4 texels covers 4 x 4 pixels.
  void DrawTexture(Texture* tex, std::uint32_t arg) {
    device_->SetTexture(0, tex);
    device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device_->SetTextureStageState(0, TSS_COLORARG1, arg);
    device_->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device_->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
    ASSERT_EQ(DrawQuad(Quad(0, 0, 16, 16, 0.5F, 0xFFFFFFFFu)), D3D_OK);
  }
  // Checks the 16 texels against the screen: colour, then alpha as grey.
  void ExpectShows(Texture* tex, const Texel want[16]) {
    DrawTexture(tex, TA_TEXTURE);
    const std::uint16_t* p = Pixels();
    for (int i = 0; i < 16; ++i) {
      const Rgb got = Widen565(p[(i / 4 * 4 + 1) * kSize + i % 4 * 4 + 2]);
      EXPECT_NEAR(got.r, want[i].r, 8) << "texel " << i;
      EXPECT_NEAR(got.g, want[i].g, 4) << "texel " << i;
      EXPECT_NEAR(got.b, want[i].b, 8) << "texel " << i;
    }
    DrawTexture(tex, TA_TEXTURE | TA_ALPHAREPLICATE);
    p = Pixels();
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(Widen565(p[(i / 4 * 4 + 1) * kSize + i % 4 * 4 + 2]).g, want[i].a, 4) << "alpha of texel " << i;
  }
  // Writes `bytes` through a lock and checks a second lock hands them back.
  void Fill(Texture* tex, const std::vector<std::uint8_t>& bytes, int rows) {
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    EXPECT_EQ(tex->Lock(&bits, &pitch), D3DERR_LOCKED);
    const int row = static_cast<int>(bytes.size()) / rows;
    ASSERT_GE(pitch, row);
    for (int y = 0; y < rows; ++y)
      std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch, bytes.data() + y * row, row);
    ASSERT_EQ(tex->Unlock(), D3D_OK);
    EXPECT_EQ(tex->Unlock(), D3DERR_NOTLOCKED);
    ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    for (int y = 0; y < rows; ++y)
      EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(bits) + y * pitch, bytes.data() + y * row, row), 0);
    ASSERT_EQ(tex->Unlock(), D3D_OK);
  }
  void SetUp() override {
    DeviceTest::SetUp();
    device_->SetRenderState(RS_CULLMODE, 1);
  }
};

int Scale(int v, int max) { return (v * 255 + max / 2) / max; }

TEST_F(TextureTest, SixteenAndThirtyTwoBitFormatsRoundTripAndSample) {
  struct Case {
    TextureFormat format;
    int rBits, gBits, bBits, aBits;  // channel widths, packed A R G B from the top bit
  } const cases[] = {{TextureFormat::R5G6B5, 5, 6, 5, 0},
                     {TextureFormat::X1R5G5B5, 5, 5, 5, 0},
                     {TextureFormat::A1R5G5B5, 5, 5, 5, 1},
                     {TextureFormat::A4R4G4B4, 4, 4, 4, 4},
                     {TextureFormat::A8R8G8B8, 8, 8, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    std::unique_ptr<Texture> tex = device_->CreateTexture(4, 4, c.format);
    ASSERT_NE(tex, nullptr);
    const int bytesPer = c.format == TextureFormat::A8R8G8B8 ? 4 : 2;
    std::vector<std::uint8_t> bytes;
    Texel want[16];
    std::uint32_t seed = 12345;
    for (int i = 0; i < 16; ++i) {
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t v = (seed >> 8) & (bytesPer == 4 ? 0xFFFFFFFFu : 0xFFFFu);
      for (int k = 0; k < bytesPer; ++k) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
      const int b = static_cast<int>(v & ((1u << c.bBits) - 1));
      const int g = static_cast<int>(v >> c.bBits & ((1u << c.gBits) - 1));
      const int r = static_cast<int>(v >> (c.bBits + c.gBits) & ((1u << c.rBits) - 1));
      const int shiftA = c.rBits + c.gBits + c.bBits;
      // Without alpha bits the texel is opaque (the X bit of 555 is ignored).
      const int a =
          c.aBits == 0 ? 255 : Scale(static_cast<int>(v >> shiftA & ((1u << c.aBits) - 1)), (1 << c.aBits) - 1);
      want[i] = {Scale(r, (1 << c.rBits) - 1), Scale(g, (1 << c.gBits) - 1), Scale(b, (1 << c.bBits) - 1), a};
    }
    Fill(tex.get(), bytes, 4);
    ExpectShows(tex.get(), want);
  }
}

TEST_F(TextureTest, CompressedBlocksDecode) {
  // Colour ends red and blue; indices run 0, 1, 2, 3 along each row.
  const std::uint8_t colours4[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
  // Ends swapped (first <= second): three colours and a transparent index 3.
  const std::uint8_t colours3[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
  const Texel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const Texel fourColour[4] = {red, blue, {170, 0, 85, 255}, {85, 0, 170, 255}};
  const Texel threeColour[4] = {blue, red, {127, 0, 127, 255}, {0, 0, 0, 0}};

  std::unique_ptr<Texture> dxt1 = device_->CreateTexture(4, 4, TextureFormat::DXT1);
  ASSERT_NE(dxt1, nullptr);
  EXPECT_EQ(dxt1->Pitch(), 8);
  Texel want[16];
  for (const auto& [block, row] : {std::pair{colours4, fourColour}, std::pair{colours3, threeColour}}) {
    Fill(dxt1.get(), std::vector<std::uint8_t>(block, block + 8), 1);
    for (int i = 0; i < 16; ++i) want[i] = row[i % 4];
    ExpectShows(dxt1.get(), want);
  }

  // DXT3: explicit 4-bit alpha, 0x0 .. 0xF across the block, and always four colours.
  std::unique_ptr<Texture> dxt3 = device_->CreateTexture(4, 4, TextureFormat::DXT3);
  ASSERT_NE(dxt3, nullptr);
  std::vector<std::uint8_t> bytes = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  bytes.insert(bytes.end(), colours3, colours3 + 8);
  Fill(dxt3.get(), bytes, 1);
  const Texel blueFirst[4] = {blue, red, {85, 0, 170, 255}, {170, 0, 85, 255}};
  for (int i = 0; i < 16; ++i) want[i] = {blueFirst[i % 4].r, blueFirst[i % 4].g, blueFirst[i % 4].b, i * 17};
  ExpectShows(dxt3.get(), want);

  EXPECT_EQ(device_->CreateTexture(6, 4, TextureFormat::DXT1), nullptr);
  EXPECT_EQ(device_->CreateTexture(0, 4, TextureFormat::R5G6B5), nullptr);
  EXPECT_EQ(device_->CreateTexture(4096, 4, TextureFormat::R5G6B5), nullptr);
}

// A texture holds no pixels until it is first used; used, it behaves as one
// whose pixels were all zero from the start: locked, copied from and drawn.
TEST_F(TextureTest, ANeverWrittenTextureIsZeroWhenLockedCopiedOrDrawn) {
  for (TextureFormat f : {TextureFormat::R5G6B5, TextureFormat::A8R8G8B8, TextureFormat::DXT1}) {
    std::unique_ptr<Texture> fresh = device_->CreateTexture(4, 4, f);
    ASSERT_NE(fresh, nullptr);
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(fresh->Lock(&bits, &pitch), D3D_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    EXPECT_TRUE(std::all_of(bytes, bytes + pitch * (f == TextureFormat::DXT1 ? 1 : 4), [](std::uint8_t b) { return b == 0; }))
        << "format " << static_cast<int>(f);
    ASSERT_EQ(fresh->Unlock(), D3D_OK);
  }
  std::unique_ptr<Texture> source = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8);
  std::unique_ptr<Texture> target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  Fill(target.get(), std::vector<std::uint8_t>(64, 0xFF), 4);
  ASSERT_EQ(target->Blt(*source), D3D_OK);
  Texel black[16] = {};
  ExpectShows(target.get(), black);
  std::unique_ptr<Texture> drawnUnwritten = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8);
  ASSERT_NE(drawnUnwritten, nullptr);
  ExpectShows(drawnUnwritten.get(), black);
}

TEST_F(TextureTest, AddressModesWrapOrClamp) {
  // A 2 x 1 texture, black then white, stretched with u running 0..2.
  std::unique_ptr<Texture> tex = device_->CreateTexture(2, 1, TextureFormat::R5G6B5);
  ASSERT_NE(tex, nullptr);
  const std::vector<std::uint8_t> bytes = {0x00, 0x00, 0xFF, 0xFF};
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
  std::memcpy(bits, bytes.data(), 4);
  ASSERT_EQ(tex->Unlock(), D3D_OK);
  device_->SetTexture(0, tex.get());
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  for (std::uint32_t mode : {TADDRESS_WRAP, TADDRESS_CLAMP}) {
    device_->SetTextureStageState(0, TSS_ADDRESS, mode);
    std::vector<TLVertex> q = Quad(0, 0, 32, 4, 0.5F, 0xFFFFFFFFu);
    q[1].u = q[2].u = 2.0F;
    ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
    ASSERT_EQ(DrawQuad(q), D3D_OK);
    // Pixels 16..23 sample u 1.0..1.5: black again when wrapping, white when clamped.
    EXPECT_EQ(PixelAt(19, 1), mode == TADDRESS_WRAP ? 0 : 0xFFFF) << mode;
    EXPECT_EQ(PixelAt(27, 1), 0xFFFF) << mode;
  }
}

TEST_F(TextureTest, SecondStageOperationsCombineTextureAndCurrent) {
  // Current = diffuse (64, 128, 32); the stage-1 texture is (128, 64, 200).
  std::unique_ptr<Texture> tex = device_->CreateTexture(1, 1, TextureFormat::A8R8G8B8);
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
  const std::uint8_t texel[4] = {200, 64, 128, 255};  // B G R A
  std::memcpy(bits, texel, 4);
  ASSERT_EQ(tex->Unlock(), D3D_OK);
  const float cur[3] = {64 / 255.0F, 128 / 255.0F, 32 / 255.0F}, t[3] = {128 / 255.0F, 64 / 255.0F, 200 / 255.0F};
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  device_->SetTexture(1, tex.get());
  device_->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  device_->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  device_->SetTextureStageState(1, TSS_ALPHAOP, TOP_SELECTARG1);
  device_->SetTextureStageState(1, TSS_ALPHAARG1, TA_CURRENT);
  for (std::uint32_t op = TOP_SELECTARG1; op <= TOP_ADD; ++op) {
    SCOPED_TRACE(op);
    device_->SetTextureStageState(1, TSS_COLOROP, op);
    ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
    ASSERT_EQ(DrawQuad(Quad(0, 0, 8, 8, 0.5F, 0xFF408020u)), D3D_OK);
    const std::uint16_t p = PixelAt(4, 4);
    const int got[3] = {p >> 11, p >> 5 & 63, p & 31}, max[3] = {31, 63, 31};
    for (int c = 0; c < 3; ++c) {
      float v = 0;
      switch (op) {
        case TOP_SELECTARG1: v = t[c]; break;
        case TOP_SELECTARG2: v = cur[c]; break;
        case TOP_MODULATE: v = t[c] * cur[c]; break;
        case TOP_MODULATE2X: v = 2 * t[c] * cur[c]; break;
        case TOP_MODULATE4X: v = 4 * t[c] * cur[c]; break;
        default: v = t[c] + cur[c]; break;
      }
      const int want = static_cast<int>(std::lround(std::min(v, 1.0F) * max[c]));
      EXPECT_LE(std::abs(got[c] - want), 1) << "channel " << c;
    }
  }
}

TEST_F(TextureTest, AStageResultOutOfRangeIsSaturatedBeforeTheNextStageReadsIt) {
  // Diffuse grey 0.75 and factor grey 0.5 (alpha 0.5); stage 0 leaves 0..1,
  // stage 1 reads its result: what shows is the saturated value's, never
  // what the unsaturated one would give.
  struct Case {
    const char* name;
    std::uint32_t colour0, arg1, arg2, alpha0, colour1, arg1b, arg2b;
    float want;
  };
  const Case cases[] = {
      {"an add over white, then halved", TOP_ADD, TA_DIFFUSE, TA_TFACTOR, TOP_SELECTARG1, TOP_MODULATE, TA_CURRENT,
       TA_TFACTOR, 0.5F},
      {"four times a product over white, then halved", TOP_MODULATE4X, TA_DIFFUSE, TA_TFACTOR, TOP_SELECTARG1,
       TOP_MODULATE, TA_CURRENT, TA_TFACTOR, 0.5F},
      {"twice a signed add over white, then halved", TOP_ADDSIGNED2X, TA_DIFFUSE, TA_TFACTOR, TOP_SELECTARG1,
       TOP_MODULATE, TA_CURRENT, TA_TFACTOR, 0.5F},
      {"a difference below black, then the factor added", TOP_SUBTRACT, TA_TFACTOR, TA_DIFFUSE, TOP_SELECTARG1,
       TOP_ADD, TA_CURRENT, TA_TFACTOR, 0.5F},
      // The colour stays in range; the alpha (1 + 0.5) does not, and the
      // next stage blends by it.
      {"an alpha over one, then a blend by it", TOP_SELECTARG1, TA_DIFFUSE, TA_DIFFUSE, TOP_ADD,
       TOP_BLENDCURRENTALPHA, TA_TFACTOR, TA_CURRENT, 0.5F},
  };
  device_->SetRenderState(RS_TEXTUREFACTOR, 0x80808080u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_->SetTextureStageState(0, TSS_COLOROP, c.colour0);
    device_->SetTextureStageState(0, TSS_COLORARG1, c.arg1);
    device_->SetTextureStageState(0, TSS_COLORARG2, c.arg2);
    device_->SetTextureStageState(0, TSS_ALPHAOP, c.alpha0);
    device_->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device_->SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
    device_->SetTextureStageState(1, TSS_COLOROP, c.colour1);
    device_->SetTextureStageState(1, TSS_COLORARG1, c.arg1b);
    device_->SetTextureStageState(1, TSS_COLORARG2, c.arg2b);
    ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
    ASSERT_EQ(DrawQuad(Quad(0, 0, 8, 8, 0.5F, 0xFFC0C0C0u)), D3D_OK);
    const int green = PixelAt(4, 4) >> 5 & 63;
    EXPECT_LE(std::abs(green - static_cast<int>(std::lround(c.want * 63))), 1);
  }
}

TEST_F(TextureTest, PerspectiveFollowsRhwUnlessSwitchedOff) {
  // Black then white across u; the right edge is four times as far away, so
  // with perspective u reaches 0.5 only 80% of the way across the screen.
  std::unique_ptr<Texture> tex = device_->CreateTexture(2, 1, TextureFormat::R5G6B5);
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
  const std::uint16_t texels[2] = {0x0000, 0xFFFF};
  std::memcpy(bits, texels, 4);
  ASSERT_EQ(tex->Unlock(), D3D_OK);
  device_->SetTexture(0, tex.get());
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_ADDRESS, TADDRESS_CLAMP);
  std::vector<TLVertex> q = Quad(0, 0, kSize, 4, 0.5F, 0xFFFFFFFFu);
  q[1].rhw = q[2].rhw = 0.25F;
  for (std::uint32_t perspective : {1u, 0u}) {
    device_->SetRenderState(RS_TEXTUREPERSPECTIVE, perspective);
    ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
    ASSERT_EQ(DrawQuad(q), D3D_OK);
    EXPECT_EQ(PixelAt(40, 1), perspective != 0 ? 0 : 0xFFFF) << perspective;
    EXPECT_EQ(PixelAt(20, 1), 0) << perspective;
    EXPECT_EQ(PixelAt(60, 1), 0xFFFF) << perspective;
  }
}

TEST_F(TextureTest, SecondStageUsesTheSecondCoordinateSet) {
  // Stage 0 white texture x diffuse; stage 1 adds a 2 x 1 texture (black,
  // dark blue) addressed by the second coordinate set, which runs the other way.
  std::unique_ptr<Texture> white = device_->CreateTexture(1, 1, TextureFormat::R5G6B5);
  std::unique_ptr<Texture> ramp = device_->CreateTexture(2, 1, TextureFormat::R5G6B5);
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(white->Lock(&bits, &pitch), D3D_OK);
  std::memset(bits, 0xFF, 2);
  white->Unlock();
  ASSERT_EQ(ramp->Lock(&bits, &pitch), D3D_OK);
  const std::uint16_t rampTexels[2] = {0x0000, 0x0010};
  std::memcpy(bits, rampTexels, 4);
  ramp->Unlock();
  device_->SetTexture(0, white.get());
  device_->SetTexture(1, ramp.get());
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  device_->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  device_->SetTextureStageState(1, TSS_TEXCOORDINDEX, 1);
  device_->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  device_->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
  device_->SetTextureStageState(1, TSS_ALPHAARG1, TA_CURRENT);
  device_->SetTextureStageState(1, TSS_ALPHAOP, TOP_SELECTARG1);
  const std::uint32_t red = 0xFFFF0000u;
  const TLVertex2 v[4] = {{0, 0, 0.5F, 1, red, 0, 0, 0, 1, 0},
                          {32, 0, 0.5F, 1, red, 0, 1, 0, 0, 0},
                          {32, 4, 0.5F, 1, red, 0, 1, 1, 0, 1},
                          {0, 4, 0.5F, 1, red, 0, 0, 1, 1, 1}};
  const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex2, v, 4, idx, 6), D3D_OK);
  EXPECT_EQ(PixelAt(4, 1), 0xF810);   // left: second set near 1, the blue texel added
  EXPECT_EQ(PixelAt(28, 1), 0xF800);  // right: the black texel
  // Specular adds on top when enabled.
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  device_->SetRenderState(RS_SPECULARENABLE, 1);
  std::vector<TLVertex> q = Quad(0, 8, 8, 12, 0.5F, 0xFF000000u);
  for (TLVertex& p : q) p.specular = 0xFF00FF00u;
  ASSERT_EQ(DrawQuad(q), D3D_OK);
  EXPECT_EQ(PixelAt(2, 9), 0x07E0);
}

}  // namespace
}  // namespace d3dtest

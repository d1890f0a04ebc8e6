// Blending, alpha test and the depth-equal second pass, drawn over known
// backgrounds and read back pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d_fixture.h"

namespace d3dtest {
namespace {

constexpr std::uint16_t kCellA = 0xF800;                  // red
// Widened to 8 bits, the fields 8, 32 and 16 become 0x42, 0x82 and 0x84, the colour
// DrawCheckerboard passes in; the two must be changed together.
constexpr std::uint16_t kCellB = 8 << 11 | 32 << 5 | 16;  // a dim grey-blue
constexpr int kRef = 128;
constexpr float kZ = 0.5F;

// Each kind stands for a pair of blend factors: Alpha is SRCALPHA with INVSRCALPHA, Additive is
// SRCALPHA with ONE, DepthOnly is ZERO with ONE and so leaves colour alone, and Off switches
// blending off.
enum Kind { Off, Alpha, Additive, DepthOnly };

// The render states of the engine's 19 material blend modes: blending,
// alpha test, depth writes, whether a texture is bound and the stage-0
// combine (2: alpha from the texture, 4: texture x diffuse).
struct Mode {
  int mode;
  Kind kind;
  bool alphaTest, depthWrite, textured;
  int combine;
} const kModes[] = {
    {0, Off, false, true, false, 2},      {1, Alpha, false, true, false, 4},     {2, Off, false, true, true, 2},
    {3, Alpha, false, true, true, 4},     {4, Alpha, false, true, true, 2},      {5, Alpha, false, true, true, 4},
    {6, Alpha, false, false, true, 4},    {7, Alpha, false, false, false, 4},    {8, Alpha, false, false, true, 4},
    {9, Alpha, true, true, true, 2},      {10, Additive, true, true, true, 4},   {11, Additive, true, false, true, 4},
    {12, Additive, false, true, true, 4}, {13, Additive, false, false, true, 4}, {14, Alpha, false, true, true, 4},
    {15, Alpha, true, true, true, 4},     {16, Alpha, true, false, true, 4},     {17, Off, false, true, true, 2},
    {18, DepthOnly, true, true, true, 2},
};

constexpr std::uint32_t kDiffuse = 0xC0FFFFFFu;  // white, alpha 192
constexpr int kTexR = 200, kTexG = 100, kTexB = 50;

class BlendTest : public DeviceTest {
 protected:
  // 4 x 4 cells of two colours, drawn without touching depth.
  void DrawCheckerboard() {
    // With depth off, the cleared 1.0 stays under the pattern, and the depth check can tell a
    // written pixel (32768) from an untouched one (65535).
    device_->SetRenderState(RS_ZENABLE, 0);
    device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
    device_->SetTexture(0, nullptr);
    for (int y = 0; y < kSize; y += 4)
      for (int x = 0; x < kSize; x += 4) {
        const bool a = ((x + y) / 4) % 2 == 0;
        // Both colours are opaque, so an alpha test still enabled from an earlier mode does not
        // reject them.
        const std::uint32_t c = a ? 0xFFFF0000u : 0xFF428284u;  // widened kCellB
        ASSERT_EQ(DrawQuad(Quad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4),
                                static_cast<float>(y + 4), 0.0F, c)),
                  D3D_OK);
      }
    device_->SetRenderState(RS_ZENABLE, 1);
  }
};

// Clamps first, as a sum of colours can exceed 1, then rounds to the nearest step: 0.5 of 31 is
// 15.5 and gives 16.
int Quantise(float v, int max) { return static_cast<int>(std::lround(std::clamp(v, 0.0F, 1.0F) * max)); }

TEST_F(BlendTest, MaterialBlendModesGiveTheBlendedColours) {
  // Four bands of texture alpha around the reference: below, at, above, opaque.
  // With combine 4 the diffuse alpha 192 scales them, so their own bands are
  // chosen to land on 127, 128, 129 after the product.
  const int bandsSelect[4] = {127, 128, 129, 255}, bandsModulate[4] = {169, 170, 171, 255};
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.mode);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
    DrawCheckerboard();
    const std::uint16_t* before = Pixels();
    // Confirms that the pattern is really there, with one pixel of each cell colour, before
    // results are judged against it.
    ASSERT_EQ(before[0], kCellA);
    ASSERT_EQ(before[4], kCellB);

    // 170 x 192 / 255 is exactly 128, while 169 gives 127.25 and 171 gives 128.75, which round to
    // 127 and 129. The opaque texel ends at 192.
    const int* bands = m.combine == 4 ? bandsModulate : bandsSelect;
    std::unique_ptr<Texture> tex = device_->CreateTexture(4, 1, TextureFormat::A8R8G8B8);
    ASSERT_NE(tex, nullptr);
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    auto* texels = static_cast<std::uint8_t*>(bits);
    for (int i = 0; i < 4; ++i) {
      // A8R8G8B8 lies in memory as blue, green, red, alpha. The texture has one row, so the pitch
      // is not needed.
      texels[i * 4 + 0] = kTexB;
      texels[i * 4 + 1] = kTexG;
      texels[i * 4 + 2] = kTexR;
      texels[i * 4 + 3] = static_cast<std::uint8_t>(bands[i]);
    }
    ASSERT_EQ(tex->Unlock(), D3D_OK);

    const bool blend = m.kind != Off;
    // Off still gets ONE and ONE here; with blending disabled they must have no effect, and the
    // source simply replaces the background.
    const std::uint32_t src = m.kind == DepthOnly ? BLEND_ZERO : m.kind == Off ? BLEND_ONE : BLEND_SRCALPHA;
    const std::uint32_t dst = m.kind == Alpha ? BLEND_INVSRCALPHA : BLEND_ONE;
    device_->SetRenderState(RS_ALPHABLENDENABLE, blend ? 1 : 0);
    device_->SetRenderState(RS_SRCBLEND, src);
    device_->SetRenderState(RS_DESTBLEND, dst);
    device_->SetRenderState(RS_ALPHATESTENABLE, m.alphaTest ? 1 : 0);
    device_->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device_->SetRenderState(RS_ALPHAREF, kRef);
    device_->SetRenderState(RS_ZWRITEENABLE, m.depthWrite ? 1 : 0);
    device_->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device_->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device_->SetTextureStageState(0, TSS_ALPHAOP, m.combine == 4 ? TOP_MODULATE : TOP_SELECTARG1);
    device_->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device_->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    // Point sampling keeps the four alphas apart. Filtering would mix neighbours near the band
    // edges, while the expected values are worked out per band.
    device_->SetTextureStageState(0, TSS_MAGFILTER, TFILTER_POINT);
    device_->SetTextureStageState(0, TSS_MINFILTER, TFILTER_POINT);
    device_->SetTexture(0, m.textured ? tex.get() : nullptr);
    ASSERT_EQ(DrawQuad(Quad(0, 0, kSize, kSize, kZ, kDiffuse)), D3D_OK);

    // The background is copied out before Pixels() is called again, so the comparison does not
    // hang on what that call does with the memory before points to.
    std::vector<std::uint16_t> dstPixels(before, before + kSize * kSize);
    const std::uint16_t* after = Pixels();
    const std::vector<std::uint16_t> depth = Depths();
    for (int y = 0; y < kSize; y += 3) {
      for (int x = 0; x < kSize; x += 3) {
        const int band = x / (kSize / 4);
        // An unbound stage reads as opaque white.
        const float tr = m.textured ? kTexR / 255.0F : 1.0F, tg = m.textured ? kTexG / 255.0F : 1.0F,
                    tb = m.textured ? kTexB / 255.0F : 1.0F, ta = m.textured ? bands[band] / 255.0F : 1.0F;
        const float sa = m.combine == 4 ? ta * (192.0F / 255.0F) : ta;
        const bool pass = !m.alphaTest || std::lround(sa * 255.0F) >= kRef;
        const Rgb d = Widen565(dstPixels[y * kSize + x]);
        const float dc[3] = {d.r / 255.0F, d.g / 255.0F, d.b / 255.0F}, sc[3] = {tr, tg, tb};
        float sf = 1.0F, df = 0.0F;
        // Mode 3 in the opaque band over a red cell: alpha is 192 / 255 = 0.753, red is 0.784 x
        // 0.753 + 1 x 0.247 = 0.838, and 0.838 x 31 rounds to 26.
        if (m.kind == Alpha) sf = sa, df = 1.0F - sa;
        if (m.kind == Additive) sf = sa, df = 1.0F;
        if (m.kind == DepthOnly) sf = 0.0F, df = 1.0F;
        const int max[3] = {31, 63, 31};
        const Rgb got = Widen565(after[y * kSize + x]);
        const int gotRaw[3] = {after[y * kSize + x] >> 11, after[y * kSize + x] >> 5 & 63, after[y * kSize + x] & 31};
        const int dstRaw[3] = {dstPixels[y * kSize + x] >> 11, dstPixels[y * kSize + x] >> 5 & 63,
                               dstPixels[y * kSize + x] & 31};
        for (int c = 0; c < 3; ++c) {
          // A pixel rejected by the alpha test must keep its background value, whatever the blend
          // factors are.
          const int want = pass ? Quantise(sc[c] * sf + dc[c] * df, max[c]) : dstRaw[c];
          ASSERT_LE(std::abs(gotRaw[c] - want), 1)
              << "pixel " << x << "," << y << " channel " << c << " got " << got.r << "," << got.g << "," << got.b;
        }
        // Rejected pixels must not write depth either. In mode 18 depth is the one thing that
        // changes: 32768 where the texture alpha is 128 or more, 65535 elsewhere.
        const int wantDepth = pass && m.depthWrite ? 32768 : 65535;
        ASSERT_NEAR(depth[y * kSize + x], wantDepth, 1) << "pixel " << x << "," << y;
      }
    }
    device_->SetTexture(0, nullptr);
  }
}

TEST_F(BlendTest, SecondPassFactorPairs) {
  // The multipass second texture's pairs: ZERO/ONE keeps, ONE/ZERO replaces,
  // DESTCOLOR/SRCCOLOR doubles the product, ONE/ONE adds.
  struct Pair {
    std::uint32_t src, dst;
  } const pairs[] = {
      {BLEND_ZERO, BLEND_ONE}, {BLEND_ONE, BLEND_ZERO}, {BLEND_DESTCOLOR, BLEND_SRCCOLOR}, {BLEND_ONE, BLEND_ONE}};
  const float s[3] = {0x60 / 255.0F, 0x90 / 255.0F, 0x30 / 255.0F};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.src * 100 + p.dst);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
    DrawCheckerboard();
    std::vector<std::uint16_t> before(Pixels(), Pixels() + kSize * kSize);
    device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(RS_SRCBLEND, p.src);
    device_->SetRenderState(RS_DESTBLEND, p.dst);
    // No texture is bound after DrawCheckerboard, so the source is this colour alone; it has to
    // match s above.
    ASSERT_EQ(DrawQuad(Quad(0, 0, kSize, kSize, kZ, 0xFF609030u)), D3D_OK);
    const std::uint16_t* after = Pixels();
    for (int i = 0; i < kSize * kSize; i += 37) {
      const Rgb d = Widen565(before[i]);
      const float dc[3] = {d.r / 255.0F, d.g / 255.0F, d.b / 255.0F};
      const int max[3] = {31, 63, 31};
      const int got[3] = {after[i] >> 11, after[i] >> 5 & 63, after[i] & 31};
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        if (p.src == BLEND_ZERO) v = dc[c];
        if (p.src == BLEND_ONE && p.dst == BLEND_ZERO) v = s[c];
        // Source times destination is added twice, once through each factor. Red 0x60 over the red
        // cell gives 2 x 0.376 x 1 = 0.753, which is 23 of 31.
        if (p.src == BLEND_DESTCOLOR) v = 2.0F * s[c] * dc[c];
        // Sums above 1 saturate: green 0x90 over the grey-blue cell is 144 + 130 = 274 of 255, so
        // Quantise gives 63.
        if (p.src == BLEND_ONE && p.dst == BLEND_ONE) v = s[c] + dc[c];
        ASSERT_LE(std::abs(got[c] - Quantise(v, max[c])), 1) << "pixel " << i << " channel " << c;
      }
    }
  }
}

// Triangles with fractional corners, varying depth and perspective.
template <typename V>
std::vector<V> Mesh(std::uint32_t diffuse) {
  std::vector<V> v;
  for (int j = 0; j <= 6; ++j)
    for (int i = 0; i <= 6; ++i) {
      // Both vertex types get the same position and depth values; a field that is not set below
      // stays zero.
      V p{};
      p.x = 1.37F + static_cast<float>(i) * 9.71F + static_cast<float>(j) * 0.61F;
      p.y = 2.11F + static_cast<float>(j) * 9.43F - static_cast<float>(i) * 0.37F;
      p.z = 0.2F + 0.011F * static_cast<float>(i * 7 + j * 3) / 7.0F;
      p.rhw = 1.0F / (1.0F + 0.3F * static_cast<float>(i + j));
      p.diffuse = diffuse;
      p.u = static_cast<float>(i) / 6.0F;
      p.v = static_cast<float>(j) / 6.0F;
      v.push_back(p);
    }
  return v;
}

std::vector<std::uint16_t> MeshIndices() {
  std::vector<std::uint16_t> idx;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      // Vertex (i, j) sits at j * 7 + i. The first cell uses 0, 1, 8 and 0, 8, 7, two triangles
      // sharing a diagonal; 36 cells make 216 indices.
      const auto a = static_cast<std::uint16_t>(j * 7 + i);
      const auto b = static_cast<std::uint16_t>(a + 1), c = static_cast<std::uint16_t>(a + 7),
                 d = static_cast<std::uint16_t>(a + 8);
      idx.insert(idx.end(), {a, b, d, a, d, c});
    }
  return idx;
}

TEST_F(BlendTest, DepthEqualSecondPassCoversExactlyTheFirstPass) {
  const std::vector<std::uint16_t> idx = MeshIndices();
  // The two rounds swap which vertex format goes first, so each is tested as the depth writer and
  // as the EQUAL pass.
  for (int firstFormat = 0; firstFormat < 2; ++firstFormat) {
    SCOPED_TRACE(firstFormat);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
    device_->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
    device_->SetRenderState(RS_ZWRITEENABLE, 1);
    device_->SetRenderState(RS_CULLMODE, 1);
    // A nearer occluder hides part of the mesh, so the count is a real test.
    ASSERT_EQ(DrawQuad(Quad(20.3F, 15.7F, 41.2F, 33.9F, 0.205F, 0xFF0000FFu)), D3D_OK);
    const std::vector<TLVertex> v1 = Mesh<TLVertex>(0xFFFF0000u);
    const std::vector<TLVertex2> v2 = Mesh<TLVertex2>(0xFFFF0000u);
    auto draw = [&](bool twoSets, std::uint32_t colour) {
      // Recolouring works on copies and touches the diffuse field alone, so positions and depths
      // stay identical between passes, which the EQUAL comparison depends on.
      std::vector<TLVertex> a = v1;
      std::vector<TLVertex2> b = v2;
      for (auto& p : a) p.diffuse = colour;
      for (auto& p : b) p.diffuse = colour;
      return twoSets ? device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex2, b.data(), 49, idx.data(),
                                                     static_cast<std::uint32_t>(idx.size()))
                     : device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, a.data(), 49, idx.data(),
                                                     static_cast<std::uint32_t>(idx.size()));
    };
    ASSERT_EQ(draw(firstFormat == 1, 0xFFFF0000u), D3D_OK);
    const std::vector<std::uint16_t> first(Pixels(), Pixels() + kSize * kSize);
    // Counts the visible mesh only, since the occluder is blue. The minimum below keeps the test
    // from passing with next to nothing drawn.
    const int firstCount = static_cast<int>(std::count(first.begin(), first.end(), 0xF800));
    ASSERT_GT(firstCount, 1000);

    // The second pass is set up as a multipass second texture is: stage 0
    // reads the second coordinate set, blending on, depth EQUAL, no writes.
    std::unique_ptr<Texture> white = device_->CreateTexture(1, 1, TextureFormat::R5G6B5);
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(white->Lock(&bits, &pitch), D3D_OK);
    // One white texel gives the same result for any texture coordinates, so coordinate set 1 can
    // be selected without affecting the colour.
    std::memset(bits, 0xFF, 2);
    ASSERT_EQ(white->Unlock(), D3D_OK);
    device_->SetTexture(0, white.get());
    device_->SetTextureStageState(0, TSS_TEXCOORDINDEX, 1);
    device_->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device_->SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    // Passes only where the second draw arrives at exactly the depth value the first one stored,
    // so a difference between the two vertex formats shows up as missing pixels.
    device_->SetRenderState(RS_ZFUNC, CMP_EQUAL);
    device_->SetRenderState(RS_ZWRITEENABLE, 0);
    ASSERT_EQ(draw(firstFormat == 0, 0xFF00FF00u), D3D_OK);
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    device_->SetRenderState(RS_ALPHABLENDENABLE, 0);
    const std::uint16_t* second = Pixels();
    int covered = 0;
    for (int i = 0; i < kSize * kSize; ++i) {
      // Checks both directions: green where there was no red means the second pass spilled over an
      // edge or the occluder, and red without green means it left a gap.
      ASSERT_EQ(second[i] == 0x07E0, first[i] == 0xF800) << "pixel " << i % kSize << "," << i / kSize;
      covered += second[i] == 0x07E0;
    }
    EXPECT_EQ(covered, firstCount);
  }
}

}  // namespace
}  // namespace d3dtest

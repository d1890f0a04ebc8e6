// The block texel synthesis' SSE twins against the plain code: random cells
// (a fixed seed) of the island's blocks with random corner heights about the
// sea and shore thresholds, random terrain-kind entries (unknown materials
// too), no table, and half-size mode; random blends of four versions into a
// tile with its own pitch. Equal texel for texel. Plus the fixed points of
// the shore alpha and a file's out-of-range blend weight; random silhouette
// spans (off the picture's left and right, one pixel wide, reversed, with
// infinite or undefined texture ends) filled both ways into the same picture.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/texture/texture.h"

namespace {

class TexelTwin : public landtest::LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    path_.Apply();
  }
  void TearDown() override {
    TW3DTexture::SetLowResolution(0);
    LandscapeTest::TearDown();
  }
  simdtwin::ForcedPath path_;
};

using Synth = void (*)(std::uint16_t*, int, const TW3DLandscapeBlock*, int, int, const TW3DCountryTable*);

TEST_F(TexelTwin, RandomCellsAndBlendsMatchThePlainRoutines) {
  ASSERT_EQ(WriteAndLoad(landbuild::MakeIsland(3)), 1);
  ASSERT_GE(TW3DLandscape::HighestCountry(), 0);
  TW3DLandscape::BuildCornerWeights();
  std::vector<TW3DLandscapeBlock*> blocks;
  for (int n = 1; n < TW3DLandscape::kMaxBlocks; ++n)
    if (TW3DLandscape::GetBlock(n) != nullptr) blocks.push_back(TW3DLandscape::GetBlock(n));
  ASSERT_FALSE(blocks.empty());
  const bool simd = simdtwin::Forced();
  // The dispatching row synthesis is not reachable per cell: the cell twins
  // are compared directly, and whole rows through the entry below.
  const Synth forced = simd ? TW3DLandscape::SynthesiseCellSIMD : TW3DLandscape::SynthesiseCellPlain;
  const Synth other = simd ? TW3DLandscape::SynthesiseCellPlain : TW3DLandscape::SynthesiseCellSIMD;
  std::mt19937 rng(31337);
  int shore = 0, landTexels = 0;
  for (int n = 0; n < 100000; ++n) {
    TW3DTexture::SetLowResolution(rng() % 4 == 0 ? 1 : 0);
    TW3DLandscapeBlock* b = blocks[rng() % blocks.size()];
    const int r = static_cast<int>(rng() % 16), k = static_cast<int>(rng() % 16);
    for (int dr = 0; dr < 2; ++dr)
      for (int dk = 0; dk < 2; ++dk)
        b->Corner(r + dr, k + dk)->height = static_cast<std::uint8_t>(rng() % 2 == 0 ? rng() % 6 : rng() % 256);
    auto* table = const_cast<TW3DCountryTable*>(
        TW3DLandscape::CountryTable(static_cast<int>(rng() % static_cast<unsigned>(TW3DLandscape::HighestCountry() + 1))));
    if (rng() % 8 == 0) {  // some entries naming other or unknown materials, any weight
      for (int e = 0; e < 8; ++e) {
        std::int32_t* entry = table->entry[rng() % 256];
        entry[0] = static_cast<std::int32_t>(rng() % 12);
        entry[1] = rng() % 2 == 0 ? entry[0] : static_cast<std::int32_t>(rng() % 12);
        entry[2] = static_cast<std::int32_t>(rng() % 257);
      }
    }
    const TW3DCountryTable* use = rng() % 32 == 0 ? nullptr : table;
    std::uint16_t a[16 * 24], c[16 * 24];
    std::fill(std::begin(a), std::end(a), 0xABCD);
    std::fill(std::begin(c), std::end(c), 0xABCD);
    forced(a, 24, b, r, k, use);
    other(c, 24, b, r, k, use);
    ASSERT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(c))) << "cell case " << n;
    for (std::uint16_t t : a) {
      shore += t != 0 && t != 0xABCD && (t >> 12) != 15;
      landTexels += t != 0 && t != 0xABCD;
    }

    // A blend: four random tiles, some versions the target itself.
    std::uint16_t versions[3][256], x[16 * 20], y[16 * 20];
    for (auto& v : versions)
      for (std::uint16_t& t : v) t = static_cast<std::uint16_t>(rng());
    for (int i = 0; i < 16 * 20; ++i) x[i] = y[i] = static_cast<std::uint16_t>(rng());
    const std::uint16_t* from[4] = {nullptr, versions[0], rng() % 2 == 0 ? nullptr : versions[1], versions[2]};
    (simd ? TW3DLandscape::BlendCellSIMD : TW3DLandscape::BlendCellPlain)(x, 20, from);
    (simd ? TW3DLandscape::BlendCellPlain : TW3DLandscape::BlendCellSIMD)(y, 20, from);
    ASSERT_TRUE(std::equal(std::begin(x), std::end(x), std::begin(y))) << "blend case " << n;
  }
  EXPECT_GT(shore, 10000);
  EXPECT_GT(landTexels, 1000000);

  // Whole rows through the row synthesis (the forced path) against rows made
  // with the switch the other way.
  TW3DTexture::SetLowResolution(0);
  for (std::size_t which = 0; which < blocks.size() && which < 8; ++which) {
    std::vector<std::uint16_t> textureA(256 * 256), textureB(256 * 256);
    for (int row = 0; row < 16; ++row) {
      TW3DLandscape::SynthesiseRow(row, textureA.data(), 256, blocks[which]->number);
      TW3DUseSIMD = simd ? 0 : 1;
      TW3DLandscape::SynthesiseRow(row, textureB.data(), 256, blocks[which]->number);
      TW3DUseSIMD = simd ? 1 : 0;
    }
    ASSERT_EQ(textureA, textureB) << "block " << blocks[which]->number;
  }
}

TEST_F(TexelTwin, ShoreAlphaSteps) {
  // A table whose every entry is material 0 alone; heights giving c exactly:
  // all four corners h make c = 255 h (the weights sum to 255).
  ASSERT_EQ(WriteAndLoad(landbuild::MakeIsland(3)), 1);
  TW3DLandscape::BuildCornerWeights();
  TW3DLandscapeBlock* b = nullptr;
  for (int n = 1; n < TW3DLandscape::kMaxBlocks && b == nullptr; ++n) b = TW3DLandscape::GetBlock(n);
  ASSERT_NE(b, nullptr);
  auto* table = const_cast<TW3DCountryTable*>(TW3DLandscape::CountryTable(0));
  for (auto& e : table->entry) e[0] = e[1] = 0, e[2] = 256;
  std::uint8_t* noise = TW3DLandscape::NoiseMap();
  ASSERT_NE(noise, nullptr);
  std::fill(noise, noise + 256 * 16, 0);  // rows of cell row 0: n = 0, so c' = c
  struct Case {
    int height;             // of all four corners: c = 255 h
    std::uint16_t alpha;    // of texel (0, 0)
  };
  // 255 x 1 < 256: transparent; 255 x 2 = 510 < 512: index 0; 255 x 3 = 765: 15 + 5 (2295 - 2850) / 438 = 9
  // (0xA000); 255 x 4 = 1020: index 15; 255 x 5 >= 1024: land.
  const Case cases[] = {{1, 0x0000}, {2, 0x0000}, {3, 0xA000}, {4, 0xF000}, {5, 0xF000}};
  for (const Case& c : cases)
    for (int simd = 0; simd < 2; ++simd) {
      for (int dr = 0; dr < 2; ++dr)
        for (int dk = 0; dk < 2; ++dk) b->Corner(dr, dk)->height = static_cast<std::uint8_t>(c.height);
      std::uint16_t out[256] = {};
      (simd != 0 ? TW3DLandscape::SynthesiseCellSIMD : TW3DLandscape::SynthesiseCellPlain)(out, 16, b, 0, 0, table);
      EXPECT_EQ(out[0] & 0xF000, c.alpha) << "height " << c.height << (simd != 0 ? " simd" : " plain");
      if (c.height == 1) EXPECT_EQ(out[0], 0);
    }
}

TEST(SpanFillTwin, RandomSpansFillTheSamePicture) {
  simdtwin::ForcedPath path;
  path.Apply();
  const bool simd = simdtwin::Forced();
  std::mt19937 rng(99);
  std::uint8_t pattern[64 * 64];
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(rng());
  std::uint8_t* picture = TW3DRender::SilhouettePicture();
  std::vector<std::uint8_t> start(256 * 256), first;
  TW3DSpanRow rows[TW3DRender::kSpanRows], copy[TW3DRender::kSpanRows];
  int filled = 0;
  for (int n = 0; n < 1000; ++n) {
    for (std::uint8_t& p : start) p = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
    for (TW3DSpanRow& row : rows) {
      row = {};
      if (rng() % 5 > 1) continue;  // about 100 used rows a table
      row.used = 1;
      row.xMin = static_cast<int>(rng() % 320) - 40;
      row.xMax = rng() % 8 == 0 ? row.xMin : row.xMin + static_cast<int>(rng() % 300) - 20;
      row.uMin = simdtwin::Pick(rng, 200.0f), row.uMax = simdtwin::Pick(rng, 200.0f);
      row.vMin = simdtwin::Pick(rng, 200.0f), row.vMax = simdtwin::Pick(rng, 200.0f);
      filled += 1;
    }
    std::copy(std::begin(rows), std::end(rows), copy);
    std::copy(start.begin(), start.end(), picture);
    (simd ? TW3DRender::FillSpansSIMD : TW3DRender::FillSpansPlain)(rows, pattern);
    first.assign(picture, picture + 256 * 256);
    for (const TW3DSpanRow& row : rows) ASSERT_EQ(row.used, 0);
    std::copy(start.begin(), start.end(), picture);
    (simd ? TW3DRender::FillSpansPlain : TW3DRender::FillSpansSIMD)(copy, pattern);
    ASSERT_TRUE(std::equal(first.begin(), first.end(), picture)) << "table " << n;
  }
  EXPECT_GT(filled, 90000);
  TW3DRender::ClearSilhouettePicture();
}

// The landscape shadow mask's walk: the pattern's coverage bits OR-ed into
// masks of the two block texture sizes, rows past the mask's height only
// cleared.
TEST(SpanFillTwin, RandomSpansSetTheSameShadowMaskBits) {
  simdtwin::ForcedPath path;
  path.Apply();
  std::mt19937 rng(7);
  std::uint8_t pattern[64 * 64];
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(1u << (rng() % 8));
  for (const int side : {256, 128}) {
    SCOPED_TRACE(side);
    std::vector<std::uint8_t> start(static_cast<std::size_t>(side) * side), plain, simd;
    TW3DSpanRow rows[TW3DRender::kSpanRows], copy[TW3DRender::kSpanRows];
    for (int n = 0; n < 500; ++n) {
      for (std::uint8_t& p : start) p = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0);
      for (TW3DSpanRow& row : rows) {
        row = {};
        if (rng() % 5 > 1) continue;
        row.used = 1;
        row.xMin = static_cast<int>(rng() % 320) - 40;
        row.xMax = rng() % 8 == 0 ? row.xMin : row.xMin + static_cast<int>(rng() % 300) - 20;
        row.uMin = simdtwin::Pick(rng, 200.0f), row.uMax = simdtwin::Pick(rng, 200.0f);
        row.vMin = simdtwin::Pick(rng, 200.0f), row.vMax = simdtwin::Pick(rng, 200.0f);
      }
      std::copy(std::begin(rows), std::end(rows), copy);
      plain = start;
      TW3DRender::FillSpanRowsPlain(rows, pattern, plain.data(), side, side, side, true);
      simd = start;
      TW3DRender::FillSpanRowsSIMD(copy, pattern, simd.data(), side, side, side, true);
      ASSERT_EQ(plain, simd) << "table " << n;
      for (int r = 0; r < TW3DRender::kSpanRows; ++r) ASSERT_EQ(rows[r].used + copy[r].used, 0) << r;
      for (std::size_t i = 0; i < start.size(); ++i) ASSERT_EQ(plain[i] & start[i], start[i]) << "bits only added";
    }
  }
}

}  // namespace

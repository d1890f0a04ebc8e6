// The block texel synthesis' SSE twins against the plain code: random cells
// (a fixed seed) of the island's blocks with random corner heights about the
// sea and shore thresholds, random terrain-kind entries (unknown, negative
// and out-of-range material numbers too), no table, and half-size mode; a
// land without noise and shading maps; random blends of four versions into a
// tile with its own pitch. Equal texel for texel. Plus the fixed points of
// the shore alpha and a file's out-of-range blend weight; random silhouette
// spans (off the picture's left and right, one pixel wide, reversed, with
// infinite or undefined texture ends) filled both ways into the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape_file.h"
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
      // Numbers no material can have: negative, the first past the last slot, huge.
      const std::int32_t strange[] = {-1, INT32_MIN, TW3DLandscape::kMaxTables - 1, TW3DLandscape::kMaxTables, 1 << 20};
      const auto material = [&] {
        return rng() % 6 == 0 ? strange[rng() % std::size(strange)] : static_cast<std::int32_t>(rng() % 12);
      };
      for (int e = 0; e < 8; ++e) {
        std::int32_t* entry = table->entry[rng() % 256];
        entry[0] = material();
        entry[1] = rng() % 2 == 0 ? entry[0] : material();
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

// A single-layer land keeps no noise or shading map: the twins read noise 0
// and shading 128 alike. Its tables: one terrain kind whose entries mix two
// patterned materials by the index.
TEST_F(TexelTwin, CellsWithoutNoiseOrShadingMapsMatch) {
  ASSERT_EQ(WriteAndLoad(landbuild::MakeIsland(3)), 1);
  TW3DOptions().singleLayerLand = 1;
  TW3DLandscape::InitTextureTables();
  ASSERT_EQ(TW3DLandscape::NoiseMap(), nullptr);
  ASSERT_EQ(TW3DLandscape::ShadingMap(), nullptr);
  using namespace TW3DLandscapeFormat;
  const auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::vector<std::uint8_t> countries(kCountriesHeaderBytes + kCountryTableBytes);
  put(countries, 0, 1, 4);
  for (std::uint32_t a = 0; a < 256; ++a) {
    const std::size_t at = kCountriesHeaderBytes + 4 + a * 12;
    put(countries, at, a % 3 == 0 ? 1 : 0, 4);
    put(countries, at + 4, a % 5 == 0 ? 0 : 1, 4);
    put(countries, at + 8, a, 4);
  }
  ASSERT_EQ(TW3DLandscape::LoadCountryTables(countries.data(), static_cast<std::uint32_t>(countries.size())), 1);
  std::vector<std::uint8_t> materials(kMaterialsHeaderBytes + 2 * kMaterialBytes);
  put(materials, 0, 2, 2);
  for (std::uint32_t m = 0; m < 2; ++m)
    for (std::uint32_t p = 0; p < 256 * 256; ++p)
      put(materials, kMaterialsHeaderBytes + m * kMaterialBytes + 2 + p * 2, (p * (m + 7) * 2654435761u) >> 17, 2);
  ASSERT_EQ(TW3DLandscape::LoadMaterialTextures(materials.data(), static_cast<std::uint32_t>(materials.size())), 1);
  TW3DLandscape::BuildCornerWeights();
  std::vector<TW3DLandscapeBlock*> blocks;
  for (int n = 1; n < TW3DLandscape::kMaxBlocks; ++n)
    if (TW3DLandscape::GetBlock(n) != nullptr) blocks.push_back(TW3DLandscape::GetBlock(n));
  ASSERT_FALSE(blocks.empty());
  const TW3DCountryTable* table = TW3DLandscape::CountryTable(0);
  ASSERT_NE(table, nullptr);
  std::mt19937 rng(77);
  int coloured = 0;
  for (int n = 0; n < 2000; ++n) {
    TW3DTexture::SetLowResolution(n % 2);
    TW3DLandscapeBlock* b = blocks[rng() % blocks.size()];
    const int r = static_cast<int>(rng() % 16), k = static_cast<int>(rng() % 16);
    for (int dr = 0; dr < 2; ++dr)
      for (int dk = 0; dk < 2; ++dk) b->Corner(r + dr, k + dk)->height = static_cast<std::uint8_t>(rng() % 256);
    std::uint16_t a[16 * 16], c[16 * 16];
    std::fill(std::begin(a), std::end(a), 0xABCD);
    std::fill(std::begin(c), std::end(c), 0xABCD);
    TW3DLandscape::SynthesiseCellSIMD(a, 16, b, r, k, table);
    TW3DLandscape::SynthesiseCellPlain(c, 16, b, r, k, table);
    ASSERT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(c))) << "cell case " << n;
    coloured += (a[0] & 0x0FFF) != 0;
  }
  EXPECT_GT(coloured, 500);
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

// A block's shadow mask takes each texel's coverage byte at round(u + 0.5),
// round(v + 0.5) of the pattern, wrapped at 64, halves rounded up (the
// silhouettes truncate): one span texel per case, in both forms.
TEST(SpanFillTwin, TheShadowMaskSamplesThePatternAtTheRoundedHalfTexel) {
  struct Case {
    float u, v;
    int column, row;  // the pattern texel expected
  };
  const Case cases[] = {
      {0.2f, 0.2f, 1, 1},      // 0.7 rounds up: truncation would take (0, 0)
      {0.0f, 3.0f, 1, 4},      // whole texels: 0.5 and 3.5 round up
      {1.6f, 2.4f, 2, 3},      // 2.1 and 2.9
      {63.6f, 10.0f, 0, 11},   // 64.1 wraps to 0
      {-1.7f, -0.2f, 63, 0},   // -1.2 rounds to -1, wrapped to 63; 0.3 to 0
      {-0.5f, 62.9f, 0, 63},   // 0.0 and 63.4
  };
  for (const bool simd : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (simd ? "SSE" : "plain") << " u " << c.u << " v " << c.v);
      std::uint8_t pattern[64 * 64] = {};
      pattern[c.row * 64 + c.column] = 0x24;
      TW3DSpanRow rows[TW3DRender::kSpanRows] = {};
      rows[5] = TW3DSpanRow{1, 7, 7, c.u, c.u, c.v, c.v};
      std::vector<std::uint8_t> mask(128 * 128, 0x01);
      (simd ? TW3DRender::FillSpanRowsSIMD : TW3DRender::FillSpanRowsPlain)(rows, pattern, mask.data(), 128, 128,
                                                                              128, true);
      EXPECT_EQ(mask[5 * 128 + 7], 0x25) << "the expected texel's bits OR-ed in";
      EXPECT_EQ(std::count(mask.begin(), mask.end(), 0x01), 128 * 128 - 1) << "no other texel touched";
    }
  }
}

}  // namespace

// The texture tables kept from the landscape file (noise, shading, country
// tables, materials), the block textures' refresh marks and release, and
// corner editing across blocks.
#include "tw3dlib/landscape/landscape_tables.h"

#include <cstring>
#include <vector>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/render/material.h"

namespace landtest {
namespace {

// Feeds hand-made byte buffers to the table loaders and compares what they keep with worked
// values; the block tests write and load a plateau, then edit its corners or free it. SetUp runs
// InitData after the base fixture, so each test starts with the tables set up. The low-resolution
// switch belongs to TW3DTexture as a whole and not to a test, so TearDown puts it back to 0 before
// the base fixture clears up. Several tests also change TW3DOptions, which the loaders read at the
// time of the call, so the order of switch and call matters.
class TablesTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    TW3DLandscape::InitData();
  }
  void TearDown() override {
    TW3DTexture::SetLowResolution(0);
    LandscapeTest::TearDown();
  }
};

TEST_F(TablesTest, ShadingMapJoinsItsEdgesAndLiftsTheRange) {
  std::vector<std::uint8_t> bump(65536, 128);
  // Each row's two edge columns differ, so joining them must give both the mean: (10 + 21) / 2 =
  // 15, the half dropped.
  for (int r = 0; r < 256; ++r) {
    bump[r * 256] = 10;
    bump[r * 256 + 255] = 21;
  }
  // The two ends of the byte range: 0 becomes 64, and 255 becomes 255 x 0.7490196 + 64 = 255, so
  // no input wraps past a byte.
  bump[5 * 256 + 7] = 0;
  bump[5 * 256 + 8] = 255;
  TW3DLandscape::PrepareShadingMap(bump.data());
  // Read again after the second PrepareShadingMap, so the test relies on the map being refilled in
  // place.
  const std::uint8_t* s = TW3DLandscape::ShadingMap();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[5 * 256], s[5 * 256 + 255]);
  EXPECT_EQ(s[5 * 256], 75);  // 15 x 0.7490196 + 64
  EXPECT_EQ(s[5 * 256 + 7], 64);
  EXPECT_EQ(s[5 * 256 + 8], 255);
  EXPECT_EQ(s[100 * 256 + 100], 159);  // 128: trunc(159.87)
  // Half-size textures: column 254 repeats column 0.
  TW3DTexture::SetLowResolution(1);
  TW3DLandscape::PrepareShadingMap(bump.data());
  EXPECT_EQ(s[9 * 256 + 254], s[9 * 256]);
  // The single-layer switch keeps no maps.
  TW3DOptions().singleLayerLand = 1;
  TW3DLandscape::InitTextureTables();
  EXPECT_EQ(TW3DLandscape::ShadingMap(), nullptr);
  EXPECT_EQ(TW3DLandscape::NoiseMap(), nullptr);
  // Nothing is checked after this call: it only has to return when there is no map to fill.
  TW3DLandscape::PrepareShadingMap(bump.data());
}

TEST_F(TablesTest, NoiseIsDividedByFive) {
  std::vector<std::uint8_t> noise(65536);
  // The cast wraps at 256: i = 36 gives 252 and is kept as 50, while i = 255 gives 1785, wrapped
  // to 249 and kept as 49.
  for (int i = 0; i < 65536; ++i) noise[i] = static_cast<std::uint8_t>(i * 7);
  TW3DLandscape::LoadNoiseMap(noise.data());
  const std::uint8_t* n = TW3DLandscape::NoiseMap();
  for (int i : {0, 1, 36, 255, 65535}) EXPECT_EQ(n[i], noise[i] / 5) << i;
  TW3DTexture::SetLowResolution(1);
  TW3DLandscape::LoadNoiseMap(noise.data());
  // Rows and columns are both joined: column 254 repeats column 0, and row 254 repeats row 0.
  EXPECT_EQ(n[3 * 256 + 254], n[3 * 256]);
  EXPECT_EQ(n[254 * 256 + 3], n[3]);
}

// Encodes a whole landscape that is empty but for its materials and picks the segment out by name,
// so the bytes have the file's own layout. The result is empty if no segment has that name.
std::vector<std::uint8_t> MaterialsSegment(const std::vector<landbuild::Material>& materials) {
  landbuild::Landscape land = landbuild::Landscape::Empty();
  land.materials = materials;
  for (auto& s : landbuild::Encode(land))
    if (s.name == TW3DLandscapeFormat::kMaterialsSegment) return s.data;
  return {};
}

TEST_F(TablesTest, MaterialsTileAndAnswerTheirColour) {
  landbuild::Material m = landbuild::MakeMaterial(0x1111, 3);
  for (int j = 0; j < 256; ++j) {
    m.texels[j] = 0x7C00;              // row 0: red 31
    m.texels[255 * 256 + j] = 0x03E1;  // row 255: green 31, blue 1
  }
  const std::vector<std::uint8_t> segment = MaterialsSegment({landbuild::MakeMaterial(0x2222, 1), m});
  ASSERT_EQ(TW3DLandscape::LoadMaterialTextures(segment.data(), static_cast<std::uint32_t>(segment.size())), 1);
  ASSERT_EQ(TW3DLandscape::MaterialCount(), 2);
  const TW3DMaterialTexture* t = TW3DLandscape::MaterialTexture(1);
  ASSERT_NE(t, nullptr);
  // Still the word given to MakeMaterial, although two rows of texels were repainted since.
  EXPECT_EQ(t->average, 0x1111);
  // The mean is taken channel by channel: red 31 / 2 = 15, green 31 / 2 = 15, blue 1 / 2 = 0.
  // Halving the sum of the whole words would give 0x3FF0, with green at 31.
  EXPECT_EQ(t->texels[100], (15 << 10) | (15 << 5) | 0);
  EXPECT_EQ(t->texels[255 * 256 + 100], t->texels[100]);
  EXPECT_EQ(TW3DLandscape::AverageRgb555(0x7FFF, 0x0000), 0x3DEF);

  // Column 1 of an entry holds the material index that GetCountryColour follows.
  TW3DCountryTable table{};
  table.entry[7][1] = 1;
  table.entry[8][1] = 40;  // no texels loaded: its kept code word
  table.entry[9][1] = 77;  // outside the tables
  table.entry[10][1] = -2;
  TW3DLandscape::SetMaterialCodeWord(40, 0x0ABC);
  EXPECT_EQ(TW3DLandscape::GetCountryColour(&table, 7), 0x1111);
  EXPECT_EQ(TW3DLandscape::GetCountryColour(&table, 8), 0x0ABC);
  EXPECT_EQ(TW3DLandscape::GetCountryColour(&table, 9), 0);
  EXPECT_EQ(TW3DLandscape::GetCountryColour(&table, 10), 0);
  EXPECT_EQ(TW3DLandscape::GetCountryColour(nullptr, 7), 0);

  // A count beyond the data or beyond 50 is not kept.
  std::vector<std::uint8_t> lying = segment;
  // The first byte is the low byte of the count. The segment holds two materials, so 3 runs out of
  // data.
  lying[0] = 3;
  EXPECT_EQ(TW3DLandscape::LoadMaterialTextures(lying.data(), static_cast<std::uint32_t>(lying.size())), 0);
  lying[0] = 51;
  EXPECT_EQ(TW3DLandscape::LoadMaterialTextures(lying.data(), static_cast<std::uint32_t>(lying.size())), 0);
  const std::uint8_t countries[8] = {60, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(TW3DLandscape::LoadCountryTables(countries, sizeof countries), 0);
}

TEST_F(TablesTest, ABlendWeightOutsideItsShareIsKeptToIt) {
  // One table: entry 0's weight far too large, entry 1's negative, entry 2's in range.
  using namespace TW3DLandscapeFormat;
  std::vector<std::uint8_t> data(kCountriesHeaderBytes + kCountryTableBytes, 0);
  data[0] = 1;
  auto put = [&](int entry, std::uint32_t weight) {
    // An entry is three 32-bit values with the weight third: entry 2's weight lies 4 + 24 + 8 = 36
    // bytes past the header.
    std::uint8_t* at = data.data() + kCountriesHeaderBytes + 4 + entry * 12 + 8;
    for (int b = 0; b < 4; ++b) at[b] = static_cast<std::uint8_t>(weight >> (8 * b));
  };
  put(0, 0x7FFFFFFFu);
  // As a signed number this is -5, which must end at 0 and not at the upper limit of 256.
  put(1, 0xFFFFFFFBu);
  put(2, 200);
  ASSERT_EQ(TW3DLandscape::LoadCountryTables(data.data(), static_cast<std::uint32_t>(data.size())), 1);
  const TW3DCountryTable* table = TW3DLandscape::CountryTable(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->entry[0][2], 256);
  EXPECT_EQ(table->entry[1][2], 0);
  EXPECT_EQ(table->entry[2][2], 200);
}

TEST_F(TablesTest, BlockTexturesAreMarkedForRebuildAndReleased) {
  ASSERT_EQ(WriteAndLoad(Plateau(100, 140, 50)), 1);
  TW3DLandscapeBlock* left = TW3DLandscape::BlockAt(6, 7);
  // Blocks are 16 cells wide and repeat their shared edge: 112 = 7 x 16 is corner 16 of block 6
  // and corner 0 of block 7.
  TW3DLandscapeBlock* right = TW3DLandscape::BlockAt(7, 7);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // Cleared first, so that a mark seen below can only come from the edit.
  left->texture->needsRefill = right->texture->needsRefill = 0;
  // Corner (112, 120) lies on the edge of both blocks: both copies change, both rebuild.
  TW3DLandscape::SetCornerHeight(112, 120, 77);
  EXPECT_EQ(left->Corner(16, 8)->height, 77);
  EXPECT_EQ(right->Corner(0, 8)->height, 77);
  EXPECT_EQ(left->texture->needsRefill, 1);
  EXPECT_EQ(right->texture->needsRefill, 1);
  TW3DLandscape::SetCornerLight(112, 120, 90);
  EXPECT_EQ(right->Corner(0, 8)->light2, 90);
  TW3DLandscape::SetCornerCountry(112, 120, 3);  // above the highest country: ignored
  EXPECT_EQ(right->Corner(0, 8)->flags & TW3DCornerFlags::kCountryMask, 0);
  TW3DLandscape::SetCornerHeight(600, 120, 77);  // off the map: nothing

  EXPECT_EQ(TW3DLandscape::GetBlockTextureKind(left), 8);
  TW3DOptions().singleLayerLand = 2;
  left->texture->needsRefill = 0;
  EXPECT_EQ(TW3DLandscape::GetBlockTextureKind(left), 2);
  // Asking for the kind must not itself mark the block.
  EXPECT_EQ(left->texture->needsRefill, 0);
  TW3DOptions().singleLayerLand = 0;
  TW3DLandscape::RefreshAllBlocks();
  EXPECT_EQ(left->texture->needsRefill, 1);

  EXPECT_EQ(TW3DLandscape::IsSteepCell(111, 120), 1);  // 50 beside 77
  EXPECT_EQ(TW3DLandscape::IsSteepCell(120, 120), 0);

  const int materials = TW3DMaterial::Count();
  // BlockCount() is one more than the plateau's blocks. Cells 100 to 140 touch block columns 6, 7
  // and 8 both ways, hence 9.
  const int blocks = TW3DLandscape::BlockCount() - 1;
  EXPECT_EQ(blocks, 9);
  EXPECT_EQ(TW3DLandscape::FreeData(), 1);
  EXPECT_EQ(TW3DMaterial::Count(), materials - blocks);
  EXPECT_EQ(TW3DLandscape::FreeData(), 0);
}

TEST_F(TablesTest, ASegmentedLoadSwitchesSingleLayerOff) {
  // Only the image file may be read single-layer: a segmented file's blocks get textures.
  TW3DOptions().singleLayerLand = 1;
  ASSERT_EQ(WriteAndLoad(Plateau(100, 140, 50)), 1);
  EXPECT_EQ(TW3DOptions().singleLayerLand, 0);
  // A texture here shows that the switch was cleared in time for this load's own blocks.
  EXPECT_NE(TW3DLandscape::BlockAt(7, 7)->texture, nullptr);
}

}  // namespace
}  // namespace landtest

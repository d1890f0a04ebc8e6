// Reading landscape files: a generated island, the height shaping of the
// shore, the terrain flags, the 255-block limit, the image-file route, and
// damaged files, which are refused without leaving anything behind.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/render/material.h"

namespace landtest {
namespace {

namespace F = TW3DCornerFlags;

int Height(int x, int z) {
  const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(x, z);
  return c != nullptr ? c->height : -1;
}
std::uint16_t Flags(int x, int z) { return TW3DLandscape::CellCorner(x, z)->flags; }

TEST_F(LandscapeTest, GeneratedIslandLoadsWithBlocksTexturesAndTables) {
  const landbuild::Landscape island = landbuild::MakeIsland(5);
  ASSERT_EQ(WriteAndLoad(island), 1) << TW3DLandscape::LastLoadError();
  EXPECT_EQ(TW3DLandscape::IsLoaded(), 1);
  EXPECT_GT(TW3DLandscape::BlockCount(), 100);
  EXPECT_LE(TW3DLandscape::BlockCount(), 256);
  EXPECT_GT(TW3DLandscape::GetHeight(Map(256), Map(256)), 50.0f);
  EXPECT_EQ(TW3DLandscape::GetHeight(Map(5), Map(5)), 0.0f);
  EXPECT_EQ(TW3DLandscape::HighestCountry(), 2);
  EXPECT_EQ(TW3DLandscape::MaterialCount(), 7);
  EXPECT_EQ(TW3DLandscape::FileFlag(0), 0u);

  // Every block: its number in the table and the index, its own texture and material.
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n) {
    TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->number, n);
    EXPECT_EQ(TW3DLandscape::BlockIndex(b->blockX, b->blockZ), n);
    EXPECT_EQ(b->worldX, 160.0f * static_cast<float>(b->blockX));
    ASSERT_NE(b->texture, nullptr);
    EXPECT_EQ(b->texture->flags, 72u);
    EXPECT_EQ(b->texture->user, n);
    EXPECT_EQ(std::string(b->texture->name), "Block" + std::to_string(n));
    ASSERT_NE(b->material, nullptr);
    EXPECT_EQ(b->material->blendMode, 14);
    EXPECT_EQ(b->material->texture, b->texture);
    int highest = 0;
    for (const TW3DLandscapeCorner& c : b->corners) {
      EXPECT_GE(c.light, 48);
      EXPECT_EQ(c.light2, c.light);
      EXPECT_LE(c.flags & F::kCountryMask, 2);
      highest = std::max(highest, static_cast<int>(c.height));
    }
    EXPECT_EQ(b->heightExtent, highest);
  }
  // Land takes its kind from the sound map; the sea around is open sea.
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(256, 256), island.sound[256 * 512 + 256] & 15);
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(0, 0), 1);
  // The material under a corner: its country's material B at its height.
  const TW3DLandscapeCorner* centre = TW3DLandscape::CellCorner(256, 256);
  const auto& table = island.countries[centre->flags & F::kCountryMask];
  EXPECT_EQ(TW3DLandscape::GetMaterialAt(256, 256), island.materials[table.entry[centre->height][1]].codeWord);
}

TEST_F(LandscapeTest, ShapingMakesAShoreRampAndDropsUnmaskedAndEmptyAreas) {
  landbuild::Landscape land = Plateau(100, 140, 50);
  land.Height(300, 300) = 80;                   // land under a clear mask byte: dropped
  land.mask[(320 >> 4) * 32 + (320 >> 4)] = 1;  // a masked area with no height: no block
  land.Height(120, 125) = 2;                    // shallow ground inside the land: cut to 0, then the ramp's 3
  ASSERT_EQ(WriteAndLoad(land), 1) << TW3DLandscape::LastLoadError();

  // Across the shore at z = 120: sea, 1, 2, 3, then 4 at the land's first corner.
  const int expected[] = {0, 1, 2, 3, 4, 50, 50};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Height(96 + i, 120), expected[i]) << "x " << 96 + i;
  EXPECT_EQ(Height(120, 125), 3);
  EXPECT_EQ(Height(119, 125), 4);  // next to the hole: no higher than 4
  EXPECT_EQ(Height(118, 125), 50);
  EXPECT_EQ(TW3DLandscape::BlockAt(300 >> 4, 300 >> 4), nullptr);
  EXPECT_EQ(TW3DLandscape::BlockAt(320 >> 4, 320 >> 4), nullptr);
  EXPECT_EQ(TW3DLandscape::GetHeight(Map(320), Map(320)), 0.0f);
  // The corner shared by two blocks is the same in both.
  const TW3DLandscapeBlock* left = TW3DLandscape::BlockAt(6, 7);
  const TW3DLandscapeBlock* right = TW3DLandscape::BlockAt(7, 7);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->Corner(16, 5)->height, right->Corner(0, 5)->height);
}

TEST_F(LandscapeTest, TerrainFlagsTellOpenSeaCoastalWaterStillWaterAndLand) {
  landbuild::Landscape land = Plateau(100, 140, 50);
  for (int x = 117; x < 124; ++x)
    for (int z = 117; z < 124; ++z) land.Height(x, z) = 0;  // a lake
  land.sound.assign(TW3DLandscapeFormat::kMapBytes, 0);
  land.sound[110 * 512 + 110] = 0x35;  // low four bits: kind 5
  ASSERT_EQ(WriteAndLoad(land), 1) << TW3DLandscape::LastLoadError();

  EXPECT_EQ(TW3DLandscape::GetTerrainKind(96, 120), F::kOpenSea);
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(97, 120), F::kCoastalWater);  // height 1 by the sea
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(98, 120), F::kCoastalWater);  // height 2, reached through it
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(99, 120), 0);
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(120, 120), F::kStillWater);  // the lake
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(110, 110), 5);
  EXPECT_EQ(TW3DLandscape::GetTerrainKind(600, 0), 1);  // off the map
  EXPECT_EQ(Flags(97, 120) & (F::kWater | F::kCoast), F::kWater);
  EXPECT_EQ(Flags(98, 120) & (F::kWater | F::kCoast), F::kCoast);
  EXPECT_EQ(Flags(110, 110) & (F::kWater | F::kCoast), 0);
  // Split and all-zero bits: a sea cell has all four corners at 0.
  EXPECT_NE(Flags(143, 143) & F::kAllZero, 0);
  EXPECT_EQ(Flags(110, 110) & F::kAllZero, 0);
}

TEST_F(LandscapeTest, BuildingStopsAt255Blocks) {
  landbuild::Landscape land = landbuild::Landscape::Empty();
  for (auto& h : land.heights) h = 30;
  std::fill(land.mask.begin(), land.mask.end(), 1);
  ASSERT_EQ(WriteAndLoad(land), 1);
  EXPECT_EQ(TW3DLandscape::BlockCount(), 256);
  EXPECT_NE(TW3DLandscape::BlockAt(7, 30), nullptr);  // the 255th, in x-then-z order
  EXPECT_EQ(TW3DLandscape::BlockAt(7, 31), nullptr);
  EXPECT_EQ(TW3DLandscape::GetHeight(Map(31 * 16 + 8), Map(31 * 16 + 8)), 0.0f);
}

TEST_F(LandscapeTest, ALndNameGoesToTheImageReader) {
  static std::string seen;
  TW3DLandscape::SetImageLoader([](const char* name) {
    seen = name;
    return 1;
  });
  TW3DLandscape::SetFileName("Data\\Landscape\\Land1.LND");
  EXPECT_EQ(TW3DLandscape::Load(), 1);
  EXPECT_EQ(seen, "Data\\Landscape\\Land1.LND");
  TW3DLandscape::SetImageLoader(nullptr);
  EXPECT_EQ(TW3DLandscape::Load(), 0);
  for (const auto& [name, image] : {std::pair{"a.lnd", 1}, std::pair{"a.LnD", 1}, std::pair{"lnd", 1},
                                    std::pair{"a.lnd.dat", 0}, std::pair{"nd", 0}, std::pair{"", 0}}) {
    TW3DLandscape::SetFileName(name);
    EXPECT_EQ(TW3DLandscape::IsImageFileName(), image) << name;
  }
}

// ---- Damaged files: refused with a reason, nothing loaded, nothing leaked. ----

std::vector<landbuild::Segment> Without(std::vector<landbuild::Segment> s, const std::string& name) {
  std::erase_if(s, [&](const landbuild::Segment& x) { return x.name == name; });
  return s;
}
std::vector<landbuild::Segment> Edited(std::vector<landbuild::Segment> s, const std::string& name,
                                       void (*edit)(std::vector<std::uint8_t>&)) {
  for (auto& x : s)
    if (x.name == name) edit(x.data);
  return s;
}

void ExpectRefused(int result, const char* mentions) {
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TW3DLandscape::IsLoaded(), 0);
  EXPECT_EQ(TW3DLandscape::BlockCount(), 1);
  EXPECT_EQ(TW3DLandscape::BlockAt(7, 7), nullptr);
  EXPECT_EQ(TW3DLandscape::GetHeight(Map(120), Map(120)), 0.0f);
  EXPECT_NE(std::string(TW3DLandscape::LastLoadError()).find(mentions), std::string::npos)
      << TW3DLandscape::LastLoadError();
}

landbuild::Landscape SmallLand() {
  landbuild::Landscape land = Plateau(100, 140, 50);
  land.countries.resize(2);
  land.materials.push_back(landbuild::MakeMaterial(0x1234, 1));
  land.hasFlags = true;
  land.sound.assign(TW3DLandscapeFormat::kMapBytes, 4);
  return land;
}

TEST_F(LandscapeTest, EachMissingRequiredSegmentIsRefusedAndTheOldLandIsGone) {
  const auto segments = landbuild::Encode(SmallLand());
  for (const char* name : {TW3DLandscapeFormat::kMaskSegment, TW3DLandscapeFormat::kHeightSegment,
                           TW3DLandscapeFormat::kLightSegment, TW3DLandscapeFormat::kCountrySegment,
                           TW3DLandscapeFormat::kNoiseSegment, TW3DLandscapeFormat::kCountriesSegment,
                           TW3DLandscapeFormat::kMaterialsSegment, TW3DLandscapeFormat::kBumpSegment}) {
    ASSERT_EQ(WriteSegmentsAndLoad(segments), 1);
    ExpectRefused(WriteSegmentsAndLoad(Without(segments, name)), name);
  }
  // The optional ones may be absent.
  EXPECT_EQ(WriteSegmentsAndLoad(Without(Without(segments, "TW_FILE_FLAGS"), "TW_FILE_SOUND_MAP")), 1);
}

TEST_F(LandscapeTest, LyingSizesAndCountsAreRefused) {
  const auto segments = landbuild::Encode(SmallLand());
  struct Case {
    const char* segment;
    void (*edit)(std::vector<std::uint8_t>&);
  };
  const Case cases[] = {
      {TW3DLandscapeFormat::kHeightSegment, [](std::vector<std::uint8_t>& d) { d.pop_back(); }},
      {TW3DLandscapeFormat::kMaskSegment, [](std::vector<std::uint8_t>& d) { d.push_back(1); }},
      {TW3DLandscapeFormat::kBumpSegment, [](std::vector<std::uint8_t>& d) { d.resize(100); }},
      // Three tables claimed, two present.
      {TW3DLandscapeFormat::kCountriesSegment, [](std::vector<std::uint8_t>& d) { d[0] = 3; }},
      // A count beyond the data by far.
      {TW3DLandscapeFormat::kCountriesSegment, [](std::vector<std::uint8_t>& d) { d[3] = 0x80; }},
      // 51 tables, all present: more than the engine keeps.
      {TW3DLandscapeFormat::kCountriesSegment,
       [](std::vector<std::uint8_t>& d) {
         d[0] = 51;
         d.resize(8 + 51 * 3076, 0);
       }},
      {TW3DLandscapeFormat::kCountriesSegment, [](std::vector<std::uint8_t>& d) { d.resize(6); }},
      {TW3DLandscapeFormat::kMaterialsSegment, [](std::vector<std::uint8_t>& d) { d[0] = 2; }},
      {TW3DLandscapeFormat::kMaterialsSegment, [](std::vector<std::uint8_t>& d) { d.pop_back(); }},
      {TW3DLandscapeFormat::kMaterialsSegment, [](std::vector<std::uint8_t>& d) { d.resize(1); }},
      {TW3DLandscapeFormat::kFlagsSegment, [](std::vector<std::uint8_t>& d) { d.resize(4); }},
      {TW3DLandscapeFormat::kSoundSegment, [](std::vector<std::uint8_t>& d) { d.resize(512); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    ASSERT_EQ(WriteSegmentsAndLoad(segments), 1);
    ExpectRefused(WriteSegmentsAndLoad(Edited(segments, c.segment, c.edit)), c.segment);
  }
}

TEST_F(LandscapeTest, WrongMagicAndCutFilesAreRefused) {
  std::string error;
  const std::string path = PathOf("land.dat");
  ASSERT_TRUE(landbuild::Write(path.c_str(), SmallLand(), &error)) << error;
  const auto size = std::filesystem::file_size(path);
  TW3DLandscape::SetFileName(path.c_str());

  // Cut inside the materials: the directory names more bytes than there are.
  for (const auto cut : {size - 1, size - 70000, static_cast<std::uintmax_t>(600000)}) {
    ASSERT_TRUE(landbuild::Write(path.c_str(), SmallLand(), &error));
    ASSERT_EQ(TW3DLandscape::Load(), 1);
    std::filesystem::resize_file(path, cut);
    EXPECT_EQ(TW3DLandscape::Load(), 0) << "cut at " << cut;
    EXPECT_EQ(TW3DLandscape::IsLoaded(), 0);
    EXPECT_EQ(TW3DLandscape::BlockCount(), 1);
  }
  ASSERT_TRUE(landbuild::Write(path.c_str(), SmallLand(), &error));
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f.write("XaRnWiCk", 8);
  }
  EXPECT_EQ(TW3DLandscape::Load(), 0);
  EXPECT_NE(std::string(TW3DLandscape::LastLoadError()).find("cannot open"), std::string::npos);
  TW3DLandscape::SetFileName(PathOf("absent.dat").c_str());
  EXPECT_EQ(TW3DLandscape::Load(), 0);
}

TEST_F(LandscapeTest, CountriesBeyondTheTablesBecomeCountryZero) {
  landbuild::Landscape land = SmallLand();  // two tables: countries 0 and 1
  for (int z = 100; z < 140; ++z) {
    land.country[110 * 512 + z] = 1;
    land.country[111 * 512 + z] = 2;
    land.country[112 * 512 + z] = 0x31;  // would reach into the water bit
  }
  ASSERT_EQ(WriteAndLoad(land), 1);
  EXPECT_EQ(Flags(110, 120) & F::kCountryMask, 1);
  EXPECT_EQ(Flags(111, 120) & F::kCountryMask, 0);
  EXPECT_EQ(Flags(112, 120) & (F::kCountryMask | F::kWater), 0);
  int country = -1;
  EXPECT_EQ(TW3DLandscape::GetCornerCountry(110, 120, &country), 1);
  EXPECT_EQ(country, 1);
  EXPECT_EQ(TW3DLandscape::GetCornerCountry(500, 500, &country), 0);
}

}  // namespace
}  // namespace landtest

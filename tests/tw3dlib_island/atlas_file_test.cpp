// The far-texture atlas in the landscape image file: the pages written with
// the land and read back are the pages drawn, so the loaded land shows the
// same frame without drawing its block images again; a file whose pages lie
// is refused with its reason.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/landscape/landscape_image_format.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/texture/texture.h"

namespace islandtest {
namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every page's texels, page by page.
std::vector<std::vector<std::uint16_t>> Pages() {
  std::vector<std::vector<std::uint16_t>> out;
  for (int i = 0; i < TW3DLandscape::AtlasCount(); ++i) {
    TW3DLandscapeAtlas* atlas = TW3DLandscape::AtlasAt(i);
    TW3DTextureLock lock;
    EXPECT_NE(TW3DTexture::Lock(atlas->texture, &lock), 0);
    std::vector<std::uint16_t> texels;
    for (int y = 0; y < lock.height; ++y)
      texels.insert(texels.end(), lock.pixels + y * (lock.pitch / 2), lock.pixels + y * (lock.pitch / 2) + lock.width);
    TW3DTexture::Unlock(atlas->texture);
    texels.push_back(static_cast<std::uint16_t>(atlas->used));
    texels.push_back(static_cast<std::uint16_t>(atlas->number));
    out.push_back(std::move(texels));
  }
  return out;
}

// Paints the pages with a pattern the file's DXT3 holds exactly (one colour
// for each 4 x 4 block, a different one from block to block), so that a
// frame drawn from the pages read back can equal the frame drawn from these.
void PaintPages() {
  for (int i = 0; i < TW3DLandscape::AtlasCount(); ++i) {
    TW3DLandscapeAtlas* atlas = TW3DLandscape::AtlasAt(i);
    TW3DTextureLock lock;
    ASSERT_NE(TW3DTexture::Lock(atlas->texture, &lock), 0);
    for (int y = 0; y < lock.height; ++y)
      for (int x = 0; x < lock.width; ++x) {
        const unsigned k = static_cast<unsigned>((x / 4) * 7 + (y / 4) * 13 + i * 5);
        lock.pixels[y * (lock.pitch / 2) + x] = static_cast<std::uint16_t>(0xF000 | (k % 16) << 8 | (k / 3 % 16) << 4 | (k / 5 % 16));
      }
    TW3DTexture::Unlock(atlas->texture);
    atlas->texture->needsRefill = 1;
  }
}

class AtlasFileTest : public IslandTest {
 protected:
  void LookFar() { Look({2560, 600, 1500}, {2560, 0, 2560}); }
  std::string Lnd() const { return (dir_ / "island.lnd").string(); }
  int LoadLnd(const std::string& path) {
    TW3DLandscape::FreeData();
    TW3DLandscape::SetFileName(path.c_str());
    return TW3DLandscape::Load();
  }
};

TEST_F(AtlasFileTest, ASavedAndLoadedAtlasDrawsTheSameFrame) {
  LookFar();
  DrawLand(0xFF000000u);  // the first frame gives the regions and draws every block image
  const std::vector<std::uint16_t> synthesised = (DrawLand(0xFF000000u), Pixels());
  PaintPages();
  DrawLand(0xFF000000u);
  const std::vector<std::uint16_t> built = Pixels();
  ASSERT_NE(built, synthesised) << "the far blocks must show the pages";
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  ASSERT_EQ(TW3DLandscape::SaveImage(Lnd().c_str()), 1);

  ASSERT_EQ(LoadLnd(Lnd()), 1) << TW3DLandscape::LastLoadError();
  EXPECT_EQ(Pages(), pages);  // read back before any frame, with their use counts and numbers
  TW3DLandscape::PresetGroundLines();
  LookFar();
  DrawLand(0xFF000000u);
  DrawLand(0xFF000000u);
  EXPECT_EQ(Pixels(), built);
  EXPECT_EQ(Pages(), pages);  // the first frame kept them

  // A file without pages (as written before they were kept) still loads:
  // the blocks get their regions and images anew.
  std::vector<std::uint8_t> bytes = ReadAll(Lnd());
  TW3DLandscapeImage::View view;
  std::string error;
  ASSERT_TRUE(TW3DLandscapeImage::Parse(bytes.data(), bytes.size(), &view, &error)) << error;
  std::vector<std::uint8_t> bare(bytes.begin(), bytes.begin() + TW3DLandscapeImage::kHeaderBytes);
  TW3DLandscapeImage::PutU32(bare, 0);
  bare.insert(bare.end(), bytes.begin() + (view.blocks - bytes.data()), bytes.end());
  const std::string old = (dir_ / "bare.lnd").string();
  WriteAll(old, bare);
  ASSERT_EQ(LoadLnd(old), 1) << TW3DLandscape::LastLoadError();
  EXPECT_EQ(TW3DLandscape::AtlasCount(), 0);
  TW3DLandscape::PresetGroundLines();
  LookFar();
  DrawLand(0xFF000000u);
  EXPECT_EQ(Pixels(), synthesised);
}

// The single-layer ground (the low-texture switch) reads every block and
// its region and the pages, but no block texture, material texels, noise or
// shading.
TEST_F(AtlasFileTest, TheSingleLayerSwitchKeepsBlocksAndRegionsOnly) {
  LookFar();
  DrawLand(0xFF000000u);
  const int pages = TW3DLandscape::AtlasCount();
  ASSERT_GT(pages, 0);
  ASSERT_EQ(TW3DLandscape::SaveImage(Lnd().c_str()), 1);
  TW3DSetUseLowTexture(1);
  const int loaded = LoadLnd(Lnd());
  const int blocks = TW3DLandscape::BlockCount();
  int withTexture = 0, withRegion = 0;
  for (int n = 1; n < blocks; ++n) {
    const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    withTexture += b->texture != nullptr ? 1 : 0;
    withRegion += b->atlasMaterial != nullptr ? 1 : 0;
  }
  const bool maps = TW3DLandscape::NoiseMap() != nullptr || TW3DLandscape::ShadingMap() != nullptr;
  const bool texels = TW3DLandscape::MaterialTexture(1) != nullptr;
  TW3DSetUseLowTexture(0);
  ASSERT_EQ(loaded, 1) << TW3DLandscape::LastLoadError();
  EXPECT_GT(blocks, 100);
  EXPECT_EQ(withTexture, 0);
  EXPECT_EQ(withRegion, blocks - 1);
  EXPECT_EQ(TW3DLandscape::AtlasCount(), pages);
  EXPECT_FALSE(maps);
  EXPECT_FALSE(texels);
}

TEST_F(AtlasFileTest, LyingPagesAreRefused) {
  using namespace TW3DLandscapeImage;
  LookFar();
  DrawLand(0xFF000000u);
  ASSERT_EQ(TW3DLandscape::SaveImage(Lnd().c_str()), 1);
  const std::vector<std::uint8_t> good = ReadAll(Lnd());
  View view;
  std::string error;
  ASSERT_TRUE(Parse(good.data(), good.size(), &view, &error)) << error;
  ASSERT_GE(view.atlas.size(), 2u);
  const std::size_t page0 = kHeaderBytes + 4;  // the first entry's head
  const std::size_t blocksAt = static_cast<std::size_t>(view.blocks - good.data());
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* reason;
  };
  const Case cases[] = {
      {"use count 0", page0 + 8, 0, "an atlas entry's use count or number is wrong"},
      {"number beyond the pages", page0 + 12, 16, "an atlas entry's use count or number is wrong"},
      {"a number twice", page0 + 12, 1, "two atlas entries have the same number"},
      {"not DXT3", page0 + 16 + 4 + 80, 'Y', "an atlas image is not a DXT3 page of 256 or 128 texels"},
      {"size lies", page0 + 16 + 3, 0x7F, "an atlas image's size lies"},
      {"size of another picture", page0 + 16 + 1, 0xFF, "an atlas image is not a DXT3 page of 256 or 128 texels"},
      {"unheld page", blocksAt + kAtlasNumberAt, 15, "a block names an atlas page the file does not hold"},
      {"region off the page", blocksAt + kAtlasPixelAt, 200, "a block's atlas region is not one of a page's"},
  };
  const std::string path = (dir_ / "bad.lnd").string();
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[c.at] = c.value;
    WriteAll(path, bytes);
    EXPECT_EQ(LoadLnd(path), 0) << c.name;
    EXPECT_EQ(std::string(TW3DLandscape::LastLoadError()), c.reason) << c.name;
    EXPECT_EQ(TW3DLandscape::IsLoaded(), 0) << c.name;
    EXPECT_EQ(TW3DLandscape::AtlasCount(), 0) << c.name;
  }
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(page0 + 100));
  WriteAll(path, cut);
  EXPECT_EQ(LoadLnd(path), 0);
  EXPECT_EQ(std::string(TW3DLandscape::LastLoadError()), "an atlas image's size lies");
}

}  // namespace
}  // namespace islandtest

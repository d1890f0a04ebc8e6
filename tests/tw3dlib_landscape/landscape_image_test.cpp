// The landscape image file (".lnd"): written from a loaded land and read
// back to the same blocks and tables; cut or lying files are refused with a
// reason and leave no land behind.
#include <fstream>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/landscape/landscape_image_format.h"
#include "tw3dlib/landscape/landscape_tables.h"

namespace landtest {
namespace {

// Reads raw bytes through stream-buffer iterators, so whitespace bytes are kept. A file that can't
// be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Opening truncates the file, so a short case leaves no tail of a longer one before it. The stream
// closes on return, so the bytes are on disk before a load reads them.
void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LandscapeImageTest : public LandscapeTest {
 protected:
  // A small island written in image form; its bytes.
  std::vector<std::uint8_t> SmallImage() {
    EXPECT_EQ(WriteAndLoad(landbuild::MakeIsland(3, 20)), 1);
    const std::string lnd = PathOf("small.lnd");
    EXPECT_EQ(TW3DLandscape::SaveImage(lnd.c_str()), 1);
    // The land must still be loaded when SaveImage runs, so it is freed only after the image is
    // written.
    TW3DLandscape::FreeData();
    return ReadAll(lnd);
  }
  int LoadBytes(const std::vector<std::uint8_t>& bytes) {
    // The ".lnd" ending matters: Load chooses the image reader by the file name.
    const std::string path = PathOf("test.lnd");
    WriteAll(path, bytes);
    TW3DLandscape::SetFileName(path.c_str());
    return TW3DLandscape::Load();
  }
};

TEST_F(LandscapeImageTest, WrittenAndReadBackGivesTheSameLand) {
  ASSERT_EQ(WriteAndLoad(landbuild::MakeIsland(3, 20)), 1);
  struct Snapshot {
    int blocks;
    std::vector<std::uint8_t> index;
    std::vector<TW3DLandscapeCorner> corners;
    int countries, materials;
    std::uint16_t texel;
  };
  // Copies values rather than pointers, because the blocks are freed before the second snapshot is
  // taken.
  auto take = [] {
    Snapshot s{TW3DLandscape::BlockCount(), {}, {}, TW3DLandscape::HighestCountry(), TW3DLandscape::MaterialCount(), 0};
    for (int x = 0; x < 32; ++x)
      for (int z = 0; z < 32; ++z) s.index.push_back(TW3DLandscape::BlockIndex(x, z));
    // Slot 0 holds no block: the count is 1 with no land loaded, so real blocks run from 1 to
    // count - 1.
    for (int n = 1; n < s.blocks; ++n)
      for (const auto& c : TW3DLandscape::GetBlock(n)->corners) s.corners.push_back(c);
    s.texel = TW3DLandscape::MaterialTexture(1)->texels[1234];
    return s;
  };
  const Snapshot before = take();
  ASSERT_EQ(TW3DLandscape::SaveImage(PathOf("land.lnd").c_str()), 1);
  // Freed first, so that the second snapshot can only come from the image file.
  TW3DLandscape::FreeData();
  TW3DLandscape::SetFileName(PathOf("land.lnd").c_str());
  ASSERT_EQ(TW3DLandscape::Load(), 1) << TW3DLandscape::LastLoadError();
  const Snapshot after = take();
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.index, before.index);
  // Stops here on a mismatch, since the loop below indexes both vectors by one size.
  ASSERT_EQ(after.corners.size(), before.corners.size());
  for (std::size_t i = 0; i < before.corners.size(); ++i) {
    ASSERT_EQ(after.corners[i].height, before.corners[i].height) << i;
    ASSERT_EQ(after.corners[i].flags, before.corners[i].flags) << i;
    ASSERT_EQ(after.corners[i].light, before.corners[i].light) << i;
    ASSERT_EQ(after.corners[i].light2, before.corners[i].light2) << i;
  }
  EXPECT_EQ(after.countries, before.countries);
  EXPECT_EQ(after.materials, before.materials);
  EXPECT_EQ(after.texel, before.texel);
  // A block is 16 cells of 10 units, so block column 7 starts at world x 1120.
  const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(1);
  EXPECT_EQ(b->worldX, 160.0f * static_cast<float>(b->blockX));
}

TEST_F(LandscapeImageTest, CutOrLyingFilesAreRefused) {
  using namespace TW3DLandscapeImage;
  const std::vector<std::uint8_t> good = SmallImage();
  View view;
  std::string error;
  ASSERT_TRUE(Parse(good.data(), good.size(), &view, &error)) << error;
  // The view points into the bytes of `good`, so the difference is the file offset of the first
  // block record.
  const std::size_t blocksAt = static_cast<std::size_t>(view.blocks - good.data());
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept (0: all)
    std::size_t at;    // a byte changed (0: none)
    std::uint8_t value;
    const char* reason;
  };
  // Offsets follow the header: block count at 0, the 1024 index bytes from 4 to 1027, material
  // count from 1028. A 1 at 1029 adds 256 to that count and breaks the limit of 50, while 40 at
  // 1028 passes the limit but claims more records than the file holds.
  const Case cases[] = {
      {"cut header", 1000, 0, 0, "shorter than the image file's header"},
      {"no blocks", 0, 0, 0, "block count outside 1..256"},
      {"too many materials", 0, 1029, 1, "more material or country records than the engine's 50"},
      {"index beyond the count", 0, 4 + 1023, 250, "the block index names a block beyond the count"},
      {"cut in the blocks", blocksAt + 100, 0, 0, "cut inside the block records"},
      {"lying material count", 0, 1028, 40, "cut inside the tables or the maps"},
      {"block out of place", 0, blocksAt + kBlockXAt, 31, "a block record's place disagrees with the index"},
      {"atlas pages", 0, kHeaderBytes, 17, "more atlas pages than 16"},
      {"cut in the maps", good.size() - 1, 0, 0, "cut inside the tables or the maps"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    if (c.keep != 0) bytes.resize(c.keep);
    // An offset of 0 means "no change" in the table, so the count at bytes 0 to 3 is cleared here
    // by case name.
    if (std::string(c.name) == "no blocks") bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    if (c.at != 0) bytes[c.at] = c.value;
    EXPECT_EQ(LoadBytes(bytes), 0) << c.name;
    EXPECT_EQ(std::string(TW3DLandscape::LastLoadError()), c.reason) << c.name;
    EXPECT_EQ(TW3DLandscape::IsLoaded(), 0) << c.name;
    // 1 is the count of an empty block table, so no block of the refused file remains.
    EXPECT_EQ(TW3DLandscape::BlockCount(), 1) << c.name;
  }
  // The unchanged bytes still load after all the refusals, so a refused file does not block the
  // next load.
  EXPECT_EQ(LoadBytes(good), 1);
}

}  // namespace
}  // namespace landtest

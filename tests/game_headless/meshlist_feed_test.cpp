// The game's mesh list fed from a world's mesh pack: the pack's meshes
// with their boxes, spheres and part counts; without a pack, or with one
// that is damaged, the list is its one default entry and the feed says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/state/meshlistfeed.h"
#include "game/particles/shapes.h"
#include "game/world/things/displayobject.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> WorldPack() {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  if (build == nullptr) return {};
  std::ifstream in(fs::path(build) / "world" / "Data" / "AllMeshes.g3d", std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MeshListFeed : public ::testing::Test {
 protected:
  void TearDown() override {
    SetMeshList(nullptr, 0);
    PSysShapes::Clear();
  }
  // Feeds the list from `bytes` written as the pack (none: no pack file).
  int32_t FeedFrom(const std::vector<char>* bytes) {
    PSysShapes::Clear();
    fs::create_directories("Data");
    fs::remove("Data/AllMeshes.g3d");
    if (bytes != nullptr) std::ofstream("Data/AllMeshes.g3d", std::ios::binary).write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return FeedMeshListFromPack();
  }
  testsupport::WorkingDir work_{"veldmark-meshlist"};
};

TEST_F(MeshListFeed, TheWorldsPackFillsTheListAndADamagedOrMissingOneLeavesTheDefaultEntry) {
  const std::vector<char> pack = WorldPack();
  ASSERT_GT(pack.size(), 64u) << "no world pack in the build";
  ASSERT_GT(FeedFrom(&pack), 1);
  EXPECT_EQ(MeshListCount(), MeshPackShapeCount());
  int32_t wider = 0;
  for (int32_t i = 0; i < MeshListCount(); ++i) wider += MeshListEntry(i).halfExtent[0] > 1.0f ? 1 : 0;
  EXPECT_GT(wider, 0) << "the pack's meshes are measured, not left at the unit box";

  std::vector<char> truncated(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(pack.size() / 2));
  std::vector<char> wrongMagic = pack;
  wrongMagic[0] ^= 0x5A;
  std::vector<char> empty;
  const struct {
    const char* name;
    const std::vector<char>* bytes;
  } bad[] = {{"no pack file", nullptr}, {"truncated", &truncated}, {"wrong magic", &wrongMagic}, {"empty", &empty}};
  for (const auto& k : bad) {
    SCOPED_TRACE(k.name);
    SetMeshList(nullptr, 0);
    ASSERT_GT(FeedFrom(&pack), 1);  // a list of the pack's first
    EXPECT_EQ(FeedFrom(k.bytes), 0);
    EXPECT_EQ(MeshListCount(), 1);
    EXPECT_EQ(MeshListEntry(0).halfExtent[0], 1.0f);
    EXPECT_EQ(MeshListEntry(0).radius, 1.0f);
  }
}

}  // namespace

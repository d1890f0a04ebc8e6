// The game's mesh list fed from a world's mesh pack: the pack's meshes
// with their boxes, spheres, part counts and marked part points; without a pack, or with one
// that is damaged, the list is its one default entry and the feed says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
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

// The pack's marker blocks reach the list as named part points: the pitch
// mesh's two goal markers are its parts 0 and 1; a mesh without markers
// names none.
TEST_F(MeshListFeed, AMeshsMarkersBecomeItsNamedPartPoints) {
  const std::vector<char> pack = WorldPack();
  ASSERT_GT(pack.size(), 64u) << "no world pack in the build";
  ASSERT_GT(FeedFrom(&pack), 1);
  int32_t pitches = 0, unnamed = 0;
  for (int32_t i = 0; i < MeshListCount(); ++i) {
    const MeshBounds& m = MeshListEntry(i);
    const PSysMeshShape* shape = MeshShapeOfPack(i);
    ASSERT_NE(shape, nullptr);
    if (shape->markers.empty()) {
      unnamed += m.namedParts == 0 ? 1 : 0;
      continue;
    }
    for (const PSysMeshShape::Marker& marker : shape->markers) {
      ASSERT_LT(marker.id, static_cast<uint32_t>(m.namedParts));
      EXPECT_EQ(m.partPoint[marker.id][0], marker.point.x);
      EXPECT_EQ(m.partPoint[marker.id][1], marker.point.y);
      EXPECT_EQ(m.partPoint[marker.id][2], marker.point.z);
    }
    // The pitch: goal mouths 15 units either side of its centre.
    if (m.namedParts == 2 && m.partPoint[0][0] == 15.0f && m.partPoint[1][0] == -15.0f) ++pitches;
  }
  EXPECT_EQ(pitches, 1) << "the pitch mesh's goal markers";
  EXPECT_GT(unnamed, 0);

  // A marker whose point is not a number is left out; the mesh and its
  // other marker stay.
  const auto bytesOf = [](const auto& v) {
    std::vector<char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  std::vector<char> entry;
  for (const auto& part : {bytesOf(15.0f), bytesOf(0.0f), bytesOf(0.0f), bytesOf(uint32_t{0}), bytesOf(uint32_t{1})})
    entry.insert(entry.end(), part.begin(), part.end());
  std::vector<char> hostile = pack;
  const auto found = std::search(hostile.begin(), hostile.end(), entry.begin(), entry.end());
  ASSERT_NE(found, hostile.end()) << "the pitch's first goal marker in the pack";
  const std::vector<char> nan = bytesOf(std::numeric_limits<float>::quiet_NaN());
  std::copy(nan.begin(), nan.end(), found);
  ASSERT_EQ(FeedFrom(&hostile), MeshPackShapeCount());
  int32_t halfPitches = 0;
  for (int32_t i = 0; i < MeshListCount(); ++i) {
    const PSysMeshShape* shape = MeshShapeOfPack(i);
    if (shape->markers.size() != 1 || shape->markers[0].id != 1) continue;
    ++halfPitches;
    EXPECT_EQ(MeshListEntry(i).partPoint[1][0], -15.0f);
  }
  EXPECT_EQ(halfPitches, 1);
}

}  // namespace

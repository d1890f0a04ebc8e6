// Fragments: a building's set cut by a plane sheds the cut part as a
// fragment that lives its triangles x 100 turns; grouping, random surface
// points; a set's record read back gives the same bytes, and a damaged one
// is refused with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/world/rocks/fragment.h"
#include "game/world/things/fragmentset.h"
#include "game/world/things/globallists.h"
#include "game/world/things/thinglists.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "twfile/tw_os_file.h"

namespace {

const TW3DVector kAt{1000.0f, 0.0f, 1000.0f};

class FragmentTest : public ThingsTest {
 protected:
  std::unique_ptr<FragmentSet> House() { return FragmentSet::FromBounds(MeshListEntry(kMeshHouse), kAt, 0.0f, 1.0f); }
  static Fragment* Newest() {
    const ThingListNode* n = TheGlobalLists().nodes[kGlobalListFragment].head;
    return n != nullptr ? static_cast<Fragment*>(n->thing) : nullptr;
  }
  std::vector<uint8_t> Write(FragmentSet& set) {
    const std::string path = (work_.Path() / "set.rec").string();
    {
      GameOSFile out;
      EXPECT_EQ(out.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
      GameOSFile::BeginSave();
      GameArchive ar(&out, GameArchive::Mode::kWrite);
      set.Archive(ar, MeshListEntry(kMeshHouse));
      EXPECT_TRUE(ar.Ok());
      out.FlushBuffer();
      out.Close();
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Reads the bytes into `set`; the reason of a refusal ("" when read).
  static std::string Read(std::vector<uint8_t> bytes, FragmentSet* set) {
    GameOSFile file;
    file.ReadFromImage(std::move(bytes), 0);
    file.formatVersion = kSaveFormatCurrent;
    GameOSFile::BeginLoad();
    GameArchive ar(&file, GameArchive::Mode::kRead);
    set->Archive(ar, MeshListEntry(kMeshHouse));
    return ar.Ok() ? std::string() : file.LastError();
  }
  testsupport::WorkingDir work_{"veldmark-fragments"};
};

TEST_F(FragmentTest, ACutBuildingShedsTheCutPartWhichGoesAfterItsTrianglesTimesAHundredTurns) {
  std::unique_ptr<FragmentSet> house = House();
  ASSERT_EQ(house->TriangleCount(), 12);
  // The plane one unit up, facing up: the roof and the walls' tops fly off.
  EXPECT_EQ(Fragment::BreakBuilding(house.get(), TW3DVector{kAt.x, 1.0f, kAt.z}, TW3DVector{0.0f, 1.0f, 0.0f},
                                    nullptr),
            1);
  ASSERT_EQ(Fragment::Count(), 1) << "what is left stands on the ground: it sheds nothing more";
  for (const FragmentTriangle& t : house->lists[0].triangles)
    for (const FragmentCorner& c : t.corner) EXPECT_LE(c.y, 1.0001f);
  Fragment* piece = Newest();
  ASSERT_NE(piece, nullptr);
  const int32_t triangles = piece->Set()->FirstListCount();
  EXPECT_GT(triangles, 2);
  EXPECT_EQ(piece->TurnsLeft(), triangles * 100);
  EXPECT_NEAR(piece->GetPosition().height, 2.0f, 0.5f) << "about the cut part's centre";
  for (int32_t turn = 1; turn < triangles * 100; ++turn) Fragment::ProcessAll();
  EXPECT_EQ(Fragment::Count(), 1);
  EXPECT_EQ(piece->flags & kThingRemoved, 0u);
  Fragment::ProcessAll();
  EXPECT_EQ(Fragment::Count(), 0);
}

TEST_F(FragmentTest, WithoutTheGroundEveryGroupButTheFirstLeavesAndSurfacePointsComeFromEveryList) {
  // Two boxes apart in one set: two groups; one stays, one leaves about its centre.
  std::unique_ptr<FragmentSet> two = House();
  std::unique_ptr<FragmentSet> other = FragmentSet::FromBounds(MeshListEntry(kMeshHouse), TW3DVector{0, 10, 0}, 0, 1);
  two->lists.push_back(other->lists[0]);
  std::vector<FragmentSet::Piece> pieces = two->BreakApart(false, TW3DVector{5.0f, 0.0f, 0.0f});
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].set->TriangleCount(), 12);
  EXPECT_NEAR(pieces[0].centre.x, 5.0f, 1e-3f);
  EXPECT_NEAR(pieces[0].centre.y, 10.0f, 1e-3f);
  EXPECT_EQ(two->TriangleCount(), 12);

  // A set of three lists: the chooser's value picks the list.
  std::unique_ptr<FragmentSet> three = House();
  three->lists.push_back(other->lists[0]);
  three->lists.push_back(other->lists[0]);
  for (FragmentTriangle& t : three->lists[2].triangles)
    for (FragmentCorner& c : t.corner) c.y += 100.0f;
  static float pick = 0.0f;
  for (const float p : {0.0f, 1.5f, 2.9f}) {
    pick = p;
    TW3DVector at{};
    ASSERT_TRUE(three->GetRandomSurfacePoint(&at, [](float n) { return n > 1.0f ? pick : 0.25f; }));
    const float y = at.y;
    if (p < 1.0f) EXPECT_LT(y, 4.0f);
    else if (p < 2.0f) EXPECT_TRUE(y > 6.0f && y < 14.0f) << y;
    else EXPECT_GT(y, 100.0f);
  }
  FragmentSet none;
  TW3DVector at{};
  EXPECT_FALSE(none.GetRandomSurfacePoint(&at, [](float) { return 0.0f; }));
}

TEST_F(FragmentTest, ASavedSetReadsBackToTheSameBytesAndADamagedRecordIsRefused) {
  std::unique_ptr<FragmentSet> house = House();
  house->secondWord = 7;
  house->lists[0].triangles[3].group = 2;
  const std::vector<uint8_t> bytes = Write(*house);
  ASSERT_EQ(bytes.size(), 16u + 16u + 12u * 88u);
  FragmentSet back;
  ASSERT_EQ(Read(bytes, &back), "");
  EXPECT_EQ(Write(back), bytes);

  // Words of the record: the list count at 0, the list's count at 16, its
  // part at 20, its sub-number at 24, its count again at 28.
  struct Case {
    size_t at;
    int32_t value;
    const char* says;
  };
  const Case cases[] = {
      {28, 11, "two triangle counts differ (12 and 11)"},
      {16, FragmentSet::kMaxTriangles + 1, "a fragment list's triangles: count 2049 is outside 0..2048"},
      {0, FragmentSet::kMaxLists + 1, "a fragment set's lists: count 65 is outside 0..64"},
      {20, 2, "names primitive 0 of mesh piece 2, which its mesh does not have"},
      {24, 1, "names primitive 1 of mesh piece 0, which its mesh does not have"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    std::memcpy(damaged.data() + c.at, &c.value, 4);
    FragmentSet refused;
    const std::string why = Read(damaged, &refused);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.at << ": " << why;
  }
  // A short record is refused too.
  FragmentSet cut;
  EXPECT_NE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), &cut), "");
}

}  // namespace

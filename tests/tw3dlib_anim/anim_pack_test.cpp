// The animation pack written by our writer: the table and its members,
// frames brought in on first use, eviction at its exact thresholds, and
// packs or segments that cannot be used.
#include "tests/tw3dlib_anim/anim_fixture.h"

namespace {

using namespace animtest;

// Writes animation packs to the test's folder and reads them back through TW3DAnim. CreatePack
// builds the table of members from the file that TW3DAnimPackFile names; GetData then brings in a
// member's frames on demand, stamps its last use from the clock and, when the loaded total goes
// over kLimit bytes, drops members that have been idle too long. The table, the total and the
// clock are shared state: tests move time through gNow, and the base fixture frees the pack
// afterwards, because CreatePack refuses to replace an existing table.
constexpr std::uint32_t kLimit = 1048576;
// A two-frame, one-part, one-bone animation's segment: 2 x (4 + 4 + 4 + 8 + 48).
constexpr std::uint32_t kSmall = 136;

// Each padding byte makes the segment one byte longer than kSmall, which lets the tests meet the
// limit to the byte.
meshbuild::Anim Small(std::uint32_t padding = 0) {
  meshbuild::Anim a;
  a.name = "small";
  a.travelDistance = 1.0F;
  for (int f = 0; f < 2; ++f) a.frames.push_back({{meshbuild::Translation(static_cast<float>(f), 0, 0)}});
  a.padding = padding;
  return a;
}

class AnimPackTest : public AnimTest {
 protected:
  void OpenPack(const std::vector<meshbuild::Anim>& anims) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(meshbuild::WriteAnimPack(Path("AllAnims.anm"), anims, nullptr));
    // The name has to be set first, because CreatePack reads whatever file this shared object
    // names.
    TW3DAnimPackFile().SetName(Path("AllAnims.anm").c_str());
    TW3DAnim::CreatePack();
  }
};

TEST_F(AnimPackTest, MembersLoadOnFirstUse) {
  meshbuild::Anim still = Walk(4, 0);
  still.name = "still";
  still.travelDistance = 0.01F;
  OpenPack({Walk(), still, Small()});
  ASSERT_EQ(TW3DAnim::PackCount(), 3);
  TW3DAnim* walk = TW3DAnim::PackAnim(0);
  TW3DAnim* stand = TW3DAnim::PackAnim(1);
  EXPECT_EQ(TW3DAnim::PackAnim(3), walk) << "an index outside the pack gives the first";
  EXPECT_EQ(TW3DAnim::PackAnim(-2), walk);
  EXPECT_STREQ(stand->name, "still");
  EXPECT_EQ(stand->flags, 0x800u | 0x200u | 1u << 16);
  EXPECT_EQ(walk->flags, 0x800u | 0x100u);
  EXPECT_EQ(TW3DAnim::GetPackIndex(stand), 1);
  // Building the table brings in names and flags only; frames stay null and count nothing until
  // GetData.
  EXPECT_EQ(stand->frames, nullptr);
  EXPECT_EQ(TW3DAnim::LoadedTotal(), 0);

  gNow = 500;
  const TW3DAnimFrames* frames = TW3DAnim::GetData(stand);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->frameCount, 4);
  // Walk moves bone 0 by one unit a frame and m[9] holds its x, so frame 2 has 2.
  EXPECT_EQ(frames->At(2, 0).matrices[0].m[9], 2.0F);
  EXPECT_EQ(stand->lastUse, 500);
  EXPECT_EQ(stand->loadedSize, static_cast<std::int32_t>(meshbuild::WriteAnim(still).size() - 84));
  EXPECT_EQ(TW3DAnim::LoadedTotal(), stand->loadedSize);
  gNow = 700;
  EXPECT_EQ(TW3DAnim::GetData(stand), frames) << "loaded once";
  // Asking for frames already in memory still renews the time of last use, which eviction goes by.
  EXPECT_EQ(stand->lastUse, 700);

  // A member samples like a file.
  meshbuild::Mesh skeleton = Skeleton();
  TW3DMesh* mesh = LoadMesh(skeleton);
  ASSERT_NE(mesh, nullptr);
  TW3DMatrix bones[2], root;
  root.SetIdentity();
  TW3DAnim::GetFrameMatrices(walk, bones, mesh, 950, root);
  // 950 ms of 1000 over 10 frames is position 9.5, halfway between the last frame (x 9) and the
  // first (x 0) as the walk wraps round: 4.5. Bone 1 inherits this x from its parent and adds its
  // own height of 1.
  EXPECT_TRUE(Near(bones[1].m[9], 4.5F) && Near(bones[1].m[10], 1.0F));
  TW3DMesh::Release(mesh);

  // A second table is refused; the first stays.
  TW3DAnim::CreatePack();
  EXPECT_NE(Debug().find("CreatePack Anim: ERROR already created.\n"), std::string::npos);
  EXPECT_EQ(TW3DAnim::PackAnim(1), stand);
  EXPECT_EQ(stand->frames, frames);
}

TEST_F(AnimPackTest, EvictionAtExactlyTheLimit) {
  // Sizes: big + small = the limit exactly; the third is one byte more than small.
  OpenPack({Small(kLimit - 2 * kSmall), Small(), Small(1)});
  TW3DAnim *big = TW3DAnim::PackAnim(0), *small = TW3DAnim::PackAnim(1), *third = TW3DAnim::PackAnim(2);
  gNow = 0;
  ASSERT_NE(TW3DAnim::GetData(big), nullptr);
  // The big member is now 20,000 ms idle, long enough to be dropped, so only the total not being
  // over the limit keeps it.
  gNow = 20000;
  ASSERT_NE(TW3DAnim::GetData(small), nullptr);
  EXPECT_EQ(TW3DAnim::LoadedTotal(), static_cast<std::int32_t>(kLimit));
  EXPECT_NE(big->frames, nullptr) << "exactly the limit evicts nothing";

  ASSERT_NE(TW3DAnim::GetData(third), nullptr);
  EXPECT_EQ(big->frames, nullptr) << "over the limit: the idle member goes";
  EXPECT_EQ(big->loadedSize, 0);
  EXPECT_NE(small->frames, nullptr);
  // 136 + 137 = 273 bytes remain once the big member has gone.
  EXPECT_EQ(TW3DAnim::LoadedTotal(), static_cast<std::int32_t>(2 * kSmall + 1));
  // A dropped member comes back on its next use.
  ASSERT_NE(TW3DAnim::GetData(big), nullptr);
  // This load takes the total to 1048713, over the limit, yet the small member was used at this
  // same time and stays. The limit can thus be exceeded while nothing is idle long enough.
  EXPECT_NE(small->frames, nullptr);
}

TEST_F(AnimPackTest, EvictionAfterTenSeconds) {
  OpenPack({Small(kLimit - 2 * kSmall), Small(), Small(1)});
  TW3DAnim *big = TW3DAnim::PackAnim(0), *small = TW3DAnim::PackAnim(1), *third = TW3DAnim::PackAnim(2);
  gNow = 0;
  ASSERT_NE(TW3DAnim::GetData(small), nullptr);
  gNow = 1;
  ASSERT_NE(TW3DAnim::GetData(third), nullptr);
  gNow = 10001;
  // Loading the big member last takes the total to 1048713 and sets off the eviction, at a time
  // that puts the two small ones on either side of 10 seconds.
  ASSERT_NE(TW3DAnim::GetData(big), nullptr);
  EXPECT_EQ(small->frames, nullptr) << "used 10,001 ms ago";
  // The idle time must be more than 10,000 ms. This member stays even though the total, 1048577
  // without the first one, is still a byte over.
  EXPECT_NE(third->frames, nullptr) << "used 10,000 ms ago";
  EXPECT_NE(big->frames, nullptr) << "never dropped by its own load";
}

TEST_F(AnimPackTest, UnusablePacksAndSegments) {
  // No pack file, or no "Body": no table, nothing reported.
  TW3DAnimPackFile().SetName(Path("absent.anm").c_str());
  TW3DAnim::CreatePack();
  EXPECT_EQ(TW3DAnim::PackCount(), 0);
  // With an empty table there is no first member to fall back on, so every index gives null.
  EXPECT_EQ(TW3DAnim::PackAnim(0), nullptr);
  {
    TWFile file;
    file.SetName(Path("empty.anm").c_str());
    ASSERT_EQ(file.Open(TW_FILE_NEW), TW_OK);
    file.Close();
  }
  TW3DAnimPackFile().SetName(Path("empty.anm").c_str());
  TW3DAnim::CreatePack();
  EXPECT_EQ(TW3DAnim::PackCount(), 0);
  // The pack file object is shared by all the cases here, so it is closed before it gets the next
  // name.
  TW3DAnimPackFile().Close();

  // A lying count in "Body" is refused.
  ASSERT_TRUE(meshbuild::WriteAnimPack(Path("lying.anm"), {Small()}, nullptr));
  {
    TWFile file;
    file.SetName(Path("lying.anm").c_str());
    ASSERT_EQ(file.Open(TW_FILE_APPEND), TW_OK);
    // The second word, 0xFFFF, claims 65,535 members, far more than an 8-byte segment can
    // describe.
    std::uint8_t body[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    TWFileSegmentInfo info;
    std::snprintf(info.Name, sizeof info.Name, "Body");
    info.Size = sizeof body;
    info.Data = body;
    // Appended after the writer's own "Body", this later copy is the one that gets read.
    ASSERT_EQ(file.WriteSegment(&info), TW_OK);
    file.Close();
  }
  TW3DAnimPackFile().SetName(Path("lying.anm").c_str());
  TW3DAnim::CreatePack();
  // A refused pack leaves no table behind, so the next CreatePack in this test can succeed.
  EXPECT_EQ(TW3DAnim::PackCount(), 0);
  EXPECT_NE(Debug().find("animation pack refused"), std::string::npos);
  TW3DAnimPackFile().Close();

  // A corrupt member segment (its newest copy cut short) gives no frames;
  // a missing one gives none silently.
  ASSERT_TRUE(meshbuild::WriteAnimPack(Path("cut.anm"), {Small(), Small(), Small()}, nullptr));
  {
    TWFile file;
    file.SetName(Path("cut.anm").c_str());
    ASSERT_EQ(file.Open(TW_FILE_APPEND), TW_OK);
    // 40 bytes in place of the member's full 136.
    std::uint8_t cut[40] = {};
    TWFileSegmentInfo info;
    std::snprintf(info.Name, sizeof info.Name, "Vesper1");
    info.Size = sizeof cut;
    info.Data = cut;
    ASSERT_EQ(file.WriteSegment(&info), TW_OK);
    file.Close();
  }
  TW3DAnimPackFile().SetName(Path("cut.anm").c_str());
  TW3DAnim::CreatePack();
  ASSERT_EQ(TW3DAnim::PackCount(), 3);
  EXPECT_NE(TW3DAnim::GetData(TW3DAnim::PackAnim(0)), nullptr);
  // The damage stays with this member: the pack still opens with three entries, and member 0 loads
  // normally.
  EXPECT_EQ(TW3DAnim::GetData(TW3DAnim::PackAnim(1)), nullptr);
  EXPECT_NE(Debug().find("TW3DAnim: Vesper1 refused"), std::string::npos);
  // Member 0 alone is counted; a refused segment adds nothing to the total.
  EXPECT_EQ(TW3DAnim::LoadedTotal(), static_cast<std::int32_t>(kSmall));
  TW3DMatrix bones[1], root;
  root.SetIdentity();
  TW3DMesh* mesh = LoadMesh(Skeleton(1));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(TW3DAnim::GetFrameMatrices(TW3DAnim::PackAnim(1), bones, mesh, 0, root), 0.0F) << "no frames: nothing posed";
  TW3DMesh::Release(mesh);
}

}  // namespace

// The opening land's staged files written from data/world/intro.txt: the
// giant hand loads with the hand's skeleton, its rising animation lifts the
// palm from under the water to its place, the boat's animation rows from
// the open sea to its landing place, and a faulty line is reported.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tools/meshbuild/intro_files.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"

namespace {

class IntroFilesTest : public meshtest::MeshTest {};

TEST_F(IntroFilesTest, TheHandAndBoatFilesLoadAndMoveAsDescribed) {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(meshbuild::WriteIntroFiles(std::string(root) + "/data", dir_->Path().string(), &written, &error))
      << error;
  EXPECT_EQ(written.size(), 5u);

  TW3DMesh* hand = TW3DMesh::Load(Path("Data/MISC/hand_intro.t3d").c_str(), 1);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->boneCount, 6);
  EXPECT_GT(hand->radius, 1000.0f) << "a giant hand, shown at a small scale";

  const TW3DMatrix identity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DAnim* rising = TW3DAnim::Load(Path("Data/MISC/hand_intro2.anm").c_str());
  ASSERT_NE(rising, nullptr);
  TW3DMatrix start, end;
  TW3DAnim::GetRootMatrix(rising, &start, 0, identity);
  TW3DAnim::GetRootMatrix(rising, &end, rising->duration - 1, identity);
  EXPECT_LT(start.m[10], -5000.0f) << "the palm starts deep under the water";
  EXPECT_NEAR(end.m[10], 0.0f, 200.0f);
  TW3DAnim* gesture = TW3DAnim::Load(Path("Data/MISC/hand_intro.anm").c_str());
  ASSERT_NE(gesture, nullptr);
  EXPECT_GT(gesture->duration, 2379) << "the gesture's jump frame lies inside it";

  TW3DAnim* boat = TW3DAnim::Load(Path("Data/MISC/Boat1.anm").c_str());
  ASSERT_NE(boat, nullptr);
  TW3DAnim::GetRootMatrix(boat, &start, 0, identity);
  TW3DAnim::GetRootMatrix(boat, &end, boat->duration, identity);
  EXPECT_NEAR(start.m[9], 1760.0f, 1.0f);
  EXPECT_NEAR(end.m[9], 1881.083f, 5.0f);
  EXPECT_NEAR(end.m[11], 3154.109f, 5.0f);
  for (TW3DAnim* a : {rising, gesture, boat}) TW3DMem::Free(a);
  TW3DMesh::Release(hand);
}

TEST(IntroSourceTest, AFaultyLineIsNamed) {
  meshbuild::IntroSource source;
  std::string error;
  EXPECT_FALSE(meshbuild::ParseIntroSource("hand 2\nboatanim Boat1 100 1\n", &source, &error));
  EXPECT_EQ(error, "line 2: malformed boatanim");
  EXPECT_FALSE(meshbuild::ParseIntroSource("# fine\nsail 3\n", &source, &error));
  EXPECT_EQ(error, "line 2: unknown word sail");
  EXPECT_FALSE(meshbuild::ParseIntroSource("hand -1\n", &source, &error));
}

}  // namespace

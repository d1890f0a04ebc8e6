// The belief marker over a town centre: it turns its face to the camera,
// stands three times taller than wide over the centre's reference point (the
// centre of its mesh's box carried by its display's matrix) and takes the
// owner's colour at alpha 20; it is shown only while the centre has an owner
// whose engine word is set.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/display/town_belief_frame.h"
#include "game/player/player.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "tests/game_particles/particle_fixture.h"
#include "tests/support/game_context.h"
#include "tw3dlib/engine/player_flags.h"

namespace {

class OwnedCentre : public TownCentre {
 public:
  GPlayer* GetPlayer() override { return owner; }
  GPlayer* owner = nullptr;
};

}  // namespace

TEST(BeliefMarker, TurnsToTheCameraStretchedUpwardAtItsPoint) {
  const TW3DVector p{10.0f, 5.0f, -20.0f};
  struct Case {
    TW3DVector camera;
    float c, s;  // cos and sin of the turn
  } cases[] = {
      {{50.0f, 30.0f, -20.0f}, 0.0f, 1.0f},   // along +x: a quarter turn
      {{10.0f, 30.0f, 40.0f}, -1.0f, 0.0f},   // along +z: a half turn
      {{-30.0f, 0.0f, -20.0f}, 0.0f, -1.0f},  // along -x
      {{10.0f, 9.0f, -60.0f}, 1.0f, 0.0f},    // along -z: no turn
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.camera.x + k.camera.z);
    const TW3DMatrix m = BeliefMarkerMatrix(p, k.camera);
    const float want[12] = {k.c, 0, k.s, 0, 3, 0, -k.s, 0, k.c, p.x, p.y, p.z};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(m.m[i], want[i], 1e-5f) << i;
  }
  // Seen from anywhere, its width (local x) lies across the line to the
  // camera on the ground and its depth (local z) along it.
  const TW3DVector camera{13.0f, 2.0f, -16.0f};
  const TW3DMatrix m = BeliefMarkerMatrix(p, camera);
  const float dx = camera.x - p.x, dz = camera.z - p.z, l = std::sqrt(dx * dx + dz * dz);
  EXPECT_NEAR(m.m[0] * dx / l + m.m[2] * dz / l, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(m.m[6] * dx / l + m.m[8] * dz / l), 1.0f, 1e-5f);

  EXPECT_EQ(BeliefMarkerColour(0xFF336699u), 0x14336699u);
  EXPECT_EQ(BeliefMarkerColour(0xFFFFFFFFu), 0x14FFFFFFu) << "no player: all bits, alpha 20";
}

class BeliefMarkerTest : public psystest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    TW3DPlayerFlags::Clear();
  }
  void TearDown() override {
    TW3DPlayerFlags::Clear();
    ParticleTest::TearDown();
  }
  testsupport::ScopedGameContext game_;
};

TEST_F(BeliefMarkerTest, ShownOnlyWhileTheOwnersEngineWordIsSet) {
  GPlayer player;
  player.number = 3;
  OwnedCentre centre;
  EXPECT_FALSE(BeliefMarkerShown(&centre)) << "no owner";
  centre.owner = &player;
  EXPECT_FALSE(BeliefMarkerShown(&centre)) << "the owner's word is clear";
  TW3DPlayerFlags::Set(2, 1);
  EXPECT_FALSE(BeliefMarkerShown(&centre)) << "another player's word";
  TW3DPlayerFlags::Set(3, 1);
  EXPECT_TRUE(BeliefMarkerShown(&centre));
  TW3DPlayerFlags::Set(3, 0);
  EXPECT_FALSE(BeliefMarkerShown(&centre));
  EXPECT_EQ(TW3DPlayerFlags::Get(8), 0) << "outside the table";
  TW3DPlayerFlags::Set(-1, 1);
  EXPECT_EQ(TW3DPlayerFlags::Get(-1), 0);
}

TEST_F(BeliefMarkerTest, TheOwnersWordIsSetOnceItsProgressReachesOne) {
  GPlayer player;
  player.number = 3;
  OwnedCentre centre;
  centre.owner = &player;
  struct Step {
    float progress;
    bool shown;
  };
  const Step steps[] = {{0.5f, false}, {0.999f, false}, {1.0f, true}, {0.2f, true} /* stays set */,
                        {std::nanf(""), true}};
  for (const Step& s : steps) {
    TW3DPlayerFlags::SetProgress(3, s.progress);
    EXPECT_EQ(BeliefMarkerShown(&centre), s.shown) << s.progress;
  }
  EXPECT_FLOAT_EQ(TW3DPlayerFlags::Progress(3), 0.2f) << "a progress that is not a number is not kept";
  TW3DPlayerFlags::SetProgress(2, 1.5f);
  EXPECT_EQ(TW3DPlayerFlags::Get(2), 1) << "beyond one counts as reached";
  TW3DPlayerFlags::SetProgress(8, 1.0f);
  EXPECT_EQ(TW3DPlayerFlags::Get(8), 0) << "outside the table";
  TW3DPlayerFlags::Clear();
  EXPECT_FALSE(BeliefMarkerShown(&centre));
  EXPECT_EQ(TW3DPlayerFlags::Progress(3), 0.0f);
}

TEST_F(BeliefMarkerTest, StandsOverTheCentreOfItsMeshBoxCarriedByTheDisplay) {
  MeshBounds meshes[2];
  meshes[1].centre[0] = 1.0f, meshes[1].centre[1] = 6.0f, meshes[1].centre[2] = -2.0f;
  SetMeshList(meshes, 2);
  OwnedCentre centre;
  TW3DVector p{0, 0, 0};
  EXPECT_FALSE(BeliefMarkerPoint(&centre, &p)) << "no display";
  centre.display = new DisplayObject(0);
  centre.display->SetMesh(1);
  // A quarter turn about y (x' = -z, z' = x), then moved.
  centre.display->matrix.row[0][0] = 0.0f, centre.display->matrix.row[0][2] = 1.0f;
  centre.display->matrix.row[2][0] = -1.0f, centre.display->matrix.row[2][2] = 0.0f;
  centre.display->matrix.t[0] = 100.0f, centre.display->matrix.t[1] = 4.0f, centre.display->matrix.t[2] = 200.0f;
  ASSERT_TRUE(BeliefMarkerPoint(&centre, &p));
  EXPECT_FLOAT_EQ(p.x, 100.0f + 2.0f);
  EXPECT_FLOAT_EQ(p.y, 4.0f + 6.0f);
  EXPECT_FLOAT_EQ(p.z, 200.0f + 1.0f);
  SetMeshList(nullptr, 0);
}

// Defensive spheres: containment strictly inside the enlarged sphere, a
// segment's entry and its first meeting point, reflection off the surface,
// the newest shield found first, and hits and the spell handed to the owner.
#include <gtest/gtest.h>

#include "game/particles/save.h"
#include "game/particles/shield.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class ShieldTest : public ParticleTest {
 protected:
  void TearDown() override {
    DeleteAllDefensiveShields();
    ParticleTest::TearDown();
  }
};

TEST_F(ShieldTest, ASphereContainsItsInsideAndMeetsSegmentsWhereTheyEnter) {
  DefensiveSphere* s = CreateDefensiveSphere(nullptr, TW3DVector{0, 0, 0}, 10.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Contains(TW3DVector{12, 0, 0}, 2.0f)) << "on the enlarged surface is outside";
  EXPECT_TRUE(s->Contains(TW3DVector{11.9f, 0, 0}, 2.0f));
  EXPECT_TRUE(s->SegmentEnters(TW3DVector{20, 0, 0}, TW3DVector{5, 0, 0}, 0.0f));
  EXPECT_FALSE(s->SegmentEnters(TW3DVector{5, 0, 0}, TW3DVector{20, 0, 0}, 0.0f)) << "leaving is no entry";
  struct Case {
    const char* what;
    TW3DVector a, b;
    bool meets;
    TW3DVector out;
  };
  const Case cases[] = {
      {"from outside through", {-20, 0, 0}, {20, 0, 0}, true, {-10, 0, 0}},
      {"starting inside, ending outside", {3, 0, 0}, {30, 0, 0}, true, {3, 0, 0}},
      {"starting and ending inside", {3, 0, 0}, {-2, 1, 0}, true, {3, 0, 0}},
      {"stopping short", {-30, 0, 0}, {-15, 0, 0}, false, {-15, 0, 0}},
      {"starting beyond", {15, 0, 0}, {30, 0, 0}, false, {30, 0, 0}},
      {"passing by", {-20, 11, 0}, {20, 11, 0}, false, {20, 11, 0}},
  };
  for (const Case& c : cases) {
    TW3DVector out{99, 99, 99};
    EXPECT_EQ(s->Intersect(c.a, c.b, 0.0f, &out), c.meets) << c.what;
    EXPECT_NEAR(out.x, c.out.x, 1e-4f) << c.what;
    EXPECT_NEAR(out.y, c.out.y, 1e-4f) << c.what;
  }
  TW3DVector v{-3, 1, 0};
  s->Reflect(TW3DVector{10, 0, 0}, &v);
  EXPECT_FLOAT_EQ(v.x, 3.0f) << "turned back along the surface's normal";
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  TW3DVector still{1, 2, 3};
  s->Reflect(TW3DVector{0, 0, 0}, &still);
  EXPECT_FLOAT_EQ(still.z, 3.0f) << "at the centre no normal: unchanged";
}

TEST_F(ShieldTest, TheNewestShieldIsFoundFirstAndHitsGoToItsEffect) {
  PSysFileData file;
  ASSERT_TRUE(file.LoadText(0, "shield.txt", "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"));
  PSysManager owner(&file);
  DefensiveSphere* first = CreateDefensiveSphere(nullptr, TW3DVector{0, 0, 0}, 10.0f);
  DefensiveSphere* last = CreateDefensiveSphere(&owner, TW3DVector{5, 0, 0}, 10.0f);
  EXPECT_EQ(DefensiveShieldCount(), 2);
  EXPECT_EQ(FindShieldContaining(TW3DVector{2, 0, 0}, 0.0f), last) << "overlapping: the one made last";
  EXPECT_EQ(FindShieldContaining(TW3DVector{-8, 0, 0}, 0.0f), first);
  EXPECT_EQ(FindShieldContaining(TW3DVector{40, 0, 0}, 0.0f), nullptr);
  EXPECT_EQ(FindShieldEntered(TW3DVector{-30, 0, 0}, TW3DVector{-9, 0, 0}, 0.0f), first);
  last->AddHitPoint(TW3DVector{1, 2, 3});
  EXPECT_EQ(owner.targets.PositionCount(), 1) << "the hit is the owner's target";
  EXPECT_EQ(last->GetSpell(), nullptr);
  DeleteDefensiveShield(last);
  EXPECT_EQ(DefensiveShieldCount(), 1);
  EXPECT_EQ(FindShieldContaining(TW3DVector{2, 0, 0}, 0.0f), first);
  // The save stream's factory makes a sphere that is a shield like any other.
  PSysBase* loaded = MakeParticleObject(183);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(DefensiveShieldCount(), 2);
  delete loaded;
  EXPECT_EQ(DefensiveShieldCount(), 1);
}

}  // namespace

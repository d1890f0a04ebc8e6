// Defensive spheres: containment strictly inside the enlarged sphere, a
// segment's entry and its first meeting point, reflection off the surface,
// the newest shield found first, and hits and the spell handed to the owner.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/save.h"
#include "game/particles/rules/shield_rules.h"
#include "game/particles/shield.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// Shields live in one program-wide list that the free functions search and count, so whatever a
// test makes has to be gone before the next test asserts a count.
class ShieldTest : public ParticleTest {
 protected:
  // Tests hold plain pointers to the spheres they make and may leave them alive; they are deleted
  // here, ahead of the base fixture's teardown.
  void TearDown() override {
    DeleteAllDefensiveShields();
    ParticleTest::TearDown();
  }
};

TEST_F(ShieldTest, ASphereContainsItsInsideAndMeetsSegmentsWhereTheyEnter) {
  DefensiveSphere* s = CreateDefensiveSphere(nullptr, TW3DVector{0, 0, 0}, 10.0f);
  ASSERT_NE(s, nullptr);
  // The margin is added to the radius: 10 + 2 = 12, so the point at 12 lies exactly on the
  // enlarged surface and fails the strict comparison, while 11.9 passes.
  EXPECT_FALSE(s->Contains(TW3DVector{12, 0, 0}, 2.0f)) << "on the enlarged surface is outside";
  EXPECT_TRUE(s->Contains(TW3DVector{11.9f, 0, 0}, 2.0f));
  EXPECT_TRUE(s->SegmentEnters(TW3DVector{20, 0, 0}, TW3DVector{5, 0, 0}, 0.0f));
  EXPECT_FALSE(s->SegmentEnters(TW3DVector{5, 0, 0}, TW3DVector{20, 0, 0}, 0.0f)) << "leaving is no entry";
  // Expected results of Intersect. The output is written in both outcomes: the meeting point on a
  // hit, the segment's end `b` on a miss. A start inside the sphere counts as a meeting at the
  // start itself, so no crossing of the surface is needed.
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
  // At (10, 0, 0) the normal is (1, 0, 0) and v.n is -3; v - 2(v.n)n gives (-3 + 6, 1, 0) = (3, 1,
  // 0). The part along the surface is kept.
  TW3DVector v{-3, 1, 0};
  s->Reflect(TW3DVector{10, 0, 0}, &v);
  EXPECT_FLOAT_EQ(v.x, 3.0f) << "turned back along the surface's normal";
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  // The normal runs from the centre to the given point, so at the centre itself it has no length;
  // the vector must come back as it went in instead of turning into NaN.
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
  // The point is 2 from the first centre and 3 from the second, inside both. The next one, at -8,
  // is 8 and 13 away, so just the older sphere can answer.
  EXPECT_EQ(FindShieldContaining(TW3DVector{2, 0, 0}, 0.0f), last) << "overlapping: the one made last";
  EXPECT_EQ(FindShieldContaining(TW3DVector{-8, 0, 0}, 0.0f), first);
  EXPECT_EQ(FindShieldContaining(TW3DVector{40, 0, 0}, 0.0f), nullptr);
  EXPECT_EQ(FindShieldEntered(TW3DVector{-30, 0, 0}, TW3DVector{-9, 0, 0}, 0.0f), first);
  // The sphere passes both its hits and the question for a spell on to its manager; this manager
  // has no spell, hence the null answer below.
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
  // Deleting through the base pointer must also take the sphere out of the shield list, or later
  // searches would visit freed memory.
  delete loaded;
  EXPECT_EQ(DefensiveShieldCount(), 1);
}

// A file with the shield rules, a manager on it and a link that answers the
// kind-4 event as told.
class ShieldRuleTest : public ShieldTest {
 protected:
  class AnsweringLink : public psystest::TestLink {
   public:
    // The base link still counts the event, which the tests read back from `events`; its own
    // result is dropped in favour of `answer`: 1 stops the hit, 0 lets the deflection go ahead.
    int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override {
      psystest::TestLink::SpellEvent(spell, event);
      return answer;
    }
    int answer = 0;
  };
  void SetUp() override {
    ShieldTest::SetUp();
    PSysSetGameLink(&answering_);
  }
  // The manager was built on a plain pointer to the file, so it goes first; the shields follow in
  // the base teardown.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ShieldTest::TearDown();
  }
  void Build(const std::string& head, const std::string& objects) {
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "shields.txt",
                                "BEGINPROPERTIES " + head +
                                    " ENDPROPERTIES\nBEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES "
                                    "ENDCLASS\nBEGINCLASS ConstFloatProvider Ten BEGINPROPERTIES PROPERTY ConstValue "
                                    "FLOAT 10 ENDPROPERTIES ENDCLASS\n" +
                                    objects))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    // Start and Step may draw random numbers, so the synchronised source is selected just around
    // them and the null source is put back afterwards.
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  int Step() {
    PSysRandomSource::SelectSynchronised();
    const int r = manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
    return r;
  }
  template <typename T>
  T* Object(const char* name) {
    // The first child with the name decides: a match of another type gives null, just like a
    // missing name.
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  AnsweringLink answering_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(ShieldRuleTest, TheSphereRuleRaisesAShieldThatBouncesAtomsUnlessItsSpellStopsThem) {
  Build("PROPERTY InitiallyCreated ARRAY SIZE 1 1",
        "BEGINCLASS UR_AddDefensiveSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY SphereRadius "
        "PERSIS_PNTR Ten ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CheckShieldDeflections D BEGINPROPERTIES PROPERTY SetDeflectedWhenDeflected BOOL 1 "
        "ENDPROPERTIES ENDCLASS\n");
  Step();
  ASSERT_EQ(DefensiveShieldCount(), 1) << "raised at the first update";
  DefensiveShield* shield = FindShieldContaining(TW3DVector{1, 0, 0}, 0.0f);
  ASSERT_NE(shield, nullptr);
  auto* d = Object<CheckShieldDeflections>("D");
  GameThing spell;  // the effect's spell answers the hits (no spell: every hit is stopped)
  manager_->spell = &spell;
  EXPECT_EQ(shield->GetSpell(), &spell);
  AtomCore* atom = AtomCore::NewAtom();
  manager_->collections->AddAtom(atom);
  atom->position.Set(5, 0, 0);
  atom->velocity.Set(-3, 1, 0);
  answering_.answer = 1;  // the spell stops the bolt at the sphere
  d->ApplyToAtom(atom);
  EXPECT_EQ(atom->velocity.x, -3.0f) << "stopped: not deflected";
  EXPECT_EQ(manager_->targets.PositionCount(), 1) << "the hit point recorded all the same";
  EXPECT_EQ(answering_.events[4], 1);
  answering_.answer = 0;
  // The stopped hit did not set the deflected flag, so the atom is tested again: the normal (1, 0,
  // 0) turns -3 into 3. The flag set now makes the third call send no event, leaving the count at
  // 2.
  d->ApplyToAtom(atom);
  EXPECT_FLOAT_EQ(atom->velocity.x, 3.0f) << "reflected about the normal";
  EXPECT_NE(atom->atomFlags & kAtomDeflected, 0);
  d->ApplyToAtom(atom);
  EXPECT_EQ(answering_.events[4], 2) << "a deflected atom is not tested again";
  manager_.reset();
  EXPECT_EQ(DefensiveShieldCount(), 0) << "the sphere goes with its collection";
}

TEST_F(ShieldRuleTest, SparksStandOutOfTheShieldWiggleAndFade) {
  Build("PROPERTY InitiallyCreated ARRAY SIZE 2 1 0",
        "BEGINCLASS UpdateRuleShieldSpark K BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NextGroups ARRAY SIZE 1 1 PROPERTY SphereRadius PERSIS_PNTR Ten PROPERTY SparkLife FLOAT 2 "
        "PROPERTY MaxNumAtomsForCollection INTEGER 2 ENDPROPERTIES ENDCLASS\n");
  for (const TW3DVector& p : {TW3DVector{0, 10, 0}, TW3DVector{10, 0, 0}, TW3DVector{0, 0, 10}})
    manager_->targets.AddPosition(p);
  Step();
  EXPECT_EQ(manager_->collections->atomCount, 2) << "two sparks, the third hit dropped";
  EXPECT_EQ(manager_->targets.Count(), 0);
  AtomCore* spark = manager_->collections->atoms;
  AtomCollection* chain = spark->subCollections;
  ASSERT_NE(chain, nullptr);
  for (int i = 0; i < 4; ++i) chain->AddAtom(AtomCore::NewAtom());
  auto* k = Object<UpdateRuleShieldSpark>("K");
  // With a life of 2 s, alpha is still full at 1 s and then falls evenly to the end: at 1.5 it is
  // 255 x 0.5 = 127, at 1.99 it is 255 x 0.01 = 2.
  const std::pair<float, int32_t> ages[] = {{1.0f, 255}, {1.5f, 127}, {1.99f, 2}};
  for (const auto& [age, alpha] : ages) {
    spark->SetAge(age);
    PSysRandomSource::SelectSynchronised();
    k->ApplyToCollection(manager_->collections);
    PSysRandomSource::SelectNull();
    EXPECT_NEAR(chain->atoms->Alpha(), alpha, 1) << "age " << age;
  }
  // The newest chain atom is at the full length along the spark's Y axis.
  const auto* d = dynamic_cast<const UpdateRuleShieldSpark::AtomData*>(spark->FindAtomData(k));
  ASSERT_NE(d, nullptr);
  const TW3DVector& newest = chain->atoms->position;
  // Elements 3 to 5 of the frame are the Y axis; the unit length checked below makes the factor
  // 10, from the provider Ten, a true distance.
  EXPECT_NEAR(newest.x, 10.0f * d->frame.m[3], 1e-3f);
  EXPECT_NEAR(newest.y, 10.0f * d->frame.m[4], 1e-3f);
  EXPECT_NEAR(newest.z, 10.0f * d->frame.m[5], 1e-3f);
  const float ylen = std::sqrt(d->frame.m[3] * d->frame.m[3] + d->frame.m[4] * d->frame.m[4] + d->frame.m[5] * d->frame.m[5]);
  EXPECT_NEAR(ylen, 1.0f, 1e-4f);
  spark->SetAge(2.5f);
  PSysRandomSource::SelectSynchronised();
  k->ApplyToCollection(manager_->collections);
  PSysRandomSource::SelectNull();
  EXPECT_EQ(manager_->collections->atomCount, 1) << "past its life the spark goes";
}

TEST_F(ShieldRuleTest, AFallingAtomThatEntersAShieldIsPutOnItsSurfaceAndBounced) {
  Build("PROPERTY InitiallyCreated ARRAY SIZE 1 1",
        "BEGINCLASS UpdateRuleGravityWithFloor G BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY UseWind BOOL 0 "
        "PROPERTY CheckShieldDeflections BOOL 1 ENDPROPERTIES ENDCLASS\n");
  GameThing spell;
  manager_->spell = &spell;
  CreateDefensiveSphere(manager_.get(), TW3DVector{0, 0, 0}, 10.0f);
  AtomCore* atom = AtomCore::NewAtom();
  manager_->collections->AddAtom(atom);
  atom->scale = 0.0f;  // no margin: the surface itself
  atom->position.Set(0, 12, 0);
  atom->velocity.Set(0, -40, 0);
  // In one step of 0.1 s the atom falls about 4, from 12 outside to about 8 inside; the surface
  // point at 10 must replace that end position.
  Step();
  EXPECT_NEAR(atom->GetWorldPosition().y, 10.0f, 1e-3f) << "on the surface where it entered";
  EXPECT_GT(atom->velocity.y, 0.0f) << "bounced up";
  EXPECT_EQ(manager_->targets.PositionCount(), 1);
  EXPECT_EQ(answering_.events[4], 1);
}

}  // namespace

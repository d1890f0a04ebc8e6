// The tail, stream and flicker rules. A trail strings its atoms along where
// its parent atom has been: a still parent holds them all on itself, faded
// from the tail to the head; a moving one spreads them evenly or closing up
// toward the tail, cut at the trail's greatest length; a trail started from
// its parent's velocity is a straight line behind it; its history ring keeps
// the newest records. A wisp streams atoms at its rate (none at the
// default rate of -1), or by the distance its origin moved, spread along
// that path, and makes nothing without a creator. A flicker gives its atoms
// one of its six levels, changing at random, or holds one with no frequency.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/particles/rules/trail_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

const char* kHead =
    "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
    "BEGINCLASS ParticleSpriteCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS CreateRuleAnAtom Parent BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot "
    "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n";

class TrailRulesTest : public ParticleTest {
 protected:
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // A parent atom in group 0 whose group 1 runs `rule`.
  void Build(const std::string& rule) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "trail.txt", std::string(kHead) + rule)) << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->SetPosition(TW3DVector{100, 0, 100});
    manager_->Start();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      manager_->Step(PSysUpdateParams(), 100);
      PSysRandomSource::SelectNull();
    }
  }
  AtomCore* Parent() {
    AtomCollection* c = manager_->FindCollection(0);
    return c != nullptr ? c->atoms : nullptr;
  }
  AtomCollection* Group1() {
    AtomCore* p = Parent();
    return p != nullptr ? p->subCollections : nullptr;
  }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = Group1())
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

std::string Trail(const std::string& properties) {
  return "BEGINCLASS UR_Trail Tail BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR Dot " +
         properties + " ENDPROPERTIES ENDCLASS\n";
}

}  // namespace

TEST_F(TrailRulesTest, AStillParentHoldsTheTrailOnItselfFadedFromTailToHead) {
  Build(Trail(""));
  Step();  // the parent and the trail's set-up
  Parent()->position = {3, 4, 5};
  Step(12);  // the history full of the parent's one place
  const std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 5u);
  for (AtomCore* a : atoms) {
    EXPECT_FLOAT_EQ(a->position.x, 3.0f);
    EXPECT_FLOAT_EQ(a->position.z, 5.0f);
  }
  // In list order the tail comes first.
  EXPECT_FLOAT_EQ(atoms.front()->baseScale, 0.0f);
  EXPECT_EQ(atoms.front()->Alpha(), 0);
  EXPECT_FLOAT_EQ(atoms.back()->baseScale, 1.0f);
  EXPECT_EQ(atoms.back()->Alpha(), 255);
  EXPECT_FLOAT_EQ(atoms[2]->baseScale, 0.5f);
}

TEST_F(TrailRulesTest, AMovingParentSpreadsTheTrailEvenlyOrClosingUpAndCutAtItsLength) {
  struct Case {
    const char* properties;
    float offsets[5];  // behind the parent, tail first
  };
  const Case cases[] = {
      // Ten records a unit apart: nine units of history, all within 50.
      {"PROPERTY MaxTrailLength FLOAT 50 PROPERTY UseNonLinearSpacing BOOL 0", {9.0f, 7.2f, 5.4f, 3.6f, 1.8f}},
      {"PROPERTY MaxTrailLength FLOAT 50", {9.0f, 8.4375f, 6.75f, 3.9375f, 0.0f}},
      // Cut at 4.5 units: 0.45 of the history.
      {"PROPERTY MaxTrailLength FLOAT 4.5 PROPERTY UseNonLinearSpacing BOOL 0", {4.05f, 3.24f, 2.43f, 1.62f, 0.81f}},
  };
  for (const Case& c : cases) {
    Build(Trail(c.properties));
    Step(2);
    for (int i = 0; i < 12; ++i) {
      Parent()->position = {static_cast<float>(i), 0, 0};
      Step();
    }
    const std::vector<AtomCore*> atoms = Atoms();
    ASSERT_EQ(atoms.size(), 5u) << c.properties;
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_NEAR(atoms[k]->position.x, 11.0f - c.offsets[k], 1e-4f) << c.properties << " atom " << k;
  }
}

TEST_F(TrailRulesTest, ATrailStartedFromItsParentsVelocityIsAStraightLineBehindIt) {
  Build(Trail("PROPERTY InitTrailUsingVelocity BOOL 1 PROPERTY UseNonLinearSpacing BOOL 0"));
  Step();  // the parent is made; the trail's set-up comes at the next step
  Parent()->velocity = {10, 0, 0};
  Parent()->position = {50, 0, 0};
  Step();
  const std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 5u);
  EXPECT_NEAR(atoms.front()->position.x, 41.0f, 1e-4f) << "the tail on the oldest record";
}

TEST_F(TrailRulesTest, ATrailsHistoryKeepsItsNewestRecordsInItsRing) {
  UR_Trail::CollectionData d;
  d.Reset(4);
  for (int i = 0; i < 6; ++i) {
    UR_Trail::Record r;
    r.position = {static_cast<float>(i), 0, 0};
    r.value = static_cast<float>(i) * 0.5f;
    d.Push(r);
  }
  ASSERT_EQ(d.count, 4);
  EXPECT_FLOAT_EQ(d.At(0).position.x, 5.0f);
  EXPECT_FLOAT_EQ(d.At(3).position.x, 2.0f);
  // Two more records than the ring holds: the oldest two are gone.
  EXPECT_FLOAT_EQ(d.At(3).value, 1.0f);
  d.Reset(0);
  d.Push(UR_Trail::Record{});
  EXPECT_EQ(d.count, 0) << "a ring of no records keeps none";
}

TEST_F(TrailRulesTest, AWispStreamsAtItsRateOrByItsMovementAndNothingWithoutACreator) {
  const std::string wisp =
      "BEGINCLASS UR_WillowWisp Wisp BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR Dot ";
  // Ten a second for a second, from its first step: an atom each step
  // but the first (the emitted count stays one behind the accumulator).
  Build(wisp + "PROPERTY MaxAtoms INTEGER 10 PROPERTY RandomSpeed FLOAT 0 ENDPROPERTIES ENDCLASS\n");
  Step(6);
  EXPECT_EQ(Atoms().size(), 5u);
  Step(20);
  EXPECT_LE(Atoms().size(), 11u) << "atoms older than a second go";
  EXPECT_GE(Atoms().size(), 9u);
  // The default rate of -1 makes none.
  Build(wisp + "ENDPROPERTIES ENDCLASS\n");
  Step(20);
  EXPECT_TRUE(Atoms().empty());
  // By movement: a unit an atom, laid along the way the parent went.
  Build(wisp + "PROPERTY EmitDueToMoving BOOL 1 PROPERTY EmitDueToMovingDist FLOAT 1 PROPERTY RandomSpeed FLOAT 0 "
               "PROPERTY DeleteAtomsAtDieAge BOOL 0 ENDPROPERTIES ENDCLASS\n");
  Step(2);
  Parent()->position = {0, 0, 0};
  Step();
  const std::size_t before = Atoms().size();
  Parent()->position = {6, 0, 0};
  Step();
  const std::vector<AtomCore*> atoms = Atoms();
  ASSERT_GE(atoms.size(), before + 5);
  for (std::size_t i = 0; i < atoms.size() - before; ++i) {
    EXPECT_GE(atoms[i]->position.x, 0.0f);
    EXPECT_LE(atoms[i]->position.x, 6.0f);
  }
  // No creator: the rule leaves the collection without making anything.
  Build("BEGINCLASS UR_WillowWisp Wisp BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY MaxAtoms INTEGER 10 "
        "ENDPROPERTIES ENDCLASS\n");
  Step(10);
  EXPECT_TRUE(Atoms().empty());
}

TEST_F(TrailRulesTest, AFlickerGivesItsAtomsOneOfSixLevelsOrHoldsOneWithoutAFrequency) {
  const std::set<int> levels{10, 30, 40, 200, 220, 255};
  const std::string flicker =
      "BEGINCLASS EmitterRuleSimple Many BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR Dot "
      "PROPERTY MaxAtoms INTEGER 6 PROPERTY EmissionFreq FLOAT 60 ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS LightningForkFlicker Flicker BEGINPROPERTIES PROPERTY Group INTEGER 1 ";
  Build(flicker + "PROPERTY FlickerFreq FLOAT 5 ENDPROPERTIES ENDCLASS\n");
  Step(10);  // every atom made
  const std::size_t made = Atoms().size();
  ASSERT_GE(made, 2u);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    Step();
    const std::vector<AtomCore*> atoms = Atoms();
    ASSERT_EQ(atoms.size(), made);
    const int alpha = atoms.front()->Alpha();
    for (AtomCore* a : atoms) EXPECT_EQ(a->Alpha(), alpha) << "one level for the collection";
    EXPECT_TRUE(levels.count(alpha) != 0) << alpha;
    seen.insert(alpha);
  }
  EXPECT_GE(seen.size(), 3u) << "the level changes";
  // No frequency: each atom keeps what it was given.
  Build(flicker + "PROPERTY FlickerFreq FLOAT 0 ENDPROPERTIES ENDCLASS\n");
  Step(10);
  std::vector<int> held;
  for (AtomCore* a : Atoms()) held.push_back(a->Alpha());
  ASSERT_FALSE(held.empty());
  Step(30);
  std::vector<int> later;
  for (AtomCore* a : Atoms()) later.push_back(a->Alpha());
  EXPECT_EQ(later, held);
}

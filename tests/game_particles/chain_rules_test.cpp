// The rope, chain and ring rules. A rope keeps its first atom on its parent
// and every segment at its length while the parent moves, and hangs under
// gravity; without a parent or a second atom it is left alone; its rest
// direction is saved, so a loaded rope does not scatter again. A chain's end
// atoms only drift, and a bent chain straightens. A ring's atoms turn
// together at an even rate with no spread, and with one fan out and gather
// again at the half and the end of every cycle. A flock keeps together under
// its speed limit, its atoms turned along their flight (or, as sprites, only
// when drawn), and a lone atom only drifts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/particles/psys_maths.h"
#include "game/particles/rules/chain_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
TW3DVector Minus(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

class ChainRulesTest : public ParticleTest {
 protected:
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // A parent atom in group 0 whose group 1 holds `atoms` atoms and runs
  // `rule`.
  void Build(int atoms, const std::string& rule) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    const std::string text =
        "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
        "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CreateRuleAnAtom Parent BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CreateRuleSphere Links BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NumAtoms INTEGER " +
        std::to_string(atoms) + " PROPERTY Radius FLOAT 3 ENDPROPERTIES ENDCLASS\n" + rule;
    ASSERT_TRUE(file_->LoadText(0, "chain.txt", text)) << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->SetPosition(TW3DVector{200, 50, 200});
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      manager_->Step(PSysUpdateParams(), 100);
      PSysRandomSource::SelectNull();
    }
  }
  AtomCore* Parent() { return manager_->collections != nullptr ? manager_->collections->atoms : nullptr; }
  AtomCollection* Links() { return Parent() != nullptr ? Parent()->subCollections : nullptr; }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = Links())
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  template <typename T>
  T* Object(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

const char* kRope =
    "BEGINCLASS UR_Rope R BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY RopeLength FLOAT 40 ENDPROPERTIES "
    "ENDCLASS\n";

}  // namespace

TEST_F(ChainRulesTest, ARopeHoldsItsLengthsOnItsMovingParentAndHangs) {
  Build(5, kRope);
  Step(2);
  ASSERT_EQ(Atoms().size(), 5u);
  for (int step = 0; step < 120; ++step) {
    // The parent swings round a circle for a while, then holds still.
    if (step < 40) {
      Parent()->position = {200.0f + 30.0f * std::cos(0.2f * step), 50.0f, 200.0f + 30.0f * std::sin(0.2f * step)};
    }
    Step();
    const std::vector<AtomCore*> atoms = Atoms();
    ASSERT_EQ(atoms.size(), 5u);
    EXPECT_NEAR(Length(Minus(atoms[0]->position, Parent()->position)), 0.0f, 1e-4f) << step;
    for (std::size_t i = 1; i < atoms.size(); ++i)
      EXPECT_NEAR(Length(Minus(atoms[i]->position, atoms[i - 1]->position)), 10.0f, 1e-3f) << step << " " << i;
  }
  // Hanging: the far end well below the parent.
  EXPECT_LT(Atoms().back()->position.y, Parent()->position.y - 10.0f);
}

TEST_F(ChainRulesTest, ARopeWithoutAParentOrASecondAtomIsLeftAlone) {
  struct Case {
    const char* what;
    int atoms;
    bool parent;
  };
  for (const Case& c : {Case{"one atom", 1, true}, Case{"no parent", 4, false}}) {
    SCOPED_TRACE(c.what);
    Build(c.atoms, "");
    Step(2);
    AtomCollection* links = Links();
    ASSERT_NE(links, nullptr);
    if (!c.parent) links->parentAtom = nullptr;
    std::vector<TW3DVector> before;
    for (AtomCore* a : Atoms()) before.push_back(a->position);
    auto* rope = new UR_Rope(file_.get());  // the file's, like its other objects
    PSysRandomSource::SelectSynchronised();
    EXPECT_FALSE(rope->ApplyToCollection(links));
    PSysRandomSource::SelectNull();
    EXPECT_EQ(links->collectionData, nullptr) << "no data made";
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_NEAR(Length(Minus(Atoms()[i]->position, before[i])), 0.0f, 0.0f);
    if (!c.parent) links->parentAtom = Parent();
  }
}

TEST_F(ChainRulesTest, ARopesRestDirectionIsSavedAndLoadedWithIt) {
  Build(3, kRope);
  Step(3);
  BaseCollectionModifierData* data = Links()->collectionData;
  auto* rope = dynamic_cast<UR_Rope::CollectionData*>(data);
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->firstUpdate, 0);
  EXPECT_GT(Length(rope->rest), 0.0f);
  // The saved record names its rule by its effect file and place: one of
  // the default world's effects stands in for the rope's here.
  AtomCollectionModifier* named = nullptr;
  ASSERT_NE(GetEffectFile(134), nullptr);
  for (Persistent* p : GetEffectFile(134)->Children())
    if (named == nullptr) named = dynamic_cast<AtomCollectionModifier*>(p);
  ASSERT_NE(named, nullptr);
  UR_Rope::CollectionData out(named);
  out.firstUpdate = 0;
  out.rest = rope->rest;
  const std::string path = Scratch("rope.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    GameArchive ar(&file, GameArchive::Mode::kWrite);
    out.Archive(ar);
    file.Close();
  }
  UR_Rope::CollectionData back;
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    GameOSFile::BeginLoad();
    GameArchive ar(&file, GameArchive::Mode::kRead);
    back.Archive(ar);
    file.Close();
    EXPECT_EQ(GameOSFile::readOk, 1);
  }
  EXPECT_EQ(back.rule, named);
  EXPECT_EQ(back.firstUpdate, 0) << "a loaded rope does not scatter again";
  EXPECT_EQ(back.rest.x, rope->rest.x);
  EXPECT_EQ(back.rest.y, rope->rest.y);
  EXPECT_EQ(back.rest.z, rope->rest.z);
  // And the state hash sees the direction.
  auto hashOf = [](UR_Rope::CollectionData& d) {
    StateHash hash;
    GameArchive ar(&hash);
    d.Archive(ar);
    return hash.Value();
  };
  UR_Rope::CollectionData turned;
  turned.firstUpdate = back.firstUpdate;
  turned.rest = {back.rest.x + 0.25f, back.rest.y, back.rest.z};
  EXPECT_NE(hashOf(back), hashOf(turned));
}

TEST_F(ChainRulesTest, AChainStraightensAndItsEndsOnlyDrift) {
  // The bend at a middle atom, and the gradient's sign: a probe toward the
  // straight line lessens it.
  EXPECT_NEAR(UR_Articulate::BendAngle({0, 0, 0}, {10, 0, 0}, {20, 0, 0}), 0.0f, 1e-6f);
  EXPECT_NEAR(UR_Articulate::BendAngle({0, 0, 0}, {10, 0, 0}, {10, 10, 0}), kPSysHalfPi, 1e-5f);
  EXPECT_EQ(UR_Articulate::BendAngle({0, 0, 0}, {0, 0, 0}, {10, 10, 0}), 0.0f) << "a segment of no length";

  Build(3, "BEGINCLASS UR_Articulate A BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY K_Spring FLOAT 5 "
           "ENDPROPERTIES ENDCLASS\n");
  Step(2);
  std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 3u);
  // Bent by a right angle at the middle, everything at rest.
  atoms[0]->position = {0, 0, 0};
  atoms[1]->position = {10, 0, 0};
  atoms[2]->position = {10, 10, 0};
  for (AtomCore* a : atoms) a->velocity = {0, 0, 0};
  const float bent = UR_Articulate::BendAngle(atoms[0]->position, atoms[1]->position, atoms[2]->position);
  float last = bent;
  for (int step = 0; step < 40; ++step) {
    Step();
    const float now = UR_Articulate::BendAngle(atoms[0]->position, atoms[1]->position, atoms[2]->position);
    EXPECT_LE(now, last + 1e-5f) << step;
    last = now;
  }
  EXPECT_LT(last, bent - 0.1f);
  // The middle atom went toward the ends' midpoint, the ends never moved.
  EXPECT_LT(atoms[1]->position.x, 10.0f);
  EXPECT_GT(atoms[1]->position.y, 0.0f);
  EXPECT_EQ(Length(Minus(atoms[0]->position, {0, 0, 0})), 0.0f);
  EXPECT_EQ(Length(Minus(atoms[2]->position, {10, 10, 0})), 0.0f);

  // Two atoms have no inner atom: both drift.
  Build(2, "BEGINCLASS UR_Articulate A BEGINPROPERTIES PROPERTY Group INTEGER 1 ENDPROPERTIES ENDCLASS\n");
  Step(2);
  atoms = Atoms();
  ASSERT_EQ(atoms.size(), 2u);
  atoms[0]->position = {0, 0, 0};
  atoms[1]->position = {5, 5, 0};
  atoms[0]->velocity = {1, 0, 0};
  atoms[1]->velocity = {0, -2, 0};
  Step(10);
  EXPECT_NEAR(Length(Minus(atoms[0]->position, {1, 0, 0})), 0.0f, 1e-4f);
  EXPECT_NEAR(Length(Minus(atoms[1]->position, {5, 3, 0})), 0.0f, 1e-4f);
}

TEST_F(ChainRulesTest, ARingFansOutAndGathersOnceACycle) {
  struct Case {
    int32_t i;
    int32_t n;
    float q;
    float p;
    float eased;
  };
  const Case cases[] = {
      // No spread, or the first atom, or a lone one: an even turn.
      {3, 5, 0.0f, 0.3f, 0.3f},
      {0, 5, 1.0f, 0.3f, 0.3f},
      {0, 1, 1.0f, 0.8f, 0.8f},
      // Every atom at the cycle's start, half and end together.
      {2, 5, 1.0f, 0.0f, 0.0f},
      {2, 5, 1.0f, 0.5f, 0.5f},
      {4, 5, 1.0f, 0.5f, 0.5f},
      {2, 5, 1.0f, 1.0f, 1.0f},
      // Gain 0.75 (power 2): slow at first, quick through the half.
      {2, 5, 1.0f, 0.25f, 0.125f},
      {2, 5, 1.0f, 0.75f, 0.875f},
      // The last atom of a full spread waits, then jumps round at the half.
      {4, 5, 1.0f, 0.45f, 0.0f},
      {4, 5, 1.0f, 0.55f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(UR_RingSpin::Eased(c.i, c.n, c.q, c.p), c.eased, 1e-4f) << c.i << "/" << c.n << " q " << c.q
                                                                            << " p " << c.p;

  // In an effect: with no spread every atom turns by the same angle, the
  // cycle's share of two turns.
  Build(4, "BEGINCLASS UR_RingSpin S BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY AngularVelocity FLOAT 0.8 "
           "PROPERTY NRevols INTEGER 2 PROPERTY PercentToUse FLOAT 0 ENDPROPERTIES ENDCLASS\n");
  Step(5);
  // Run once more at the collection's present age.
  Object<AtomCollectionModifier>("S")->ApplyToCollection(Links());
  const float age = Links()->GetAge();
  const float expected = std::fmod(age, 1.6f) / 1.6f * 2.0f * kPSysTwoPi;
  for (AtomCore* a : Atoms()) {
    EXPECT_NEAR(a->orientation.m[0], std::cos(expected), 1e-4f);
    EXPECT_NEAR(a->orientation.m[2], std::sin(expected), 1e-4f);
    EXPECT_EQ(a->orientation.m[4], 1.0f);
  }
}

TEST_F(ChainRulesTest, TheFlocksDistanceLawsHoldTheirStrengthsAboveAFloor) {
  struct Case {
    int32_t law;
    bool direct;
    float d;
    float scale;
    float strength;
  };
  const Case cases[] = {
      {0, false, 7.0f, 1.0f, 1.0f},     {0, true, 7.0f, 1.0f, 1.0f},  // law 0 never depends on distance
      {1, false, 4.0f, 1.0f, 0.25f},    {1, true, 4.0f, 1.0f, 4.0f},
      {2, false, 2.0f, 1.0f, 0.25f},    {2, true, 3.0f, 1.0f, 9.0f},
      {2, false, 2.0f, 0.5f, 1.0f},     // the scale applies before the law
      {2, false, 0.0f, 1.0f, 10000.0f},  // distances below 0.01 count as 0.01
      {1, false, 5.0f, 0.0f, 0.0f},     // no scale: no finite strength, none
  };
  for (const Case& c : cases)
    EXPECT_NEAR(UR_Flocking::Law(c.law, c.direct, c.d, c.scale), c.strength, c.strength * 1e-5f)
        << c.law << (c.direct ? " direct " : " inverse ") << c.d << " x " << c.scale;
}

TEST_F(ChainRulesTest, AFlockFliesTogetherFacingItsFlightAndALoneAtomOnlyDrifts) {
  const std::string flock =
      "BEGINCLASS UR_Flocking F BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY SpriteRotation BOOL 0 "
      "PROPERTY K_IdealVel FLOAT 2 PROPERTY F_MaxVel FLOAT 30 PROPERTY K_Damping FLOAT 0.5 ENDPROPERTIES ENDCLASS\n";
  // A lone atom: the drift toward the origin grows, the atom's own velocity
  // and turn stay, and it moves by its velocity.
  Build(1, flock);
  Step(2);
  ASSERT_EQ(Atoms().size(), 1u);
  AtomCore* lone = Atoms()[0];
  lone->velocity = {2, 0, 1};
  lone->position = {0, 0, 0};
  const TW3DMatrix turn = lone->orientation;
  Step();
  auto* drift = dynamic_cast<UR_Flocking::CollectionData*>(Links()->collectionData);
  ASSERT_NE(drift, nullptr);
  EXPECT_GT(Length(drift->drift), 0.0f);
  EXPECT_NEAR(Length(Minus(lone->velocity, {2, 0, 1})), 0.0f, 0.0f);
  EXPECT_NEAR(Length(Minus(lone->position, {0.2f, 0, 0.1f})), 0.0f, 1e-5f);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lone->orientation.m[i], turn.m[i]);

  // Six atoms, two of them on one point, flung apart: they keep together,
  // under the speed limit, each turned along its flight.
  Build(6, flock);
  Step(2);
  std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 6u);
  const TW3DVector home = Links()->GetOriginInFrame();
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const float k = static_cast<float>(i);
    atoms[i]->position = {home.x + 10.0f * std::cos(k), home.y + 3.0f * k, home.z + 10.0f * std::sin(k)};
    atoms[i]->velocity = {20.0f * std::sin(k), 5.0f - k, -20.0f * std::cos(k)};
  }
  atoms[5]->position = atoms[4]->position;
  for (int step = 0; step < 150; ++step) {
    Step();
    for (AtomCore* a : atoms) {
      ASSERT_TRUE(std::isfinite(a->position.x) && std::isfinite(a->position.y) && std::isfinite(a->position.z));
      EXPECT_LE(Length(a->velocity), 30.0f + 1e-3f);
      const float speed = Length(a->velocity);
      if (speed > 1e-3f) {
        // The Z axis along the flight (the pitch unreduced).
        EXPECT_NEAR(a->orientation.m[6], a->velocity.x / speed, 1e-3f);
        EXPECT_NEAR(a->orientation.m[7], a->velocity.y / speed, 1e-3f);
        EXPECT_NEAR(a->orientation.m[8], a->velocity.z / speed, 1e-3f);
        // A turn, not a mirror: X x Y = Z.
        const float* m = a->orientation.m;
        EXPECT_NEAR(m[1] * m[5] - m[2] * m[4], m[6], 1e-3f);
        EXPECT_NEAR(m[2] * m[3] - m[0] * m[5], m[7], 1e-3f);
        EXPECT_NEAR(m[0] * m[4] - m[1] * m[3], m[8], 1e-3f);
      }
    }
  }
  TW3DVector centre{0, 0, 0};
  for (AtomCore* a : atoms) centre = {centre.x + a->position.x / 6, centre.y + a->position.y / 6, centre.z + a->position.z / 6};
  for (AtomCore* a : atoms) EXPECT_LT(Length(Minus(a->position, centre)), 40.0f) << "kept together";
  EXPECT_LT(Length(Minus(centre, Links()->GetOriginInFrame())), 40.0f) << "drawn home";
}

TEST_F(ChainRulesTest, AFlocksSpritesAreTurnedOnlyWhenDrawn) {
  Build(3, "BEGINCLASS UR_Flocking F BEGINPROPERTIES PROPERTY Group INTEGER 1 ENDPROPERTIES ENDCLASS\n");
  Step(2);
  std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 3u);
  std::vector<TW3DMatrix> turns;
  for (AtomCore* a : atoms) turns.push_back(a->orientation);
  Step(5);
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (int k = 0; k < 9; ++k) EXPECT_EQ(atoms[i]->orientation.m[k], turns[i].m[k]) << "the game state keeps its turn";
  auto* rule = Object<UR_Flocking>("F");
  ASSERT_NE(rule, nullptr);
  ASSERT_TRUE(rule->AdjustsDrawnAtoms());
  struct Case {
    TW3DVector velocity;
    float angle;
  };
  // Seen through a view with no turn: screen x is world x, screen y world y.
  const PSysDrawView view;
  for (const Case& c : {Case{{5, 0, 0}, kPSysHalfPi}, Case{{0, 5, 0}, 0.0f}, Case{{-5, 0, 7}, kPSysHalfPi + kPSysPi}}) {
    atoms[0]->velocity = c.velocity;
    PSysDrawAdjust adjust;
    ASSERT_TRUE(rule->AdjustDrawnAtom(*Links(), *atoms[0], view, &adjust));
    EXPECT_TRUE(adjust.turned);
    EXPECT_NEAR(adjust.rotationY, c.angle, 1e-4f) << c.velocity.x << " " << c.velocity.y;
  }
}

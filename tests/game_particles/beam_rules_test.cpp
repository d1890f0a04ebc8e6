// Beams, plasma arcs and the arcs over struck things. A beam bundle runs
// from its effect's place to each target it is given, its joints on a
// spline whose inner points wiggle (each beam its own way) and are lifted
// over the land, smallest at the ends; it follows a thing while the thing is
// active and keeps its last place after. A plasma carrier becomes an arc in
// the system's player's colour from its start to its end that fades in and
// out over its duration and goes 0.2 s after it; other objects of the list
// are taken and left alone. A struck thing handed to the arcs carries one on
// its mesh's surface while it stands, at most a hundred at once; one that
// no arcer took within a turn is let go. The
// spline itself meets its knots and keeps a straight line straight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/valuenoise.h"
#include "game/particles/pool.h"
#include "game/particles/rules/beam_rules.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/particles/save.h"
#include "game/particles/shapes.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// A thing of the world at a map point, 4 units tall, drawn with mesh 0 of
// the pack moved to its place.
class Struck : public Object {
 public:
  Struck(float x, float z) { PlaceAt(x, z); }
  void PlaceAt(float x, float z) {
    // Positions are integers at 6553.6 to the world unit, so x = 30 is stored as 196608. The cast
    // drops the fraction, an error of at most about 0.00015 units, which the 1e-3 tolerances below
    // absorb.
    position.x = static_cast<int32_t>(x * 6553.6f);
    position.z = static_cast<int32_t>(z * 6553.6f);
  }
  int HasDisplayObject() override { return 1; }
  // Half of this height is the y = 2 at which the beam test expects a beam to end.
  float GetDisplayHeight() override { return 4.0f; }
  int IsActive() override { return active ? 1 : 0; }
  int32_t GetMeshIndex() override { return 0; }
  void BuildDisplayMatrix(DisplayMatrix* out) override {
    *out = DisplayMatrix();
    // Only x and z are moved; the height stays that of the default matrix, so the arc test can
    // compare y with the mesh's own box.
    out->t[0] = static_cast<float>(position.x) / 6553.6f;
    out->t[2] = static_cast<float>(position.z) / 6553.6f;
  }
  bool active = true;
};

// Ground at one height everywhere.
class LevelLand : public psystest::FlatLand {
 public:
  float GetHeight(int32_t, int32_t) const override { return height; }
  float height = 0.0f;
};

// Gives one fixed colour for whichever player is asked about, so an arc with a player can be told
// from a white one. The player pointer is not read through, which lets the plasma test pass an
// address that is no real player.
class OwnerLink : public psystest::TestLink {
 public:
  GPlayer* NeutralPlayer() override { return neutral; }
  uint32_t PlayerColourValue(GPlayer*) override { return 0xFF3060C0u; }
  GPlayer* neutral = nullptr;
};

float Distance(const TW3DVector& a, const TW3DVector& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Keeps the link order, so front() and back() are the first and last joint of a beam. A null
// collection gives an empty vector. The pointers still belong to the collection, so take a new
// list after a step that may remove atoms.
std::vector<AtomCore*> AtomsOf(AtomCollection* c) {
  std::vector<AtomCore*> out;
  for (AtomCore* a = c != nullptr ? c->atoms : nullptr; a != nullptr; a = a->next) out.push_back(a);
  return out;
}

// Unlike AtomsOf this needs a real atom; an atom without beams gives an empty vector.
std::vector<AtomCollection*> SubsOf(AtomCore* a) {
  std::vector<AtomCollection*> out;
  for (AtomCollection* s = a->subCollections; s != nullptr; s = s->next) out.push_back(s);
  return out;
}

// Holds one particle file and the manager running it. A test calls Build or BuildBeam, queues
// targets, calls Step and then reads the collections through Top, AtomsOf and SubsOf.
class BeamTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    ValueNoise::Init();  // the game state's noise, which the wiggle reads
    SetLandscapeQuery(&level_);
    PSysSetGameLink(&owners_);
  }
  void TearDown() override {
    // The manager was built on file_'s raw pointer, so it goes before the file data, and both go
    // before the base fixture is taken down.
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  void Build(const std::string& classes) {
    // A test may build several times; the old manager must be gone before the file data under it
    // is replaced.
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    // Ray and Dot are declared ahead of the classes a test adds, because those name them as their
    // chain and point creators.
    ASSERT_TRUE(file_->LoadText(0, "beam.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 3 1 0 0 ENDPROPERTIES\n"
                                "BEGINCLASS ParticleChainCreator Ray BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS ParticlePointCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n" +
                                    classes))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    // This is the origin the bundle test expects at the first joint of each beam.
    manager_->SetPosition(TW3DVector{10, 0, 10});
    // The synchronised source is selected only while the manager runs, and the null source is put
    // back after it, here and in Step.
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  // Five joints per fork is the number of joints and of spline knots the tests count. Beams appear
  // only if the added properties name a BeamGroup.
  void BuildBeam(const std::string& properties) {
    Build("BEGINCLASS UR_SimpleBeam Beam BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Ray "
          "PROPERTY MaxJointsPerFork INTEGER 5 " +
          properties + " ENDPROPERTIES ENDCLASS\n");
  }
  // One pass is one game turn of 100 ms, so Step(3) is 0.3 s of particle time. The turn goes up
  // before the manager runs, so a candidate queued just before a Step is already one turn old when
  // the rule meets it.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      manager_->Step(PSysUpdateParams(), 100);
      PSysRandomSource::SelectNull();
    }
  }
  // Group 0 is where the tested rules put one atom per target or arc; the chains hang below those
  // atoms as sub-collections.
  AtomCollection* Top() { return manager_->FindCollection(0); }
  // The modifier data is a mixed list, so the beam's path is found by its type; null means the
  // collection has none.
  static const BeamPathData* PathOf(AtomCollection* s) {
    for (BaseCollectionModifierData* d = s->collectionData; d != nullptr; d = d->next)
      if (auto* p = dynamic_cast<BeamPathData*>(d)) return p;
    return nullptr;
  }

  // The landscape query is given this object's address in SetUp, so a test changes the land by
  // writing level_.height.
  LevelLand level_;
  OwnerLink owners_;
  std::unique_ptr<PSysFileData> file_;
  // Declared after file_, so it is also destroyed first if the members go without TearDown.
  std::unique_ptr<PSysManager> manager_;
};

}  // namespace

TEST(CubicVectorSplineTest, MeetsItsKnotsAndKeepsALineStraight) {
  // Both kinds of ends must meet the knots; the straight line between knots is asked of the
  // natural ends alone.
  for (int clamped : {0, 1}) {
    SCOPED_TRACE(clamped);
    CubicVectorSpline s;
    s.Init();
    s.clampedEnds = clamped;
    s.Resize(5);
    for (int i = 0; i < 5; ++i) {
      // The knots lie at 0, 0.25, 0.5, 0.75 and 1, so x runs 0, 2, 4, 6, 8 and only the middle
      // knot is raised to 3.
      const float t = static_cast<float>(i) / 4.0f;
      // A bend in y; x along a line.
      s.SetKnot(i, t, TW3DVector{8.0f * t, i == 2 ? 3.0f : 0.0f, -2.0f});
    }
    s.Prepare();
    for (int i = 0; i < 5; ++i) {
      // No knot holds 99, so an Evaluate that wrote nothing would fail here.
      TW3DVector out{99, 99, 99};
      s.Evaluate(static_cast<float>(i) / 4.0f, &out);
      EXPECT_NEAR(out.x, 2.0f * static_cast<float>(i), 1e-4f) << i;
      EXPECT_NEAR(out.y, i == 2 ? 3.0f : 0.0f, 1e-4f) << i;
    }
    TW3DVector mid{0, 0, 0};
    // 0.375 is half way between the knot at 0.25, with y = 0, and the one at 0.5, with y = 3. On
    // the line x = 8t it gives 3.
    s.Evaluate(0.375f, &mid);
    EXPECT_NEAR(mid.z, -2.0f, 1e-5f) << "a constant stays constant";
    EXPECT_GT(mid.y, 1.0f) << "between the knots the bend is smooth";
    if (clamped == 0) EXPECT_NEAR(mid.x, 3.0f, 1e-4f) << "natural ends keep a line straight";
  }
  // Too few knots: none leaves the output alone, one answers itself, two
  // at one parameter give no interval.
  CubicVectorSpline s;
  // The same output is carried through the three cases: 7 outlasts the empty spline, the single
  // knot writes 2, and that 2 is still there after the two coinciding knots, which shows nothing
  // was written.
  TW3DVector out{7, 7, 7};
  s.Evaluate(0.5f, &out);
  EXPECT_EQ(out.x, 7.0f);
  s.Resize(1);
  s.SetKnot(0, 0.0f, TW3DVector{1, 2, 3});
  s.Prepare();
  s.Evaluate(0.5f, &out);
  EXPECT_EQ(out.y, 2.0f);
  s.Resize(2);
  s.SetKnot(0, 0.0f, TW3DVector{4, 4, 4});
  s.SetKnot(1, 0.0f, TW3DVector{5, 5, 5});
  s.Prepare();
  s.Evaluate(0.0f, &out);
  EXPECT_EQ(out.y, 2.0f);
}

TEST_F(BeamTest, ABundleRunsFromTheOriginToItsPointLiftedOverTheLand) {
  struct Case {
    const char* what;
    std::string properties;
    float land;
    int beams;  // sub-collections per target
  };
  // The second case names no NumBeams, so its three beams are the rule's default. The first still
  // gets an atom for each target, only without sub-collections.
  const Case cases[] = {
      {"no beam group: nothing to draw", "", 0.0f, 0},
      {"three beams over flat land",
       "PROPERTY BeamGroup INTEGER 1 PROPERTY ForkScaleMin FLOAT 0.5 PROPERTY ForkScaleMax FLOAT 2", 0.0f, 3},
      {"land above the line lifts the inner points",
       "PROPERTY BeamGroup INTEGER 1 PROPERTY NumBeams INTEGER 1 PROPERTY RandomFrac FLOAT 0 PROPERTY MinHeight FLOAT 1",
       5.0f, 1},
  };
  const TW3DVector origin{10, 0, 10}, target{30, 0, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level_.height = c.land;
    BuildBeam(c.properties);
    manager_->targets.AddPosition(target);
    manager_->targets.AddPosition(TW3DVector{10, 0, 40});
    Step(3);
    EXPECT_EQ(manager_->targets.Count(), 0) << "every target taken";
    const std::vector<AtomCore*> atoms = AtomsOf(Top());
    ASSERT_EQ(atoms.size(), 2u) << "one atom per target";
    const std::vector<AtomCollection*> subs = SubsOf(atoms[0]);
    ASSERT_EQ(static_cast<int>(subs.size()), c.beams);
    for (AtomCollection* s : subs) {
      ASSERT_NE(s->chain, nullptr);
      const std::vector<AtomCore*> joints = AtomsOf(s);
      ASSERT_EQ(joints.size(), 5u);
      // The pair of targets is taken last first.
      EXPECT_LT(Distance(joints.front()->position, origin), 1e-3f) << "an end is never lifted";
      const TW3DVector far = joints.back()->position;
      EXPECT_TRUE(Distance(far, target) < 1e-3f || Distance(far, TW3DVector{10, 0, 40}) < 1e-3f);
      // The slack lets equal scales pass, so the ends need only be no thicker than the middle.
      EXPECT_LT(joints.front()->baseScale, joints[2]->baseScale + 1e-6f) << "smallest at the ends";
      const BeamPathData* path = PathOf(s);
      ASSERT_NE(path, nullptr);
      ASSERT_EQ(path->spline.Count(), 5);
      // The end knots are left out, as they stay at the origin and the target whatever the land
      // does.
      for (int i = 1; i < 4; ++i) {
        const float y = path->spline.knots[static_cast<std::size_t>(i)].value.y;
        // Land at 5 plus MinHeight 1 gives 6, and RandomFrac 0 keeps the wiggle out, so the height
        // is exact. Over flat land the line itself lies at y = 0.
        if (c.land > 0.0f) EXPECT_NEAR(y, 6.0f, 1e-4f) << "MinHeight above the land";
        else EXPECT_GE(y, 0.0f) << "the wiggle only lifts";
      }
    }
    // ForkScaleMin is met at the end joint and ForkScaleMax at joint 2, the middle of five.
    if (c.beams == 3) {
      EXPECT_NEAR(AtomsOf(subs[0]).front()->baseScale, 0.5f, 1e-5f);
      EXPECT_NEAR(AtomsOf(subs[0])[2]->baseScale, 2.0f, 1e-5f);
      EXPECT_GT(Distance(AtomsOf(subs[0])[2]->position, AtomsOf(subs[1])[2]->position), 1e-4f)
          << "each beam wiggles its own way";
    }
  }
}

TEST_F(BeamTest, ABeamFollowsItsThingWhileItStandsAndItsOriginAlways) {
  BuildBeam("PROPERTY BeamGroup INTEGER 1 PROPERTY NumBeams INTEGER 1");
  Struck thing(30, 10);
  GameThing unplaced;
  manager_->targets.AddObject(&thing);
  manager_->targets.AddObject(&unplaced);
  Step();
  // Both targets make an atom, so the thing's own beam has to be picked out by where its last
  // joint lies.
  ASSERT_EQ(AtomsOf(Top()).size(), 2u) << "a thing without a place is dropped, its beam aims at the origin";
  AtomCore* beam = nullptr;
  for (AtomCore* a : AtomsOf(Top()))
    if (Distance(AtomsOf(SubsOf(a)[0]).back()->position, TW3DVector{30, 2, 10}) < 1e-3f) beam = a;
  ASSERT_NE(beam, nullptr) << "ends at the thing's centre";
  // Both lambdas read the joints anew at each call, so they show the state after the latest Step.
  auto end = [&] { return AtomsOf(SubsOf(beam)[0]).back()->position; };
  auto start = [&] { return AtomsOf(SubsOf(beam)[0]).front()->position; };
  thing.PlaceAt(30, 20);
  Step();
  EXPECT_LT(Distance(end(), TW3DVector{30, 2, 20}), 1e-3f) << "follows the thing";
  manager_->SetPosition(TW3DVector{12, 3, 10});
  thing.active = false;
  // The thing moves in the same turn as it goes inactive, so an end at (50, 50) would show that
  // its place was read without regard to its being active.
  thing.PlaceAt(50, 50);
  Step();
  EXPECT_LT(Distance(start(), TW3DVector{12, 3, 10}), 1e-3f) << "follows the emitter";
  EXPECT_LT(Distance(end(), TW3DVector{30, 2, 20}), 1e-3f) << "keeps the last place of a thing gone";
  // It is active again and stands at (50, 50), yet the end must stay: once dropped, the link to
  // the thing is not made again.
  thing.active = true;
  Step();
  EXPECT_LT(Distance(end(), TW3DVector{30, 2, 20}), 1e-3f) << "a dropped thing is not taken up again";
  // Closing down takes no new targets.
  manager_->Signal(kSignalCloseDown);
  manager_->targets.AddPosition(TW3DVector{1, 0, 1});
  Step();
  // The position is still queued, which shows that the rule did not take it.
  EXPECT_EQ(manager_->targets.PositionCount(), 1);
}

TEST_F(BeamTest, APlasmaArcFadesInAndOutInItsOwnersColourAndGoesAfterItsTime) {
  for (const auto& [what, owned] : {std::pair{"neutral: white", false}, {"a player's", true}}) {
    SCOPED_TRACE(what);
    Build("BEGINCLASS UR_Plasma Arc BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot "
          "PROPERTY ChainCreator PERSIS_PNTR Ray PROPERTY BeamGroup INTEGER 1 PROPERTY NumBeams INTEGER 2 "
          "PROPERTY JointsPerArc INTEGER 7 ENDPROPERTIES ENDCLASS\n");
    static int owner = 0;
    manager_->player = owned ? reinterpret_cast<GPlayer*>(&owner) : nullptr;  // only its presence is read
    const TW3DVector from{0, 5, 0}, to{10, 5, 0};
    GameThing bystander;
    // The carrier is made on the heap and left to the rule, while the bystander lives on the stack
    // and must not be deleted by it. Here 2.0 is the duration in seconds and 200 the intensity,
    // and both return in the alpha check below.
    manager_->targets.AddObject(PSYS_NEW UR_PlasmaInf(from, to, {0, 1, 0}, {0, -1, 0}, 2.0f, 1.0f, 200));
    manager_->targets.AddObject(&bystander);
    Step();
    EXPECT_EQ(manager_->targets.ObjectCount(), 0) << "the carrier and the bystander taken";
    EXPECT_EQ(bystander.IsActive(), 1) << "not deleted";
    ASSERT_EQ(AtomsOf(Top()).size(), 1u);
    AtomCore* arc = AtomsOf(Top())[0];
    const std::vector<AtomCollection*> subs = SubsOf(arc);
    ASSERT_EQ(subs.size(), 2u);
    const std::vector<AtomCore*> joints = AtomsOf(subs[0]);
    ASSERT_EQ(joints.size(), 7u);
    // The top byte is masked off because alpha changes over the arc's life and is checked apart
    // from the colour.
    EXPECT_EQ(joints[3]->colour & 0x00FFFFFFu, owned ? 0x3060C0u : 0xFFFFFFu);
    EXPECT_LT(Distance(joints.front()->position, from), 1e-3f);
    EXPECT_LT(Distance(joints.back()->position, to), 1e-3f);
    // The state seen after a step is the step's: its clock moves on after
    // the rules ran.
    int most = 0;
    float lastAge = 0.0f;
    // The arc is the only atom, so a collection that is not empty means that arc and subs[0] can
    // still be read. Both are read before the Step that may remove them.
    while (!AtomsOf(Top()).empty()) {
      lastAge = arc->GetAge();
      const float ruled = subs[0]->GetAge() - 0.1f;
      EXPECT_NEAR(subs[0]->alpha, UR_Plasma::ArcAlpha(200, 255, ruled / 2.0f), 1) << ruled;
      // The arc is dark in its first step, where the rule ran at age 0, and again in the 0.2 s it
      // is kept past its duration.
      if (ruled < 0.05f || ruled > 2.0f + 1e-3f) EXPECT_EQ(subs[0]->alpha, 0) << ruled;
      most = std::max(most, static_cast<int>(subs[0]->alpha));
      // Ends the loop if the arc is never removed.
      ASSERT_LT(lastAge, 3.0f);
      Step();
    }
    EXPECT_GE(most, 199) << "intensity x MaxAlpha / 255 at half way";
    EXPECT_GT(lastAge, 2.2f) << "kept while its age is within its time and 0.2 s";
    // The rule still keeps the arc at about 2.2 s, the clock then moves on, and 2.3 is the last
    // age seen before the next step removes it.
    EXPECT_LT(lastAge, 2.3f + 1e-4f) << "gone in the first step past them";
    // The made-up player is taken off before the next Build or TearDown destroys the manager.
    manager_->player = nullptr;
  }
  // The expected values fit 4f(1 - f) times 200: a quarter of the way gives 0.75 x 200 = 150, half
  // way gives 200, and a fraction outside 0 to 1 gives 0.
  for (const auto& [f, alpha] : {std::pair{-0.5f, 0}, {0.0f, 0}, {0.25f, 150}, {0.5f, 200}, {1.0f, 0}, {1.5f, 0}})
    EXPECT_EQ(UR_Plasma::ArcAlpha(200, 255, f), alpha) << f;
  EXPECT_EQ(UR_Plasma::ArcAlpha(255, 128, 0.5f), 128);
}

TEST_F(BeamTest, StruckThingsCarryArcsOnTheirSurfaceWhileTheyStand) {
  // Struck draws with mesh 0, so without a loaded pack there is no surface to put an arc on.
  ASSERT_GT(MeshPackShapeCount(), 0) << "the default world's mesh pack";
  // The property block is left open, so each Build below can add NextGroups or leave it out before
  // closing it.
  const std::string arcer =
      "BEGINCLASS UR_ObjectArcer Arcs BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot "
      "PROPERTY ChainCreator PERSIS_PNTR Ray PROPERTY JointsPerArc INTEGER 6 PROPERTY RandomFrac FLOAT 0 ";
  Build(arcer + "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n");
  Struck thing(40, 40), other(60, 60);
  AddObjectArcCandidate(&thing);
  AddObjectArcCandidate(&other);
  // The candidates wait in a queue outside the manager, so they can be counted before a step and
  // outlast a Build.
  EXPECT_EQ(ObjectArcCandidateCount(), 2);
  Step(2);
  EXPECT_EQ(ObjectArcCandidateCount(), 0);
  ASSERT_EQ(AtomsOf(Top()).size(), 2u);
  const PSysMeshShape* mesh = MeshShapeOfPack(0);
  const TW3DVector half = mesh->boxHalfExtents;
  for (AtomCore* a : AtomsOf(Top())) {
    ASSERT_NE(a->subCollections, nullptr);
    const std::vector<AtomCore*> joints = AtomsOf(a->subCollections);
    ASSERT_EQ(joints.size(), 6u);
    // Both ends on the thing's mesh (its box, moved to the thing).
    for (AtomCore* end : {joints.front(), joints.back()}) {
      // The things stand at x = 40 and x = 60, so 50 tells which of them an arc belongs to.
      const float cx = a->position.x < 50 ? 40.0f : 60.0f;
      EXPECT_LE(std::fabs(end->position.x - cx - mesh->boxCentre.x), half.x + 1e-3f);
      EXPECT_LE(std::fabs(end->position.y - mesh->boxCentre.y), half.y + 1e-3f);
    }
  }
  other.active = false;
  Step();
  EXPECT_EQ(AtomsOf(Top()).size(), 1u) << "a thing gone takes its arc";
  EXPECT_EQ(LiveObjectArcCount(), 1);
  // At most a hundred arcs: a thing struck past them is not handed over.
  for (int i = 0; i < 99; ++i) AddObjectArcCandidate(&thing);
  Step();
  EXPECT_EQ(LiveObjectArcCount(), 100);
  AddObjectArcCandidate(&thing);
  // At the limit the thing is turned away by the call itself, so the queue is empty without a
  // step.
  EXPECT_EQ(ObjectArcCandidateCount(), 0);
  AddObjectArcCandidate(nullptr);
  // The count of live arcs is kept outside the manager, so destroying the manager has to give its
  // hundred back, or the next system would start at the limit.
  manager_.reset();
  EXPECT_EQ(LiveObjectArcCount(), 0);
  ResetLightningQueues();
  EXPECT_EQ(ObjectArcCandidateCount(), 0) << "a game's reset empties the candidates";

  // Without a sub-collection for its chain the rule leaves the collection;
  // without PCreator it leaves before taking a candidate.
  Build(arcer + "ENDPROPERTIES ENDCLASS\n");
  AddObjectArcCandidate(&thing);
  Step(2);
  EXPECT_TRUE(Top()->rules.empty());
  Build("BEGINCLASS UR_ObjectArcer Arcs BEGINPROPERTIES PROPERTY Group INTEGER 0 ENDPROPERTIES ENDCLASS\n");
  AddObjectArcCandidate(&thing);
  Step();
  // One and not two: the candidate queued for the Build before this one is no longer waiting.
  EXPECT_EQ(ObjectArcCandidateCount(), 1) << "waits for another collection";
  Build(arcer + "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n");
  // Queued at turn T, the candidate is met at T + 7: one turn from the Step that left it waiting,
  // five from here and one from the Step below.
  data_.gameTurn += 5;
  Step();
  EXPECT_EQ(ObjectArcCandidateCount(), 0);
  EXPECT_TRUE(AtomsOf(Top()).empty()) << "a candidate left over from turns ago is let go";
}

TEST_F(BeamTest, TheDefaultWorldsBeamSavedMidRunRunsOnAlike) {
  const TW3DVector at{100, 0, 100};
  RZPSysInterface* beam = CreateParticleEffect(nullptr, 119, &at, nullptr, 1.0f, 1);
  ASSERT_NE(beam, nullptr) << "the beam's effect file is in the world";
  beam->AddTargetPosition(TW3DVector{120, 4, 90});
  beam->AddTargetPosition(TW3DVector{90, 0, 110});
  RunTurns(beam, 4);
  const std::string path = Scratch("beam.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    ASSERT_TRUE(SaveParticleEffect(&file, beam));
    file.Close();
  }
  // The seed and turn are noted at the moment of the save and put back before the loaded effect
  // runs, so both runs draw the same random numbers over the same turns.
  const uint32_t seed = data_.syncSeed;
  const int32_t turn = data_.gameTurn;
  RunTurns(beam, 6);
  const uint64_t digest = psystest::Digest(beam->manager);
  // One atom for each of the two targets and 60 joints make 62.
  EXPECT_EQ(psystest::CountAtoms(beam->manager), 2 + 2 * 3 * 10) << "two bundles of three ten-joint beams";
  delete beam;
  data_.syncSeed = seed;
  data_.gameTurn = turn;
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  GameOSFile::BeginLoad();
  RZPSysInterface* loaded = LoadParticleEffect(&file);
  // The reason is copied before the file is closed, so a failed load can still report it.
  const std::string why = file.LastError();
  file.Close();
  ASSERT_NE(loaded, nullptr) << why;
  RunTurns(loaded, 6);
  // Six turns after the load must give the same digest as the six turns the first effect ran on
  // after its save.
  EXPECT_EQ(psystest::Digest(loaded->manager), digest);
  delete loaded;
}

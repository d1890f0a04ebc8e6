// Explosions and break-up: the plane cut of triangles, the strip and plane-cut
// fragments of a mesh, fragment atoms flying out from the focus, and the
// blast's ground effects on land and at sea, its spell events and a shield
// that refuses it; fireball rows chosen by the spell's kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/rules/explosion_rules.h"
#include "game/particles/render_particle.h"
#include "game/particles/shapes.h"
#include "game/particles/shield.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

using psystest::HighLand;

// Stands in for the game and records what the blast asks of it: visuals, ground marks and ripples.
// The checks read these lists after a number of steps, so the order and the timing of the calls
// can be tested without a running game.
class BlastLink : public psystest::TestLink {
 public:
  // The call is passed to the base first, as the event counts the blast test reads belong to the
  // base class. Event kind 4 gets the answer set by the test: with 0 the shield holds and the
  // blast ends, with 1 it goes on. Other kinds are answered with 1.
  int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override {
    psystest::TestLink::SpellEvent(spell, event);
    return event.kind == 4 ? shieldAnswer : 1;
  }
  // Kind and turns are pushed together, so the same index in both lists describes one visual. The
  // null result means that the blast must manage without an object in return.
  GameThing* CreateSpotVisual(const TW3DVector&, int32_t kind, float, int32_t turns) override {
    visuals.push_back(kind);
    visualTurns.push_back(turns);
    return nullptr;
  }
  void AddGroundMark(const TW3DVector&, float, float size, int32_t mesh) override {
    marks.push_back(mesh);
    EXPECT_FLOAT_EQ(size, 8.0f);
  }
  void AddWaterRipple(const TW3DVector&, float size) override { ripples.push_back(size); }
  int shieldAnswer = 1;
  std::vector<int32_t> visuals, visualTurns, marks;
  std::vector<float> ripples;
};

// A grid of n x n squares, two triangles each, sharing their edges.
PSysMeshShape Grid(int n) {
  // Builds a flat mesh at y = 0 with (n + 1) squared vertices, 2 * n * n triangles and an area of
  // n * n. For n = 6 that is 49 vertices, 72 triangles and an area of 36, the numbers the tests
  // rely on.
  PSysMeshShape shape;
  shape.parts.resize(1);
  shape.parts[0].primitives.resize(1);
  PSysMeshShape::Primitive& p = shape.parts[0].primitives[0];
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) p.vertices.push_back(TW3DVector{static_cast<float>(x), 0, static_cast<float>(z)});
  // Vertices are stored row by row with n + 1 in each row. For n = 2 the corner x = 1, z = 2 is
  // number 2 * 3 + 1 = 7. The index has 16 bits, which limits n to 255.
  auto at = [n](int x, int z) { return static_cast<uint16_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Both triangles of a square use the same two vertex numbers for their diagonal, and
      // adjoining squares share theirs along the edges. These shared numbers are what makes
      // triangles neighbours in the mesh.
      p.triangles.insert(p.triangles.end(), {at(x, z), at(x + 1, z), at(x + 1, z + 1)});
      p.triangles.insert(p.triangles.end(), {at(x, z), at(x + 1, z + 1), at(x, z + 1)});
    }
  return shape;
}

// Takes three consecutive points as a triangle and adds half the length of the cross product of
// two sides. For (0,0,0), (1,0,0), (0,0,1) the product is (0,-1,0), so the area is 0.5. An empty
// list gives 0.
float Area(const FragmentTriangles& t) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const TW3DVector u{t[i + 1].x - t[i].x, t[i + 1].y - t[i].y, t[i + 1].z - t[i].z};
    const TW3DVector v{t[i + 2].x - t[i].x, t[i + 2].y - t[i].y, t[i + 2].z - t[i].z};
    const TW3DVector c{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    a += 0.5f * std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  }
  return a;
}

class ExplosionTest : public ParticleTest {
 protected:
  // The base is set up first, so that this landscape and this link are the ones in force when the
  // test runs.
  void SetUp() override {
    ParticleTest::SetUp();
    SetLandscapeQuery(&high_);
    PSysSetGameLink(&link_);
  }
  // The manager goes before the file because it was built on a plain pointer to it. Shields are
  // deleted explicitly, since they are kept outside the fixture and would otherwise reach into the
  // next test.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    DeleteAllDefensiveShields();
    ParticleTest::TearDown();
  }
  // Groups 0 and 1 are both switched on, so rules in either have a collection to work on after
  // Start. The synchronised random source is selected only around Start, as it is in Step, and the
  // null source is put back afterwards.
  void Build(const std::string& classes, const TW3DVector& at) {
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "blast.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 1 ENDPROPERTIES\n" + classes))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->SetPosition(at);
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  // One step is one game turn of 100 milliseconds. Delays in the effect texts translate
  // accordingly: 0.25 seconds have not passed after two steps but have after three.
  void Step() {
    PSysRandomSource::SelectSynchronised();
    ++data_.gameTurn;
    manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  // Searches the linked list of data that modifiers attach to collection 0. The result is null if
  // there is no such collection or if no entry is of the blast's type.
  UR_Explosion::CollectionData* Data() {
    AtomCollection* c = manager_->FindCollection(0);
    for (BaseCollectionModifierData* d = c != nullptr ? c->collectionData : nullptr; d != nullptr; d = d->next)
      if (auto* e = dynamic_cast<UR_Explosion::CollectionData*>(d)) return e;
    return nullptr;
  }
  HighLand high_;
  BlastLink link_;
  // The file is declared before the manager, so that the manager, which points to it, is also
  // destroyed first when members are torn down in reverse order.
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

// The delays are set apart so that steps of 0.1 seconds can tell them from one another: beam at
// 0.05, blast at 0.25, smoke at 0.35. After two steps only the beam is due, after five all three.
const char* kBlast =
    "BEGINCLASS UR_Explosion Blast BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY InitialDelay FLOAT 0.25 "
    "PROPERTY SmokeDelay FLOAT 0.35 PROPERTY BeamDelay FLOAT 0.05 PROPERTY TimeToDoEventsFor FLOAT 1 "
    "ENDPROPERTIES ENDCLASS\n";

}  // namespace

TEST(ExplosionGeometry, APlaneSplitsTrianglesWholeOrCutAlongIt) {
  struct Case {
    const char* what;
    FragmentTriangles triangle;
    int above, below;  // triangles on each side
  };
  // A corner cut off leaves a triangle on one side and a four-sided piece, stored as two
  // triangles, on the other. For one corner above, the cut runs from x = -0.5 to 0.5 at y = 0:
  // area 0.5 above and 1.5 below, together the original 2.
  const Case cases[] = {
      {"all above", {{0, 1, 0}, {1, 2, 0}, {0, 3, 1}}, 1, 0},
      {"all below", {{0, -1, 0}, {1, -2, 0}, {0, -3, 1}}, 0, 1},
      {"on the plane counts as below", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 0, 1},
      {"one corner above", {{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, 1, 2},
      {"one corner below", {{0, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 2, 1},
  };
  for (const Case& c : cases) {
    FragmentTriangles a, b;
    // The plane is given by its normal and a distance; with (0, 1, 0) and 0 it is y = 0, so the
    // side of a point can be read from the sign of y.
    SplitTrianglesByPlane(c.triangle, TW3DVector{0, 1, 0}, 0.0f, &a, &b);
    EXPECT_EQ(static_cast<int>(a.size() / 3), c.above) << c.what;
    EXPECT_EQ(static_cast<int>(b.size() / 3), c.below) << c.what;
    EXPECT_NEAR(Area(a) + Area(b), Area(c.triangle), 1e-4f) << c.what << ": nothing lost";
    for (const TW3DVector& v : a) EXPECT_GE(v.y, -1e-5f) << c.what;
    for (const TW3DVector& v : b) EXPECT_LE(v.y, 1e-5f) << c.what;
  }
}

TEST(ExplosionGeometry, StripsHoldNeighboursUpToTheLimitAndCoverTheMeshOnce) {
  const PSysMeshShape grid = Grid(6);  // 72 triangles
  for (int32_t limit : {0, 3, 15}) {
    const std::vector<FragmentTriangles> strips = StripFragments(grid, limit);
    std::size_t triangles = 0;
    float area = 0;
    for (const FragmentTriangles& s : strips) {
      // The limit counts the triangles added to the first one, so a strip may hold limit + 1. With
      // 0 each triangle is a strip by itself, and 15 allows up to 16.
      EXPECT_LE(static_cast<int32_t>(s.size() / 3), limit + 1) << "limit " << limit;
      triangles += s.size() / 3;
      area += Area(s);
    }
    EXPECT_EQ(triangles, 72u) << "limit " << limit << ": every triangle in exactly one strip";
    EXPECT_NEAR(area, 36.0f, 1e-3f);
    if (limit > 0) EXPECT_GT(strips[0].size() / 3, 1u) << "a strip walks on to its neighbours";
    if (limit == 0) EXPECT_EQ(strips.size(), 72u);
  }
  PSysMeshShape empty;
  EXPECT_TRUE(StripFragments(empty, 15).empty());
}

TEST_F(ExplosionTest, PlaneCutsMakeAtMostTwoToTheDepthPiecesOfTheWholeMesh) {
  const PSysMeshShape grid = Grid(4);
  // The cutter is called directly here and not through Step, so the test has to select the random
  // source itself and restore the null source at the end.
  PSysRandomSource::SelectSynchronised();
  for (int32_t depth : {0, 1, 3}) {
    const std::vector<FragmentTriangles> pieces = PlaneCutFragments(grid, depth);
    // Each level can at most double the number of pieces: 1, 2 and 8 for the depths tried. This is
    // an upper bound; the area check is what proves that the pieces still make up the whole mesh.
    EXPECT_LE(pieces.size(), static_cast<std::size_t>(1 << depth)) << depth;
    EXPECT_GE(pieces.size(), 1u);
    float area = 0;
    for (const FragmentTriangles& p : pieces) area += Area(p);
    EXPECT_NEAR(area, 16.0f, 1e-3f) << depth;
    if (depth == 0) EXPECT_EQ(pieces[0].size(), 32u * 3u) << "no cut: the whole mesh";
  }
  PSysRandomSource::SelectNull();
}

TEST_F(ExplosionTest, QueuedMeshesBecomeFragmentAtomsFlyingFromTheFocus) {
  Build("BEGINCLASS UR_ExplodeObject Strips BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY MaxTrigsPerFrag "
        "INTEGER 1 PROPERTY RandomFactor FLOAT 0 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_ExplodeObject2 Cuts BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY MaxDepth INTEGER 0 "
        "PROPERTY RandomFactor FLOAT 0 ENDPROPERTIES ENDCLASS\n",
        TW3DVector{50, 0, 50});
  const PSysMeshShape grid = Grid(2);  // 8 triangles
  // Three rows of an identity rotation followed by the translation (100, 5, 100). The grid of side
  // 2 therefore lies between 100 and 102 in x and z at height 5, which gives the position bounds
  // checked below.
  const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 5, 100};
  const TW3DVector focus{101, 0, 101};
  EXPECT_FALSE(QueueMeshExplosion(nullptr, moved, focus, 10, 0, false)) << "no mesh, no request";
  // The last argument chooses the queue: false for the rule that breaks a mesh into strips, true
  // for the one that cuts it by planes. Each queue is emptied by its own rule, so both rules are
  // built and both counts are checked.
  ASSERT_TRUE(QueueMeshExplosion(&grid, moved, focus, 10, 0, false));
  ASSERT_TRUE(QueueMeshExplosion(&grid, moved, focus, 10, 0, true));
  EXPECT_EQ(QueuedExplosions(false), 1);
  EXPECT_EQ(QueuedExplosions(true), 1);
  Step();
  EXPECT_EQ(QueuedExplosions(false), 0);
  EXPECT_EQ(QueuedExplosions(true), 0);
  AtomCollection* strips = manager_->FindCollection(0);
  AtomCollection* cuts = manager_->FindCollection(1);
  ASSERT_NE(strips, nullptr);
  ASSERT_NE(cuts, nullptr);
  int32_t stripTriangles = 0;
  for (AtomCore* a = strips->atoms; a != nullptr; a = a->next) {
    auto* piece = dynamic_cast<RenderParticleRZMesh*>(a->renderParticle);
    ASSERT_NE(piece, nullptr);
    // MaxTrigsPerFrag is 1, which allows a second triangle beside the first: two triangles of
    // three points each make six.
    EXPECT_LE(piece->fragment.size(), 6u) << "strips of at most two triangles";
    stripTriangles += static_cast<int32_t>(piece->fragment.size() / 3);
  }
  EXPECT_EQ(stripTriangles, 8);
  EXPECT_EQ(cuts->atomCount, 1) << "depth 0: the whole mesh";
  for (AtomCollection* c : {strips, cuts}) {
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
      auto* piece = dynamic_cast<RenderParticleRZMesh*>(a->renderParticle);
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->landscapeColour, 1);
      EXPECT_FALSE(piece->fragment.empty());
      const TW3DVector p = a->GetWorldPosition();
      EXPECT_GT(p.x, 99.9f);
      EXPECT_LT(p.x, 102.1f);
      EXPECT_NEAR(p.y, 5.0f, 1e-4f);
      const TW3DVector out{p.x - focus.x, p.y - focus.y, p.z - focus.z};
      const float speed = std::sqrt(a->velocity.x * a->velocity.x + a->velocity.y * a->velocity.y +
                                    a->velocity.z * a->velocity.z);
      EXPECT_NEAR(speed, 10.0f, 1e-3f) << "the request's speed, no scatter";
      // A positive dot product means that the velocity points away from the focus. The focus lies
      // 5 below the grid, so even a piece straight above it has a direction to fly in.
      EXPECT_GT(out.x * a->velocity.x + out.y * a->velocity.y + out.z * a->velocity.z, 0.0f) << "away from the focus";
    }
  }
  // A depth that would cut a mesh into millions of pieces is refused.
  PSysFileData bad;
  EXPECT_FALSE(bad.LoadText(0, "deep.txt",
                            "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                            "BEGINCLASS UR_ExplodeObject2 Cuts BEGINPROPERTIES PROPERTY MaxDepth INTEGER 40 "
                            "ENDPROPERTIES ENDCLASS\n"));
  EXPECT_NE(bad.LastError().find("deep.txt"), std::string::npos) << bad.LastError();
  EXPECT_NE(bad.LastError().find("MaxDepth"), std::string::npos) << bad.LastError();
}

TEST_F(ExplosionTest, TheBlastMarksLandOrRipplesTheSeaThrowsDebrisAndReportsToItsSpell) {
  struct Case {
    const char* what;
    TW3DVector at;
    bool shield;
    int answer;
    int marks, ripples, smoke, debris;
  };
  // The last four numbers are the expected marks, ripples, smoke kind and queued debris. A smoke
  // of -1 means that none may appear, as under the shield that holds.
  const Case cases[] = {
      {"on land", {50, 0, 50}, false, 1, 1, 0, 23, 5},
      {"at sea", {1045, 0, 50}, false, 1, 0, 3, 22, 5},
      {"under a shield that holds", {50, 0, 50}, true, 0, 0, 0, -1, 0},
      {"under a shield that gives way", {50, 0, 50}, true, 1, 1, 0, 23, 5},
  };
  for (const Case& c : cases) {
    // Assigning a fresh value clears the lists of the previous case but keeps the object's
    // address, so the pointer handed to the particle system in SetUp stays valid.
    link_ = BlastLink();
    link_.shieldAnswer = c.answer;
    // No rule in this file takes debris from the queue, so without clearing it the five pieces of
    // one case would be counted again in the next.
    ClearExplosionQueues();
    Build(kBlast, c.at);
    GameThing spell;
    // The spell is a local of this round, and the manager keeps only a pointer to it. That is why
    // the manager is reset at the end of the loop body, before the spell goes out of scope.
    manager_->spell = &spell;
    PSysFileData shieldFile;
    ASSERT_TRUE(shieldFile.LoadText(0, "s.txt", "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"));
    PSysManager owner(&shieldFile);
    // The shield is centred on the blast with a radius of 20, so the blast lies inside it. It
    // belongs to a second manager, on which the hit is looked up later.
    if (c.shield) CreateDefensiveSphere(&owner, c.at, 20.0f);
    Step();
    Step();
    EXPECT_EQ(link_.visuals, std::vector<int32_t>{36}) << c.what << ": the beam first";
    EXPECT_EQ(link_.marks.size() + link_.ripples.size(), 0u) << c.what << ": nothing before the delay";
    // Brings the total to five steps, half a second, which is past both the blast's delay and the
    // smoke's.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(static_cast<int>(link_.marks.size()), c.marks) << c.what;
    if (c.marks > 0) EXPECT_EQ(link_.marks[0], 593);
    EXPECT_EQ(static_cast<int>(link_.ripples.size()), c.ripples) << c.what;
    if (c.ripples == 3) EXPECT_EQ(link_.ripples, (std::vector<float>{5, 7, 10}));
    EXPECT_EQ(QueuedExplosions(false), c.debris) << c.what << ": five pieces of debris";
    if (c.smoke == -1) {
      EXPECT_EQ(link_.visuals.size(), 1u) << c.what << ": no smoke";
      EXPECT_EQ(Data()->finished, 1);
    } else {
      // ASSERT is needed here because the next lines read element 1 of both lists.
      ASSERT_EQ(link_.visuals.size(), 2u) << c.what;
      EXPECT_EQ(link_.visuals[1], c.smoke) << c.what;
      EXPECT_EQ(link_.visualTurns[1], 40) << "four seconds of turns";
      EXPECT_GT(link_.events[2], 0) << c.what << ": the blast reports where it is";
    }
    if (c.shield) EXPECT_GT(owner.targets.PositionCount(), 0) << c.what << ": the shield is hit";
    const int32_t before = link_.events[2];
    // Fifteen further steps are 1.5 seconds, longer than the one second set by TimeToDoEventsFor.
    // Had the blast gone on reporting in every step, the count would have grown by at least 15.
    for (int i = 0; i < 15; ++i) Step();
    if (c.smoke != -1) EXPECT_LT(link_.events[2] - before, 15) << c.what << ": the events stop after their time";
    manager_.reset();
  }
}

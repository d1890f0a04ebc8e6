// The particle core: the pool, the random source and the target list, the
// manager's step and end test, the rule framework's gating and detaching,
// and the atom's placement, frame wrap, alpha and world history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/particles/pool.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/appearance_rules.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/target_list.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

TEST(PSysPoolTest, SizeClassesBlocksFillAndRefusal) {
  const int32_t before = PSysPool::BlockCount(20);
  std::vector<void*> blocks;
  for (int i = 0; i < 255 + 1; ++i) blocks.push_back(PSysAlloc(20, __FILE__, __LINE__));
  // The class may have had free elements already; its blocks grow by one per 255.
  EXPECT_LE(PSysPool::BlockCount(20) - before, 2);
  EXPECT_GE(PSysPool::BlockCount(20) - before, 1);
  for (void* b : blocks) PSysFree(b, 20);
  // A freed element comes back filled with 0xCD whatever it held.
  auto* p = static_cast<unsigned char*>(PSysAlloc(100, __FILE__, __LINE__));
  std::memset(p, 0x11, 100);
  PSysFree(p, 100);
  auto* q = static_cast<unsigned char*>(PSysAlloc(100, __FILE__, __LINE__));
  EXPECT_EQ(q, p) << "last freed, first reused";
  for (int i = 0; i < 128; ++i) ASSERT_EQ(q[i], 0xCD) << i;
  PSysFree(q, 100);
  void* big = PSysAlloc(511, __FILE__, __LINE__);
  EXPECT_NE(big, nullptr);
  PSysFree(big, 511);
  EXPECT_EQ(PSysAlloc(512, __FILE__, __LINE__), nullptr);
  // Exactly 32 bytes take a 64-byte element: a 32-byte class block is unchanged.
  const int32_t small = PSysPool::BlockCount(31);
  void* e = PSysAlloc(32, __FILE__, __LINE__);
  EXPECT_EQ(PSysPool::BlockCount(31), small);
  PSysFree(e, 32);
  // A dying particle object marks its flags removed (bits 0 and 1).
  auto* particle = PSYS_NEW Particle3DPnt();
  const std::size_t offset =
      static_cast<std::size_t>(reinterpret_cast<unsigned char*>(&particle->flags) - reinterpret_cast<unsigned char*>(particle));
  auto* raw = reinterpret_cast<unsigned char*>(particle);
  delete particle;
  EXPECT_EQ(raw[offset] & 0x03, 0x03);
}

TEST_F(ParticleTest, TheRandomSourceIsNullOutsideAStepAndTheGamesInside) {
  EXPECT_EQ(PSysRandFloat(5.0f), 0.0f);
  EXPECT_EQ(PSysRandInt(7), 0);
  TW3DVector v{9, 9, 9};
  PSysRandInUnitSphere(&v);
  EXPECT_EQ(v.x, 0.0f) << "ends at once outside a step";
  // Synchronised: the game's generator, k/65535 of x, logged as PSys3d.
  const uint32_t savedSeed = data_.syncSeed;
  PSysRandomSource::SelectSynchronised();
  const float f = PSysRandFloat(1.0f);
  const int32_t n = PSysRandInt(1000);
  PSysRandomSource::SelectNull();
  const uint32_t seedAfter = data_.syncSeed;
  data_.syncSeed = savedSeed;
  const uint32_t k = GameRand(65535, "x", 1);
  EXPECT_EQ(f, static_cast<float>(k) * (1.0f / 65535.0f) * 1.0f);
  EXPECT_EQ(n, static_cast<int32_t>(GameRand(1000, "x", 2)));
  EXPECT_EQ(data_.syncSeed, seedAfter);
  EXPECT_LT(f, 1.0f);
  // Quick: the local seed, the shared one untouched.
  PSysRandomSource::SelectQuick();
  const uint32_t sync = data_.syncSeed;
  PSysRandFloat(1.0f);
  PSysRandInt(10);
  PSysRandomSource::SelectNull();
  EXPECT_EQ(data_.syncSeed, sync);
}

class Thing : public GameThingWithPos {
 public:
  int IsActive() override { return active ? 1 : 0; }
  bool active = true;
};

TEST_F(ParticleTest, TheTargetListWalksPositionsFirstAndDropsInactiveObjects) {
  PSysTargetList list;
  list.Init();
  Thing a, b;
  a.position = MapCoords(65536 * 3, 65536 * 4, 2.0f);
  list.AddPosition({1, 0, 0});
  list.AddPosition({2, 0, 0});
  list.AddObject(&a);
  // 2 positions and 1 object: position 1, the object, position 0, position 1.
  EXPECT_EQ(list.NextPosition().x, 2.0f);
  const TW3DVector o = list.NextPosition();
  EXPECT_FLOAT_EQ(o.x, 30.0f);
  EXPECT_FLOAT_EQ(o.z, 40.0f);
  EXPECT_FLOAT_EQ(o.y, 2.0f);
  EXPECT_EQ(list.NextPosition().x, 1.0f);
  EXPECT_EQ(list.NextPosition().x, 2.0f);
  // PopPosition: positions, then objects from the last.
  PSysTargetList pop;
  pop.Init();
  pop.AddPosition({7, 0, 0});
  pop.AddObject(&a);
  pop.AddObject(&b);
  EXPECT_EQ(pop.PopPosition().x, 7.0f);
  EXPECT_EQ(pop.PopObject(), &b);
  EXPECT_EQ(pop.PopObject(), &a);
  EXPECT_EQ(pop.PopPosition().x, 0.0f);
  // Refresh drops an object that stopped being active.
  data_.gameTurn = 40;
  b.active = false;
  list.AddObject(&b);
  list.Refresh();
  EXPECT_EQ(list.ObjectCount(), 1);
  EXPECT_EQ(list.objects[0].stamp, 40);
  // The eleventh position grows the array by ten and keeps the first ten.
  PSysTargetList grow;
  grow.Init();
  for (int i = 0; i < 10; ++i) grow.AddPosition({static_cast<float>(i), 0, 0});
  EXPECT_EQ(grow.positions.capacity(), 10u);
  grow.AddPosition({10, 0, 0});
  EXPECT_EQ(grow.positions.capacity(), 20u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(grow.positions[static_cast<std::size_t>(i)].x, static_cast<float>(i));
  list.Free();
  pop.Free();
  grow.Free();
}

// An effect file from text, owned by the test.
std::unique_ptr<PSysFileData> FileFrom(const std::string& text) {
  auto file = std::make_unique<PSysFileData>();
  EXPECT_TRUE(file->LoadText(0, "core.txt", text)) << file->LastError();
  return file;
}

TEST_F(ParticleTest, TheManagersStepClockEndTestAndSignals) {
  {  // Nothing creates atoms and nothing keeps it alive: finished at once.
    auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                         "BEGINCLASS UR_MoveAtom M BEGINPROPERTIES PROPERTY Group INTEGER 0 ENDPROPERTIES ENDCLASS\n");
    PSysManager m(file.get());
    m.Start();
    EXPECT_EQ(m.Process(PSysUpdateParams(), 100), kPSysFinished);
    EXPECT_FLOAT_EQ(m.age, 0.2f) << "the first update runs two steps";
  }
  {  // A create rule (kind bits 2 and 4) keeps an empty effect alive, also
     // after close-down; one that only keeps it alive while open (bit 2) does not.
    const std::string idle = "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                             "BEGINCLASS EmitterRuleSimple E BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                             "PROPERTY PCreator PERSIS_PNTR P PROPERTY MaxTotalAtomsToEmit INTEGER 0 "
                             "ENDPROPERTIES ENDCLASS\n";
    auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n" + idle);
    PSysManager m(file.get());
    m.Start();
    EXPECT_EQ(m.Process(PSysUpdateParams(), 100), kPSysRunning);
    m.Signal(kSignalCloseDown);
    EXPECT_EQ(m.Process(PSysUpdateParams(), 100), kPSysRunning);
    auto keepOpen = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n" + idle);
    PSysManager n(keepOpen.get());
    n.Start();
    n.collections->rules.front()->kindFlags = kRuleAny | kRuleKeepsEmptyAlive;
    EXPECT_EQ(n.Step(PSysUpdateParams(), 100), kPSysRunning);
    n.Signal(kSignalCloseDown);
    EXPECT_EQ(n.Step(PSysUpdateParams(), 100), kPSysFinished);
  }
  {  // MaxSpellAge 2 ends it past 2 s even with atoms; 0 and -1 never.
    for (float maxAge : {2.0f, 0.0f, -1.0f}) {
      auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 PROPERTY MaxSpellAge FLOAT " +
                           FormatEffectFloat(maxAge) +
                           " ENDPROPERTIES\n"
                           "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                           "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                           "PROPERTY PCreator PERSIS_PNTR P ENDPROPERTIES ENDCLASS\n");
      PSysManager m(file.get());
      m.Start();
      int result = m.Process(PSysUpdateParams(), 100);
      int steps = 2;
      while (result == kPSysRunning && steps < 60) {
        result = m.Step(PSysUpdateParams(), 100);
        ++steps;
      }
      EXPECT_EQ(m.liveAtomCount, 1);
      if (maxAge > 0.0f) {
        EXPECT_EQ(result, kPSysFinished);
        // Twenty steps of 0.1 s add up to just over 2.0 in floats.
        EXPECT_EQ(steps, 20) << "the first step whose age passes 2.0";
      } else {
        EXPECT_EQ(result, kPSysRunning);
      }
    }
  }
  {  // The direction loses its height and a short one becomes (1, 0, 0);
     // close-down is recorded once; MoveTo shifts world-space atoms only.
    auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 PROPERTY Hierarchies ARRAY SIZE 1 1 "
                         "ENDPROPERTIES\n"
                         "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                         "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                         "PROPERTY PCreator PERSIS_PNTR P PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n"
                         "BEGINCLASS CreateRuleSphere T BEGINPROPERTIES PROPERTY Group INTEGER 1 "
                         "PROPERTY PCreator PERSIS_PNTR P ENDPROPERTIES ENDCLASS\n");
    PSysManager m(file.get());
    m.SetPosition({5, 0, 5});
    m.Start();
    PSysUpdateParams p;
    p.emitDirection = {0, 5, 0};
    m.Process(p, 100);
    EXPECT_EQ(m.GetEmitDirection().x, 1.0f);
    EXPECT_EQ(m.GetEmitDirection().y, 0.0f);
    m.Signal(kSignalCloseDown);
    m.Step(p, 100);
    const float closeAge = m.closeDownAge;
    m.Signal(kSignalCloseDown);
    EXPECT_EQ(m.closeDownAge, closeAge);
    AtomCore* top = m.collections->atoms;
    ASSERT_NE(top, nullptr);
    AtomCore* child = top->subCollections->atoms;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->position.x, 0.0f) << "a hierarchical parent's child starts in its frame";
    m.MoveTo({5, 0, 5});
    EXPECT_EQ(top->position.x, 5.0f);
    m.MoveTo({7, 0, 5});
    EXPECT_EQ(top->position.x, 7.0f);
    EXPECT_EQ(child->position.x, 0.0f) << "atoms of hierarchical sub-collections stay";
  }
}

TEST_F(ParticleTest, RuleGatesDetachingAndOrder) {
  // A collection condition false: the rule neither runs nor is detached; an
  // atom condition with InvertResponse picks the atoms whose test is false;
  // rules of a group run in file order; RemoveOnCloseDown runs once more.
  auto file = FileFrom(
      "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
      "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS EventConditionCollectionDelay Later BEGINPROPERTIES PROPERTY DelayTime FLOAT 0.45 ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS EventConditionAtomDelay Old BEGINPROPERTIES PROPERTY DelayTime FLOAT 0.15 PROPERTY InvertResponse BOOL 1 "
      "ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS CreateRuleSphere Make BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
      "PROPERTY NumAtoms INTEGER 1 ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS AR_SetAnimPlay Play BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY Condition PERSIS_PNTR Later "
      "ENDPROPERTIES ENDCLASS\n"
      "BEGINCLASS SetAtomHasBeenDeflected Young BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY Condition PERSIS_PNTR Old "
      "PROPERTY RemoveOnCloseDown BOOL 1 ENDPROPERTIES ENDCLASS\n");
  PSysManager m(file.get());
  m.Start();
  AtomCollection* c = m.collections;
  ASSERT_EQ(c->rules.size(), 3u);
  EXPECT_EQ(c->rules[0]->GetName(), "Make") << "attached in file order";
  EXPECT_EQ(c->rules[2]->GetName(), "Young");
  m.Process(PSysUpdateParams(), 100);  // two steps: Make ran once and left
  EXPECT_EQ(c->rules.size(), 2u);
  AtomCore* first = c->atoms;
  EXPECT_EQ(first->playing, 0) << "the collection is not 0.45 s old yet";
  EXPECT_NE(first->atomFlags & kAtomDeflected, 0) << "young atom: the inverted delay admits it";
  first->atomFlags &= static_cast<uint8_t>(~kAtomDeflected);
  for (int i = 0; i < 3; ++i) m.Step(PSysUpdateParams(), 100);
  EXPECT_EQ(first->playing, 0) << "0.4 s old at its last run";
  m.Step(PSysUpdateParams(), 100);
  EXPECT_EQ(first->atomFlags & kAtomDeflected, 0) << "older than 0.15 s: not admitted";
  EXPECT_EQ(first->playing, 1) << "the delayed rule ran once the collection was old enough";
  m.Signal(kSignalCloseDown);
  m.Step(PSysUpdateParams(), 100);
  EXPECT_EQ(c->rules.size(), 1u) << "RemoveOnCloseDown: detached after one more run";
  ASSERT_EQ(file->Children()[5]->GetName(), "Young");
  EXPECT_EQ(dynamic_cast<AtomCollectionModifier*>(file->Children()[5])->attachCount, 0);
  EXPECT_EQ(dynamic_cast<AtomCollectionModifier*>(file->Children()[4])->attachCount, 1);
}

TEST_F(ParticleTest, AtomsFrameWrapAlphaHistoryAndSubTreeDeletion) {
  auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                       "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 2 PROPERTY NextGroups ARRAY SIZE 1 2 "
                       "ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere U BEGINPROPERTIES PROPERTY Group INTEGER 2 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 3 ENDPROPERTIES ENDCLASS\n");
  PSysManager m(file.get());
  m.SetPosition({3, 4, 5});
  m.Start();
  AtomCollection* c = m.collections;
  PSysRandomSource::SelectQuick();
  m.Step(PSysUpdateParams(), 100);
  EXPECT_EQ(m.liveAtomCount, 2 + 2 * 3);
  AtomCore* a = c->atoms;
  EXPECT_EQ(a->position.x, 3.0f) << "a top-level atom starts at the effect's position";
  EXPECT_EQ(a->subCollections->atoms->position.z, 5.0f) << "a child of a plain collection at its parent";
  // World history: the motion delta is zero on the first two updates.
  a->position.x += 1.0f;
  EXPECT_EQ(a->GetMotionDelta().x, 0.0f);
  m.Step(PSysUpdateParams(), 100);
  a->position.x += 1.0f;
  m.Step(PSysUpdateParams(), 100);
  EXPECT_EQ(a->GetMotionDelta().x, 1.0f);
  // Frame wrap (the published step is 0.1 s): 4 frames at rate 10 from 8.5
  // to 9.5, both past 8, lose 4.
  a->frameCount = 4, a->frameRate = 10.0f, a->playing = 1, a->frame = 8.5f;
  c->UpdateAtoms(nullptr);
  EXPECT_FLOAT_EQ(a->frame, 5.5f);
  EXPECT_FLOAT_EQ(a->previousFrame, 4.5f);
  a->frameRate = -10.0f;
  a->frame = 0.5f;
  c->UpdateAtoms(nullptr);
  EXPECT_FLOAT_EQ(a->frame, 7.5f) << "-0.5 + 8";
  // A frame count of 0 or a runaway frame cannot hang the wrap.
  a->frameRate = 10.0f, a->frameCount = 0, a->frame = 1e30f;
  c->UpdateAtoms(nullptr);
  // Collection alpha 128 on alpha 255.
  c->alpha = 128;
  c->UpdateAtoms(nullptr);
  EXPECT_EQ(a->world.alpha, 128);
  // Deleting an atom deletes its sub-tree and lowers the live count by all of it.
  c->RemoveAtom(a);
  EXPECT_EQ(m.liveAtomCount, 4);
  PSysRandomSource::SelectNull();
}

TEST_F(ParticleTest, FramesCarryPointsThroughTwoLevelsOfHierarchicalAtoms) {
  // A (group 0, hierarchical) holds B (group 1, hierarchical) which holds C
  // (group 2): C's frame is B's local matrix, then A's.
  auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 PROPERTY Hierarchies ARRAY SIZE 2 1 1 "
                       "ENDPROPERTIES\n"
                       "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 1 PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere T BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 1 PROPERTY NextGroups ARRAY SIZE 1 2 ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere U BEGINPROPERTIES PROPERTY Group INTEGER 2 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 1 ENDPROPERTIES ENDCLASS\n");
  PSysManager m(file.get());
  m.Start();
  PSysRandomSource::SelectQuick();
  m.Step(PSysUpdateParams(), 100);
  PSysRandomSource::SelectNull();
  AtomCore* a = m.collections->atoms;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->subCollections, nullptr);
  AtomCore* b = a->subCollections->atoms;
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->subCollections, nullptr);
  AtomCore* c = b->subCollections->atoms;
  ASSERT_NE(c, nullptr);
  // A: a quarter turn about y, twice the size, at (10, 0, 0); B: a quarter
  // turn about z at (0, 0, 3); C at (1, 0, 0) in B's frame.
  a->SetRotationY(1.5707964f);
  a->scale = 2.0f;
  a->baseScale = 1.0f;
  a->position = TW3DVector{10.0f, 0.0f, 0.0f};
  b->SetRotationZ(1.5707964f);
  b->scale = b->baseScale = 1.0f;
  b->position = TW3DVector{0.0f, 0.0f, 3.0f};
  c->SetRotationY(0.0f);
  c->scale = c->baseScale = 1.0f;
  c->position = TW3DVector{1.0f, 0.0f, 0.0f};
  // (1, 0, 0) through B: (0, -1, 3); through A: (-6, -2, 0) + (10, 0, 0).
  auto near = [](const TW3DVector& v, float x, float y, float z) {
    return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && std::fabs(v.z - z) < 1e-4f;
  };
  const TW3DVector world = c->GetWorldPosition();
  EXPECT_TRUE(near(world, 4.0f, -2.0f, 0.0f)) << world.x << " " << world.y << " " << world.z;
  // (0, 1, 0): B turns it to (1, 0, 0), at (1, 0, 3); A to (-6, 0, 2), at (4, 0, 2).
  EXPECT_TRUE(near(c->LocalToWorld(TW3DVector{0.0f, 1.0f, 0.0f}), 4.0f, 0.0f, 2.0f));
  EXPECT_TRUE(near(c->WorldToLocal(TW3DVector{4.0f, -2.0f, 0.0f}), 1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(near(b->GetWorldPosition(), 4.0f, 0.0f, 0.0f)) << "one level: through A only";
  const TW3DMatrix cw = c->GetWorldMatrix();
  EXPECT_TRUE(near(TW3DVector{cw.m[9], cw.m[10], cw.m[11]}, 4.0f, -2.0f, 0.0f));
  // C's x axis: B turns it to -y, A keeps y and doubles it.
  EXPECT_TRUE(near(TW3DVector{cw.m[0], cw.m[1], cw.m[2]}, 0.0f, -2.0f, 0.0f));
  // The step's world states agree, and the world scale is A's.
  m.collections->UpdateAtoms(nullptr);
  EXPECT_TRUE(near(TW3DVector{c->world.matrix.m[9], c->world.matrix.m[10], c->world.matrix.m[11]}, 4.0f, -2.0f, 0.0f));
  EXPECT_FLOAT_EQ(c->world.scale, 2.0f);
}

// A collection's atoms in list order.
std::vector<AtomCore*> ListOf(const AtomCollection* c) {
  std::vector<AtomCore*> atoms;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) atoms.push_back(a);
  return atoms;
}

TEST_F(ParticleTest, AWalkOverTheAtomsMeetsThemAsTheListsLinksWould) {
  // What the work does to the list as it goes, and which atoms the walk
  // meets (indices into the list before the walk), then the next walk's.
  enum class Change { kNone, kTakesOutEachOther, kAddsAtTheFront, kTakesOutALaterOne, kMovesItAway };
  struct Case {
    const char* name;
    Change change;
    std::vector<int> met;
    std::vector<int> metNext;  // -1: the atom the first walk added
  };
  const Case cases[] = {
      {"unchanged", Change::kNone, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {"each other atom takes itself out", Change::kTakesOutEachOther, {0, 1, 2, 3, 4, 5}, {1, 3, 5}},
      {"an atom added at the front", Change::kAddsAtTheFront, {0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2, 3, 4, 5}},
      {"the second atom takes out the fifth", Change::kTakesOutALaterOne, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}},
      {"the third atom moves to another collection", Change::kMovesItAway, {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}},
  };
  auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 1 ENDPROPERTIES\n");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PSysManager m(file.get());
    m.Start();
    AtomCollection* c = m.FindCollection(0);
    AtomCollection* other = m.FindCollection(1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < 6; ++i) c->AddAtom(AtomCore::NewAtom());
    c->ForEachAtom([](AtomCore*) {});  // the walk's array made before the changes
    const std::vector<AtomCore*> before = ListOf(c);
    AtomCore* added = nullptr;
    std::vector<AtomCore*> met;
    c->ForEachAtom([&](AtomCore* a) {
      met.push_back(a);
      const int i = static_cast<int>(met.size()) - 1;
      switch (k.change) {
        case Change::kNone:
          break;
        case Change::kTakesOutEachOther:
          if (i % 2 == 0) c->RemoveAtom(a);
          break;
        case Change::kAddsAtTheFront:
          if (i == 1) c->AddAtom(added = AtomCore::NewAtom());
          break;
        case Change::kTakesOutALaterOne:
          if (i == 1) c->RemoveAtom(before[4]);
          break;
        case Change::kMovesItAway:
          if (i == 2) a->SetCollection(other);
          break;
      }
    });
    auto indices = [&](const std::vector<AtomCore*>& atoms) {
      std::vector<int> out;
      for (AtomCore* a : atoms) {
        const auto at = std::find(before.begin(), before.end(), a);
        out.push_back(a == added ? -1 : static_cast<int>(at - before.begin()));
      }
      return out;
    };
    EXPECT_EQ(indices(met), k.met);
    std::vector<AtomCore*> metNext;
    c->ForEachAtom([&](AtomCore* a) { metNext.push_back(a); });
    EXPECT_EQ(indices(metNext), k.metNext);
    EXPECT_EQ(metNext, ListOf(c)) << "the next walk meets the list as it stands";
    if (k.change == Change::kMovesItAway) {
      // The moved atom's new collection meets it too.
      std::vector<AtomCore*> moved;
      other->ForEachAtom([&](AtomCore* a) { moved.push_back(a); });
      EXPECT_EQ(moved, std::vector<AtomCore*>{before[2]});
    }
  }
}

TEST_F(ParticleTest, ACollectionAttachedToAnAtomRunsItsRulesFromTheNextStep) {
  // Group 0's atoms hold no collection for a few steps; then one of group 1
  // (a rule making one atom) is attached to one of them, made on it or moved
  // onto it from no atom: the next step runs its rule.
  auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                       "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 3 ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS CreateRuleSphere U BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator "
                       "PERSIS_PNTR P PROPERTY NumAtoms INTEGER 1 ENDPROPERTIES ENDCLASS\n");
  for (const bool movedOnto : {false, true}) {
    SCOPED_TRACE(movedOnto ? "moved onto the atom" : "made on the atom");
    PSysManager m(file.get());
    m.Start();
    PSysRandomSource::SelectQuick();
    for (int i = 0; i < 3; ++i) m.Step(PSysUpdateParams(), 100);
    AtomCollection* c = m.FindCollection(0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->atoms, nullptr);
    AtomCore* holder = c->atoms->next;
    AtomCollection* sub = nullptr;
    if (movedOnto) {
      sub = PSYS_NEW AtomCollection(nullptr, &m, 1);
      sub->SetParentAtom(holder);
    } else {
      holder->CreateSubCollection(1);
      sub = holder->subCollections;
    }
    ASSERT_NE(sub, nullptr);
    m.Step(PSysUpdateParams(), 100);
    EXPECT_EQ(sub->atomCount, 1) << "the attached collection's rule ran";
    PSysRandomSource::SelectNull();
  }
}

TEST_F(ParticleTest, AWorldSpaceAtomsWorldMatrixIsTheGeneralProductsBits) {
  // The local matrix times the identity frame, worked in full: a zero's sign
  // and an infinity's NaN come out as the general product gives them.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const TW3DVector positions[] = {{-0.0f, 2.0f, -0.0f}, {inf, 1.0f, 0.0f}, {1.0f, -inf, -0.0f},
                                  {3.5f, -2.25f, 1e30f}, {nan, 0.0f, 1.0f},  {tiny, -tiny, 4.0f}};
  auto file = FileFrom("BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n");
  PSysManager m(file.get());
  m.Start();
  AtomCollection* c = m.collections;
  ASSERT_TRUE(c->IsWorldSpace());
  AtomCore* a = AtomCore::NewAtom();
  c->AddAtom(a);
  for (const TW3DVector& p : positions) {
    for (const bool negativeZero : {false, true}) {
    a->position = p;
    a->SetRotationY(0.0f);
    if (negativeZero) a->orientation.m[1] = -0.0f;
    TW3DMatrix general = a->GetLocalMatrix();
    TW3DMatrix identity;
    identity.SetIdentity();
    general.PostMultiply(identity);
    const TW3DMatrix world = a->GetWorldMatrix();
    EXPECT_EQ(std::memcmp(world.m, general.m, sizeof world.m), 0) << p.x << " " << p.y << " " << p.z << " " << negativeZero;
    }
  }
}

// Everything a step leaves of an effect, world states and rule lists
// included, with the spell events it sent in order.
class EventLog : public psystest::TestLink {
 public:
  int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override {
    sent.push_back(event);
    return TestLink::SpellEvent(spell, event);
  }
  std::vector<PSysSpellEvent> sent;
};

uint64_t StepState(const PSysManager& m, const EventLog& log) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
  };
  mix(&GetGameData()->syncSeed, 4);
  mix(&m.liveAtomCount, 4);
  for (const PSysSpellEvent& e : log.sent) {
    mix(&e.kind, 4);
    mix(&e.position, 12);
    mix(&e.direction, 12);
  }
  auto collections = [&](auto& self, const AtomCollection* c) -> void {
    for (; c != nullptr; c = c->next) {
      mix(&c->atomCount, 4);
      mix(&c->alpha, 1);
      const std::size_t rules = c->rules.size();
      mix(&rules, sizeof rules);
      for (const AtomCore* a = c->atoms; a != nullptr; a = a->next) {
        mix(&a->velocity, 12);
        mix(&a->position, 12);
        mix(&a->colour, 4);
        mix(&a->scale, 16);  // with the base scale, stretch and gravity scale
        mix(a->orientation.m, 48);
        mix(&a->atomFlags, 1);
        mix(&a->previousFrame, 8);
        mix(&a->atomDataCount, 4);
        mix(a->previousWorld.matrix.m, 48);
        mix(&a->previousWorld.scale, 4);
        mix(&a->previousWorld.alpha, 4);
        mix(a->world.matrix.m, 48);
        mix(&a->world.scale, 4);
        mix(&a->world.alpha, 4);
        self(self, a->subCollections);
      }
    }
  };
  collections(collections, m.collections);
  return h;
}

TEST_F(ParticleTest, RulesSharingAWalkLeaveTheStateTheyLeaveWalkingAlone) {
  // Each effect runs 14 steps with walks shared and again with every rule
  // walking alone, from the same seed: every step's state (world states,
  // rule lists and the events sent, in order) is the same. It is disabled
  // from the 6th step and closes down at the 10th. A group's rules run in
  // the file's order.
  const std::string sprites =
      "BEGINCLASS ParticleSpriteCreator S BEGINPROPERTIES PROPERTY TextureFileName STRING "
      ".\\data\\textures\\S_SpriteSheet3.raw PROPERTY NumSpritesPerRow INTEGER 8 ENDPROPERTIES ENDCLASS\n";
  const std::string points = "BEGINCLASS ParticlePointCreator S BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n";
  auto rule = [](const char* kind, const char* name, int group, const std::string& more = "") {
    return std::string("BEGINCLASS ") + kind + " " + name + " BEGINPROPERTIES PROPERTY Group INTEGER " +
           std::to_string(group) + " " + more + " ENDPROPERTIES ENDCLASS\n";
  };
  auto fill = [&](int group, const char* next = "") {
    return rule("EmitterRuleSimple", "E", group,
                std::string("PROPERTY PCreator PERSIS_PNTR S PROPERTY EmissionFreq FLOAT 10 PROPERTY Speed FLOAT 6 ") +
                    next) +
           rule("CreateRuleSphere", "C", group,
                std::string("PROPERTY PCreator PERSIS_PNTR S PROPERTY NumAtoms INTEGER 12 PROPERTY Radius FLOAT 3 ") +
                    next);
  };
  const std::string fall = rule("UpdateRuleGravityWithFloor", "F", 0, "PROPERTY Gravity FLOAT 20 PROPERTY UseWind BOOL 0");
  const std::string fade = rule("AR_FadeAlpha", "A", 0,
                                "PROPERTY StartTime FLOAT 0 PROPERTY StopTime FLOAT 1.5 PROPERTY StartAlpha INTEGER 255 "
                                "PROPERTY StopAlpha INTEGER 0");
  const std::string one = "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n";
  struct Case {
    const char* name;
    std::string text;
    // The events its rules raise (beside the start's), at least: without
    // them the events' order would go uncompared.
    std::size_t events = 0;
  };
  const Case cases[] = {
      {"sprites fall, bounce and fade (world update in the walk)", one + sprites + fill(0) + fall + fade},
      {"points fall and fade (their update after the walk)", one + points + fill(0) + fall + fade},
      {"atoms die at an age and on landing, their rules walking apart",
       one + sprites + fill(0) + rule("RemoveRuleOldAgeOnly", "R", 0, "PROPERTY DieAge FLOAT 0.75") +
           rule("UR_ChangeScale", "K", 0, "PROPERTY StopScale FLOAT 3") + rule("LandscapeCollide", "L", 0) +
           rule("UpdateRuleGravity", "G", 0, "PROPERTY Gravity FLOAT 20"),
       7},
      {"a collection fade after the walk",
       one + sprites + fill(0) + fall + fade +
           rule("AR_FadeCollectionAlpha", "Q", 0,
                "PROPERTY StopTime FLOAT 1 PROPERTY StartAlpha INTEGER 255 PROPERTY StopAlpha INTEGER 30")},
      {"an atom condition keeps its rule alone",
       one + sprites + "BEGINCLASS EventConditionAtomDelay D BEGINPROPERTIES PROPERTY DelayTime FLOAT 0.35 "
                       "ENDPROPERTIES ENDCLASS\n" +
           fill(0) + fall + rule("AR_FadeAlpha", "A", 0, "PROPERTY Condition PERSIS_PNTR D") +
           rule("UR_UpdatePosnFromVelocity", "P", 0)},
      {"collection conditions lead a walk or stay out of it",
       one + sprites + "BEGINCLASS EventConditionTrueWhenEnabled W BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n" +
           fill(0) + rule("UpdateRuleGravity", "G", 0, "PROPERTY Gravity FLOAT 20 PROPERTY Condition PERSIS_PNTR W") +
           rule("ForceMinimumHeight", "H", 0, "PROPERTY MinHeight FLOAT 2") +
           rule("AppearanceRuleFadeOut", "O", 0, "PROPERTY VanishAge FLOAT 2 PROPERTY Condition PERSIS_PNTR W")},
      {"rules that go at the close-down",
       one + sprites + fill(0) +
           rule("UpdateRuleGravity", "G", 0, "PROPERTY Gravity FLOAT 20 PROPERTY RemoveOnCloseDown BOOL 1") +
           rule("AR_FadeAlpha", "A", 0, "PROPERTY StopTime FLOAT 3 PROPERTY RemoveOnCloseDown BOOL 1") +
           rule("RemoveRuleAfterCloseDown", "X", 0, "PROPERTY Delay FLOAT 0.15")},
      {"atoms holding collections",
       one + sprites + fill(0, "PROPERTY NextGroups ARRAY SIZE 1 1") + fall + fade +
           rule("CreateRuleSphere", "U", 1, "PROPERTY PCreator PERSIS_PNTR S PROPERTY NumAtoms INTEGER 2") +
           rule("UpdateRuleGravity", "G", 1, "PROPERTY Gravity FLOAT 5") + rule("AR_FadeAlpha", "B", 1)},
      {"atoms landing raise events from a shared walk",
       one + points + fill(0) + rule("UpdateRuleGravity", "G", 0, "PROPERTY Gravity FLOAT 12") +
           rule("LandscapeCollide", "L", 0),
       17},
      {"two collections",
       "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 1 ENDPROPERTIES\n" + sprites + fill(0) +
           rule("CreateRuleSphere", "U", 1, "PROPERTY PCreator PERSIS_PNTR S PROPERTY NumAtoms INTEGER 5") + fall +
           fade + rule("UpdateRuleGravity", "G", 1, "PROPERTY Gravity FLOAT 5") + rule("AR_FadeAlpha", "B", 1)},
  };
  std::size_t sent = 0;
  auto run = [&](const std::string& text, bool share) {
    AtomCollection::SetShareAtomWalks(share);
    data_.syncSeed = kSessionSeed;
    EventLog log;
    PSysSetGameLink(&log);
    auto file = FileFrom(text);
    file->PrepareCreators();
    std::vector<uint64_t> states;
    {
      GameThing spell;  // events reach the link only from a spell's effect
      PSysManager m(file.get());
      m.spell = &spell;
      m.SetPosition({0, 6, 0});
      m.Start();
      for (int step = 0; step < 14; ++step) {
        PSysUpdateParams params;
        params.enabled = step < 5 ? 1 : 0;
        if (step == 9) m.Signal(kSignalCloseDown);
        m.Step(params, 100);
        states.push_back(StepState(m, log));
        EXPECT_TRUE(step > 10 || m.liveAtomCount > 0) << "step " << step;
      }
      m.spell = nullptr;
    }
    sent = log.sent.size();
    PSysSetGameLink(&link_);
    AtomCollection::SetShareAtomWalks(true);
    return states;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<uint64_t> alone = run(k.text, false);
    const std::vector<uint64_t> shared = run(k.text, true);
    EXPECT_GE(sent, 1 + k.events) << "the start's event and the rules'";
    for (std::size_t step = 0; step < alone.size(); ++step) EXPECT_EQ(shared[step], alone[step]) << "step " << step;
  }
}

TEST(PSysPoolTest, ElementsOfTwoLinesOrMoreStartOnALine) {
  // Elements of 128 bytes and more start on a 64-byte line in every block,
  // and a block holds as many as before; smaller ones keep 16 bytes.
  struct Case {
    std::size_t size;
    std::size_t alignment;
    int perBlock;
  };
  for (const Case& k : {Case{300, 64, 15}, Case{200, 64, 31}, Case{100, 64, 63}, Case{20, 16, 255}}) {
    SCOPED_TRACE(k.size);
    std::vector<void*> elements;
    const int32_t blocks = PSysPool::BlockCount(k.size);
    // Enough for several new blocks whatever the class held free.
    for (int i = 0; i < 6 * k.perBlock; ++i) elements.push_back(PSysAlloc(k.size, __FILE__, __LINE__));
    for (void* e : elements) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(e) % k.alignment, 0u);
    EXPECT_LE(PSysPool::BlockCount(k.size) - blocks, 6) << "a block still holds " << k.perBlock;
    for (void* e : elements) PSysFree(e, k.size);
  }
}

}  // namespace

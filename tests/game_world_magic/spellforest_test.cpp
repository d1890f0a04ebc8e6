// The forest spell and its magic trees: the spiral ring the first event
// plants, the points it skips, a second event planting nothing, the tree
// limit a stored spell keeps, growing while the spell has strength and
// dying back without it; a magic tree's owner across a save, its removal
// and its reaction while it burns; the spell saved mid-spell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/forests/forest.h"
#include "game/world/magic/magictree.h"
#include "game/world/magic/spellforest.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_magic/magic_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class SpellForestTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    Reaction::OpenList();
    RegisterWorldSaveClasses();
    Forest::ResetGame();
    // Eight trees by default, growing by 2 and shrinking by 4 steps a turn.
    auto* record = static_cast<GMagicForestInfo*>(Magic(kForest));
    record->own.SetI32(0, 8);
    record->own.SetI32(8, 2);
    record->own.SetI32(12, 4);
    record->own.SetF32(16, 1.0f);
    Row(kForest, 1.0f, 2.0f, 1.0f, 0.0f);
    for (int32_t k = 0; k < 4; ++k) {
      GTreeInfo& kind = TreeInfoTable()[k];
      kind.SetObjectType(6);
      kind.own.SetI32(36, 1000);   // no growth step of its own during a test
      kind.own.SetF32(40, 0.1f);   // a growth step
      RegisterInfo(&kind);
    }
  }
  void TearDown() override {
    Spell::RemoveAll();
    Reaction::CloseList();
    DeleteAllWorldThings();
    for (int32_t k = 0; k < 4; ++k) {
      TreeInfoTable()[k].own.SetI32(36, 0);
      TreeInfoTable()[k].own.SetF32(40, 0.0f);
    }
    MagicTest::TearDown();
    ClearInfoRegistry();
  }
  SpellForest* Grow(int32_t count, GameThing* caster, const MapCoords& at) {
    CastParameters p;
    p.power = 100.0f;
    p.count = count;
    Spell* spell = nullptr;
    EXPECT_EQ(CastAtPosition(*Magic(kForest), at, caster, p, &spell, CastSource{}), 1);
    return dynamic_cast<SpellForest*>(spell);
  }
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) Spell::UpdateAll();
  }
  // The forest's trees, growing then grown.
  static std::vector<Tree*> TreesOf(const Forest* f) {
    std::vector<Tree*> all = f->Growing();
    all.insert(all.end(), f->Grown().begin(), f->Grown().end());
    return all;
  }
  const MapCoords at_ = MapCoords::FromCell(100, 100);
};

TEST_F(SpellForestTest, TheFirstEventPlantsTheSpiralRingFromTwoToElevenUnitsOut) {
  // Tree i of n at f = i / (n - 1), r = 2 + sqrt(1 - (1 - f)^2) x 9, turned
  // f x n x 1.3076923 turns from +x.
  const auto expected = [](int32_t i, int32_t n, float* dx, float* dz) {
    const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    const double r = 2.0 + std::sqrt(1.0 - (1.0 - f) * (1.0 - f)) * 9.0;
    const double a = f * n * 1.3076923 * 2.0 * 3.14159265358979;
    *dx = static_cast<float>(r * std::cos(a));
    *dz = static_cast<float>(r * std::sin(a));
  };
  for (const int32_t n : {1, 5}) {
    SpellForest* forest = Grow(n, &neutral_, at_);
    ASSERT_NE(forest, nullptr);
    ASSERT_NE(forest->forest, nullptr) << n;
    EXPECT_EQ(forest->forestMade, 1);
    const std::vector<Tree*> trees = TreesOf(forest->forest);
    ASSERT_EQ(static_cast<int32_t>(trees.size()), n);
    for (int32_t i = 0; i < n; ++i) {
      float dx = 0, dz = 0;
      expected(i, n, &dx, &dz);
      bool found = false;
      for (Tree* t : trees) {
        const float tx = static_cast<float>(t->position.x - at_.x) / 6553.6f;
        const float tz = static_cast<float>(t->position.z - at_.z) / 6553.6f;
        found = found || (std::fabs(tx - dx) < 0.01f && std::fabs(tz - dz) < 0.01f);
      }
      EXPECT_TRUE(found) << "tree " << i << " of " << n << " at " << dx << ", " << dz;
    }
    if (n == 1) {
      EXPECT_EQ(trees[0]->position.x - at_.x, 13107);  // 2 units towards +x
      EXPECT_EQ(trees[0]->position.z, at_.z);
    }
    // Each tree is a magic tree of the caster with its value by distance.
    for (Tree* t : trees) {
      auto* magic = dynamic_cast<MagicTree*>(t);
      ASSERT_NE(magic, nullptr);
      EXPECT_EQ(magic->ownerNumber, 7);
      EXPECT_NEAR(magic->GetValue(), 1.0f - MapDistance(at_, t->position) * 0.5f / 11.0f, 1e-5f);
      EXPECT_NE(Reaction::FindFor(t, MagicTree::kReactionKind), nullptr);
    }
    // A second event plants nothing.
    SpellEvent again;
    at_.ToWorld(&again.position);
    EXPECT_EQ(forest->ApplyEvent(again), 1);
    EXPECT_EQ(forest->forest->TreeCount(), n);
    forest->Remove(true);
  }
}

TEST_F(SpellForestTest, PointsInWaterOrOffTheMapAreSkipped) {
  // The one tree's point (2 units east of the target) is in water: no tree,
  // no forest, and the spell still stands for its default.
  land_.water.insert({100, 100});
  SpellForest* wet = Grow(1, &neutral_, at_);
  ASSERT_NE(wet, nullptr);
  EXPECT_EQ(wet->forest, nullptr);
  EXPECT_EQ(wet->forestMade, 0);
  // At the map's edge most of the ring falls off it.
  SpellForest* edge = Grow(5, &neutral_, MapCoords::FromCell(0, 0));
  ASSERT_NE(edge, nullptr);
  ASSERT_NE(edge->forest, nullptr);
  EXPECT_LT(edge->forest->TreeCount(), 5);
}

TEST_F(SpellForestTest, AStoredSpellCastAgainWithItsCountKeepsAtMostThatMany) {
  SpellForest* forest = Grow(7, &neutral_, at_);
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->treeLimit, 7);
  ASSERT_NE(forest->forest, nullptr);
  EXPECT_EQ(forest->forest->TreeCount(), 7);
  EXPECT_EQ(forest->GetCountLeft(), 7);
  EXPECT_TRUE(forest->CanResume());
  // The default count of -1 takes the record's eight.
  forest->SetCountLimit(-1);
  EXPECT_EQ(forest->treeLimit, 8);
  EXPECT_EQ(forest->GetCountLeft(), 7);
  // The upkeep pays each tree's action: 2 + 7 x 1.
  EXPECT_EQ(forest->GetUpkeep(), 9.0f);
}

TEST_F(SpellForestTest, TreesGrowWhileTheSpellHasStrengthAndDieBackOnceItHasNone) {
  SpellForest* forest = Grow(3, &neutral_, at_);
  ASSERT_NE(forest, nullptr);
  ASSERT_NE(forest->forest, nullptr);
  Turns(3);
  for (Tree* t : TreesOf(forest->forest)) EXPECT_NEAR(t->scale, 0.6f, 1e-5f);  // 3 turns x 2 x 0.1
  // Stopped: the caster is forgotten, the strength and the tree target are 0.
  forest->Stop();
  EXPECT_EQ(forest->caster, nullptr);
  EXPECT_EQ(forest->TreeTarget(), 0);
  Turns(1);
  for (Tree* t : TreesOf(forest->forest)) EXPECT_NEAR(t->scale, 0.2f, 1e-5f);
  Forest* grove = forest->forest;
  Turns(1);
  // The last tree gone takes the forest with it; the spell forgets it and ends.
  EXPECT_EQ(grove->IsActive(), 0);
  Turns(1);
  EXPECT_EQ(Spell::Count(), 0);
}

TEST_F(SpellForestTest, AMagicTreeKeepsItsOwnerAcrossASaveAndDropsItsReactionWhileItBurns) {
  GPlayer third;
  third.number = 3;
  third.type = 1;
  auto* spell = new (__FILE__, __LINE__) SpellForest(kForest, &third);
  MagicTree* tree = CreateMagicTree(at_, spell, &TreeInfoTable()[2], nullptr, 0.5f, 0.0f, 0.75f);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->ownerNumber, 3);
  EXPECT_EQ(tree->GetValue(), 0.75f);
  EXPECT_EQ(tree->GetKindCode(), 14);
  EXPECT_STREQ(tree->GetDebugName(), "MagicTree:");
  testsupport::TempDir dir;
  const std::vector<char> bytes = testsupport::SavedRecord(tree, dir, "tree.sav");
  auto* loaded = new (__FILE__, __LINE__) MagicTree();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << error;
  EXPECT_EQ(loaded->ownerNumber, 3);
  EXPECT_EQ(loaded->GetValue(), 0.75f);
  // A stored player past the last is refused.
  std::vector<char> hostile = bytes;
  hostile[hostile.size() - 8] = 9;
  auto* refused = new (__FILE__, __LINE__) MagicTree();
  EXPECT_FALSE(testsupport::LoadedRecord(hostile, refused, dir, &error));
  refused->Remove(true);
  loaded->Remove(true);
  // Burning, it keeps no reaction; once the fire is out it has one again.
  ASSERT_NE(Reaction::FindFor(tree, MagicTree::kReactionKind), nullptr);
  tree->OnFireStarted();
  EXPECT_EQ(Reaction::FindFor(tree, MagicTree::kReactionKind), nullptr);
  tree->OnFireEnded();
  EXPECT_NE(Reaction::FindFor(tree, MagicTree::kReactionKind), nullptr);
  spell->Remove(true);
}

TEST_F(SpellForestTest, RemovingAMagicTreeTwiceChangesNothingAndTheLastTakesItsForest) {
  SpellForest* forest = Grow(2, &neutral_, at_);
  ASSERT_NE(forest, nullptr);
  ASSERT_NE(forest->forest, nullptr);
  Forest* grove = forest->forest;
  std::vector<Tree*> trees = TreesOf(grove);
  ASSERT_EQ(trees.size(), 2u);
  trees[0]->Remove(false);
  EXPECT_EQ(Reaction::FindFor(trees[0]), nullptr);
  EXPECT_EQ(grove->TreeCount(), 1);
  trees[0]->Remove(false);
  EXPECT_EQ(grove->TreeCount(), 1);
  EXPECT_EQ(grove->IsActive(), 1);
  trees[1]->Remove(false);
  EXPECT_EQ(grove->IsActive(), 0);
  // The spell finds its forest gone: it stops and, without an effect, ends.
  Turns(1);
  EXPECT_EQ(Spell::Count(), 0);
}

TEST_F(SpellForestTest, TheSpellSavedMidSpellLoadsItsForestAndLimit) {
  world_.neutral = nullptr;
  auto* caster = new (__FILE__, __LINE__) PlainCaster();
  SpellForest* forest = Grow(3, caster, at_);
  ASSERT_NE(forest, nullptr);
  Turns(2);
  testsupport::TempDir dir;
  const std::vector<char> bytes = testsupport::SavedRecord(forest, dir, "forest.sav");
  auto* loaded = new (__FILE__, __LINE__) SpellForest();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << error;
  EXPECT_EQ(loaded->forestMade, 1);
  EXPECT_EQ(loaded->treeLimit, 3);
  ASSERT_NE(loaded->forest, nullptr);
  EXPECT_EQ(loaded->forest->TreeCount(), 3);
  std::vector<char> cut = bytes;
  cut.resize(cut.size() - 2);
  auto* into = new (__FILE__, __LINE__) SpellForest();
  EXPECT_FALSE(testsupport::LoadedRecord(cut, into, dir, &error));
  into->Remove(true);
  loaded->Remove(true);
  forest->Remove(true);
  caster->Remove(true);
}

}  // namespace

// Trees: growth steps to the maximum, watering past it, a rooting landing
// founding a forest, felled landings making dead trees, shrinking away, and
// the tree's land line read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/forests.h"
#include "game/world/forests/deadtree.h"
#include "game/world/forests/forest.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/trees/tree.h"
#include "game/world/trees/trees.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

constexpr int32_t kInterval = 5;
constexpr float kStep = 0.1f;

class TreeTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    GTreeInfo& kind = TreeInfoTable()[3];
    kind.SetObjectType(6);
    kind.own.SetF32(4, 200.0f);  // wood per unit of scale
    kind.own.SetI32(36, kInterval);
    kind.own.SetF32(40, kStep);
    kind.own.SetF32(44, 0.5f);
    kind.own.SetF32(48, 2.0f);
  }
  void TearDown() override {
    DeleteAllWorldThings();
    GTreeInfo& kind = TreeInfoTable()[3];
    for (uint32_t offset : {4u, 36u, 40u, 44u, 48u}) kind.own.SetI32(offset, 0);
    ThingsTest::TearDown();
  }
  static MapCoords Cell(uint32_t row, uint32_t column) { return MapCoords::FromCell(row, column); }
  // A tree whose next growth step is a whole interval away.
  static Tree* Make(const MapCoords& at, float scale, float maxScale) {
    Tree* t = Tree::Create(at, &TreeInfoTable()[3], nullptr, maxScale, 0.0f, scale);
    if (t != nullptr) t->growthCountdown = kInterval;
    return t;
  }
  static void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) CurrentGame().Forests().ProcessAll();
  }
  // Out of the map and in flight, as a thrown tree comes down.
  static void Throw(Tree* t) {
    t->RemoveFromMap();
    t->mapFlags = static_cast<uint16_t>(t->mapFlags | kMapFlagInFlight);
  }
};

TEST_F(TreeTest, TheForestsTurnGrowsATreeOneStepAnIntervalUpToItsMaximum) {
  Tree* t = Make(Cell(100, 100), 0.5f, 0.85f);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsGrowing());
  EXPECT_EQ(Tree::ListHead(), t);
  const struct {
    int32_t turns;
    float scale;
  } cases[] = {{kInterval - 1, 0.5f}, {1, 0.6f}, {kInterval, 0.7f}, {kInterval, 0.8f}, {kInterval, 0.85f},
               {kInterval * 3, 0.85f}};
  for (const auto& c : cases) {
    Turns(c.turns);
    EXPECT_FLOAT_EQ(t->GetScale(), c.scale);
  }
  // Full-grown: its step answers 0 from then on.
  EXPECT_EQ(t->ProcessTurn() + t->ProcessTurn() + t->ProcessTurn() + t->ProcessTurn() + t->ProcessTurn(), 4);
}

TEST_F(TreeTest, ATreeMadeAtItsMaximumNeverGrowsAndOnlyAWaterSpellRaisesIt) {
  Tree* t = Make(Cell(100, 100), 1.0f, 1.0f);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->IsGrowing());
  Turns(kInterval * 4);
  EXPECT_FLOAT_EQ(t->GetScale(), 1.0f);
  // Rain on a full-grown tree does nothing; a water spell grows it past its
  // maximum (half a watered step, by the falloff of its size), raising it.
  t->RainedOn(false, nullptr);
  EXPECT_FLOAT_EQ(t->GetScale(), 1.0f);
  t->RainedOn(true, nullptr);
  EXPECT_GT(t->GetScale(), 1.0f);
  EXPECT_FLOAT_EQ(t->maxScale, t->GetScale());
  // A growing tree takes a whole watered step.
  Tree* young = Make(Cell(120, 120), 0.2f, 1.0f);
  young->RainedOn(false, nullptr);
  EXPECT_FLOAT_EQ(young->GetScale(), 0.2f + 2.0f * kStep);
}

TEST_F(TreeTest, LandingUprightOnLandFarFromAnyForestFoundsOne) {
  Tree* t = Make(Cell(200, 200), 0.5f, 1.0f);
  Throw(t);
  EXPECT_EQ(t->Land(nullptr, 1), t);
  ASSERT_EQ(Forest::ListCount(), 1);
  EXPECT_EQ(t->GetForest(), Forest::ListHead());
  EXPECT_TRUE(Forest::ListHead()->position.Equals(t->position));
  EXPECT_FALSE(t->IsTownTree());
  EXPECT_EQ(t->IsInMap(), 1);
  EXPECT_EQ(t->mapFlags & kMapFlagInFlight, 0);
  // A soft landing is a fixed thing's: no forest is asked for.
  Throw(t);
  t->Land(nullptr, 0);
  EXPECT_EQ(Forest::ListCount(), 1);
}

TEST_F(TreeTest, LandingOnWaterOnItsSideOrWhileForbiddenFellsTheTree) {
  land_.water.insert({300, 300});
  const struct {
    const char* how;
    uint32_t row;
    bool onSide;
    bool noRooting;
  } cases[] = {{"on water", 300, false, false}, {"on its side", 310, true, false}, {"not to root", 320, false, true}};
  for (const auto& c : cases) {
    Tree* t = Make(Cell(c.row, 300), 0.6f, 1.0f);
    ASSERT_NE(t, nullptr);
    if (c.noRooting) t->displayBits = static_cast<uint16_t>(t->displayBits | kTreeNoRooting);
    if (c.onSide) {
      DisplayObject* d = t->GetDisplayObject();
      ASSERT_NE(d, nullptr);
      d->matrix.row[1][0] = 0.6f;
      d->matrix.row[1][1] = 0.0f;
    }
    Throw(t);
    const int32_t before = Tree::ListCount();
    Object* now = t->Land(nullptr, 1);
    ASSERT_NE(now, nullptr) << c.how;
    EXPECT_NE(now, t) << c.how;
    EXPECT_NE(dynamic_cast<DeadTree*>(now), nullptr) << c.how;
    EXPECT_FLOAT_EQ(now->GetScale(), 0.6f) << c.how;
    EXPECT_EQ(now->IsInMap(), 1) << c.how;
    EXPECT_EQ(Tree::ListCount(), before - 1) << c.how;
    EXPECT_EQ(Forest::ListCount(), 0) << c.how;
  }
}

TEST_F(TreeTest, ShrinkingToNothingRemovesTheTreeAndTakesNoWood) {
  Tree* t = Make(Cell(100, 100), 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(t->GetWoodValue(), 100.0f);
  EXPECT_FLOAT_EQ(t->ShrinkBy(0.2f), 0.2f);
  EXPECT_FLOAT_EQ(t->GetScale(), 0.3f);
  EXPECT_FLOAT_EQ(t->ShrinkBy(0.3f), 0.0f);
  EXPECT_NE(t->flags & kThingRemoved, 0);
  EXPECT_EQ(Tree::ListCount(), 0);
}

TEST_F(TreeTest, TheLandLineNamesKindTownMarkAngleScaleAndMaximum) {
  Tree* t = Make(Cell(100, 100), 0.5f, 0.9f);
  t->treeFlags = static_cast<uint8_t>(t->treeFlags & ~kTreeTownTree);
  std::string lines;
  BeginThingPass();
  WriteAllTreeSetupLines(&lines, nullptr);
  char where[64];
  t->position.ToText(where, sizeof where);
  // The position text carries its own quotes.
  ASSERT_EQ(where[0], '"');
  EXPECT_EQ(lines, std::string("CREATE_NEW_TREE(-1, ") + where + ", 3, 0, 0.000000, 0.500000, 0.900000)\n");
  // Once a pass.
  t->WriteSetupLine(&lines, nullptr);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}


// A visitor stands 2 from the tree towards itself; with one solid thing by
// the tree it stands on the far side from that thing; with two there is no
// place. The approach point is the visitor's radius + 0.9 out towards it.
TEST_F(TreeTest, AVisitorStandsBesideTheTreeAwayFromWhatStandsThereAlready) {
  const MapCoords at = Cell(200, 200);
  Tree* t = Make(at, 0.5f, 1.0f);
  Tree* visitor = Make(at.Plus(MapOffsetByAngle(0.0f, 30.0f)), 0.5f, 1.0f);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(visitor, nullptr);
  MapCoords out;
  ASSERT_EQ(t->FindStandingPlace(visitor, &out), 1);
  EXPECT_NEAR(out.Distance(at), 2.0f, 0.01f);
  EXPECT_NEAR(out.Distance(visitor->position), 28.0f, 0.01f);
  EXPECT_NEAR(t->GetApproachPoint(visitor).Distance(at), visitor->GetRadius() + 0.9f, 0.01f);

  Tree* first = Make(at.Plus(MapOffsetByAngle(1.5707964f, 1.0f)), 0.5f, 1.0f);
  ASSERT_NE(first, nullptr);
  first->mapFlags = static_cast<uint16_t>(first->mapFlags | kObjectFlagSolid);
  ASSERT_EQ(t->FindStandingPlace(visitor, &out), 1);
  EXPECT_NEAR(out.Distance(at), 2.0f, 0.01f);
  EXPECT_NEAR(out.Distance(first->position), 3.0f, 0.01f) << "on the far side of the one standing there";

  Tree* second = Make(at.Plus(MapOffsetByAngle(-1.5707964f, 1.0f)), 0.5f, 1.0f);
  ASSERT_NE(second, nullptr);
  second->mapFlags = static_cast<uint16_t>(second->mapFlags | kObjectFlagSolid);
  const MapCoords before = out;
  EXPECT_EQ(t->FindStandingPlace(visitor, &out), 0);
  EXPECT_TRUE(out.Equals(before));
}

}  // namespace

namespace {

// The tree provider finds the nearest standing tree (not one in flight) and
// takes wood from it by its scale.
TEST_F(TreeTest, TheTreeProviderFindsAStandingTreeAndTakesItsWood) {
  Trees trees;
  const MapCoords at = Cell(250, 250);
  Tree* near = Make(at.Plus(MapOffsetByAngle(0.0f, 3.0f)), 0.5f, 1.0f);
  Tree* far = Make(at.Plus(MapOffsetByAngle(0.0f, 12.0f)), 0.5f, 1.0f);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(trees.TreeCount(), 2);
  EXPECT_EQ(trees.NearestTree(at, 20.0f), near);
  Throw(near);
  EXPECT_EQ(trees.NearestTree(at, 20.0f), far) << "a tree in flight is not standing";
  EXPECT_EQ(trees.NearestTree(at, 5.0f), nullptr);
  EXPECT_EQ(trees.WoodAmount(far), 100);
  EXPECT_FLOAT_EQ(trees.TakeWood(far, 0.2f), 0.2f);
  EXPECT_EQ(trees.WoodAmount(far), 60);
  EXPECT_FALSE(trees.IsTree(nullptr));
}

}  // namespace

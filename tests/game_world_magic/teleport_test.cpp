// The teleport miracle: a point in its owner's list with its reaction, a
// dropped living thing refused by a lone point and sent to the other of two
// (even when that one is farther from where it was going), a living's own
// route using only a point that brings it nearer, the shortcut test's
// factor 1.2, the power a passage moves, stale travellers purged, and a
// removed point left out of every later search.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords_world.h"
#include "game/world/magic/teleport.h"
#include "game/world/magic/reaction.h"
#include "tests/game_world_magic/magic_fixture.h"

namespace {

class TeleportTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    Reaction::OpenList();
    MobileStaticInfoTable()[MagicTeleport::kRecord].SetObjectType(28);
    static_cast<GMagicTeleportInfo*>(Magic(kTeleport))->own.SetF32(0, 2.0f);  // cost factor
    Magic(kTeleport)->own.SetI32(44, 1);
  }
  void TearDown() override {
    Spell::RemoveAll();
    neutral_.teleportList.clear();
    Reaction::CloseList();
    MobileStaticInfoTable()[MagicTeleport::kRecord].SetObjectType(0);
    MagicTest::TearDown();
  }
  // A map position x world units along the test's line.
  static MapCoords Along(float x) { return MapCoords(static_cast<int32_t>((1000.0f + x) * 6553.6f), 1000 << 16); }
  static float Where(const GameThingWithPos* thing) {
    return static_cast<float>(thing->position.x) * (10.0f / 65536.0f) - 1000.0f;
  }
  MagicTeleport* Point(float x) {
    Spell* spell = Cast(kTeleport, &neutral_, Along(x), 100.0f);
    auto* teleport = dynamic_cast<SpellTeleport*>(spell);
    EXPECT_NE(teleport, nullptr);
    return teleport != nullptr ? dynamic_cast<MagicTeleport*>(teleport->ObjectAt(0)) : nullptr;
  }
  Living* Walker(float x, float to) {
    auto* living = new (__FILE__, __LINE__) Living(Along(x), &living_);
    living->InsertInMap();
    living->destination = Along(to);
    return living;
  }
  // The hand of a player: its status answers the player.
  struct Status : GameThing {
    GPlayer* player = nullptr;
    GPlayer* GetPlayer() override { return player; }
  };
};

TEST_F(TeleportTest, APointJoinsItsOwnersListWithItsReactionAndASmallStart) {
  MagicTeleport* point = Point(0.0f);
  ASSERT_NE(point, nullptr);
  ASSERT_EQ(neutral_.teleportList.size(), 1u);
  EXPECT_EQ(neutral_.teleportList.front(), point);
  EXPECT_EQ(point->GetPlayer(), &neutral_);
  ASSERT_NE(point->reaction, nullptr);
  EXPECT_EQ(Reaction::FindFor(point, MagicTeleport::kReactionKind), point->reaction);
  EXPECT_FLOAT_EQ(point->GetScale(), 0.01f);
  EXPECT_EQ(point->GetRadius(), 6.0f);
  EXPECT_EQ(point->BlocksBuilding(), 1);
  // Its spell grows it back.
  for (int i = 0; i < 12; ++i) Spell::UpdateAll();
  EXPECT_FLOAT_EQ(point->GetScale(), 1.0f);
}

TEST_F(TeleportTest, ALonePointRefusesADroppedVillagerAndTwoPointsMoveIt) {
  Status hand;
  hand.player = &neutral_;
  MagicTeleport* first = Point(0.0f);
  Living* villager = Walker(-5.0f, -50.0f);
  EXPECT_FALSE(first->CanTakeDropped(&hand, villager));
  EXPECT_EQ(first->TakeDropped(&hand, villager), MagicTeleport::kNothingTook);
  EXPECT_FLOAT_EQ(Where(villager), 0.0f);  // put down at the point, and no farther
  // A second point, farther from where the villager was going: a dropped
  // villager goes there all the same.
  MagicTeleport* second = Point(200.0f);
  EXPECT_TRUE(first->CanTakeDropped(&hand, villager));
  Status stranger;
  stranger.player = &person_;
  EXPECT_FALSE(first->CanTakeDropped(&stranger, villager));
  EXPECT_EQ(first->TakeDropped(&hand, villager), 1);
  EXPECT_EQ(villager->position.x, second->position.x);
  villager->Remove(true);
}

TEST_F(TeleportTest, ALivingsOwnRouteUsesOnlyAPointThatBringsItNearer) {
  MagicTeleport* here = Point(0.0f);
  MagicTeleport* farAway = Point(-300.0f);
  Living* walker = Walker(0.0f, 100.0f);
  here->RememberTraveller(walker, walker->destination);
  EXPECT_EQ(here->SendThrough(walker, false), 0);
  EXPECT_FLOAT_EQ(Where(walker), 0.0f);
  MagicTeleport* ahead = Point(90.0f);
  const float before = ahead->spell->power;
  EXPECT_EQ(here->SendThrough(walker, false), 1);
  EXPECT_EQ(walker->position.x, ahead->position.x);
  (void)farAway;
  // The passage gave the point's spell power: the gain (90) x the cost
  // factor (2) x 0.001, as the data's sign says.
  EXPECT_NEAR(here->spell->power - 100.0f, 90.0f * 2.0f * 0.001f, 1e-3f);
  EXPECT_EQ(ahead->spell->power, before);
  // Without an entry nothing moves.
  Living* stranger = Walker(0.0f, 100.0f);
  EXPECT_EQ(here->SendThrough(stranger, false), 0);
  walker->Remove(true);
  stranger->Remove(true);
}

TEST_F(TeleportTest, APairOfPointsIsAShortcutOnlyWhenItBeatsTheWalkByTheFactor1Point2) {
  // A route of 100: the walk to the first point plus the rest from the
  // second must be below 100 / 1.2.
  const struct {
    float toFirst, fromSecond;
    bool shortcut;
  } cases[] = {{40.0f, 43.0f, true}, {40.0f, 44.0f, false}, {10.0f, 10.0f, true}, {50.0f, 50.0f, false}};
  for (const auto& c : cases) {
    MagicTeleport* first = Point(c.toFirst);
    MagicTeleport* second = Point(100.0f - c.fromSecond);
    Living* walker = Walker(0.0f, 100.0f);
    EXPECT_EQ(first->IsShortcut(walker), c.shortcut) << c.toFirst << " + " << c.fromSecond;
    walker->Remove(true);
    first->spell->Remove(false);
    second->spell->Remove(false);
  }
}

TEST_F(TeleportTest, ARemovedPointLeavesItsOwnersListAndEverySearch) {
  MagicTeleport* first = Point(0.0f);
  MagicTeleport* second = Point(90.0f);
  Living* walker = Walker(0.0f, 100.0f);
  ASSERT_TRUE(first->IsShortcut(walker));
  second->Remove(false);
  EXPECT_EQ(neutral_.teleportList.size(), 1u);
  EXPECT_FALSE(first->IsShortcut(walker));
  first->RememberTraveller(walker, walker->destination);
  EXPECT_EQ(first->SendThrough(walker, true), 0);
  // A traveller that no longer reacts to the point is forgotten.
  first->PurgeTravellers();
  EXPECT_TRUE(first->travellers.empty());
  walker->Remove(true);
}

}  // namespace

// Rocks: a smash splits a rock in two of half its volume, knocks up to 4
// never harm it while harder ones wear it down to a split, a thrown rock
// lands back in its cell whole, and the resource it holds sizes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/gmap.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// Tests call the rocks' handlers directly instead of running game turns. Each test puts its rock
// in a row of its own (200, 220, 240 or 260), all within the area that Rocks() searches.
class RockTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    record_ = &MobileStaticInfoTable()[20];
    // With this factor a rock of scale 1 holds 100 of the resource, and one of scale 0.5 holds 50.
    static_cast<GObjectInfo&>(*record_).own.SetF32(GObjectInfo::kValueFactor, 100.0f);  // resource per scale
    static_cast<GObjectInfo&>(*record_).own.SetF32(GObjectInfo::kMassFactor, 1.0f);
  }
  void TearDown() override {
    // The rocks go while their record still has its factors. The zeros then keep those factors
    // from reaching another test that reads the same table row.
    DeleteAllWorldThings();
    static_cast<GObjectInfo&>(*record_).own.SetF32(GObjectInfo::kValueFactor, 0.0f);
    static_cast<GObjectInfo&>(*record_).own.SetF32(GObjectInfo::kMassFactor, 0.0f);
    ThingsTest::TearDown();
  }
  Rock* Make(uint32_t row, float scale) {
    const MapCoords at = MapCoords::FromCell(row, 200);
    auto* rock = new (__FILE__, __LINE__) Rock(at, record_, nullptr, nullptr, 0.0f, scale);
    rock->InitDisplay(at);
    return rock;
  }
  // The rocks standing in the cells round column 200 or flying.
  static std::vector<Rock*> Rocks() {
    std::vector<Rock*> out;
    // A rock can be met more than once, in flight and in a cell or in the chains of several cells,
    // so it is added only if not yet listed. A smashed rock carries kThingRemoved and is passed
    // over, which leaves just its pieces in the count.
    auto add = [&out](Object* o) {
      auto* r = dynamic_cast<Rock*>(o);
      if (r != nullptr && (r->flags & kThingRemoved) == 0 && std::find(out.begin(), out.end(), r) == out.end())
        out.push_back(r);
    };
    for (int32_t i = 0; i < PhysicsObject::Count(); ++i) add(PhysicsObject::At(i)->object);
    for (uint32_t row = 190; row < 270; ++row)
      for (uint32_t column = 195; column < 206; ++column)
        if (MapCell* cell = TheGameMap()->GetCellAt(row, column); cell != nullptr)
          for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) add(o);
    return out;
  }
  GMobileStaticInfo* record_ = nullptr;
};

TEST_F(RockTest, ASmashSplitsTheRockInTwoOfHalfItsVolume) {
  Rock* rock = Make(200, 1.0f);
  EXPECT_EQ(rock->GetPlayer(), CurrentGame().World().NeutralPlayer()) << "a rock made without a player";
  EXPECT_EQ(rock->SmashedByHand(nullptr), 1);
  // The smashed rock is still read after its removal, here for its flags and below for its player.
  EXPECT_NE(rock->flags & kThingRemoved, 0);
  const std::vector<Rock*> children = Rocks();
  ASSERT_EQ(children.size(), 2u);
  for (Rock* child : children) {
    // The parent had scale 1, so each child's scale is the split factor itself.
    EXPECT_FLOAT_EQ(child->GetScale(), Rock::kSplitScale);
    EXPECT_FLOAT_EQ(child->life, 1.0f);
    EXPECT_EQ(child->GetPlayer(), rock->GetPlayer());
  }
  EXPECT_FALSE(children[0]->position.Equals(children[1]->position));
}

TEST_F(RockTest, KnocksUpTo4NeverHarmARockHarderOnesWearItToASplit) {
  Rock* rock = Make(220, 1.0f);
  PhysicsObject knock;
  knock.object = rock;
  knock.impactSpeed = 4.0f * 9.81f;  // impact 4 for a mass factor of 1
  // Impact 4 lies exactly on the harmless limit; fifty knocks would show even a small loss adding
  // up.
  for (int i = 0; i < 50; ++i) rock->HitBy(&knock, 0);
  EXPECT_FLOAT_EQ(rock->life, 1.0f);
  knock.impactSpeed = 104.0f * 9.81f;  // impact 104: life 0.5 a knock
  rock->HitBy(&knock, 0);
  EXPECT_NEAR(rock->life, 0.5f, 1e-4f);
  EXPECT_EQ(rock->flags & kThingRemoved, 0);
  // Life goes from 1.0 to 0.5 with the first hard knock and to about 0 with this one, below the
  // 0.01 limit.
  rock->HitBy(&knock, 0);
  EXPECT_NE(rock->flags & kThingRemoved, 0) << "worn below 0.01 it splits";
  EXPECT_EQ(Rocks().size(), 2u);
}

TEST_F(RockTest, AThrownRockLandsBackInItsCellWhole) {
  Rock* rock = Make(240, 1.0f);
  // The flight is set up by hand: off the map and flagged as in flight, which is the state Land
  // has to undo.
  rock->RemoveFromMap();
  rock->mapFlags = static_cast<uint16_t>(rock->mapFlags | kMapFlagInFlight);
  EXPECT_EQ(rock->Land(nullptr, 1), rock);
  EXPECT_EQ(rock->IsInMap(), 1);
  EXPECT_EQ(rock->mapFlags & kMapFlagInFlight, 0);
  EXPECT_EQ(Rocks().size(), 1u);
  EXPECT_FLOAT_EQ(rock->GetScale(), 1.0f);
}

TEST_F(RockTest, TheResourceItHoldsSizesTheRock) {
  Rock* rock = Make(260, 1.0f);
  EXPECT_FLOAT_EQ(rock->GetResourceAmount(), 100.0f);
  // The refused deposit must leave the size alone: the next 50 brings the amount to 150 and the
  // scale to 1.5, then 200 gives 2.0, and taking 150 leaves 50 and 0.5.
  EXPECT_EQ(rock->DepositResource(2, 50), 0) << "another kind";
  EXPECT_EQ(rock->DepositResource(1, 50), 50);
  EXPECT_FLOAT_EQ(rock->GetScale(), 1.5f);
  EXPECT_EQ(rock->DepositResource(1, 50), 50);
  EXPECT_FLOAT_EQ(rock->GetScale(), 2.0f);
  EXPECT_EQ(rock->WithdrawResource(1, 150), 150);
  EXPECT_FLOAT_EQ(rock->GetScale(), 0.5f);
  EXPECT_EQ(rock->WithdrawResource(1, 80), 50) << "taking all of it takes what there was";
  // A rock with nothing left in it is removed.
  EXPECT_NE(rock->flags & kThingRemoved, 0);
}

}  // namespace

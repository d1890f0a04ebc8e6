// Effect value sets: the physical test, single-value and scaled sets, the
// players a set counts for, the area application's reach and order, and the
// caster's boost product with its clamp.
#include <gtest/gtest.h>

#include "game/core/kernel/mapgeometry.h"
#include "tests/game_world_magic/magic_fixture.h"

namespace {

using EffectValuesTest = MagicTest;

TEST_F(EffectValuesTest, SetsArePhysicalByTheirHarmAndScaleAllSevenValues) {
  EffectValues heal(kEffectHealing, 1.0f, nullptr, 0.0f, nullptr);
  EXPECT_EQ(heal.IsPhysical(), 0);
  EXPECT_EQ(EffectValues(kEffectValue4, 0.1f, nullptr, 0.0f, nullptr).IsPhysical(), 1);
  EffectValues burn(kEffectHeat, 100.0f, nullptr, 0.0f, nullptr);
  const float single[7] = {100.0f, 0, 0, 0, 0, 1.0f, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(burn.values[i], single[i]) << i;
  burn.values[kEffectBelief] = 3.0f;
  burn.ScaleBy(1.0f);
  EXPECT_EQ(burn.values[kEffectBelief], 3.0f);
  burn.ScaleBy(2.0f);
  const float doubled[7] = {200.0f, 0, 0, 0, 0, 2.0f, 6.0f};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(burn.values[i], doubled[i]) << i;
  // With neither source nor credited player the set counts for nobody; a
  // source's owner is credited when no player is.
  EXPECT_EQ(heal.GetCreditedPlayer(), nullptr);
  EXPECT_EQ(heal.GetSourcePlayer(), nullptr);
  Target* source = TargetAt(MapCoords::FromCell(10, 10), 0.0f, 0.0f);
  heal.source = source;
  EXPECT_EQ(heal.GetCreditedPlayer(), source->GetPlayer());
  heal.player = &person_;
  EXPECT_EQ(heal.GetCreditedPlayer(), &person_);
}

TEST_F(EffectValuesTest, AnAreaReachesThingsWithinItsRadiusPlusTheirsAndTheirHeight) {
  const MapCoords centre(100 * 65536, 100 * 65536);
  // The reach of a thing at the boundary is measured as the map measures
  // (its table length): reach = distance - radius, and a little less.
  const float d = MapDistance(centre, MapCoords(centre.x + 163840, centre.z));
  const struct {
    int32_t dx;  // map units along x (65536 to 10 world units)
    float height, radius, reach, tall;
    bool accepts, affected;
  } cases[] = {
      {163840, 0.0f, 20.0f, d - 20.0f, 0.0f, true, true},  // exactly at 20 + its reach
      {163840, 0.0f, 20.0f, d - 20.01f, 0.0f, true, false},
      {0, 12.0f, 10.0f, 0.0f, 2.0f, true, true},  // 12 above: 2 tall + 10
      {0, 12.5f, 10.0f, 0.0f, 2.0f, true, false},
      {0, 0.0f, 10.0f, 0.0f, 0.0f, false, false},  // refuses the set
      {3 * 65536, 0.0f, 2.0f, 40.0f, 0.0f, true, false},  // its reach, but outside the cells
  };
  ASSERT_EQ(d - 20.0f + 20.0f, d);
  for (const auto& c : cases) {
    MapCoords at = centre;
    at.x += c.dx;
    Target* t = TargetAt(at, c.reach, c.tall);
    t->position.height = c.height;
    t->accepts = c.accepts;
    EffectValues set(kEffectDamage, 0.5f, nullptr, c.radius, nullptr);
    GameThing* last = set.ApplyToArea(centre);
    EXPECT_EQ(t->taken.size(), c.affected ? 1u : 0u) << c.dx << " " << c.height;
    EXPECT_EQ(last, c.affected ? t : nullptr);
    t->Remove(true);
  }
}

TEST_F(EffectValuesTest, AnAreaVisitsCellsXOuterAndAnswersTheLastThing) {
  const MapCoords centre = MapCoords::FromCell(100, 100);
  Target* farX = TargetAt(MapCoords::FromCell(101, 99), 20.0f, 0.0f);
  Target* nearX = TargetAt(MapCoords::FromCell(99, 101), 20.0f, 0.0f);
  Target* inactive = TargetAt(MapCoords::FromCell(100, 100), 20.0f, 0.0f);
  inactive->flags |= kThingRemoved;
  EffectValues set(kEffectDamage, 0.5f, nullptr, 15.0f, nullptr);
  EXPECT_EQ(set.ApplyToArea(centre), farX);
  EXPECT_EQ(nearX->taken.size(), 1u);
  EXPECT_EQ(farX->taken.size(), 1u);
  EXPECT_TRUE(inactive->taken.empty());
  inactive->flags &= static_cast<uint8_t>(~kThingRemoved);
}

TEST_F(EffectValuesTest, TheBoostProductIsClampedToHalfAndAHundred) {
  GMagicEffectInfo* row = Row(kFireball);
  rows_.push_back(row);
  row->own.SetI32(152, 1);
  row->own.SetI32(156, 1);
  const struct {
    float first, second, third;  // the third category is not marked
    float product;
    int32_t category;
  } cases[] = {
      {1.0f, 1.0f, 9.0f, 1.0f, -1}, {2.0f, 1.5f, 1.0f, 3.0f, 0}, {0.4f, 0.5f, 1.0f, 0.5f, -1},
      {0.5f, 3.0f, 1.0f, 1.5f, 1},  {20.0f, 25.0f, 1.0f, 100.0f, 0}, {-2.0f, 3.0f, 1.0f, 0.5f, 1},
  };
  for (const auto& c : cases) {
    world_.factors[0] = c.first;
    world_.factors[1] = c.second;
    world_.factors[2] = c.third;
    EXPECT_FLOAT_EQ(row->GetBoostFactor(&person_), c.product) << c.first << " x " << c.second;
    EXPECT_EQ(row->GetBoostCategory(&person_), c.category) << c.first << " x " << c.second;
  }
  EXPECT_EQ(row->GetBoostFactor(nullptr), 1.0f);
  EXPECT_EQ(row->GetBoostCategory(nullptr), -1);
}

}  // namespace

// The miracle records in the world: where each class may be aimed, the
// cast-position rules, the casts at a position and at an object, the heal
// search and the names.
#include <gtest/gtest.h>

#include "tests/game_world_magic/magic_fixture.h"

namespace {

using MagicInfoTest = MagicTest;

// A thing of the map that counts as a creature.
class FakeCreature : public Target {
 public:
  using Target::Target;
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
};

// A living thing with a chosen life.
class Patient : public Living {
 public:
  Patient(const MapCoords& at, GObjectInfo* record, float lifeNow) : Living(at, record) { life = lifeNow; }
};

TEST_F(MagicInfoTest, EachClassAcceptsItsOwnTargets) {
  const MapCoords at = MapCoords::FromCell(200, 200);
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshPebble);
  house->InitDisplay(at);
  Target* thing = TargetAt(MapCoords::FromCell(150, 150), 0.0f, 0.0f);
  auto* creature = new (__FILE__, __LINE__) FakeCreature(MapCoords::FromCell(160, 160), Info(2));
  creature->InsertInMap();
  const auto beside = [&](int32_t dx) { return MapCoords(at.x + dx, at.z); };
  // A building keeps a teleport 6 units off: 5.9 is refused, 6 accepted.
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kTeleport), beside(38666), nullptr));
  EXPECT_TRUE(IsValidTargetPosition(*Magic(kTeleport), beside(39322), nullptr));
  // A forest is never aimed at an thing, nor where a thing's radius reaches.
  EXPECT_FALSE(IsValidTargetObject(*Magic(kForest), thing, nullptr));
  EXPECT_TRUE(IsValidTargetPosition(*Magic(kForest), MapCoords::FromCell(300, 300), nullptr));
  Target* wide = TargetAt(MapCoords::FromCell(300, 300), 0.0f, 0.0f);
  wide->radius = 1.0f;
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kForest), MapCoords::FromCell(300, 300), nullptr));
  land_.water.insert({301, 301});
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kForest), MapCoords::FromCell(301, 301), nullptr));
  // A creature spell goes to a creature only, never to a position.
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kCreature), MapCoords::FromCell(150, 150), nullptr));
  EXPECT_FALSE(IsValidTargetObject(*Magic(kCreature), thing, nullptr));
  EXPECT_TRUE(IsValidTargetObject(*Magic(kCreature), creature, nullptr));
  EXPECT_EQ(IsCreatureSpell(*Magic(kCreature)), Magic(kCreature));
  EXPECT_EQ(IsCreatureSpell(*Magic(kFireball)), nullptr);
  EXPECT_EQ(AsCreatureSpellInfo(*Magic(kCreature)), Magic(kCreature));
  EXPECT_EQ(AsCreatureSpellInfo(*Magic(kFireball)), nullptr);
  // The others take any position and any thing through its position.
  EXPECT_TRUE(IsValidTargetPosition(*Magic(kFireball), MapCoords::FromCell(301, 301), nullptr));
  EXPECT_TRUE(IsValidTargetObject(*Magic(kFireball), thing, nullptr));
  EXPECT_TRUE(IsValidTargetObject(*Magic(kShield), creature, nullptr));
}

TEST_F(MagicInfoTest, TheCastRuleAsksForLandAndInfluence) {
  land_.water.insert({40, 40});
  const MapCoords land = MapCoords::FromCell(41, 41), water = MapCoords::FromCell(40, 40);
  const MapCoords off(-65536, 10 * 65536);
  const struct {
    int32_t rule;
    const MapCoords* at;
    bool influence, allowed;
  } cases[] = {
      {0, &water, false, true}, {0, &off, true, false},    {1, &water, true, false}, {1, &land, false, true},
      {2, &water, true, true},  {2, &land, false, false},  {3, &land, true, true},   {3, &water, true, false},
      {3, &land, false, false}, {9, &water, false, true},
  };
  for (const auto& c : cases) {
    Magic(kFireball)->own.SetI32(36, c.rule);
    world_.influence = c.influence;
    EXPECT_EQ(Magic(kFireball)->CanCastAt(*c.at, &person_), c.allowed) << "rule " << c.rule;
  }
}

TEST_F(MagicInfoTest, ACastStartsItsSpellOrRemovesItAtOnce) {
  const MapCoords at = MapCoords::FromCell(60, 60);
  Spell* spell = Cast(kFireball, nullptr, at, 50.0f);
  ASSERT_NE(spell, nullptr);
  EXPECT_EQ(Spell::First(), spell);
  EXPECT_EQ(spell->caster, static_cast<GameThing*>(&neutral_));  // a null caster casts for the neutral player
  EXPECT_EQ(spell->GetPlayer(), &neutral_);
  EXPECT_TRUE(spell->GetMapPosition().Equals(at));
  ASSERT_EQ(effects_.made.size(), 1u);
  EXPECT_EQ(effects_.made[0]->file, 43);
  // The record names an effect that cannot be made: no spell.
  effects_.available = false;
  CastParameters p;
  Spell* none = spell;
  EXPECT_EQ(CastAtPosition(*Magic(kFireball), at, &person_, p, &none, CastSource{}), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Spell::Count(), 1);
  // A record without an effect file starts without one.
  EXPECT_NE(Cast(kShield, &person_, at, 10.0f), nullptr);
  EXPECT_EQ(Spell::Count(), 2);
}

TEST_F(MagicInfoTest, ACastAtAThingFollowsTheSeedsAim) {
  Target* villager = TargetAt(MapCoords::FromCell(70, 70), 0.0f, 0.0f);
  CastParameters p;
  p.power = 10.0f;
  for (const int32_t aims : {0, 1}) {
    SpellSeedInfoTable()[0].own.SetI32(24, aims);
    Spell* spell = nullptr;
    ASSERT_EQ(CastAtObject(*Magic(kFireball), villager, &neutral_, p, &spell, CastSource{}), 1);
    EXPECT_TRUE(spell->target.Equals(villager->position));
    EXPECT_EQ(effects_.made.back()->attached.size(), aims == 1 ? 1u : 0u) << aims;
  }
  SpellSeedInfoTable()[0].own.SetI32(24, 0);
}

TEST_F(MagicInfoTest, AHealFindsOnlyLivingThingsItCanHeal) {
  const MapCoords at = MapCoords::FromCell(80, 80);
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kHeal), at, nullptr));
  // Hale at 5 units, hurt at 15 (beyond the 10-unit radius); the spiral
  // of cells turns towards -x first.
  auto* hale = new (__FILE__, __LINE__) Patient(MapCoords(at.x - 32768, at.z), &living_, 1.0f);
  hale->InsertInMap();
  auto* hurt = new (__FILE__, __LINE__) Patient(MapCoords(at.x - 98304, at.z), &living_, 0.5f);
  hurt->InsertInMap();
  EXPECT_FALSE(IsValidTargetPosition(*Magic(kHeal), at, nullptr));
  // A caster whose boost product is 2 searches twice as far.
  world_.factors[0] = 2.0f;
  Spell* heal = Cast(kHeal, &neutral_, at, 10.0f);
  ASSERT_NE(heal, nullptr);
  EXPECT_TRUE(FindHealTargets(*Magic(kHeal), at, heal));
  EXPECT_FALSE(FindHealTargets(*Magic(kHeal), at, nullptr));
  auto* near = new (__FILE__, __LINE__) Patient(MapCoords(at.x - 32768, at.z + 1000), &living_, 0.5f);
  near->InsertInMap();
  EXPECT_TRUE(IsValidTargetPosition(*Magic(kHeal), at, nullptr));
}

TEST_F(MagicInfoTest, NamesAreFoundWithoutRegardToLetterCase) {
  const char name[] = "Hand Of Fire";
  std::memcpy(Row(41)->own.bytes, name, sizeof name);
  std::memcpy(Row(kFireball)->own.bytes, name, sizeof name);
  rows_.push_back(Row(41));
  rows_.push_back(Row(kFireball));
  EXPECT_EQ(FindMagicTypeByName("hand of FIRE"), kFireball);
  EXPECT_STREQ(Magic(kFireball)->GetMagicName(), "Hand Of Fire");
  Row(kFireball)->own.bytes[0] = 0;
  EXPECT_EQ(FindMagicTypeByName("HAND OF FIRE"), 41);
  EXPECT_EQ(FindMagicTypeByName("hand of fir"), kMagicTypeCount);
  EXPECT_EQ(FindMagicTypeByName("no such miracle"), kMagicTypeCount);
}

}  // namespace

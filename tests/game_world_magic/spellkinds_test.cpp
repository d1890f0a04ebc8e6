// The food, wood, water, heal, storm and tornado spells: what a resource
// event pays and pours, where the water drops and how often it splashes,
// the fire reaction, the heal's targets, the storm's size, upkeep, second
// effect and fire notice, each kind cast in a small world, and each kind's
// saved record loaded back mid-spell.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/world/magic/spellheal.h"
#include "game/world/magic/spellresource.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/magic/spellwater.h"
#include "game/world/things/pot.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_magic/magic_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kFood = 14;
constexpr int32_t kStorm = 16;
constexpr int32_t kWood = 21;
constexpr int32_t kWater = 22;
constexpr int32_t kRain = 23;
constexpr int32_t kFireReaction = 34;

class Burning : public Target {
 public:
  using Target::Target;
  int IsOnFire() override { return 1; }
};

class Patient : public Living {
 public:
  Patient(const MapCoords& at, GObjectInfo* record, float lifeNow) : Living(at, record) { life = lifeNow; }
};

class SpellKindsTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    SetLandscapeQuery(&high_);
    Reaction::OpenList();
    RegisterWorldSaveClasses();
    Record<GMagicResourceInfo>(kFood);
    Record<GMagicResourceInfo>(kWood);
    Record<GMagicStormAndTornadoInfo>(kStorm);
    Record<GMagicWaterInfo>(kWater);
    Record<GMagicWaterInfo>(kRain);
    // Food: first 10 units, later 3, 2 power a unit, scattered; wood alike.
    for (const int32_t type : {kFood, kWood}) {
      auto* r = static_cast<GMagicResourceInfo*>(Magic(type));
      r->own.SetI32(0, type == kWood ? 1 : 0);
      r->own.SetI32(4, 10);
      r->own.SetI32(8, 3);
      r->own.SetI32(12, 2);
      r->own.SetI32(16, type == kWood ? 0 : 1);
      Row(type, 0.0f, 0.0f, 1.0f, 0.0f);
      Row(type)->own.SetI32(152, 1);  // the first boost category applies
    }
    // The storm: radius 10 to 30, reckoned against 50, its own effect 60.
    auto* storm = static_cast<GMagicStormAndTornadoInfo*>(Magic(kStorm));
    storm->GMagicRadiusSpellInfo::own.SetF32(0, 10.0f);
    storm->GMagicRadiusSpellInfo::own.SetF32(4, 30.0f);
    storm->GMagicRadiusSpellInfo::own.SetF32(8, 50.0f);
    Magic(kStorm)->own.SetI32(16, 60);
    Magic(kStorm)->own.SetI32(44, 1);
    Row(kStorm, 0.0f, 8.0f, 1.0f, 0.0f);
    for (const int32_t type : {kWater, kRain}) {
      Magic(type)->own.SetI32(16, 61);
      Magic(type)->own.SetI32(44, 1);
      Row(type, 0.0f, 0.0f, 1.0f, 0.0f);
    }
    Magic(kHeal)->own.SetI32(16, 62);
    // The free piles the resource spells pour into.
    Pile(kPotFreeFood, 1, 0);
    Pile(kPotFreeWood, 2, 1);
  }
  void TearDown() override {
    Spell::RemoveAll();
    Reaction::CloseList();
    MagicTest::TearDown();
    ClearInfoRegistry();
  }
  static void Pile(int32_t entry, int32_t pileKind, int32_t resource) {
    GPotInfo& r = PotInfoTable()[entry];
    r.own.SetI32(0, pileKind);
    r.own.SetI32(4, resource);
    r.own.SetF32(8, 10000.0f);
    r.own.SetF32(12, 100.0f);
    r.own.SetI32(16, entry);
    r.own.SetI32(20, -1);  // no reaction
    r.GMobileObjectInfo::own.SetI32(4, kMeshSquare);
    RegisterInfo(&r);
  }
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) Spell::UpdateAll();
  }
  static SpellEvent EventAt(const MapCoords& at) {
    SpellEvent e;
    at.ToWorldFlat(&e.position);
    return e;
  }
  // The free pile of the kind the spell made near the point: its amount (0 none).
  static float PiledAt(int32_t kind, const MapCoords& at) {
    PileResource* pile = NearestFreePile(kind, at, 5.0f);
    return pile != nullptr ? pile->GetResourceAmount() : 0.0f;
  }
  Spell* CastSized(int32_t type, GameThing* caster, const MapCoords& at, float power, CastParameters* p) {
    p->power = power;
    Spell* spell = nullptr;
    EXPECT_EQ(CastAtPosition(*Magic(type), at, caster, *p, &spell, CastSource{}), 1);
    return spell;
  }
  // The world distance of a world point from the map position (x and z).
  static float FlatDistance(const TW3DVector& point, const MapCoords& at) {
    TW3DVector a{0, 0, 0};
    at.ToWorldFlat(&a);
    const float dx = point.x - a.x, dz = point.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  HighLand high_{10};
  const MapCoords at_ = MapCoords::FromCell(120, 120);
};

TEST_F(SpellKindsTest, ResourceEventsPayTheFirstThenTheLaterPortionAndPourOnlyOnLand) {
  Magic(kFood)->own.SetI32(16, 50);  // an effect: the start itself pours nothing
  auto* food = dynamic_cast<SpellResource*>(Cast(kFood, &person_, at_, 1000.0f));
  ASSERT_NE(food, nullptr);
  EXPECT_STREQ(food->GetDebugName(), "SpellFood:");
  EXPECT_EQ(food->power, 1000.0f);
  // A person's player gives nothing back: the store shows each payment.
  const MapCoords sea = MapCoords::FromCell(130, 130);
  high_.water.insert({130, 130});
  const struct {
    MapCoords where;
    float power;  // after the event
    float piled;  // at the point after the event
  } events[] = {
      {sea, 980.0f, 0.0f},   // first portion (10 x 2), paid though it falls in the sea
      {at_, 974.0f, 3.0f},   // later portions (3 x 2)
      {at_, 968.0f, 6.0f},
  };
  for (const auto& e : events) {
    food->ApplyEvent(EventAt(e.where));
    EXPECT_EQ(food->power, e.power);
    EXPECT_EQ(PiledAt(0, at_), e.piled);
  }
  EXPECT_EQ(PiledAt(0, sea), 0.0f);
  // A kind-1 event and a stopped spell pay nothing.
  SpellEvent nothing = EventAt(at_);
  nothing.kind = kSpellEventNothing;
  food->ApplyEvent(nothing);
  EXPECT_EQ(food->power, 968.0f);
  food->Stop();
  food->ApplyEvent(EventAt(at_));
  EXPECT_EQ(food->power, 968.0f);
}

TEST_F(SpellKindsTest, ABoostOfOneAndAHalfPoursFourOfThreeUnitsAndWoodGoesToAWoodPile) {
  world_.factors[0] = 1.5f;
  auto* wood = dynamic_cast<SpellResource*>(Cast(kWood, &neutral_, at_, 1000.0f));
  ASSERT_NE(wood, nullptr);
  // Without an effect the start's own event pours the first portion: 15 of 10.
  EXPECT_EQ(wood->firstMade, 1);
  EXPECT_EQ(PiledAt(1, at_), 15.0f);
  EXPECT_EQ(PiledAt(0, at_), 0.0f);
  wood->ApplyEvent(EventAt(at_));
  EXPECT_EQ(PiledAt(1, at_), 19.0f);  // 1.5 x 3 = 4.5, truncated
}

TEST_F(SpellKindsTest, AStoredResourceSpellIsWorthResumingWhileItCoversOneFirstPortion) {
  auto* food = dynamic_cast<SpellResource*>(Cast(kFood, &person_, at_, 1000.0f));
  ASSERT_NE(food, nullptr);
  for (const auto& [power, resumes] : {std::pair{20.0f, true}, {19.5f, false}, {0.0f, false}}) {
    food->power = power;
    EXPECT_EQ(food->CanResume(), resumes) << power;
  }
}

TEST_F(SpellKindsTest, WaterDropsWithinItsSpreadOfTheHandAndSplashesAtMostEveryOtherTurn) {
  const struct {
    int32_t type;
    float farthest;
  } kinds[] = {{kWater, 4.5f}, {kRain, 8.7f}};
  for (const auto& k : kinds) {
    auto* water = dynamic_cast<SpellWater*>(Cast(k.type, &neutral_, at_, 1000.0f));
    ASSERT_NE(water, nullptr);
    float nearest = 1e9f, farthest = 0.0f;
    int32_t before = water->splashes;
    bool splashedLastTurn = false;
    for (int turn = 0; turn < 400; ++turn) {
      Turns(1);
      const float d = FlatDistance(water->lastDrop, at_);
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
      const int32_t thrown = water->splashes - before;
      before = water->splashes;
      // At most one a turn, and the age must have grown by more than 0.1 s.
      ASSERT_LE(thrown, 1);
      ASSERT_FALSE(splashedLastTurn && thrown == 1) << turn;
      splashedLastTurn = thrown == 1;
    }
    EXPECT_GE(nearest, 0.3f - 1e-3f) << k.type;
    EXPECT_LE(farthest, k.farthest + 1e-3f) << k.type;
    EXPECT_GT(farthest, k.farthest - 1.0f) << k.type;  // the whole spread is used
    EXPECT_EQ(water->splashes, 200) << k.type;
    bool known = false;
    for (const uint32_t c : SpellWater::kSplashColours) known = known || c == water->splashColour;
    EXPECT_TRUE(known);
    water->Remove(true);
  }
}

TEST_F(SpellKindsTest, TheFirstBurningThingWettedPostsTheFireReactionAndNoMoreUntilItEnds) {
  auto* water = dynamic_cast<SpellWater*>(Cast(kWater, &neutral_, at_, 1000.0f));
  ASSERT_NE(water, nullptr);
  Turns(1);
  EXPECT_EQ(water->fireReaction, nullptr);  // nothing burns yet
  for (int i = 0; i < 2; ++i) {
    auto* fire = new (__FILE__, __LINE__) Burning(at_, Info(2));
    fire->radius = 10.0f;  // every drop reaches it
    fire->InsertInMap();
  }
  Turns(3);
  GameThing* posted = water->fireReaction;
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(Reaction::FindFor(water, kFireReaction), posted);
  Reaction::RemoveFor(water, kFireReaction);
  EXPECT_EQ(Reaction::FindFor(water, kFireReaction), nullptr);
  Turns(1);
  // The ended one was forgotten and the next drop posted a new one.
  ASSERT_NE(Reaction::FindFor(water, kFireReaction), nullptr);
  EXPECT_EQ(water->fireReaction, Reaction::FindFor(water, kFireReaction));
}

TEST_F(SpellKindsTest, AHealMakesTheHurtLivingThingsInReachItsEffectsTargets) {
  auto* hurt = new (__FILE__, __LINE__) Patient(MapCoords(at_.x - 32768, at_.z), &living_, 0.5f);
  hurt->InsertInMap();
  auto* hale = new (__FILE__, __LINE__) Patient(MapCoords(at_.x + 32768, at_.z), &living_, 1.0f);
  hale->InsertInMap();
  auto* far = new (__FILE__, __LINE__) Patient(MapCoords(at_.x + 10 * 65536, at_.z), &living_, 0.5f);
  far->InsertInMap();
  auto* heal = dynamic_cast<SpellHeal*>(Cast(kHeal, &neutral_, at_, 100.0f));
  ASSERT_NE(heal, nullptr);
  ASSERT_EQ(effects_.made.size(), 1u);
  ASSERT_EQ(effects_.made[0]->attached.size(), 1u);
  EXPECT_EQ(effects_.made[0]->attached[0], hurt);
  // Nobody to heal: it starts all the same, with no targets.
  auto* idle = dynamic_cast<SpellHeal*>(Cast(kHeal, &neutral_, MapCoords::FromCell(300, 300), 100.0f));
  ASSERT_NE(idle, nullptr);
  ASSERT_EQ(effects_.made.size(), 2u);
  EXPECT_TRUE(effects_.made[1]->attached.empty());
  // A start that fails searches nothing.
  effects_.available = false;
  Spell* failed = nullptr;
  CastParameters p;
  p.power = 100.0f;
  EXPECT_EQ(CastAtPosition(*Magic(kHeal), at_, &neutral_, p, &failed, CastSource{}), 0);
}

TEST_F(SpellKindsTest, AStormsSizeIsHeldInItsRangeAndItsUpkeepGrowsWithTheSquare) {
  const struct {
    float asked, given;
  } sizes[] = {{40.0f, 30.0f}, {30.0f, 30.0f}, {25.0f, 25.0f}, {10.0f, 10.0f}, {2.0f, 10.0f}};
  for (const auto& s : sizes) {
    CastParameters p;
    p.size = s.asked;
    Spell* storm = CastSized(kStorm, &neutral_, at_, 100.0f, &p);
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(p.size, s.given) << s.asked;
    EXPECT_EQ(storm->GetRadius(), s.given);
    // (r / 50)^2 of the upkeep of 8.
    EXPECT_FLOAT_EQ(storm->GetUpkeep(), 8.0f * (s.given / 50.0f) * (s.given / 50.0f));
    storm->Remove(true);
  }
  // The two crossing: the smallest wins.
  static_cast<GMagicStormAndTornadoInfo*>(Magic(kStorm))->GMagicRadiusSpellInfo::own.SetF32(0, 35.0f);
  CastParameters p;
  p.size = 32.0f;
  Spell* crossed = CastSized(kStorm, &neutral_, at_, 100.0f, &p);
  EXPECT_EQ(p.size, 35.0f);
  crossed->Remove(true);
}

TEST_F(SpellKindsTest, AStormWhoseCasterIsGoneLosesItsSecondEffectButRunsUntilItsOwnEnds) {
  auto* caster = new (__FILE__, __LINE__) PlainCaster();
  CastParameters p;
  p.size = 20.0f;
  auto* storm = dynamic_cast<SpellStormAndTornado*>(CastSized(kStorm, caster, at_, 100.0f, &p));
  ASSERT_NE(storm, nullptr);
  ASSERT_EQ(effects_.made.size(), 2u);
  EXPECT_EQ(effects_.made[1]->file, SpellStormAndTornado::kStormEffectFile);
  EXPECT_EQ(storm->stormEffect, effects_.made[1]);
  Turns(2);
  EXPECT_NE(storm->stormEffect, nullptr);
  EXPECT_EQ(effects_.made[1]->steps, 2);
  caster->Remove(false);
  Turns(1);
  EXPECT_EQ(storm->stormEffect, nullptr);
  EXPECT_EQ(effects_.released, 1);
  EXPECT_EQ(Spell::First(), storm);
  // Its own effect ends: it ends with it and leaves the storm list.
  effects_.life = 0;
  Turns(1);
  EXPECT_EQ(Spell::Count(), 0);
  EXPECT_EQ(SpellStormAndTornado::StormCount(), 0);
}

TEST_F(SpellKindsTest, OnlyTheNewestStormOverAFirePostsAndAnOlderOneTakesTheNextFire) {
  CastParameters p;
  p.size = 20.0f;
  auto* older = dynamic_cast<SpellStormAndTornado*>(CastSized(kStorm, &neutral_, at_, 100.0f, &p));
  auto* newer = dynamic_cast<SpellStormAndTornado*>(CastSized(kStorm, &neutral_, at_, 100.0f, &p));
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(SpellStormAndTornado::FirstStorm(), newer);
  const MapCoords fire(at_.x + 5 * 6554, at_.z);  // 5 units off
  SpellStormAndTornado::NoticeFire(MapCoords::FromCell(200, 200));  // under no storm
  EXPECT_EQ(newer->fireReaction, nullptr);
  EXPECT_EQ(older->fireReaction, nullptr);
  SpellStormAndTornado::NoticeFire(fire);
  ASSERT_NE(newer->fireReaction, nullptr);
  EXPECT_EQ(older->fireReaction, nullptr);
  SpellStormAndTornado::NoticeFire(fire);
  EXPECT_NE(older->fireReaction, nullptr);
  EXPECT_EQ(Reaction::FindFor(older, kFireReaction), older->fireReaction);
  // Once its reaction has ended, a storm forgets it at its next turn.
  Reaction::RemoveFor(newer, kFireReaction);
  Turns(1);
  EXPECT_EQ(newer->fireReaction, nullptr);
  EXPECT_NE(older->fireReaction, nullptr);
}

// Each kind cast in the world: the change the cast makes there.
TEST_F(SpellKindsTest, EachKindCastInTheWorldChangesItAsItShould) {
  auto* hurt = new (__FILE__, __LINE__) Patient(MapCoords(at_.x - 32768, at_.z), &living_, 0.5f);
  hurt->InsertInMap();
  const struct {
    const char* name;
    int32_t type;
    float charge;
    std::function<bool(Spell*)> changed;
  } rows[] = {
      {"food", kFood, 100.0f, [&](Spell*) { return PiledAt(0, at_) == 10.0f; }},
      {"wood", kWood, 100.0f, [&](Spell*) { return PiledAt(1, at_) == 10.0f; }},
      {"heal", kHeal, 100.0f,
       [&](Spell*) { return !effects_.made.empty() && effects_.made.back()->attached.size() == 1u; }},
      {"storm", kStorm, 100.0f, [&](Spell* s) { return s->GetRadius() == 10.0f && effects_.made.back()->file == 106; }},
      {"water", kWater, 100.0f,
       [&](Spell* s) {
         Turns(1);
         return FlatDistance(static_cast<SpellWater*>(s)->lastDrop, at_) <= 4.5f && s->GetStrength() > 0.0f;
       }},
  };
  for (const auto& row : rows) {
    Spell* spell = Cast(row.type, &neutral_, at_, row.charge);
    ASSERT_NE(spell, nullptr) << row.name;
    EXPECT_TRUE(row.changed(spell)) << row.name;
    spell->Remove(true);
  }
}

// Every kind saved mid-spell loads to a record that saves the same bytes.
TEST_F(SpellKindsTest, EachKindSavedMidSpellLoadsToTheSameRecord) {
  // A caster of the game's things (the players are not saved here).
  world_.neutral = nullptr;
  auto* caster = new (__FILE__, __LINE__) PlainCaster();
  testsupport::TempDir dir;
  const struct {
    const char* name;
    int32_t type;
    std::function<Spell*()> empty;
  } kinds[] = {
      {"food", kFood, [] { return new (__FILE__, __LINE__) SpellResource(); }},
      {"wood", kWood, [] { return new (__FILE__, __LINE__) SpellResource(); }},
      {"water", kRain, [] { return new (__FILE__, __LINE__) SpellWater(); }},
      {"heal", kHeal, [] { return new (__FILE__, __LINE__) SpellHeal(); }},
      {"storm", kStorm, [] { return new (__FILE__, __LINE__) SpellStormAndTornado(); }},
  };
  for (const auto& k : kinds) {
    Magic(k.type)->own.SetI32(16, 70);  // an effect keeps it running
    Spell* spell = Cast(k.type, caster, at_, 500.0f);
    ASSERT_NE(spell, nullptr) << k.name;
    spell->ApplyEvent(EventAt(at_));
    Turns(3);
    // The effect is this test's fake: the record is saved without it.
    effects_.ReleaseEffect(spell->effect);
    spell->effect = nullptr;
    const std::vector<char> bytes = testsupport::SavedRecord(spell, dir, "kind.sav");
    ASSERT_FALSE(bytes.empty());
    Spell* loaded = k.empty();
    std::string error;
    ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << k.name << ": " << error;
    EXPECT_EQ(loaded->GetSaveType(), spell->GetSaveType());
    EXPECT_EQ(testsupport::SavedRecord(loaded, dir, "again.sav"), bytes) << k.name;
    if (auto* r = dynamic_cast<SpellResource*>(loaded)) EXPECT_EQ(r->firstMade, 1);
    if (auto* w = dynamic_cast<SpellWater*>(loaded)) {
      EXPECT_EQ(w->lastSplash, static_cast<SpellWater*>(spell)->lastSplash);
      EXPECT_GT(w->lastSplash, 0.0f);
    }
    if (auto* s = dynamic_cast<SpellStormAndTornado*>(loaded)) {
      // Neither the second effect nor the fire reaction is saved; the loaded
      // storm is listed.
      EXPECT_EQ(s->stormEffect, nullptr);
      EXPECT_EQ(s->fireReaction, nullptr);
      EXPECT_EQ(SpellStormAndTornado::FirstStorm(), s);
      // A storm's record is the spell's own.
      auto* plain = new (__FILE__, __LINE__) Spell();
      std::string plainError;
      EXPECT_TRUE(testsupport::LoadedRecord(bytes, plain, dir, &plainError)) << plainError;
      plain->Remove(true);
    }
    // A record cut short is refused.
    std::vector<char> cut = bytes;
    cut.resize(cut.size() - 1);
    Spell* into = k.empty();
    EXPECT_FALSE(testsupport::LoadedRecord(cut, into, dir, &error)) << k.name;
    into->Remove(true);
    loaded->Remove(true);
    spell->Remove(true);
  }
  caster->Remove(true);
}

}  // namespace

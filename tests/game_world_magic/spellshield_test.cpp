// The shield miracles: the size clamped into the record's range, the
// exclusion rings for the other players in use, the upkeep by the reference
// radius, finding a shield by its type mask, the map shield as an obstacle
// for other players only, shelter under a magic shield, the physical
// shield's swell, fade and removal, its effect's alpha floor, the drain of a
// rock thrown at it, and the effects each kind refuses.
#include <gtest/gtest.h>

#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/player/influencering.h"
#include "game/world/magic/spellshield.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "tests/game_world_magic/magic_fixture.h"

namespace {

// The players in use and the game turn, as the test sets them.
class ShieldWorld : public MagicWorld {
 public:
  GPlayer* PlayerRecord(int32_t n) override { return n >= 0 && n < 8 ? players[n] : nullptr; }
  int32_t GameTurn() override { return turn; }
  GPlayer* players[8] = {};
  int32_t turn = 0;
};

class SpellShieldTest : public MagicTest {
 protected:
  static constexpr int32_t kPhysical = 20;

  void SetUp() override {
    MagicTest::SetUp();
    installed_.reset();
    installed_.emplace(&shields_);
    Reaction::OpenList();
    shields_.neutral = &neutral_;
    for (int i = 0; i < 4; ++i) {
      others_[i].number = i;
      others_[i].type = 1;
      shields_.players[i] = &others_[i];
    }
    shields_.players[7] = &neutral_;
    Record<GMagicShieldInfo>(kPhysical);
    for (int32_t type : {kShield, kPhysical}) {
      auto* record = static_cast<GMagicShieldInfo*>(Magic(type));
      record->GMagicInfo::own.SetI32(44, 1);  // drawn from the caster
      record->GMagicRadiusSpellInfo::own.SetF32(0, 5.0f);   // smallest
      record->GMagicRadiusSpellInfo::own.SetF32(4, 60.0f);  // largest
      record->GMagicRadiusSpellInfo::own.SetF32(8, 20.0f);  // reference
      record->own.SetF32(0, 50.0f);  // drain per unit of impact (x 0.0001)
      record->own.SetF32(4, 2.0f);   // base height
      record->own.SetF32(8, 1.0f);   // height per scale
      record->own.SetF32(12, 0.5f);  // bob per scale
      Row(type, 0.0f, 1.0f, 1.0f);
    }
  }
  void TearDown() override {
    Spell::RemoveAll();
    while (MapShield* s = MapShield::First()) s->Remove(true);
    InfluenceRing::RemoveAll();
    Reaction::CloseList();
    MagicTest::TearDown();
  }
  SpellShield* Shield(int32_t type, GameThing* caster, const MapCoords& at, float size, float power = 100.0f) {
    CastParameters p;
    p.power = power;
    p.size = size;
    Spell* spell = nullptr;
    EXPECT_EQ(CastAtPosition(*Magic(type), at, caster, p, &spell, CastSource{}), 1);
    return dynamic_cast<SpellShield*>(spell);
  }
  static MapShield* MapObject(SpellShield* s) { return dynamic_cast<MapShield*>(s->ObjectAt(0)); }
  // The physical shield's turn steps up to the turn.
  void StepTo(PhysicalShield* shield, int32_t turn) {
    while (shields_.turn < turn) {
      ++shields_.turn;
      shield->TurnStep();
    }
  }

  ShieldWorld shields_;
  GPlayer others_[4];
  const MapCoords at_ = MapCoords::FromCell(120, 120);
};

TEST_F(SpellShieldTest, TheSizeIsClampedIntoTheRecordsRangeAndTheCallerSeesIt) {
  const struct {
    float smallest, largest, asked, taken;
  } cases[] = {
      {5.0f, 60.0f, 2.0f, 5.0f},    // raised to the smallest
      {5.0f, 60.0f, 90.0f, 60.0f},  // lowered to the largest
      {5.0f, 60.0f, 30.0f, 30.0f},
      {40.0f, 10.0f, 25.0f, 40.0f},  // crossed: the smallest wins
  };
  auto* record = static_cast<GMagicShieldInfo*>(Magic(kShield));
  for (const auto& c : cases) {
    record->GMagicRadiusSpellInfo::own.SetF32(0, c.smallest);
    record->GMagicRadiusSpellInfo::own.SetF32(4, c.largest);
    CastParameters p;
    p.power = 10.0f;
    p.size = c.asked;
    auto* spell = new (__FILE__, __LINE__) SpellShield(kShield, &neutral_);
    ASSERT_EQ(spell->StartAtPosition(&neutral_, at_, p, CastSource{}), 1);
    EXPECT_EQ(p.size, c.taken) << c.asked;
    EXPECT_EQ(spell->GetRadius(), c.taken) << c.asked;
    spell->Remove(false);
  }
}

TEST_F(SpellShieldTest, EveryOtherPlayerInUseIsShutOutAndRemovalTakesTheRingsAway) {
  SpellShield* byPlayer = Shield(kShield, &others_[0], at_, 30.0f);
  ASSERT_NE(byPlayer, nullptr);
  EXPECT_EQ(byPlayer->rings.size(), 3u);
  for (GameThing* ring : byPlayer->rings) EXPECT_NE(ring->GetPlayer(), &others_[0]);
  SpellShield* byNeutral = Shield(kShield, &neutral_, MapCoords::FromCell(200, 200), 30.0f);
  EXPECT_EQ(byNeutral->rings.size(), 4u);
  EXPECT_EQ(InfluenceRing::Count(), 7);
  EXPECT_TRUE(IsInsideExclusionRing(at_, &others_[1]));
  EXPECT_FALSE(IsInsideExclusionRing(at_, &others_[0]));
  byPlayer->Remove(false);
  EXPECT_EQ(InfluenceRing::Count(), 4);
  EXPECT_FALSE(IsInsideExclusionRing(at_, &others_[1]));
}

TEST_F(SpellShieldTest, TheUpkeepGrowsWithTheSquareOfTheRadiusOverTheReference) {
  static_cast<GMagicShieldInfo*>(Magic(kShield))->GMagicRadiusSpellInfo::own.SetF32(8, 40.0f);
  SpellShield* spell = Shield(kShield, &neutral_, at_, 80.0f);
  static_cast<GMagicShieldInfo*>(Magic(kShield))->GMagicRadiusSpellInfo::own.SetF32(4, 100.0f);
  spell = Shield(kShield, &neutral_, at_, 80.0f);
  ASSERT_EQ(spell->GetRadius(), 80.0f);
  EXPECT_FLOAT_EQ(spell->GetUpkeep(), 4.0f * Row(kShield)->PowerShareRate());
}

TEST_F(SpellShieldTest, FindingAShieldAsksItsTypeBitAndARimThatIsOutside) {
  SpellShield* magic = Shield(kShield, &neutral_, at_, 30.0f);
  const MapCoords east = MapCoords::FromCell(150, 120);
  SpellShield* physical = Shield(kPhysical, &neutral_, east, 30.0f);
  const MapCoords onRim(at_.x + static_cast<int32_t>(30.0f * 6553.6f), at_.z);
  const struct {
    MapCoords at;
    int32_t mask;
    SpellShield* found;
  } cases[] = {
      {at_, SpellShield::kMaskMagic, magic},
      {at_, SpellShield::kMaskPhysical, nullptr},
      {east, SpellShield::kMaskMagic, nullptr},
      {east, SpellShield::kMaskPhysical, physical},
      {east, 3, physical},
      {at_, 3, magic},
      {onRim, SpellShield::kMaskMagic, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(SpellShield::FindAt(c.at, c.mask), c.found) << c.mask;
}

TEST_F(SpellShieldTest, AMapShieldStopsThingsOfOtherPlayersOnly) {
  MapShield* shield = MapObject(Shield(kShield, &others_[0], at_, 30.0f));
  ASSERT_NE(shield, nullptr);
  struct Owned : Target {
    using Target::Target;
    GPlayer* GetPlayer() override { return player; }
    GPlayer* player = nullptr;
  };
  auto* mine = new (__FILE__, __LINE__) Owned(MapCoords::FromCell(100, 100), Info(2));
  mine->player = &others_[0];
  auto* theirs = new (__FILE__, __LINE__) Owned(MapCoords::FromCell(101, 100), Info(2));
  theirs->player = &others_[1];
  EXPECT_EQ(shield->IsObstacleFor(mine), 0);
  EXPECT_EQ(shield->IsObstacleFor(theirs), 1);
  EXPECT_EQ(shield->IsObstacleFor(nullptr), 0);
  theirs->mapFlags |= 0x400;  // taken over by a script
  EXPECT_EQ(shield->IsObstacleFor(theirs), 0);
  mine->Remove(true);
  theirs->Remove(true);
}

TEST_F(SpellShieldTest, ALivingThingUnderAMagicShieldIsShelteredOnlyFromWhatIsOutsideIt) {
  SpellShield* spell = Shield(kShield, &neutral_, at_, 30.0f);
  MapShield* shield = MapObject(spell);
  ASSERT_NE(shield, nullptr);
  const float reach = shield->GetRadius();
  ASSERT_GT(reach, 0.0f);
  Target* under = TargetAt(at_, 0.0f, 0.0f);
  Target* inside = TargetAt(MapCoords(at_.x + static_cast<int32_t>(20.0f * 6553.6f), at_.z), 0.0f, 0.0f);
  Target* outside = TargetAt(MapCoords(at_.x + static_cast<int32_t>(45.0f * 6553.6f), at_.z), 0.0f, 0.0f);
  EXPECT_TRUE(IsShieldedFrom(under, outside));
  EXPECT_FALSE(IsShieldedFrom(under, inside));
  // Far from every shield: no shelter.
  Target* away = TargetAt(MapCoords::FromCell(300, 300), 0.0f, 0.0f);
  EXPECT_FALSE(IsShieldedFrom(away, outside));
}

TEST_F(SpellShieldTest, APhysicalShieldSwellsToFullSizeTwoSecondsAfterItsCast) {
  SpellShield* spell = Shield(kPhysical, &neutral_, at_, 30.0f);
  auto* shield = dynamic_cast<PhysicalShield*>(MapObject(spell));
  ASSERT_NE(shield, nullptr);
  EXPECT_FLOAT_EQ(shield->fullScale, 30.0f * 0.017f);
  EXPECT_FLOAT_EQ(shield->startScale, 30.0f * 0.017f * 0.01f);
  // g falls from 1 to 0 over the first half second (hidden), then rises
  // u (1 + u (1 - u)) over 1.5 s.
  const struct {
    int32_t turn;
    float g;
  } timeline[] = {{0, 1.0f}, {2, 0.6f}, {5, 0.0f}, {10, 11.0f / 27.0f}, {20, 1.0f}, {30, 1.0f}};
  for (const auto& t : timeline) {
    StepTo(shield, t.turn);
    EXPECT_NEAR(shield->Growth(), t.g, 1e-5f) << t.turn;
    EXPECT_NEAR(shield->current.scale, shield->startScale + t.g * (shield->fullScale - shield->startScale), 1e-5f)
        << t.turn;
  }
  // The spin settles to 0.15 radians a second with the cast's sign (none: +).
  EXPECT_EQ(shield->spinEnd, 0.15f);
}

TEST_F(SpellShieldTest, AStoppedPhysicalShieldFadesAndIsRemovedPastTwoAndAQuarterSeconds) {
  SpellShield* spell = Shield(kPhysical, &neutral_, at_, 30.0f);
  auto* shield = dynamic_cast<PhysicalShield*>(MapObject(spell));
  ASSERT_NE(shield, nullptr);
  StepTo(shield, 30);
  spell->Stop();
  EXPECT_EQ(shield->fading, 1);
  EXPECT_EQ(shield->spell, nullptr);
  StepTo(shield, 45);  // 1.5 s of fading: shrunk to the start scale
  EXPECT_NEAR(shield->current.scale, shield->startScale, 1e-5f);
  StepTo(shield, 52);  // 2.2 s
  EXPECT_NE(shield->IsActive(), 0);
  StepTo(shield, 53);  // 2.3 s: past 2.25
  EXPECT_EQ(shield->IsActive(), 0);
  EXPECT_EQ(MapShield::Count(), 0);
}

TEST_F(SpellShieldTest, TheShieldsEffectNeverFallsBelowAlpha40WhileItsSpellStands) {
  SpellShield* spell = Shield(kPhysical, &neutral_, at_, 30.0f);
  auto* shield = dynamic_cast<PhysicalShield*>(MapObject(spell));
  ASSERT_NE(shield, nullptr);
  // Worked out in the turn (the drawn and the headless game hold the same).
  shield->TurnStep();
  EXPECT_EQ(shield->alpha, 255);
  spell->power = 0.0f;
  shield->TurnStep();
  EXPECT_EQ(shield->alpha, 40);
  shield->FrameStep();
  EXPECT_FALSE(shield->drawn);  // not shown for the first half second
  StepTo(shield, 6);
  shield->FrameStep();
  EXPECT_TRUE(shield->drawn);
}

TEST_F(SpellShieldTest, APhysicalShieldsEffectStandsAtTheApexOfItsConeAsItSwellsAndBobs) {
  effects_.standing = true;
  SpellShield* spell = Shield(kPhysical, &neutral_, at_, 30.0f);
  auto* shield = dynamic_cast<PhysicalShield*>(MapObject(spell));
  ASSERT_NE(shield, nullptr);
  ASSERT_NE(shield->effect, nullptr);
  const auto* effect = static_cast<const FakeEffects::Effect*>(shield->effect);
  EXPECT_EQ(effect->file, PhysicalShield::kEffectFile);
  // Made at the apex, and moved with it every turn: the cone's height at the
  // pose's scale over the pose's base, never the base itself (inside the
  // cone its surface hides the motes).
  for (const int32_t turn : {0, 3, 12, 25}) {
    StepTo(shield, turn);
    SCOPED_TRACE(turn);
    EXPECT_FLOAT_EQ(effect->at.x, shield->current.at.x);
    EXPECT_FLOAT_EQ(effect->at.z, shield->current.at.z);
    EXPECT_FLOAT_EQ(effect->at.y, shield->current.at.y + PhysicalShield::kConeHeight * shield->current.scale);
  }
  EXPECT_GT(effect->at.y, shield->current.at.y + 10.0f);  // full size: 30 x 30 x 0.017 above the base
}

TEST_F(SpellShieldTest, ARockThrownAtAPhysicalShieldDrainsItByItsImpactAndAThrownThingThatIsNoMissileDoesNot) {
  SpellShield* spell = Shield(kPhysical, &neutral_, at_, 30.0f, 1000.0f);
  auto* shield = dynamic_cast<PhysicalShield*>(MapObject(spell));
  ASSERT_NE(shield, nullptr);
  // A person's player gives no refill: the drain shows in the store.
  spell->caster = &plain_;
  world_.neutral = nullptr;
  GMobileStaticInfo* record = &MobileStaticInfoTable()[9];
  record->SetObjectType(28);
  record->own.SetI32(4, 2);  // static kind 2: a rock
  MobileStatic* rock = MobileStatic::Create(MapCoords::FromCell(124, 120), record, nullptr, 0, 0.0f, 1.0f);
  ASSERT_NE(rock, nullptr);
  Target* crate = TargetAt(MapCoords::FromCell(125, 120), 0.0f, 0.0f);
  const struct {
    Object* thing;
    float speed;
    bool drains;
  } cases[] = {{crate, 10.0f, false}, {rock, 10.0f, true}, {rock, 20.0f, true}};
  for (const auto& c : cases) {
    PhysicsObject hit{};
    hit.object = c.thing;
    hit.body.velocity = TW3DVector{0.0f, 0.0f, c.speed};
    const float before = spell->power;
    shield->HitBy(&hit, 0);
    const float expected = c.drains ? c.speed * c.thing->GetWeight() * 50.0f * 0.0001f : 0.0f;
    EXPECT_NEAR(before - spell->power, expected, 1e-3f) << c.speed;
  }
  spell->caster = nullptr;
}

TEST_F(SpellShieldTest, AMagicShieldRefusesEveryEffectAndAPhysicalOneOnlyBurning) {
  MapShield* magic = MapObject(Shield(kShield, &neutral_, at_, 30.0f));
  MapShield* physical = MapObject(Shield(kPhysical, &neutral_, MapCoords::FromCell(200, 200), 30.0f));
  const EffectValues burn(kEffectHeat, 1.0f, nullptr, 0.0f, nullptr);
  const EffectValues crush(kEffectDamage, 1.0f, nullptr, 0.0f, nullptr);
  EXPECT_EQ(magic->CanReceiveEffect(burn), 0);
  EXPECT_EQ(magic->CanReceiveEffect(crush), 0);
  EXPECT_EQ(physical->CanReceiveEffect(burn), 0);
  EXPECT_EQ(physical->CanReceiveEffect(crush), 1);
}

TEST_F(SpellShieldTest, AShieldBrokenByAnAttackEndsItsShelterAndPostsItsDestruction) {
  SpellShield* spell = Shield(kShield, &neutral_, at_, 30.0f);
  ASSERT_NE(spell->shelterReaction, nullptr);
  spell->OnAttackHeld(nullptr);
  ASSERT_NE(spell->struckReaction, nullptr);
  GameThing* struck = spell->struckReaction;
  spell->OnAttackHeld(nullptr);
  EXPECT_EQ(spell->struckReaction, struck);  // one struck reaction runs on
  spell->OnAttackBroken(nullptr);
  EXPECT_EQ(spell->shelterReaction, nullptr);
  EXPECT_EQ(Reaction::FindFor(spell, kReactToShield), nullptr);
  EXPECT_NE(Reaction::FindFor(spell, kReactToMagicShieldDestroyed), nullptr);
  EXPECT_FLOAT_EQ(spell->ReactionWeightFor(nullptr, kReactToMagicShieldDestroyed),
                  4.0f * spell->ReactionWeightFor(nullptr, kReactToShield));
}

}  // namespace

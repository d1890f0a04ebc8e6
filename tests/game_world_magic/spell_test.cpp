// Spells in the world: the most power a spell holds, upkeep and strength
// with a caster that refills and one that gives nothing, the duration limit,
// the clash of two spells, the effect events, the end of a spell in the turn
// its effect ends, and its saved record with its markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/kernel/systems/reactions.h"
#include "game/world/magic/reaction.h"
#include "tests/game_world_magic/magic_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A defender that counts how its attacks end.
class Defender : public Spell {
 public:
  using Spell::Spell;
  void OnAttackHeld(Spell*) override { ++held; }
  void OnAttackBroken(Spell*) override { ++broken; }
  int held = 0, broken = 0;
};

class SpellTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    Reaction::OpenList();
    Row(kForest, 5.0f, 2.0f, 1.0f);
    Row(kShield, 5.0f, 2.0f, 1.0f);
  }
  void TearDown() override {
    Spell::RemoveAll();
    Reaction::CloseList();
    MagicTest::TearDown();
  }
  // n turns of the spells.
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) Spell::UpdateAll();
  }
  static bool Listed(const Spell* spell) {
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (s == spell) return true;
    return false;
  }
  const MapCoords at_ = MapCoords::FromCell(120, 120);
};

TEST_F(SpellTest, TheMostPowerIsFiveSecondsOfUpkeepWithinTheInitialButAtLeastOneAction) {
  const struct {
    int32_t type;
    float upkeep, initial, perAction, most;
  } cases[] = {
      {kFireball, 2.0f, 1000.0f, 5.0f, 100.0f},  // 2 a turn, 10 turns a second, 5 seconds
      {kFireball, 2.0f, 50.0f, 5.0f, 50.0f},     // within the initial power
      {kFireball, 2.0f, 50.0f, 80.0f, 80.0f},    // but never below one action's
      {kFireball, 0.0f, 50.0f, 0.0f, 0.0f},
      {kForest, 2.0f, 1000.0f, 5.0f, 1000.0f},   // forests and shields keep the initial power
      {kShield, 2.0f, 1000.0f, 5.0f, 1000.0f},
  };
  for (const auto& c : cases) {
    Row(c.type)->own.SetF32(76, c.upkeep);
    Row(c.type)->own.SetF32(72, c.perAction);
    Spell* spell = Cast(c.type, &neutral_, at_, c.initial);
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->GetMaxPower(), c.most) << c.type << " " << c.upkeep << " " << c.initial;
    spell->Remove(true);
  }
}

TEST_F(SpellTest, UpkeepIsRefilledByTheNeutralPlayerButNotByAPersonsPlayer) {
  Spell* kept = Cast(kFireball, &neutral_, at_, 100.0f);
  Spell* spent = Cast(kFireball, &person_, at_, 100.0f);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(spent, nullptr);
  Turns(10);
  EXPECT_EQ(kept->power, 100.0f);
  EXPECT_FLOAT_EQ(kept->strength, 1.0f);
  EXPECT_FLOAT_EQ(spent->power, 80.0f);
  // The stored strength is the one before this turn's upkeep.
  EXPECT_FLOAT_EQ(spent->strength, 0.82f);
  EXPECT_FALSE(spent->IsStopped());
  // 2 a turn from 100: gone after 50 turns, stopped at the next.
  Turns(40);
  EXPECT_EQ(spent->power, 0.0f);
  EXPECT_FALSE(spent->IsStopped());
  Turns(1);
  EXPECT_TRUE(spent->IsStopped());
  EXPECT_EQ(spent->strength, 0.0f);
  EXPECT_TRUE(effects_.made[1]->finished);
  EXPECT_FALSE(kept->IsStopped());
  // A plain caster gives what is asked; a full use asks for everything missing.
  Spell* plain = Cast(kFireball, &plain_, at_, 100.0f);
  plain->power = 40.0f;
  EXPECT_FLOAT_EQ(plain->UsePower(10.0f, false), 0.4f);
  EXPECT_FLOAT_EQ(plain->UsePower(10.0f, true), 1.0f);
}

TEST_F(SpellTest, ADurationLimitStopsTheSpellWhichEndsWithItsEffect) {
  Spell* limited = Cast(kFireball, &neutral_, at_, 100.0f, 3.0f);
  Spell* endless = Cast(kFireball, &neutral_, at_, 100.0f, -1.0f);
  // The first turn (of 100 ms) whose summed age exceeds 3 seconds.
  int stopTurn = 0;
  for (float age = 0.0f; !(age > 3.0f); age += 100.0f * 0.001f) ++stopTurn;
  effects_.life = stopTurn + 5;
  Turns(stopTurn - 1);
  EXPECT_FALSE(limited->IsStopped());
  Turns(1);
  EXPECT_TRUE(limited->IsStopped());
  EXPECT_TRUE(effects_.made[0]->finished);
  // Stopped, it keeps its place and effect until the effect reports its end.
  Turns(4);
  EXPECT_TRUE(Listed(limited));
  EXPECT_EQ(effects_.released, 0);
  EXPECT_FALSE(endless->IsStopped());
  Turns(1);
  EXPECT_FALSE(Listed(limited));
  EXPECT_EQ(limited->flags & kThingRemoved, kThingRemoved);
  // The endless one ended with its effect too (the same life), unstopped.
  EXPECT_FALSE(Listed(endless));
  EXPECT_EQ(effects_.released, 2);
  EXPECT_EQ(Spell::Count(), 0);
}

TEST_F(SpellTest, AClashDrainsTheDefenderAndHoldsUnlessItsStrengthIsGone) {
  Row(kFireball)->own.SetF32(80, 1000.0f);  // the drain factor
  const struct {
    GPlayer* defenderCaster;
    float defenderPower;
    GPlayer* attackerCaster;
    float attackerPower;
    int answer, held, broken;
    float defenderAfter;
  } cases[] = {
      {&person_, 0.0f, &neutral_, 100.0f, 1, 0, 0, 0.0f},     // already at 0: nothing is touched
      {&neutral_, 100.0f, &neutral_, 100.0f, 0, 1, 0, 100.0f},  // refilled: it holds
      {&person_, 10.0f, &neutral_, 100.0f, 1, 0, 1, -990.0f},   // drained: it breaks
      {&person_, 10.0f, &person_, 40.0f, 0, 1, 0, -190.0f},     // both at 0: it holds
  };
  for (const auto& c : cases) {
    auto* defender = new (__FILE__, __LINE__) Defender(kFireball, c.defenderCaster);
    CastParameters p;
    p.power = 100.0f;
    ASSERT_EQ(defender->StartAtPosition(c.defenderCaster, at_, p, CastSource{}), 1);
    defender->power = c.defenderPower;
    Spell* attacker = Cast(kFireball, c.attackerCaster, at_, 100.0f);
    attacker->power = c.attackerPower;
    Row(kFireball)->own.SetF32(72, c.attackerCaster == &person_ ? 20.0f : 5.0f);
    SpellEvent clash;
    clash.kind = kSpellEventClash;
    clash.target = defender;
    EXPECT_EQ(attacker->ApplyEvent(clash), c.answer) << c.defenderPower << " " << c.attackerPower;
    EXPECT_EQ(defender->held, c.held);
    EXPECT_EQ(defender->broken, c.broken);
    EXPECT_FLOAT_EQ(defender->power, c.defenderAfter);
    if (c.defenderPower == 0.0f) EXPECT_EQ(attacker->power, 100.0f);
    Row(kFireball)->own.SetF32(72, 5.0f);
    attacker->Remove(true);
    defender->Remove(true);
  }
}

TEST_F(SpellTest, EventsMoveTheSpellAndApplyItsEffectUnlessItIsStopped) {
  Spell* spell = Cast(kFireball, &neutral_, at_, 100.0f);
  Target* here = TargetAt(MapCoords::FromCell(130, 130), 3.0f, 0.0f);
  Target* refusing = TargetAt(MapCoords::FromCell(140, 140), 1.0f, 0.0f);
  refusing->accepts = false;
  const TW3DVector there{1300.0f, 5.0f, 1300.0f};
  SpellEvent nothing;
  nothing.position = there;
  for (const int32_t kind : {kSpellEventNothing, kSpellEventStarted}) {
    nothing.kind = kind;
    EXPECT_EQ(spell->ApplyEvent(nothing), 1);
    EXPECT_TRUE(spell->position.Equals(at_)) << kind;
  }
  // At a position: the area there takes the effect, scaled by the event.
  SpellEvent event;
  event.position = there;
  event.velocity = TW3DVector{0, -3.0f, 0};
  event.scale = 0.5f;
  event.kind = 3;  // any other kind acts at a position
  EXPECT_EQ(spell->ApplyEvent(event), 1);
  EXPECT_EQ(spell->position.x, 1300 * 65536 / 10);
  EXPECT_EQ(spell->position.height, 0.0f);
  ASSERT_EQ(here->taken.size(), 1u);
  EXPECT_FLOAT_EQ(here->taken[0].values[kEffectDamage], 0.25f);
  EXPECT_EQ(here->taken[0].source, static_cast<GameThing*>(&neutral_));
  EXPECT_EQ(spell->velocity.y, -3.0f);
  // On a thing that refuses it: nothing applied, yet the event took place.
  event.kind = kSpellEventOnThing;
  event.target = refusing;
  event.velocity = TW3DVector{2.0f, 0, 0};
  EXPECT_EQ(spell->ApplyEvent(event), 1);
  EXPECT_TRUE(refusing->taken.empty());
  EXPECT_EQ(spell->velocity.x, 2.0f);
  event.target = here;
  EXPECT_EQ(spell->ApplyEvent(event), 1);
  EXPECT_EQ(here->taken.size(), 2u);
  // Handed to a thing that does not take spells.
  event.kind = kSpellEventHandOver;
  EXPECT_EQ(spell->ApplyEvent(event), 0);
  // Stopped: every event is refused and nothing moves.
  spell->Stop();
  const MapCoords before = spell->position;
  event.kind = kSpellEventAtPosition;
  event.position = TW3DVector{500.0f, 0, 500.0f};
  EXPECT_EQ(spell->ApplyEvent(event), 0);
  EXPECT_TRUE(spell->position.Equals(before));
  EXPECT_EQ(here->taken.size(), 2u);
  // Without a caster a spell has no strength to act with.
  Spell* orphan = Cast(kFireball, &neutral_, at_, 100.0f);
  orphan->caster = nullptr;
  EXPECT_EQ(orphan->ApplyEvent(event), 0);
  EXPECT_EQ(orphan->GetStrength(), 0.0f);
}

TEST_F(SpellTest, AShieldHoldingAnEventsPointStopsTheEffectThereUnlessItGivesWay) {
  Row(kFireball)->own.SetF32(80, 1000.0f);  // the drain factor
  const TW3DVector there{1300.0f, 0.0f, 1300.0f};
  const struct {
    const char* what;
    uint8_t shieldTest;
    GPlayer* defenderCaster;
    float defenderPower;
    int answer;
    size_t taken, hits;
  } cases[] = {
      {"no test asked: the shield is not looked at", 0, &neutral_, 100.0f, 1, 1, 0},
      {"a shield that holds stops the effect", 1, &neutral_, 100.0f, 0, 0, 0},
      {"a drained shield gives way and records the hit", 1, &person_, 10.0f, 1, 1, 1},
  };
  for (const auto& c : cases) {
    auto* defender = new (__FILE__, __LINE__) Defender(kFireball, c.defenderCaster);
    CastParameters p;
    p.power = 100.0f;
    ASSERT_EQ(defender->StartAtPosition(c.defenderCaster, at_, p, CastSource{}), 1);
    defender->power = c.defenderPower;
    effects_.shieldSpell = defender;
    effects_.shieldCentre = there;
    effects_.shieldRadius = 10.0f;
    effects_.shieldHits.clear();
    Target* here = TargetAt(MapCoords::FromCell(130, 130), 3.0f, 0.0f);
    Spell* attacker = Cast(kFireball, &neutral_, at_, 100.0f);
    SpellEvent event;
    event.kind = kSpellEventAtPosition;
    event.position = there;
    event.shieldTest = c.shieldTest;
    EXPECT_EQ(attacker->ApplyEvent(event), c.answer) << c.what;
    EXPECT_EQ(here->taken.size(), c.taken) << c.what;
    EXPECT_EQ(effects_.shieldHits.size(), c.hits) << c.what;
    EXPECT_EQ(defender->held + defender->broken, c.shieldTest) << c.what << ": one clash with the shield's spell";
    // Outside the sphere the test finds nothing and the effect lands.
    event.position = TW3DVector{1300.0f, 0.0f, 1340.0f};
    EXPECT_EQ(attacker->ApplyEvent(event), 1) << c.what;
    attacker->Remove(true);
    defender->Remove(true);
    here->Remove(true);
  }
  effects_.shieldSpell = nullptr;
}

TEST_F(SpellTest, RemovingASpellEndsItsReactionAndLeavesTheList) {
  Row(kFireball)->own.SetI32(96, 3);
  Spell* spell = Cast(kFireball, &neutral_, at_, 100.0f);
  ASSERT_NE(spell->reaction, nullptr);
  EXPECT_NE(CurrentGame().Reactions().FindReaction(spell), nullptr);
  spell->Remove(false);
  EXPECT_EQ(CurrentGame().Reactions().FindReaction(spell), nullptr);
  EXPECT_EQ(Spell::Count(), 0);
  EXPECT_EQ(effects_.released, 1);
}

TEST_F(SpellTest, ASpellWithThingsEndsOnlyWhenItsEffectAndItsThingsAreGone) {
  auto* spell = new (__FILE__, __LINE__) SpellWithObjects(kFireball, &neutral_);
  CastParameters p;
  p.power = 100.0f;
  ASSERT_EQ(spell->StartAtPosition(&neutral_, at_, p, CastSource{}), 1);
  Target* kept = TargetAt(MapCoords::FromCell(125, 125), 0.0f, 0.0f);
  Target* gone = TargetAt(MapCoords::FromCell(126, 126), 0.0f, 0.0f);
  spell->AddObject(gone);
  spell->AddObject(kept);
  EXPECT_EQ(spell->ObjectAt(0), kept);  // newest first
  effects_.life = 1;
  gone->Remove(false);
  Turns(1);
  // The effect ended, but a thing of it is still active: it runs on, and the
  // thing that went has left its list.
  EXPECT_TRUE(Listed(spell));
  EXPECT_EQ(spell->ObjectCount(), 1);
  // Its stop lets its things go, and then it ends.
  spell->Stop();
  EXPECT_EQ(kept->IsActive(), 0);
  Turns(1);
  EXPECT_FALSE(Listed(spell));
}

TEST_F(SpellTest, TheSavedRecordLoadsToTheSameBytesAndItsMarkersAreChecked) {
  world_.neutral = nullptr;
  auto* caster = new (__FILE__, __LINE__) PlainCaster();
  CastParameters p;
  p.power = 70.0f;
  p.duration = 12.5f;
  p.size = 3.0f;
  CastSource source;
  source.aim = TW3DVector{1, 2, 3};
  source.spin = 0.25f;
  Spell* spell = nullptr;
  // A kind made as the plain Spell (no effect file: the record holds none).
  constexpr int32_t kPlain = 2;
  Record<GMagicInfo>(kPlain);
  ASSERT_EQ(CastAtPosition(*Magic(kPlain), at_, caster, p, &spell, source), 1);
  spell->age = 1.5f;
  spell->velocity = TW3DVector{4, 5, 6};
  testsupport::TempDir dir;
  const std::vector<char> bytes = testsupport::SavedRecord(spell, dir, "spell.sav");
  const char effectMarker[] = {'\x59', '\xC8', '\x12', '\x00'};
  const auto first = std::search(bytes.begin(), bytes.end(), effectMarker, effectMarker + 4);
  ASSERT_NE(first, bytes.end());
  const size_t m = static_cast<size_t>(first - bytes.begin());
  // The effect (none), then the reaction's marker.
  const char reactionMarker[] = {'\x9A', '\x1C', '\x2A', '\x00'};
  ASSERT_TRUE(std::equal(reactionMarker, reactionMarker + 4, bytes.begin() + static_cast<long>(m + 8)));
  EXPECT_EQ(bytes.size(), m + 8 + 4 + 4 + 12 * 3 + 8 + 16 + 60 + 4 + 2 + 16 + 4 + 12 + 12 + 8);

  auto* loaded = new (__FILE__, __LINE__) Spell();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << error;
  EXPECT_EQ(loaded->power, 70.0f);
  EXPECT_EQ(loaded->durationLimit, 12.5f);
  EXPECT_EQ(loaded->castSource.spin, 0.25f);
  EXPECT_EQ(loaded->magicType, kPlain);
  EXPECT_EQ(testsupport::SavedRecord(loaded, dir, "again.sav"), bytes);

  const struct {
    const char* what;
    size_t at;  // a byte changed, or the record cut there
    bool cut;
  } damaged[] = {
      {"effect's marker", m + 1, false},
      {"reaction's marker", m + 10, false},
      {"record cut short", m + 40, true},
  };
  for (const auto& d : damaged) {
    std::vector<char> bad = bytes;
    if (d.cut) bad.resize(d.at);
    else bad[d.at] = static_cast<char>(bad[d.at] ^ 0x40);
    auto* into = new (__FILE__, __LINE__) Spell();
    EXPECT_FALSE(testsupport::LoadedRecord(bad, into, dir, &error)) << d.what;
    if (!d.cut) EXPECT_NE(error.find("marker"), std::string::npos) << error;
    into->Remove(true);
  }
  loaded->Remove(true);
  caster->Remove(true);
}

}  // namespace

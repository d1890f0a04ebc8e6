// The player's creature casting miracles on the default land, headless: a
// magic type it has not practised enough fails (the failed attempt shown,
// the practice counted) until the count reaches the practices needed less
// one; a fight without spell energy and an exhausted creature are refused;
// a cast pays its cost from the creature's energy into its exhaustion. A
// miracle the creature saw its player cast becomes known, and the copy
// routine forces the action that casts it. A creature miracle cast at the
// creature reaches its received spells. A game saved while the creature's
// spell runs goes on alike after a load, and one saved while a creature
// miracle's effect runs on its body. A creature miracle the creature
// casts starts its own effect on the target, whose rule dresses the body
// with atoms, and the effect goes once the spell is stopped. A fight's spell
// move casts its miracle at the opponent (or, by its effect row, at the
// caster) through the creature's own cast, and a game saved while that
// miracle holds the opponent goes on alike after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/effect_file.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/modifier.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/features/arena.h"
#include "game/world/gmap.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellcreature.h"
#include "tests/support/default_land.h"
#include "tests/support/fight_beside.h"

namespace {

constexpr int32_t kFoodType = 14;
constexpr int32_t kCastFoodAction = 48;  // CastMagicFood
constexpr int32_t kFreezeType = 26;      // the first creature miracle, slot 0
constexpr int32_t kStrongType = 30;      // slot 4: makes the creature strong

class CreatureCastingOnLand : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  // A cast of food at the creature's own place, the record's position test
  // holding there.
  int CastFood(Creature* c) {
    const GMagicInfo* info = GetMagicInfo(kFoodType);
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return -1;
    EXPECT_TRUE(IsValidTargetPosition(*info, c->position, c));
    return c->CastMagicAtPos(kFoodType, c->position, 10.0f, 0);
  }
  static float Cost(int32_t type) { return GetMagicInfo(type)->GetEffectInfo()->Cost(); }
  // The player's creature and a second one beside it fighting in the ring
  // between them, their own decisions held; both bodies wait for their
  // players' moves (none comes from the other) in the ready stance. Null
  // when the fight did not start.
  Creature* StartFightBesideTheCreature(Creature* c) {
    return testsupport::StartFightBeside(c, [this] { RunTurns(1); });
  }
  // The miracle cast at the creature by the neutral player with its power
  // and ten seconds: its spell (null: none made).
  SpellCreature* CastAtTheCreature(Creature* c, const GMagicInfo& info) {
    Spell* made = nullptr;
    CastParameters parameters;
    parameters.power = info.GetEffectInfo()->InitialPower();
    parameters.duration = 10.0f;
    CastSource source;
    if (CastAtObject(info, c, &game_->players[kNeutralPlayer], parameters, &made, source) != 1) return nullptr;
    return dynamic_cast<SpellCreature*>(made);
  }
};

}  // namespace

// The default world asks 5 practices of every magic type (factor 1), so
// the first four casts of a type fail and the fifth goes ahead.
TEST_F(CreatureCastingOnLand, AMiracleIsCastOnlyOncePractisedAndWithTheStrengthLeft) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  ASSERT_EQ(c->GetMagicTypeValue(kFoodType), 5.0f);
  ASSERT_EQ(c->GetMagicTypeCastAction(kFoodType), kCastFoodAction);

  // Not practised: the practices needed less one (at least one) casts fail,
  // each counting one more; a row asking 1 or none still fails once.
  auto& row = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[kFoodType]).own;
  const int32_t needed = row.I32(learningbalance::kKnownPracticesNeeded);
  struct Need {
    int32_t practices;
    int32_t failures;
  };
  for (const Need& n : {Need{1, 1}, Need{0, 1}, Need{5, 4}}) {
    row.SetI32(learningbalance::kKnownPracticesNeeded, n.practices);
    c->mind.learning.magicPractices[kFoodType] = 0;
    c->physique.exhaustion = 0.0f;
    c->physique.energy = 1.0f;
    for (int32_t count = 0; count < n.failures; ++count) {
      c->mind.plans.routine = CreatureWhatNext::kNone;
      EXPECT_EQ(CastFood(c), 0) << n.practices << " needed, count " << count;
      EXPECT_EQ(c->mind.learning.magicPractices[kFoodType], count + 1);
      EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kFailedAttempt);
      EXPECT_EQ(c->mind.plans.routineInteger, kFoodType);
      EXPECT_EQ(c->sub.castSpell, nullptr);
    }
    if (n.practices == 5) break;  // the cases below go on from here
    EXPECT_EQ(CastFood(c), 1) << n.practices << " needed: the next cast goes ahead";
    c->ReleaseCasting();
  }
  row.SetI32(learningbalance::kKnownPracticesNeeded, needed);

  // Refusals of a practised type: too exhausted for the type's cost ratio
  // (0.85 - ratio must be above the exhaustion), or no spell made at all.
  const float ratio = c->GetSpellCostRatio(Cost(kFoodType));
  ASSERT_GT(ratio, 0.0f);
  ASSERT_LT(ratio, 0.7f);
  struct Case {
    const char* what;
    float exhaustion;
    float energy;
    int expected;
  };
  const Case cases[] = {
      {"rested", 0.0f, 1.0f, 1},
      {"just able", 0.84f - ratio, 1.0f, 1},
      {"at the limit", 0.85f - ratio, 1.0f, 0},
      {"worn out", 0.9f, 1.0f, 0},
  };
  for (const Case& k : cases) {
    c->ReleaseCasting();
    c->physique.exhaustion = k.exhaustion;
    c->physique.energy = k.energy;
    c->mind.plans.routine = CreatureWhatNext::kNone;
    const int32_t practised = c->mind.learning.magicPractices[kFoodType];
    EXPECT_EQ(CastFood(c), k.expected) << k.what;
    EXPECT_EQ(c->mind.learning.magicPractices[kFoodType], practised) << k.what << ": practice counts no more";
    EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kNone) << k.what;
    if (k.expected == 1) {
      ASSERT_NE(c->sub.castSpell, nullptr) << k.what;
      // Paid: at least the ratio of the cost (the spell's start draws its own
      // store too), from the energy into the exhaustion (energy factor 1).
      const float rise = c->physique.exhaustion - k.exhaustion;
      EXPECT_GE(rise, std::fmin(ratio, 0.7f) - 1e-6f) << k.what;
      EXPECT_NEAR(k.energy - c->physique.energy, rise, 1e-5f) << k.what;
    } else {
      EXPECT_EQ(c->sub.castSpell, nullptr) << k.what;
      EXPECT_EQ(c->physique.exhaustion, k.exhaustion) << k.what << ": nothing paid";
      if (c->mind.desires.IsActivated(4))
        EXPECT_EQ(c->mind.desires.value[4], c->mind.desires.maximum[4]) << k.what << ": the player's attention wanted";
    }
  }
}

// The power a running spell draws: all it asks while the creature has more,
// else what it has; the ratio charged is at most 0.7; nothing without energy.
TEST_F(CreatureCastingOnLand, ASpellDrawsTheCreaturesPowerIntoItsExhaustion) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  c->physique.energy = 1.0f;
  const float available = c->GetAvailableSpellPower();
  ASSERT_GT(available, 0.0f);
  struct Case {
    const char* what;
    float energy;
    float asked;
    float given;  // as a share of the available power at full energy
  };
  const Case cases[] = {
      {"a small draw", 1.0f, 0.1f, 0.1f},
      {"more than there is", 0.2f, 0.5f, 0.2f},
      {"nothing asked", 1.0f, 0.0f, 0.0f},
      {"no energy", 0.0f, 0.5f, 0.0f},
  };
  Spell probe(kFoodType, c);
  for (const Case& k : cases) {
    c->physique.energy = k.energy;
    c->physique.exhaustion = 0.0f;
    const float given = c->DrawSpellPower(&probe, k.asked * available);
    EXPECT_NEAR(given, k.given * available, available * 1e-5f) << k.what;
    const float charged = std::fmin(c->GetSpellCostRatio(k.given * available), 0.7f);
    EXPECT_NEAR(c->physique.exhaustion, charged, 1e-5f) << k.what;
  }
  // A draw of more than the creature's whole capacity charges 0.7 at most.
  c->physique.energy = 1.0f;
  c->physique.exhaustion = 0.0f;
  c->DrawSpellPower(&probe, 1e9f);
  EXPECT_LE(c->physique.exhaustion, 0.7f + 1e-6f);
  probe.Remove(true);
}

// In a fight every cast costs spell energy (the cost / 10000): without
// enough the cast is refused and nothing else changes; a fight starts with
// it whole.
TEST_F(CreatureCastingOnLand, AFightWithoutSpellEnergyRefusesTheCast) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  c->mind.learning.magicPractices[kFoodType] = 4;
  Creature* other = Creature::Create(c->position, c->Kind(), nullptr);
  ASSERT_NE(other, nullptr);
  c->body.fightOpponent = &other->body;
  ASSERT_EQ(c->IsFighting(), 1);
  const float c10k = std::fmin(Cost(kFoodType) / 10000.0f, 1.0f);
  ASSERT_GT(c10k, 0.0f);
  c->casting.fightSpellEnergy = c10k * 0.5f;
  EXPECT_EQ(c->CastMagicAtObject(kFoodType, other, 10.0f, 0), 0);
  EXPECT_EQ(c->casting.fightSpellEnergy, c10k * 0.5f);
  EXPECT_EQ(c->mind.learning.magicPractices[kFoodType], 4);
  c->casting.fightSpellEnergy = 1.0f;
  c->CastMagicAtObject(kFoodType, other, 10.0f, 0);
  EXPECT_NEAR(c->casting.fightSpellEnergy, 1.0f - c10k, 1e-6f);
  c->body.fightOpponent = nullptr;
  c->ReleaseCasting();
  // The next fight starts with the spell energy whole again: what one fight
  // spent does not weaken every later one.
  RunTurns(1);
  ASSERT_EQ(c->body.StartFight(&other->body, c->body.position, 10.0f), 1);
  EXPECT_EQ(c->casting.fightSpellEnergy, 1.0f);
  c->body.fightOpponent = nullptr;
  other->Remove(true);
}

// Seen cast by its player, a miracle becomes known; the copy routine then
// forces the action that casts it at the thing the player aimed at.
TEST_F(CreatureCastingOnLand, AMiracleSeenCastIsKnownAndCopied) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  c->mind.learning.SetKnown(*c, 1, kFoodType, false);
  ASSERT_FALSE(c->mind.learning.known.IsKnown(1, kFoodType));
  const GMagicInfo* info = GetMagicInfo(kFoodType);
  ASSERT_NE(info, nullptr);
  Spell* seen = nullptr;
  CastParameters parameters;
  CastSource source;
  ASSERT_EQ(CastAtPosition(*info, c->position, &game_->players[0], parameters, &seen, source), 1);
  ASSERT_NE(seen, nullptr);
  Reaction* r = Reaction::Create(seen, creaturereact::kNiceSpell, &game_->players[0]);
  ASSERT_NE(r, nullptr);
  c->ReactionAct(creaturereact::kNiceSpell, seen, r);
  EXPECT_TRUE(c->mind.learning.known.IsKnown(1, kFoodType)) << "seen cast, the miracle is known";

  c->EndReaction();
  c->StopAction(1, 1);
  c->SetCopySpellRoutine(kFoodType, c);
  EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kCopyPlayerSpell);
  // The routine runs the first turn the creature is free.
  for (int32_t turn = 0; turn < 50 && c->mind.plans.routine == CreatureWhatNext::kCopyPlayerSpell; ++turn)
    RunTurns(1);
  EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kNone);
  EXPECT_EQ(c->mind.plan.action, kCastFoodAction);
  EXPECT_EQ(c->mind.plan.target, c);
}

// A creature miracle cast at the creature gives it the received spell of
// the record's slot for the (boosted) duration; the spell keeps none itself.
TEST_F(CreatureCastingOnLand, ACreatureMiracleReachesTheCreaturesReceivedSpells) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  struct Case {
    int32_t type;
    int32_t slot;
  };
  for (const Case& k : {Case{kFreezeType, 0}, Case{kStrongType, 4}}) {
    const GMagicInfo* info = GetMagicInfo(k.type);
    ASSERT_NE(info, nullptr) << k.type;
    Spell* made = nullptr;
    CastParameters parameters;
    parameters.duration = 10.0f;
    CastSource source;
    ASSERT_EQ(CastAtObject(*info, c, &game_->players[kNeutralPlayer], parameters, &made, source), 1) << k.type;
    auto* spell = dynamic_cast<SpellCreature*>(made);
    ASSERT_NE(spell, nullptr) << k.type;
    EXPECT_EQ(spell->GetTargetCreature(), c);
    EXPECT_EQ(spell->durationLimit, -1.0f);
    EXPECT_TRUE(c->receivedSpells.IsAffectedBy(k.slot)) << k.type;
  }
  // Frozen, the creature practises nothing once the spell takes effect.
  for (int32_t turn = 0; turn < 100 && c->mind.learning.canPractise != 0; ++turn) RunTurns(1);
  EXPECT_EQ(c->mind.learning.canPractise, 0);

  // Cast at anything but a creature, a creature miracle does not start.
  Spell elsewhere(kFoodType, c);
  elsewhere.position = c->position;
  Spell* none = nullptr;
  CastParameters parameters;
  CastSource source;
  EXPECT_EQ(CastAtObject(*GetMagicInfo(kFreezeType), &elsewhere, &game_->players[kNeutralPlayer], parameters, &none,
                         source),
            0);
  EXPECT_EQ(none, nullptr);
  elsewhere.Remove(true);
}

// A creature miracle starts the effect its record names (our effect files,
// built into the world), the creature's own cast as any other: the top
// group's one atom stands for the creature, and beneath it the slot's rule
// stays attached and makes its atoms about the body. Stopped, the spell's
// effect closes and the spell is gone.
TEST_F(CreatureCastingOnLand, ACreaturesMiracleStartsItsEffectWithTheRulesAtomsOnTheBody) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  struct Case {
    int32_t slot;
    int32_t file;
    const char* rule;
  };
  const Case cases[] = {
      {0, 90, "UR_CreatureSpellFreeze"},
      {4, 85, "UR_CreatureSpellGeneric"},
      {8, 93, "UR_CreatureSpellCompassion"},
      {15, 87, "UR_CreatureSpellItch"},
  };
  for (const Case& k : cases) {
    const int32_t type = kFreezeType + k.slot;
    SCOPED_TRACE(std::string("slot ") + std::to_string(k.slot) + ", " + k.rule);
    const GMagicInfo* info = GetMagicInfo(type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->SpellEffect(), k.file) << "the record names the slot's effect";
    // The creature's own cast starts the record's effect with its spell.
    c->ReleaseCasting();
    c->mind.learning.magicPractices[type] = 4;
    c->physique.exhaustion = 0.0f;
    c->physique.energy = 1.0f;
    ASSERT_EQ(c->CastMagicAtObject(type, c, 10.0f, 1), 1);
    auto* own = dynamic_cast<SpellCreature*>(c->sub.castSpell);
    ASSERT_NE(own, nullptr) << "no spell made: its effect did not start";
    auto* started = dynamic_cast<RZPSysInterface*>(own->effect);
    ASSERT_NE(started, nullptr);
    ASSERT_NE(started->manager, nullptr);
    ASSERT_NE(started->manager->effectFile, nullptr);
    EXPECT_EQ(started->manager->effectFile->index, k.file);
    // Let go at once (its cast action is not running), it stops with it.
    c->ReleaseCasting();
    RunTurns(1);

    // Cast at the creature with the miracle's power, the effect runs on.
    SpellCreature* spell = CastAtTheCreature(c, *info);
    ASSERT_NE(spell, nullptr);
    auto* effect = dynamic_cast<RZPSysInterface*>(spell->effect);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->manager, nullptr);
    // The spell list is asked, not the spell: it is freed with its effect.
    const auto listed = [spell] {
      for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
        if (s == spell) return true;
      return false;
    };
    // The first step takes the creature; the rule's atoms follow within a
    // second (the spiral's after its delay).
    AtomCollection* dressing = nullptr;
    int32_t turns = 0;
    for (; turns < 12 && (dressing == nullptr || dressing->atomCount == 0); ++turns) {
      RunTurns(1);
      ASSERT_TRUE(listed()) << "the spell ended after " << turns + 1 << " turns";
      AtomCollection* top = effect->manager->FindCollection(0);
      ASSERT_NE(top, nullptr);
      ASSERT_EQ(top->atomCount, 1) << "one atom for the creature";
      dressing = top->atoms->subCollections;
      ASSERT_NE(dressing, nullptr);
    }
    bool attached = false;
    for (AtomCollectionModifier* rule : dressing->rules) attached = attached || std::string(rule->ClassName()) == k.rule;
    EXPECT_TRUE(attached) << "the rule found the body and stays";
    EXPECT_GT(dressing->atomCount, 0) << "the rule's atoms after " << turns << " turns";

    spell->Stop();
    for (int32_t turn = 0; turn < 60 && listed(); ++turn) RunTurns(1);
    EXPECT_FALSE(listed()) << "the effect closed and its spell went";
    for (int32_t turn = 0; turn < 200 && c->receivedSpells.IsAffectedByAny(); ++turn) RunTurns(1);
  }
}

// Saved while the creature's own miracle runs (and its bands show), the
// loaded game goes on alike turn by turn.
TEST_F(CreatureCastingOnLand, AGameSavedMidCastGoesOnAlikeAfterALoad) {
  constexpr int32_t kAfterSave = 20;
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  c->mind.learning.magicPractices[kFoodType] = 4;
  ASSERT_EQ(CastFood(c), 1);
  ASSERT_NE(c->sub.castSpell, nullptr);
  c->SetHandBand(2, 1.0f, 0.5f);
  c->casting.fightSpellEnergy = 0.75f;
  RunTurns(1);

  const std::vector<uint64_t> whole = SaveRunAndLoad("creature_casting.sav", kAfterSave);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kAfterSave));
  c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  float value = 0.0f, strength = 0.0f;
  c->GetHandBand(2, &value, &strength);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(strength, 0.5f);
  EXPECT_EQ(c->casting.fightSpellEnergy, 0.75f);
  ExpectTurnsAlike(whole);
}

// Saved while a creature miracle cast at the creature runs (its effect's
// atoms about the body), the loaded game has the spell and its effect again
// and goes on alike turn by turn, one miracle of each effect file.
TEST_F(CreatureCastingOnLand, AGameSavedWhileACreatureMiracleRunsGoesOnAlikeAfterALoad) {
  constexpr int32_t kAfterSave = 20;
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  for (const int32_t slot : {0, 4, 8, 15}) {
    const int32_t type = kFreezeType + slot;
    SCOPED_TRACE("slot " + std::to_string(slot));
    c = PlayerCreature();
    ASSERT_NE(c, nullptr);
    const GMagicInfo* info = GetMagicInfo(type);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(CastAtTheCreature(c, *info), nullptr);
    RunTurns(6);
    const auto running = [] {
      int32_t n = 0;
      for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
        n += dynamic_cast<SpellCreature*>(s) != nullptr && s->effect != nullptr ? 1 : 0;
      return n;
    };
    ASSERT_EQ(running(), 1) << "the miracle and its effect run at the save";

    const std::vector<uint64_t> whole = SaveRunAndLoad("creature_miracle.sav", kAfterSave);
    ASSERT_EQ(whole.size(), static_cast<size_t>(kAfterSave));
    EXPECT_EQ(running(), 1) << "the loaded game has the miracle and its effect";
    ExpectTurnsAlike(whole);
    // Stopped, the next slot's case starts on a creature free of this one.
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (dynamic_cast<SpellCreature*>(s) != nullptr) s->Stop();
    c = PlayerCreature();
    for (int32_t turn = 0; turn < 260 && (Spell::Count() > 0 || c->receivedSpells.IsAffectedByAny()); ++turn) RunTurns(1);
  }
}

// Every creature kind is a living of info type 1, so a creature lies in its
// cell's mobile list: a heal cast where a hurt creature stands finds it, and
// one at a creature of full health finds nothing to heal.
TEST_F(CreatureCastingOnLand, AHealFindsAHurtCreatureInItsCell) {
  for (int32_t kind = 0; kind < kCreatureInfoCount; ++kind) {
    SCOPED_TRACE("creature kind " + std::to_string(kind));
    EXPECT_EQ(CreatureInfoTable()[kind].ObjectType(), 1);
  }
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(3);
  MapCell* cell = TheGameMap()->GetCell(c->position);
  ASSERT_NE(cell, nullptr);
  bool mobile = false;
  for (Object* o = cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) mobile = mobile || o == c;
  EXPECT_TRUE(mobile) << "the creature is not in its cell's mobile list";
  for (const int32_t heal : {10, 11}) {
    SCOPED_TRACE("heal " + std::to_string(heal));
    const GMagicInfo* info = GetMagicInfo(heal);
    ASSERT_NE(info, nullptr);
    c->SetLife(1.0f);
    EXPECT_FALSE(FindHealTargets(*info, c->position, nullptr));
    c->SetLife(0.5f);
    EXPECT_TRUE(FindHealTargets(*info, c->position, nullptr));
    EXPECT_TRUE(IsValidTargetObject(*info, c, c));
  }
}

// A spell move queued in a fight winds up, then casts the miracle its effect
// index names at the opponent through the creature's own cast: the spell is
// the caster's, aimed at the opponent, whose received spell of the record's
// slot takes hold; the fight's spell energy pays its share of the cost.
TEST_F(CreatureCastingOnLand, AFightsSpellMoveCastsItsMiracleAtTheOpponent) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Creature* other = StartFightBesideTheCreature(c);
  ASSERT_NE(other, nullptr);
  c->mind.learning.magicPractices[kStrongType] = 4;
  const int32_t slot = static_cast<const GMagicCreatureSpellInfo*>(GetMagicInfo(kStrongType))->ReceivedSlot();
  ASSERT_FALSE(other->receivedSpells.IsAffectedBy(slot));

  c->body.QueueFightMove(kStrongType | kFightMoveSpell, false);
  EXPECT_EQ(c->body.moveState, kBodyStateSpellMoveStart);
  EXPECT_EQ(c->body.fight.hitMoveIndex, kStrongType);
  SpellCreature* cast = nullptr;
  for (int32_t turn = 0; turn < 100 && cast == nullptr; ++turn) {
    RunTurns(1);
    cast = dynamic_cast<SpellCreature*>(c->sub.castSpell);
  }
  ASSERT_NE(cast, nullptr) << "the spell move cast nothing (state " << c->body.moveState << ")";
  EXPECT_EQ(cast->magicType, kStrongType);
  EXPECT_EQ(cast->caster, c);
  EXPECT_EQ(cast->GetTargetCreature(), other);
  EXPECT_TRUE(other->receivedSpells.IsAffectedBy(slot)) << "the opponent holds the miracle";
  EXPECT_FALSE(c->receivedSpells.IsAffectedBy(slot)) << "not the caster";
  EXPECT_NEAR(c->casting.fightSpellEnergy, 1.0f - Cost(kStrongType) / 10000.0f, 1e-6f);

  // Saved while the miracle holds the opponent in the fight, the loaded
  // game goes on alike turn by turn.
  RunTurns(3);
  ASSERT_EQ(c->IsFighting(), 1);
  ASSERT_TRUE(other->receivedSpells.IsAffectedBy(slot));
  const std::vector<uint64_t> whole = SaveRunAndLoad("fight_spell.sav", 20);
  ASSERT_EQ(whole.size(), 20u);
  c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->body.Opponent(), nullptr) << "the loaded creature fights on";
  Creature* loaded = c->body.Opponent()->GetCreature();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->receivedSpells.IsAffectedBy(slot)) << "the loaded opponent holds the miracle";
  ExpectTurnsAlike(whole);
}

// Which creature the effect row's targeting flags aim the spell move at, and
// the casts the creature's own rules refuse: each case a creature miracle of
// its own (its own received-spell slot) cast straight from the fight, the
// wind-up played out. In a fight every cast, even one that then fails for
// want of practice, pays the fight's spell energy first.
TEST_F(CreatureCastingOnLand, AFightsSpellMoveFollowsItsEffectRowAndTheCastersRules) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Creature* other = StartFightBesideTheCreature(c);
  ASSERT_NE(other, nullptr);
  enum Aim { kNone, kOpponent, kItself };
  // The type is the move's index, or for an index no miracle has, a miracle
  // not cast before whose row and slot are watched.
  struct Case {
    const char* what;
    int32_t index, type;
    int32_t pointedFlag, selfFlag;
    int32_t practices;
    bool shortOfEnergy;
    Aim aim;
    bool pays;
  };
  const Case cases[] = {
      {"at the opponent", 26, 26, 1, 0, 4, false, kOpponent, true},
      {"both flags: the opponent", 27, 27, 1, 1, 4, false, kOpponent, true},
      {"at itself", 28, 28, 0, 1, 4, false, kItself, true},
      {"neither flag", 29, 29, 0, 0, 4, false, kNone, false},
      {"not practised", 30, 30, 1, 0, 0, false, kNone, true},
      {"short of spell energy", 32, 32, 1, 0, 4, true, kNone, false},
      {"no effect row", kMagicEffectInfoCount, 33, 1, 0, 4, false, kNone, false},
      {"a negative index", -1, 34, 1, 0, 4, false, kNone, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool real = k.index == k.type;
    const int32_t type = k.type;
    GMagicEffectInfo& row = MagicEffectInfoTable()[type];
    const int32_t pointed = row.own.I32(188), self = row.own.I32(192);
    row.own.SetI32(188, k.pointedFlag);
    row.own.SetI32(192, k.selfFlag);
    const float cost = std::fmin(Cost(type) / 10000.0f, 1.0f);
    const int32_t slot = static_cast<const GMagicCreatureSpellInfo*>(GetMagicInfo(type))->ReceivedSlot();
    ASSERT_FALSE(other->receivedSpells.IsAffectedBy(slot));
    ASSERT_FALSE(c->receivedSpells.IsAffectedBy(slot));
    c->ReleaseCasting();
    c->mind.learning.magicPractices[type] = k.practices;
    const float energy = k.shortOfEnergy ? cost * 0.5f : 1.0f;
    c->casting.fightSpellEnergy = energy;
    c->physique.exhaustion = 0.0f;
    c->physique.energy = 1.0f;
    const int32_t spells = Spell::Count();

    CreatureCastFightSpell(*c, other, k.index);
    row.own.SetI32(188, pointed);
    row.own.SetI32(192, self);
    EXPECT_NEAR(c->casting.fightSpellEnergy, k.pays ? energy - cost : energy, 1e-6f);
    EXPECT_EQ(c->mind.learning.magicPractices[type], k.practices == 0 && real ? 1 : k.practices);
    if (k.aim == kNone) {
      EXPECT_EQ(c->sub.castSpell, nullptr);
      EXPECT_EQ(Spell::Count(), spells);
      EXPECT_FALSE(other->receivedSpells.IsAffectedBy(slot));
      EXPECT_FALSE(c->receivedSpells.IsAffectedBy(slot));
      continue;
    }
    auto* cast = dynamic_cast<SpellCreature*>(c->sub.castSpell);
    if (cast == nullptr) {
      ADD_FAILURE() << "nothing cast";
      continue;
    }
    EXPECT_EQ(cast->magicType, type);
    Creature* target = k.aim == kOpponent ? other : c;
    EXPECT_EQ(cast->GetTargetCreature(), target);
    EXPECT_TRUE(target->receivedSpells.IsAffectedBy(slot));
    EXPECT_FALSE((target == c ? other : c)->receivedSpells.IsAffectedBy(slot));
  }
}

// The spell gestures a fighting creature offers its player: the spell-seed
// rows, in row order, whose main spell is a magic type of the creature's
// table in use that the creature knows, each with its seed's own (second)
// gesture and its main spell. A type held only as another row's power-up
// offers only the row whose main spell it is; a creature miracle lies in no
// seed row. A creature out of a fight offers none.
TEST_F(CreatureCastingOnLand, AFightingCreatureOffersTheSeedRowsWhoseSpellItKnows) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  CreatureSystem& creatures = game_->Context().Creatures();
  constexpr int32_t kRoom = kSpellSeedInfoCount;
  int32_t rows[kRoom], gestures[kRoom], spells[kRoom];
  auto& fireballRow = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[1]).own;
  const auto teach = [c](std::initializer_list<int32_t> types) {
    for (int32_t t = 0; t < CreatureActionsKnownAbout::kMagicTypes; ++t) c->mind.learning.known.Remove(1, t);
    for (int32_t t : types) c->mind.learning.known.Add(1, t);
  };
  teach({1, 10});
  EXPECT_EQ(creatures.CreatureSpellRows(0, rows, gestures, spells, kRoom), 0) << "not fighting";
  Creature* other = StartFightBesideTheCreature(c);
  ASSERT_NE(other, nullptr);

  struct Case {
    const char* what;
    std::vector<int32_t> known;
    bool fireballRowUnused;
    std::vector<int32_t> rows, spells;
  };
  const Case cases[] = {
      {"nothing known", {}, false, {}, {}},
      {"the fireball: its row and the row it is the main spell of with a power-up", {1}, false, {0, 25}, {1, 1}},
      {"lightning and a heal", {2, 10}, false, {1, 9, 26, 27}, {2, 10, 2, 10}},
      {"a power-up's spell: only its own row", {7}, false, {6}, {7}},
      {"the creature miracles and no miracle", {0, 26, 30, 41}, false, {}, {}},
      {"a known type whose creature row is not in use", {1, 16}, true, {15, 28}, {16, 16}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    teach(std::initializer_list<int32_t>{});
    for (int32_t t : k.known) c->mind.learning.known.Add(1, t);
    const int32_t inUse = fireballRow.I32(learningbalance::kKnownInUse);
    if (k.fireballRowUnused) fireballRow.SetI32(learningbalance::kKnownInUse, 0);
    const int32_t n = creatures.CreatureSpellRows(0, rows, gestures, spells, kRoom);
    fireballRow.SetI32(learningbalance::kKnownInUse, inUse);
    ASSERT_EQ(n, static_cast<int32_t>(k.rows.size()));
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(rows[i], k.rows[static_cast<size_t>(i)]);
      EXPECT_EQ(spells[i], k.spells[static_cast<size_t>(i)]);
      const GSpellSeedInfo& seed = SpellSeedInfoTable()[rows[i]];
      EXPECT_EQ(gestures[i], seed.Gesture(true));
      EXPECT_NE(gestures[i], seed.Gesture(false)) << "not the gesture its icon family shares";
    }
  }
  // The room given bounds what is written.
  teach({2, 10});
  EXPECT_EQ(creatures.CreatureSpellRows(0, rows, gestures, spells, 3), 3);
  EXPECT_EQ(rows[2], 26);
}

// A miracle cast from above shows a visual at each of the creature's hands:
// the first at the hand paired with the one it casts with, the second at
// that hand, and both follow their hands as the body moves.
TEST_F(CreatureCastingOnLand, TheCastingVisualsStandAtTheTwoHandsAndFollowThem) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  // The default world casts no miracle from above: food is made to be, for
  // this test (its record's word 48).
  GMagicInfo* food = GetMagicInfo(kFoodType);
  ASSERT_NE(food, nullptr);
  const int32_t wasFromAbove = food->own.I32(48);
  food->own.SetI32(48, 1);
  struct Restore {
    GMagicInfo* info;
    int32_t word;
    ~Restore() { info->own.SetI32(48, word); }
  } restore{food, wasFromAbove};
  ASSERT_NE(food->CastFromAbove(), 0);
  const int32_t fromAbove = kFoodType;
  CreatureBody& body = c->body;
  const int32_t hand = body.keys.rightHand;
  const int32_t other = body.GetMirrorBone(hand);
  ASSERT_GE(other, 0);
  ASSERT_NE(other, hand);
  const auto visualAt = [&](int32_t i) {
    auto* visual = dynamic_cast<GameThingWithPos*>(c->casting.handVisuals[i]);
    EXPECT_NE(visual, nullptr) << "visual " << i;
    TW3DVector at{};
    if (visual != nullptr) visual->position.ToWorld(&at);
    return at;
  };
  const auto expectAt = [&](int32_t i, int32_t bone, const char* when) {
    const TW3DVector want = body.GetBonePosition(bone);
    const TW3DVector at = visualAt(i);
    EXPECT_NEAR(at.x, want.x, 0.01f) << "visual " << i << " " << when;
    EXPECT_NEAR(at.y, want.y, 0.01f) << "visual " << i << " " << when;
    EXPECT_NEAR(at.z, want.z, 0.01f) << "visual " << i << " " << when;
  };
  body.mirrored = 0;
  CastSource source;
  MapCoords aim = c->position;
  aim.x += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
  c->AimCast(nullptr, aim, fromAbove, &source);
  expectAt(0, other, "when cast");
  expectAt(1, hand, "when cast");
  body.position.x += 5.0f;
  body.ComposePose();
  c->UpdateCastingHands();
  expectAt(0, other, "after a step");
  expectAt(1, hand, "after a step");
  c->ReleaseCasting();
}

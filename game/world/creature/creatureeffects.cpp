// The creature's effects: how its size softens an effect, how an effect is
// turned away or counted during a fight, how a hurt creature reacts outside
// a fight (its desires and its wounds), how an attack changes its attitude
// to the attacker, and the morph weights that give its body its looks.
#include <algorithm>
#include <cstdint>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

constexpr const char* kSource = "Creature";
// The effect values that a creature's size softens.
constexpr int32_t kSoftened[4] = {0, 1, 2, 4};
// Desires a hurt creature feels.
constexpr int32_t kDesireHurtFirst = 18;
constexpr int32_t kDesireHurtSecond = 9;
// Skin marks aged per unit of healing.
constexpr float kAgeingPerHealing = 9600.0f;
// Turns an attacking creature's change of attitude holds.
constexpr int32_t kAttitudeTurns = 600;
// The reaction of a hit body in a fight.
constexpr int32_t kFightHitReaction = 184;
// The object type whose weights an attack's attitude change reads.
constexpr int32_t kAttitudeObjectType = 2;

// The two flags (each set around one call only): an impact's effect and a
// fight's blow, both already counted by the fight.
struct EffectFlags {
  uint8_t impact = 0;
  uint8_t fightHit = 0;
};
const PerGame<EffectFlags> kFlags;

void RaiseDesire(Creature& c, int32_t d, float amount) {
  if (d < 0 || d >= kDesires) return;
  c.mind.desires.value[d] = std::clamp(c.mind.desires.value[d] + amount, 0.0f, 1.0f);
}

}  // namespace

void SetCreatureImpactFlag(uint8_t on) { kFlags->impact = on; }
uint8_t CreatureImpactFlag() { return kFlags->impact; }
uint8_t CreatureFightHitFlag() { return kFlags->fightHit; }

void CreatureRaiseHurtDesires(Creature& c, float amount) {
  RaiseDesire(c, kDesireHurtFirst, amount);
  RaiseDesire(c, kDesireHurtSecond, amount);
}

void Creature::GetEffectFactors(float out[7]) {
  Living::GetEffectFactors(out);
  const float s = std::clamp(body.userSize, 0.001f, 2.0f);
  for (int32_t i : kSoftened) out[i] /= s * 1.5f + 1.0f;
}

float Creature::ApplyEffect(const EffectValues& effect) {
  EffectValues copy = effect;
  return ApplyCreatureEffect(copy, 0, position, 0.0f);
}

float Creature::ApplyCreatureEffect(EffectValues& effect, int /*flag*/, const MapCoords& at, float height) {
  const float a = GetEffectDamage(effect);
  GameThing* source = effect.source;
  // Turned away: the creature's own harm, and during a fight any good but
  // the creature's own and its owner's.
  if (a > 0.0f && source == this) return 0.0f;
  GameThing* ownPlayer = CurrentGame().World().PlayerThing(OwnerNumber());
  if (a <= 0.0f && source != this && IsFighting() != 0 && (source == nullptr || source != ownPlayer)) return 0.0f;
  const bool fighting = IsFighting() != 0;
  if (fighting && CreatureFightHitFlag() == 0 && CreatureImpactFlag() == 0) {
    if (body.IsBlocking()) effect.Scale(0.1f);
    body.StartHitReaction(kFightHitReaction);
    const float h = GetEffectHealing(effect);
    if (h > 0.0f) {
      body.AgeMarks(static_cast<int>(h * kAgeingPerHealing));
      body.fight.health = std::clamp(body.fight.health + h, 0.0f, 1.0f);
    }
    const float damage = GetEffectDamage(effect);
    if (damage > 0.0f) {
      const float before = body.fight.health;
      body.fight.health -= damage;
      // Decided once: only the blow that takes the health to 0 or below.
      if (!(body.fight.health > 0.0f) && before > 0.0f) CreatureDecideFight(*this);
    }
  }
  if (!fighting) ReactToEffect(effect, at, height);
  if (const float h = GetEffectHealing(effect); h > 0.0f) body.AgeMarks(static_cast<int>(h * kAgeingPerHealing));
  if (source != nullptr && source->AsCreature() != nullptr) {
    const int32_t turn = CurrentGameTurn();
    if (lastAttackedTurn == 0 || turn - lastAttackedTurn > kAttitudeTurns) {
      lastAttackedTurn = turn;
      float change = 0.0f;
      const GAlignmentInfo* rows = AlignmentInfoTable();
      for (int32_t i = 0; i <= 3; ++i)
        if (effect.values[i] > 0.0f && rows != nullptr)
          change += effect.values[i] * rows[i].TypeWeight(kAttitudeObjectType);
      // The regard for the attacker changes (with its lessons).
      CreatureAdjustRegard(*this, source, change);
    }
  }
  return fighting ? 1.0f : Living::ApplyEffect(effect);
}

void Creature::ReactToEffect(const EffectValues& effect, const MapCoords& at, float height) {
  const float a = std::clamp(GetEffectDamage(effect), 0.0f, 1.0f);
  GPlayer* ownPlayer = GetPlayer();
  // The owner's own effects leave the desires alone (without an owner: any source that is no player).
  const bool fromOwner = effect.source != nullptr && effect.source->AsPlayer() == ownPlayer;
  if (!fromOwner) CreatureRaiseHurtDesires(*this, a);
  if (a == 0.0f) return;
  const TW3DVector r = body.GetArsePosition();
  const float s = body.userSize * 15.0f;
  auto drawVariant = [&]() {
    const int32_t t = static_cast<int32_t>(a * 7.0f - 7.0f);
    const int32_t v = static_cast<int32_t>(GameRand(5, kSource, __LINE__)) - 2 - t;
    return std::clamp(v, 0, 7);
  };
  if (effect.values[0] < effect.values[1]) {
    const TW3DVector p{static_cast<float>(at.x) / kCreatureMapUnitsPerWorldUnit,
                       height + LandscapeHeightAt(at.x, at.z),
                       static_cast<float>(at.z) / kCreatureMapUnitsPerWorldUnit};
    const TW3DVector d{r.x - p.x, r.y - p.y, r.z - p.z};
    if (d.Dot(d) <= 0.01f) return;
    const int32_t kind = a < 0.5f ? 0 : 1;
    body.AddWound(p, d, kind, drawVariant());
    return;
  }
  const int32_t kind = GameRand(3, kSource, __LINE__) == 0 ? 6 : 0;
  const auto n = static_cast<uint32_t>(body.GetMarksFill() * 140.0f + 10.0f);
  if (GameRand(n, kSource, __LINE__) != 0) return;
  const float dx = GameFloatRand(s / 4.0f, kSource, __LINE__) - s / 8.0f;
  const float dy = GameFloatRand(s, kSource, __LINE__) - s / 2.0f;
  const float dz = GameFloatRand(s / 4.0f, kSource, __LINE__) - s / 8.0f;
  const TW3DVector p{r.x + dx, r.y + dy, r.z + dz};
  const TW3DVector d{r.x - p.x, r.y - p.y, r.z - p.z};
  if (d.Dot(d) > 0.01f) body.AddWound(p, d, kind, drawVariant());
}

void Creature::ApplySingleEffect(int32_t index, float amount, GameThing* source) {
  EffectValues effect(index, amount, source, 0.0f, nullptr);
  ApplyCreatureEffect(effect, 0, position, 0.0f);
}

float Creature::TakeFightHit(int32_t /*heightClass*/, float amount, GameThing* attacker) {
  lastFightHitTurn = CurrentGameTurn();
  kFlags->fightHit = 1;
  ApplySingleEffect(kEffectDamage2, amount * 0.05f, attacker);
  kFlags->fightHit = 0;
  return 1.0f;
}

void Creature::UpdateMorphWeights() {
  const float step = std::clamp(physique.fatness - physique.displayedFatness, -0.01f, 0.01f);
  physique.displayedFatness = std::clamp(physique.displayedFatness + step, 0.0f, 1.0f);
  body.morphWeightB = std::clamp(physique.displayedFatness * 2.0f - 1.0f, -1.0f, 1.0f);
  body.morphWeightA = std::clamp(alignment.value, -1.0f, 1.0f);
  const float v = CreatureKindValuesOf(Kind()).strengthBase;
  body.morphWeightC = std::clamp((0.2f * v + 0.8f * physique.strength) * 2.0f - 1.0f, -1.0f, 1.0f);
}

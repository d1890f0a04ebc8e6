// The creature casting miracles: the practice a magic type needs before a
// cast succeeds, the spell energy a fight allows, the capacity left after
// its exhaustion, the spell's parameters and cast source from the creature
// and the miracle's records, the hands' visuals for a miracle cast from
// above, the cost paid from its energy into its exhaustion as the spell
// draws power, the routine by which a leashed creature copies the miracle
// it saw its player cast, and the hand power-up bands.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturecasting.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/things/particlecontainer.h"

namespace {

// The last magic type with a creature-magic row.
constexpr int32_t kLastMagicType = 41;

// Stand-in: the creature kinds' records name no spell-power scale, energy floor or height weight: every kind
// has the scale K = 1000, the floor E0 = 0 and the weight W = 1. Replaced by: the CreatureInfo fields of the
// three.
struct CastingKind {
  float powerScale = 1000.0f;
  float energyFloor = 0.0f;
  float heightWeight = 1.0f;
};
CastingKind CastingKindOf(const Creature& /*c*/) { return CastingKind{}; }

const CreatureActionKnownAboutEntry* MagicRow(int32_t t) {
  if (t < 0 || t > kLastMagicType) return nullptr;
  CreatureMagicActionKnownAboutEntry* table = CreatureMagicActionKnownAboutTable();
  return table != nullptr ? &table[t] : nullptr;
}

float PracticeFactorOf(const Creature& c) {
  const CreatureInfo* kind = c.Kind();
  const float f = kind != nullptr ? kind->own.F32(learningbalance::kKindPracticeFactor) : 1.0f;
  return std::isfinite(f) && f > 0.0f ? f : 1.0f;
}

float EnergyFactorOf(int32_t t) {
  const CreatureActionKnownAboutEntry* row = MagicRow(t);
  const float f = row != nullptr ? row->own.F32(kKnownEnergyFactor) : 0.0f;
  return std::isfinite(f) ? f : 0.0f;
}

float CostOf(int32_t t) {
  const GMagicInfo* magic = GetMagicInfo(t);
  const GMagicEffectInfo* row = magic != nullptr ? magic->GetEffectInfo() : nullptr;
  const float cost = row != nullptr ? row->Cost() : 0.0f;
  return std::isfinite(cost) ? cost : 0.0f;
}

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// The world point of a map position: its ground height plus its height.
TW3DVector WorldPointOf(const MapCoords& at) {
  TW3DVector out{};
  at.ToWorld(&out);
  return out;
}

bool IsLive(GameThing* thing) { return thing != nullptr && thing->IsActive() != 0; }

}  // namespace

// ---- the record ----

void CreatureCastingState::Archive(GameArchive& ar) {
  for (GameThing*& visual : handVisuals) ar.Thing(visual);
  ar.Thing(castSpotVisual);
  ar.Thing(resurrection);
  ar.Field(scriptFlag);
  ar.Field(fightSpellEnergy);
  ar.Fields(bandStrength);
  ar.Fields(bandValue);
  if (!ar.Reading() || !ar.Ok()) return;
  if (!std::isfinite(fightSpellEnergy) || fightSpellEnergy < 0.0f || fightSpellEnergy > 1.0f || scriptFlag > 1) {
    ar.Fail("creature casting words are out of range");
    return;
  }
  for (int32_t n = 0; n < kCreatureHandBands; ++n)
    if (!std::isfinite(bandStrength[n]) || !std::isfinite(bandValue[n])) {
      ar.Fail("creature hand band " + std::to_string(n) + " is not a number");
      return;
    }
}

void Creature::ArchiveCasting(GameArchive& ar) {
  if (!ar.Reading()) {
    casting.Archive(ar);
    return;
  }
  // The bands are put back through SetHandBand, which starts their sound.
  casting.Archive(ar);
  if (!ar.Ok()) return;
  float strengths[kCreatureHandBands], values[kCreatureHandBands];
  std::copy(std::begin(casting.bandStrength), std::end(casting.bandStrength), strengths);
  std::copy(std::begin(casting.bandValue), std::end(casting.bandValue), values);
  for (int32_t n = 0; n < kCreatureHandBands; ++n) casting.bandStrength[n] = casting.bandValue[n] = 0.0f;
  for (int32_t n = 0; n < kCreatureHandBands; ++n)
    if (strengths[n] != 0.0f) SetHandBand(n, values[n], strengths[n]);
}

// ---- what a magic type asks of the creature ----

float Creature::GetMagicTypeValue(int32_t type) const {
  const CreatureActionKnownAboutEntry* row = MagicRow(type);
  if (row == nullptr) return 0.0f;
  return static_cast<float>(row->own.I32(learningbalance::kKnownPracticesNeeded)) * PracticeFactorOf(*this);
}

int32_t Creature::GetMagicTypeCastAction(int32_t type) const {
  const CreatureActionKnownAboutEntry* row = MagicRow(type);
  const int32_t action = row != nullptr ? row->own.I32(kKnownCastAction) : 0;
  return action > 0 && action < kCreatureActionCount ? action : 0;
}

float Creature::GetSpellCostRatio(float amount) const {
  const CastingKind k = CastingKindOf(*this);
  const float height = body.userSize * kCreatureHeightAtScale1;
  const float capacity = (k.heightWeight * height + physique.strength + 1.0f) * k.powerScale;
  return capacity > 0.0f ? amount / capacity : 0.0f;
}

float Creature::GetAvailableSpellPower() const {
  const CastingKind k = CastingKindOf(*this);
  const float height = body.userSize * kCreatureHeightAtScale1;
  return (height + physique.strength + 1.0f) * (physique.energy - k.energyFloor) * k.powerScale;
}

bool Creature::CanCastMagicType(int32_t type) const {
  return 0.85f - GetSpellCostRatio(CostOf(type)) > physique.exhaustion;
}

// ---- the power a running spell draws and where it comes from ----

float Creature::DrawSpellPower(Spell* spell, float amount) {
  if (amount <= 0.0f) return amount;
  const float available = GetAvailableSpellPower();
  if (available <= 0.0f) return 0.0f;
  const float given = available > amount ? amount : available;
  const float ratio = Clamp(GetSpellCostRatio(given), 0.0f, 0.7f);
  const float factor = spell != nullptr ? EnergyFactorOf(spell->magicType) : 0.0f;
  const float height = body.userSize * kCreatureHeightAtScale1;
  physique.energy = Clamp(physique.energy - ratio * factor, 0.0f, std::max(height, 1.0f));
  physique.exhaustion += ratio;
  return given;
}

void Creature::FillCastSource(Spell* spell, CastSource* source) {
  if (source == nullptr) return;
  const GMagicInfo* magic = spell != nullptr ? GetMagicInfo(spell->magicType) : nullptr;
  if (spell == nullptr || magic == nullptr || magic->CastFromAbove() == 0) source->origin = body.HandPoint();
  source->AimFromOrigin();
}

void Creature::PayCastCost(int free) {
  if (free != 0) return;
  auto* spell = dynamic_cast<Spell*>(sub.castSpell);
  if (spell == nullptr) return;
  DrawSpellPower(spell, CostOf(spell->magicType));
}

// ---- the cast ----

void Creature::ReleaseCasting() {
  if (auto* spell = dynamic_cast<Spell*>(sub.castSpell)) {
    if (spell->IsActive() != 0 && spell->durationLimit < 0.0f) spell->Stop();
  }
  sub.castSpell = nullptr;
  // The hand visuals finish by themselves; their pointers stay until they end.
  for (GameThing* visual : casting.handVisuals)
    if (auto* container = dynamic_cast<GParticleContainer*>(visual); container != nullptr && IsLive(container))
      container->StopEffect();
  if (auto* spot = dynamic_cast<GParticleContainer*>(casting.castSpotVisual); spot != nullptr && IsLive(spot))
    spot->Remove(false);
  casting.castSpotVisual = nullptr;
}

void Creature::UpdateCastingHands() {
  if (sub.castSpell != nullptr && sub.castSpell->IsActive() == 0) sub.castSpell = nullptr;
  for (std::size_t i = 0; i < std::size(casting.handVisuals); ++i) {
    GameThing*& visual = casting.handVisuals[i];
    auto* container = dynamic_cast<GParticleContainer*>(visual);
    if (container == nullptr || container->IsActive() == 0) {
      visual = nullptr;
      continue;
    }
    container->position = MapCoords::FromWorldWithHeight(CastingHandPoint(static_cast<int32_t>(i)));
  }
  if (casting.resurrection != nullptr && casting.resurrection->IsActive() == 0) casting.resurrection = nullptr;
}

void Creature::AimCast(GameThingWithPos* object, const MapCoords& at, int32_t type, CastSource* source) {
  source->aim = WorldPointOf(at);
  const GMagicInfo* magic = GetMagicInfo(type);
  if (magic == nullptr || magic->CastFromAbove() == 0) return;
  auto* placed = dynamic_cast<Object*>(object);
  const float raise = placed != nullptr ? 1.3f * placed->GetDisplayHeight() : 0.0f;
  source->origin = source->aim;
  source->origin.y += raise >= 10.0f ? raise : 10.0f;
  for (GameThing* visual : casting.handVisuals)
    if (auto* container = dynamic_cast<GParticleContainer*>(visual); container != nullptr && IsLive(container))
      container->StopEffect();
  const float size = 0.4f + 0.3f * body.userSize;
  for (std::size_t i = 0; i < std::size(casting.handVisuals); ++i) {
    GameThing*& visual = casting.handVisuals[i];
    const MapCoords hand = MapCoords::FromWorldWithHeight(CastingHandPoint(static_cast<int32_t>(i)));
    GParticleContainer* made = GParticleContainer::CreateSpotVisual(hand, kCastHandVisual, size, this);
    if (made != nullptr) made->AddTargetPosition(source->origin);
    visual = made;
  }
}

bool Creature::PractisedEnough(int32_t type) const {
  float need = GetMagicTypeValue(type) - 1.0f;
  if (need < 1.0f) need = 1.0f;
  const int32_t count = type >= 0 && type <= kLastMagicType ? mind.learning.magicPractices[type] : 0;
  return static_cast<float>(count) / need >= 0.999f;
}

// A cast not practised enough: the creature shows its failed attempt, offers
// help and counts the practice.
void Creature::FailUnpractisedCast(int32_t type, GameThing* object, const TW3DVector& point) {
  if (object != nullptr) CreatureGetBeliefAbout(this, object);
  StoreWhatNext(CreatureWhatNext::kFailedAttempt, object, type, point);
  CreatureGiveHelp(*this, kHelpFailedCast, 1);
  if (type >= 0 && type <= kLastMagicType) ++mind.learning.magicPractices[type];
}

void Creature::RefuseCast() {
  mind.desires.ClearInhibition(kDesireAttention);
  mind.desires.SetDominant(kDesireAttention);
}

int Creature::CastMagicAtObject(int32_t type, GameThingWithPos* object, float /*range*/, int free) {
  ReleaseCasting();
  const GMagicInfo* magic = GetMagicInfo(type);
  if (magic == nullptr || object == nullptr) return 0;
  if (IsFighting() != 0) {
    const float c = Clamp(CostOf(type) / 10000.0f, 0.0f, 1.0f);
    if (casting.fightSpellEnergy < c) return 0;
    casting.fightSpellEnergy = Clamp(casting.fightSpellEnergy - c, 0.0f, 1.0f);
  }
  if (!PractisedEnough(type)) {
    FailUnpractisedCast(type, object, TW3DVector{});
    return 0;
  }
  float size = 0.0f;
  if (Creature* other = object->AsCreature()) {
    size = 15.0f * 1.1f * other->GetBodyScale();
  } else {
    auto* placed = dynamic_cast<Object*>(object);
    size = 1.1f * (placed != nullptr ? placed->GetRadius() : 1.0f);
  }
  if (magic->SpellSeedIndex() == 2) size = std::min(GetDisplayHeight() / 10.0f, 1.0f);
  CastParameters parameters;
  const GMagicEffectInfo* row = magic->GetEffectInfo();
  parameters.power = row != nullptr ? row->InitialPower() : 0.0f;
  parameters.duration = magic->GetCreatureDuration();
  parameters.Init(size, -1);
  if (!CanCastMagicType(type) || !IsValidTargetObject(*magic, object, this)) {
    RefuseCast();
    return 0;
  }
  CastSource source;
  FillCastSource(nullptr, &source);
  AimCast(object, object->GetMapPosition(), type, &source);
  // The direction filled above points at the aim not yet set: it is taken
  // again from the final origin and aim.
  source.AimFromOrigin();
  Spell* made = nullptr;
  CastAtObject(*magic, object, this, parameters, &made, source);
  sub.castSpell = made;
  PayCastCost(free);
  return 1;
}

int Creature::CastMagicAtPos(int32_t type, const MapCoords& at, float /*range*/, int free) {
  const GMagicInfo* magic = GetMagicInfo(type);
  if (magic == nullptr) return 0;
  const TW3DVector point = WorldPointOf(at);
  if (!PractisedEnough(type)) {
    FailUnpractisedCast(type, nullptr, point);
    return 0;
  }
  ReleaseCasting();
  float size = 10.0f;
  if (magic->SpellSeedIndex() == 2) size = std::min(GetDisplayHeight() / 10.0f, 1.0f);
  CastParameters parameters;
  const GMagicEffectInfo* row = magic->GetEffectInfo();
  parameters.power = row != nullptr ? row->InitialPower() : 0.0f;
  parameters.duration = magic->GetCreatureDuration();
  parameters.Init(size, -1);
  if (!CanCastMagicType(type) || !IsValidTargetPosition(*magic, at, this)) {
    RefuseCast();
    return 0;
  }
  CastSource source;
  FillCastSource(nullptr, &source);
  AimCast(nullptr, at, type, &source);
  source.AimFromOrigin();
  Spell* made = nullptr;
  CastAtPosition(*magic, at, this, parameters, &made, source);
  sub.castSpell = made;
  PayCastCost(free);
  return 1;
}

// ---- copying the player's miracle ----

void Creature::SetCopySpellRoutine(int32_t type, GameThing* thing) {
  if (thing != nullptr) CreatureGetBeliefAbout(this, thing);
  StoreWhatNext(CreatureWhatNext::kCopyPlayerSpell, thing, type);
}

void Creature::CopyPlayerSpell(GameThing* thing, int32_t type) {
  const int32_t action = GetMagicTypeCastAction(type);
  if (action == 0) return;
  const int32_t desire = CreatureActionInfoTable()[action].own.I32(desirebalance::kActionDesire);
  GameThing* aimAt = nullptr;
  if (CreatureBelief* belief = thing != nullptr ? CreatureFindBelief(*this, thing) : nullptr)
    if (CreatureBelief* parent = CreatureGetBeliefForPlanObject(this, belief)) aimAt = parent->thing;
  if (aimAt == nullptr) aimAt = mind.selfBelief != nullptr ? mind.selfBelief : this;
  SetActivityText("Copying player spell", 1, 1);
  ForceAction(desire, aimAt, action, thing, nullptr, 0, 1);
}

// ---- the hand power-up bands, the effect point and the vortex ----

void Creature::SetHandBand(int32_t band, float value, float strength) {
  if (band < 0 || band >= kCreatureHandBands || !std::isfinite(value) || !std::isfinite(strength)) return;
  const bool wasShown = casting.AnyBand();
  casting.bandStrength[band] = strength;
  casting.bandValue[band] = strength != 0.0f ? value : 0.0f;
  const bool shown = casting.AnyBand();
  // The bands are kept and saved here; the drawn body shows each as a glow (the display's CreatureGlowSet).
  if (!wasShown && shown) CurrentGame().Sound().LoopingSoundTag(kHandBandSound, position, this);
  if (wasShown && !shown) CurrentGame().Sound().StopSoundTags(this, kHandBandSound);
}

void Creature::GetHandBand(int32_t band, float* value, float* strength) const {
  const bool ok = band >= 0 && band < kCreatureHandBands;
  if (value != nullptr) *value = ok ? casting.bandValue[band] : 0.0f;
  if (strength != nullptr) *strength = ok ? casting.bandStrength[band] : 0.0f;
}

// The casting hands: visual 0 at the hand paired with the body's hand (its
// mirror), visual 1 at the hand itself.
TW3DVector Creature::CastingHandPoint(int32_t visual) {
  const int32_t hand = body.mirrored != 0 ? body.GetMirrorBone(body.keys.rightHand) : body.keys.rightHand;
  const int32_t bone = visual == 0 ? body.GetMirrorBone(hand) : hand;
  return bone >= 0 && bone < body.BoneCount() ? body.GetBonePosition(bone) : body.HandPoint();
}

// Stand-in: the body keeps no effect bone: the effect point is its hand point. Replaced by: the body's effect
// bone (TW3DCreature).
TW3DVector Creature::GetEffectPoint() { return body.HandPoint(); }

int Creature::MayEnterVortex() {
  if ((mapFlags & kCreatureLockedFlag) != 0) return 1;
  return casting.scriptFlag != 0 && CreatureLeashHolder(*this) != nullptr ? 1 : 0;
}

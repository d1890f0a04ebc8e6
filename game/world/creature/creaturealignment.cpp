#include "game/world/creature/creaturealignment.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/effectvalues.h"

namespace {

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// The desire to harm a thing, whose deeds the burn row weighs.
constexpr int32_t kDesireToHarm = 4;

// Stand-in: the desires' balance rows name no alignment factor (every desire's is 0) and the creature kinds'
// alignment factor is 1. Replaced by: the desire table's and the creature record's alignment factors.
float DesireAlignmentFactor(int32_t /*desire*/) { return 0.0f; }
float KindAlignmentFactor(const Creature& /*c*/) { return 1.0f; }

}  // namespace

void GAlignment::Set(float v) { value = std::isnan(v) ? 0.0f : Clamp1(v); }

void GAlignment::Update(float change) {
  if (std::isnan(change)) return;
  value = Clamp1(value + change);
}

int32_t GAlignment::ToBand(float v) {
  const float b = std::min(6.0f, (v + 1.0f) / 2.0f * 6.9999995f);
  return b > 0.0f ? static_cast<int32_t>(b) : 0;
}

float GAlignment::Weight(float change) const {
  const float half = std::fabs(value) / 2.0f;
  if (value >= 0.0f) return change < 0.0f ? change * (1.0f + half) : change * (1.0f - half);
  return change >= 0.0f ? change * (1.0f + half) : change * (1.0f - half);
}

float GAlignment::ScaledPending(float ownerScale) const { return ownerScale * Clamp1(pending); }

void GAlignment::ApplyPending(float ownerScale) {
  // A pending change that is no number is dropped.
  pending = std::isnan(pending) ? 0.0f : Clamp1(pending);
  Update(ownerScale * pending);
  pending = 0.0f;
}

void GAlignment::AddEffectChange(const EffectValues& effect, int32_t kind, float lost, float burnAmount,
                                 float effectBase) {
  if (lost == 0.0f) return;
  const float base = std::fabs(lost) + effectBase;
  for (int32_t v = 1; v <= 4; ++v) AddWeighted(effect.values[v] * AlignmentRowWeight(v, kind) * base);
  AddWeighted(burnAmount * AlignmentRowWeight(kEffectHeat, kind) * base);
}

// Stand-in: the things' records answer no alignment kind: a creature is "CREATURE", anything else
// "UNIMPORTANT". Replaced by: the info record's kind query of the thing.
int32_t AlignmentKindOf(GameThing* thing) {
  if (thing != nullptr && thing->AsCreature() != nullptr) return kAlignmentKindCreature;
  return kAlignmentKindUnimportant;
}

float AlignmentRowWeight(int32_t value, int32_t kind) {
  if (value < 0 || value >= kAlignmentInfoCount) return 0.0f;
  const GAlignmentInfo* rows = AlignmentInfoTable();
  return rows != nullptr ? rows[value].TypeWeight(kind) : 0.0f;
}

void CreatureAddActionChange(Creature& c) {
  const CreaturePlan& plan = c.mind.plan;
  float amount = 0.0f;
  if (plan.IsValid()) {
    amount = DesireAlignmentFactor(plan.desire) * KindAlignmentFactor(c);
    Object* target = dynamic_cast<Object*>(plan.target);
    const int32_t kind = AlignmentKindOf(plan.target);
    if (plan.desire == kDesireToHarm && target != nullptr && target->IsAlive() != 0 && kind >= 0 &&
        kind < kAlignmentKinds)
      amount = AlignmentRowWeight(kEffectHeat, kind) * KindAlignmentFactor(c);
  }
  c.alignment.AddWeighted(amount);
}

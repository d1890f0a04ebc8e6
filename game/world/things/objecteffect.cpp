// Effects on placed things: damage, healing, death, the harm reaction, the
// town and alignment told; temperature and the attached fire.
#include "game/world/things/objecteffect.h"
#include "game/world/magic/reaction.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

// A null thing counts as having no position, so callers can pass an effect's source unchecked. The
// position itself is thrown away; just the answer matters.
bool IsPositioned(GameThing* thing) {
  TW3DVector at;
  return thing != nullptr && thing->GetWorldPosition(&at) != 0;
}

}  // namespace

// Measures the excess heat against the ignition temperature itself. With t = 100, heat = 150 and a
// first factor of 1, the result is 0.5 x 1 x 0.1 = 0.05; heat exactly at t gives 0.
float HeatDamage(Object* thing, float heat) {
  if (thing == nullptr) return 0.0f;
  const float t = thing->GetIgnitionTemperature();
  // A kind with no ignition temperature never burns: no heat damage, and
  // no division by zero.
  if (!(t > 0.0f) || t > heat) return 0.0f;
  float factors[kEffectValueCount];
  thing->GetEffectFactors(factors);
  return (heat - t) / t * factors[0] * 0.1f;
}

// ---- the effect path ----

void Object::GetEffectFactors(float out[7]) {
  // A thing without a kind feels every value in full.
  for (int i = 0; i < kEffectValueCount; ++i) out[i] = info != nullptr ? info->EffectFactor(i) : 1.0f;
}

// Without a kind the value passes through unchanged. The town's attack notes take their amounts
// through this scale; the life taken from the thing does not.
float Object::ScaleEffectValue(float value) { return value * (info != nullptr ? info->EffectScale() : 1.0f); }

// Does more than compute: it also hands the effect's heat to the fire system. Calling it twice for
// one effect would heat the target twice.
float Object::GetEffectDamage(const EffectValues& effect) {
  GPlayer* player = effect.GetSourcePlayer();
  if (Object* target = AsEffectTarget(player)) CurrentGame().Fire().ApplyHeat(target, effect.values[kEffectHeat], player, effect.source);
  float factors[kEffectValueCount];
  GetEffectFactors(factors);
  float damage = 0.0f;
  for (int i = kEffectDamage; i <= kEffectDamage2; ++i) {
    const float term = effect.values[i] * factors[i];
    // Negative terms are dropped one by one, so they cannot cancel damage from another value:
    // terms of 0.3 and -0.2 give 0.3, not 0.1.
    if (term > 0.0f) damage += term;
  }
  return damage;
}

// A negative product becomes 0, so healing can never take life away.
float Object::GetEffectHealing(const EffectValues& effect) {
  float factors[kEffectValueCount];
  GetEffectFactors(factors);
  const float healing = effect.values[kEffectHealing] * factors[kEffectHealing];
  return healing > 0.0f ? healing : 0.0f;
}

// Healing is applied before damage, and both amounts are worked out before life changes. The
// answer adds up ratios: the life that was lacking over the healing, plus the starting life over
// the damage. With life 0.5, healing 0 and damage 0.25 it returns 2.
float Object::ApplyEffect(const EffectValues& effect) {
  GPlayer* player = effect.GetSourcePlayer();
  const float life0 = GetLife();
  const float d = GetEffectDamage(effect);
  const float h = GetEffectHealing(effect);
  float r = 0.0f;
  if (h > 0.0f) {
    AddLife(h);
    r = (1.0f - life0) / h;
  }
  if (d > 0.0f) {
    ReduceLife(d, player);
    r += life0 / d;
  }
  GameThing* creature = effect.source != nullptr && effect.source->AsCreature() != nullptr ? effect.source : nullptr;
  // Needs life before and none after, so a thing that was already at zero does not die a second
  // time. Die gets the life held before the effect.
  if (GetLife() == 0.0f && life0 != 0.0f) {
    if (creature != nullptr) CurrentGame().Creatures().CountKill(creature);
    Die(player, life0);
  }
  // An existing reaction on this thing blocks a new one, so repeated hits don't pile them up. The
  // new one sits at the source when that has a position, else at the thing itself.
  if (effect.values[kEffectDamage] > 0.01f && ReactsToHarm() != 0 && CurrentGame().Reactions().FindReaction(this) == nullptr) {
    GameThing* at = IsPositioned(effect.source) ? effect.source : this;
    CurrentGame().Reactions().CreateReaction(at, kReactionHarmed, GetPlayer());
  }
  // Heat damage joins the total reported to towns and players, but ReduceLife above was given d
  // alone.
  const float total = d + HeatDamage(this, effect.values[kEffectHeat]);
  const bool harmful = effect.values[kEffectHeat] > 0.0f || effect.values[kEffectDamage] > 0.0f ||
                       effect.values[kEffectDamage2] > 0.0f || effect.values[kEffectValue4] > 0.0f;
  if (harmful && total != 0.0f && IsPositioned(effect.source)) {
    if (Town* town = GetTown()) CurrentGame().Towns().TownNotesAttack(town, effect, ScaleEffectValue(total));
  }
  // With a creature as source, the deed is booked to the creature and the player argument is null,
  // so the harm count between players is skipped.
  if (creature == nullptr) {
    if (player == nullptr) return r;  // counted for nobody: no deed
    if (GPlayer* own = GetPlayer()) CurrentGame().World().AddHarmReceived(own, player, total);
  }
  CurrentGame().Alignment().BookDeed(creature, creature != nullptr ? nullptr : player, this, effect, life0);
  return r;
}

// Takes the amount straight off life, with no effect factors, healing or deed. A spared thing
// keeps its life and its town hears nothing; the remaining life is returned either way.
float Object::ApplyDamage(float amount, GPlayer* player) {
  if ((flags & kThingSparedDamage) == 0) {
    ReduceLife(amount, player);
    Town* town = GetTown();
    if (town != nullptr && amount != 0.0f) {
      const EffectValues record(kEffectHeat, GetTemperature(), nullptr, 1.0f, player);
      CurrentGame().Towns().TownNotesAttack(town, record, ScaleEffectValue(amount));
    }
  }
  return GetLife();
}

// Runs the full ApplyEffect path, so even a single value can kill, raise a reaction and book a
// deed.
void Object::ApplyEffectValue(int32_t index, float value, GPlayer* player) {
  ApplyEffect(EffectValues(index, value, nullptr, 1.0f, player));
}

// ---- temperature and fire ----

float Object::GetIgnitionTemperature() { return info != nullptr ? info->IgnitionTemperature() : 0.0f; }

// A thing with no fire attached has the temperature of its surroundings, so this works without
// creating a fire.
float Object::GetTemperature() {
  return fire != nullptr ? CurrentGame().Fire().FireTemperature(fire) : GetAmbientTemperature();
}

void Object::SetTemperature(float temperature, GameThing* /*by*/) {
  if (fire == nullptr) {
    // Asking for no more than the present temperature creates no fire. Once a fire is attached
    // this test is skipped, so the call can also cool it.
    if (GetTemperature() >= temperature) return;
    GameThing* made = CurrentGame().Fire().CreateFire(this, GetPlayer());
    if (made == nullptr) return;
    // CreateFire may already have attached the fire to this thing; the returned one is stored just
    // when the field is still empty.
    if (fire == nullptr) fire = made;
  }
  CurrentGame().Fire().SetFireTemperature(fire, temperature);
}

void Object::AddHeat(float amount) {
  if (fire == nullptr) {
    GameThing* made = CurrentGame().Fire().CreateFire(this, GetPlayer());
    if (made == nullptr) return;
    if (fire == nullptr) fire = made;
  }
  // Starts from the fire's base temperature, not its current one: base 30, heat factor 0.5 and
  // amount 40 set 50.
  CurrentGame().Fire().SetFireTemperature(fire, CurrentGame().Fire().FireBaseTemperature(fire) + CurrentGame().Fire().FireHeatFactor(fire) * amount);
}

// An attached fire is not enough: it must have reached its threshold, and exactly at the threshold
// counts as burning.
int Object::IsOnFire() {
  if (fire == nullptr) return 0;
  return CurrentGame().Fire().FireTemperature(fire) >= CurrentGame().Fire().FireThreshold(fire) ? 1 : 0;
}

void Object::UpdateFireGraphic() {
  if (fire == nullptr) return;
  // Converts milliseconds to seconds, so a 40 ms frame advances the graphic by 0.04.
  CurrentGame().Fire().AdvanceFireGraphic(fire, static_cast<float>(CurrentGame().Display().FrameMilliseconds()) * 0.001f);
}

// Here this object is the burning one and the argument is the one that notices. Storing the
// reaction on the noticing thing is what stops the next call from raising another.
float Object::NoticeFireNear(GameThingWithPos* thing) {
  if (thing != nullptr && IsOnFire() != 0 && CurrentGame().Reactions().FireReactionOf(thing) == nullptr) {
    CurrentGame().Reactions().SetFireReaction(thing, CurrentGame().Reactions().CreateReaction(thing, kReactionFireNear, thing->GetPlayer()));
  }
  return 0.0f;
}

// Effects on placed things: damage, healing, death, the harm reaction, the
// town and alignment told; temperature and the attached fire.
#include "game/world/things/objecteffect.h"
#include "game/world/things/reactionstandin.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

EffectNeighbours g_nullEffectNeighbours;
EffectNeighbours* g_effectNeighbours = &g_nullEffectNeighbours;

bool IsPositioned(GameThing* thing) {
  TW3DVector at;
  return thing != nullptr && thing->GetWorldPosition(&at) != 0;
}

}  // namespace

EffectNeighbours& TheEffectNeighbours() { return *g_effectNeighbours; }

GameThing* EffectNeighbours::FindReaction(GameThing* thing) { return ReactionStandIn::FindFor(thing); }
GameThing* EffectNeighbours::CreateReaction(GameThing* at, int32_t kind, GPlayer* player) {
  return ReactionStandIn::Create(at, kind, player);
}
GameThing* EffectNeighbours::FireReactionOf(GameThingWithPos* thing) {
  return ReactionStandIn::FindFor(thing, kReactionFireNear);
}
void SetEffectNeighbours(EffectNeighbours* neighbours) {
  g_effectNeighbours = neighbours != nullptr ? neighbours : &g_nullEffectNeighbours;
}

EffectValues::EffectValues(int32_t index, float value, GameThing* sourceThing, float weightValue,
                           GPlayer* storedPlayer)
    : source(sourceThing), player(storedPlayer), weight(weightValue) {
  if (index >= 0 && index < kEffectValueCount) values[index] = value;
}

GPlayer* EffectValues::GetSourcePlayer() const {
  if (source != nullptr && source->AsCreature() != nullptr) {
    if (GPlayer* p = source->GetPlayer()) return p;
  }
  return player;
}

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

float Object::ScaleEffectValue(float value) { return value * (info != nullptr ? info->EffectScale() : 1.0f); }

float Object::GetEffectDamage(const EffectValues& effect) {
  GPlayer* player = effect.GetSourcePlayer();
  if (Object* target = AsEffectTarget(player)) TheEffectNeighbours().ApplyHeat(target, effect.values[kEffectHeat], player);
  float factors[kEffectValueCount];
  GetEffectFactors(factors);
  float damage = 0.0f;
  for (int i = kEffectDamage; i <= kEffectDamage2; ++i) {
    const float term = effect.values[i] * factors[i];
    if (term > 0.0f) damage += term;
  }
  return damage;
}

float Object::GetEffectHealing(const EffectValues& effect) {
  float factors[kEffectValueCount];
  GetEffectFactors(factors);
  const float healing = effect.values[kEffectHealing] * factors[kEffectHealing];
  return healing > 0.0f ? healing : 0.0f;
}

float Object::ApplyEffect(const EffectValues& effect) {
  EffectNeighbours& n = TheEffectNeighbours();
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
  if (GetLife() == 0.0f && life0 != 0.0f) {
    if (creature != nullptr) n.CountKill(creature);
    Die(player, life0);
  }
  if (effect.values[kEffectDamage] > 0.01f && ReactsToHarm() != 0 && n.FindReaction(this) == nullptr) {
    GameThing* at = IsPositioned(effect.source) ? effect.source : this;
    n.CreateReaction(at, kReactionHarmed, GetPlayer());
  }
  const float total = d + HeatDamage(this, effect.values[kEffectHeat]);
  const bool harmful = effect.values[kEffectHeat] > 0.0f || effect.values[kEffectDamage] > 0.0f ||
                       effect.values[kEffectDamage2] > 0.0f || effect.values[kEffectValue4] > 0.0f;
  if (harmful && total != 0.0f && IsPositioned(effect.source)) {
    if (Town* town = GetTown()) n.TownNotesAttack(town, effect, ScaleEffectValue(total));
  }
  if (creature == nullptr) {
    if (player == nullptr) return r;  // counted for nobody: no deed
    if (GPlayer* own = GetPlayer()) n.AddHarmReceived(own, player, total);
  }
  n.BookDeed(creature, creature != nullptr ? nullptr : player, this, effect, life0);
  return r;
}

float Object::ApplyDamage(float amount, GPlayer* player) {
  if ((flags & kThingSparedDamage) == 0) {
    ReduceLife(amount, player);
    Town* town = GetTown();
    if (town != nullptr && amount != 0.0f) {
      const EffectValues record(kEffectHeat, GetTemperature(), nullptr, 1.0f, player);
      TheEffectNeighbours().TownNotesAttack(town, record, ScaleEffectValue(amount));
    }
  }
  return GetLife();
}

void Object::ApplyEffectValue(int32_t index, float value, GPlayer* player) {
  ApplyEffect(EffectValues(index, value, nullptr, 1.0f, player));
}

// ---- temperature and fire ----

float Object::GetIgnitionTemperature() { return info != nullptr ? info->IgnitionTemperature() : 0.0f; }

float Object::GetTemperature() {
  return fire != nullptr ? TheEffectNeighbours().FireTemperature(fire) : GetAmbientTemperature();
}

void Object::SetTemperature(float temperature, GameThing* /*by*/) {
  EffectNeighbours& n = TheEffectNeighbours();
  if (fire == nullptr) {
    if (GetTemperature() >= temperature) return;
    GameThing* made = n.CreateFire(this, GetPlayer());
    if (made == nullptr) return;
    if (fire == nullptr) fire = made;
  }
  n.SetFireTemperature(fire, temperature);
}

void Object::AddHeat(float amount) {
  EffectNeighbours& n = TheEffectNeighbours();
  if (fire == nullptr) {
    GameThing* made = n.CreateFire(this, GetPlayer());
    if (made == nullptr) return;
    if (fire == nullptr) fire = made;
  }
  n.SetFireTemperature(fire, n.FireBaseTemperature(fire) + n.FireHeatFactor(fire) * amount);
}

int Object::IsOnFire() {
  if (fire == nullptr) return 0;
  EffectNeighbours& n = TheEffectNeighbours();
  return n.FireTemperature(fire) >= n.FireThreshold(fire) ? 1 : 0;
}

void Object::UpdateFireGraphic() {
  if (fire == nullptr) return;
  EffectNeighbours& n = TheEffectNeighbours();
  n.AdvanceFireGraphic(fire, static_cast<float>(n.FrameMilliseconds()) * 0.001f);
}

float Object::NoticeFireNear(GameThingWithPos* thing) {
  EffectNeighbours& n = TheEffectNeighbours();
  if (thing != nullptr && IsOnFire() != 0 && n.FireReactionOf(thing) == nullptr) {
    n.SetFireReaction(thing, n.CreateReaction(thing, kReactionFireNear, thing->GetPlayer()));
  }
  return 0.0f;
}

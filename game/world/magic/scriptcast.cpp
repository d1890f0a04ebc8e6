#include "game/world/magic/scriptcast.h"

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/temple/worshipicon.h"

namespace {

constexpr int32_t kNeutralPlayerNumber = 7;
constexpr int32_t kLastMagicType = 41;

// The start values and geometry a script's cast hands its spell: the
// radius, the magic's effect value and the time as they are; the spell
// comes from the given point toward the target, with the curl as its spin.
void Prepare(const GMagicInfo& record, const ScriptCastRequest& r, const MapCoords& aim, CastParameters* parameters,
             CastSource* source) {
  *parameters = CastParameters{};
  parameters->size = r.radius;
  const GMagicEffectInfo* effect = record.GetEffectInfo();
  parameters->power = effect != nullptr ? effect->InitialPower() : 0.0f;
  parameters->duration = r.time;
  parameters->count = -1;
  *source = CastSource{};
  // The spells read their aim point and a unit direction from where they
  // come, so the aim is the target's place (not left at the map's corner).
  aim.ToWorld(&source->aim);
  r.from.ToWorld(&source->origin);
  source->AimFromOrigin();
  source->motion = r.extra;
  source->scale = 1.0f;
  source->spin = r.curl * 1.0f;
  source->flag = 1;
}

GameThing* CasterOf(const ScriptCastRequest& r) {
  return r.caster != nullptr ? r.caster : CurrentGame().World().PlayerThing(kNeutralPlayerNumber);
}

// Steps 1-3 shared by both casts: the record, or null when nothing may be cast.
const GMagicInfo* RecordFor(const ScriptCastRequest& r, GameThing* caster) {
  if (r.magicType < 1 || r.magicType > kLastMagicType || caster == nullptr) return nullptr;
  if (const auto* icon = dynamic_cast<WorshipSpellIcon*>(caster); icon != nullptr && icon->GetCostRemaining() > 0.0f)
    return nullptr;
  return GetMagicInfo(r.magicType);
}

Spell* Charged(GameThing* caster, Spell* made) {
  if (made != nullptr)
    if (auto* icon = dynamic_cast<WorshipSpellIcon*>(caster)) icon->UseCharge(icon->GetCost());
  return made;
}

}  // namespace

Spell* ScriptCastSpellAtThing(const ScriptCastRequest& r) {
  GameThing* caster = CasterOf(r);
  const GMagicInfo* record = RecordFor(r, caster);
  if (record == nullptr || r.target == nullptr) return nullptr;
  if (r.checkTarget && !IsValidTargetObject(*record, r.target, caster)) return nullptr;
  CastParameters parameters;
  CastSource source;
  Prepare(*record, r, r.target->GetMapPosition(), &parameters, &source);
  Spell* made = nullptr;
  CastAtObject(*record, r.target, caster, parameters, &made, source);
  return Charged(caster, made);
}

Spell* ScriptCastSpellAtPosition(const ScriptCastRequest& r) {
  GameThing* caster = CasterOf(r);
  const GMagicInfo* record = RecordFor(r, caster);
  if (record == nullptr) return nullptr;
  if (r.checkTarget && !IsValidTargetPosition(*record, r.at, caster)) return nullptr;
  CastParameters parameters;
  CastSource source;
  Prepare(*record, r, r.at, &parameters, &source);
  Spell* made = nullptr;
  CastAtPosition(*record, r.at, caster, parameters, &made, source);
  return Charged(caster, made);
}

/*
 * Runs the ordinary spell start first and gathers heal targets only when that start answers
 * exactly 1 and the spell has a record.
 */
#include "game/world/magic/spellheal.h"

#include "game/core/balance/inforecords.h"
#include "game/world/magic/magicinfo.h"

int SpellHeal::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                               const CastSource& source) {
  const int started = Spell::StartAtPosition(spellCaster, at, parameters, source);
  const GMagicInfo* info = GetMagicInfo();
  if (started == 1 && info != nullptr) FindHealTargets(*info, at, this);
  return started;
}

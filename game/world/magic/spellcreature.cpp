/*
 * Casts a spell at one creature and passes the lasting effect over to it. StartAtObject stores the
 * target, runs the base start and gives the creature its received spell with the duration. Process
 * then watches the target each turn and stops the spell when the creature is no longer active.
 */
#include "game/world/magic/spellcreature.h"

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/magicinfo.h"

int SpellCreature::StartAtObject(GameThing* spellCaster, GameThingWithPos* object, const CastParameters& parameters,
                                 const CastSource& source) {
  // Set before the base start, because StartAtPosition below answers 0 while the target is null.
  targetCreature = object != nullptr ? object->AsCreature() : nullptr;
  if (Spell::StartAtObject(spellCaster, object, parameters, source) != 1 || targetCreature == nullptr) return 0;
  // A limit of 0 or less stays unscaled; 60 with a boost of 1.5 becomes 90.
  if (durationLimit > 0.0f) durationLimit *= GetBoostFactor();
  const GMagicInfo* info = GetMagicInfo();
  const GMagicCreatureSpellInfo* record = info != nullptr ? AsCreatureSpellInfo(*info) : nullptr;
  // Without a record the slot comes from the type: 26 gives 0, 41 gives 15.
  const int32_t slot = record != nullptr ? record->ReceivedSlot() : magicType - 26;
  targetCreature->ReceiveSpell(slot, this, durationLimit);
  // Cleared only after ReceiveSpell has been given the limit.
  durationLimit = -1.0f;
  return 1;
}

int SpellCreature::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                                   const CastSource& source) {
  return targetCreature != nullptr ? Spell::StartAtPosition(spellCaster, at, parameters, source) : 0;
}

// Stand-in: the local hand's grain state is not aimed at the target creature (the hand's grain aiming is not built);
// the hand-aimed byte stays 0. Replaced by: HandStateGrain::AimLocalAt for the casting machine's hand.
int SpellCreature::Process() {
  const int answer = Spell::Process();
  if (targetCreature != nullptr && targetCreature->IsActive() != 1) {
    targetCreature = nullptr;
    Stop();
  }
  // The base turn's answer is kept even when the lost target has just stopped the spell.
  return answer;
}

GameThing* SpellCreature::GetTargetCreature() { return targetCreature; }

float SpellCreature::GetAimAngle() const {
  const GMagicInfo* info = GetMagicInfo();
  const GMagicCreatureSpellInfo* record = info != nullptr ? AsCreatureSpellInfo(*info) : nullptr;
  return record != nullptr ? record->AimCone() : 0.0f;
}

void SpellCreature::Archive(GameArchive& ar) {
  Spell::Archive(ar);
  ar.Thing(targetCreature);
  ar.Field(handAimed);
  if (ar.Reading() && ar.Ok() && handAimed > 1) ar.Fail("creature spell hand-aimed byte is not 0 or 1");
}

// The creature natives that hand a script's orders to the creature: what it
// knows, its plan's priority, its desires switched off, an opinion built by
// hand and an action forced on things. A reference that is no creature, or
// an argument out of range, does nothing.
#include <cstdint>

#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturescript.h"

namespace {

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

Creature* PopCreature() {
  GameThingWithPos* thing = PopThing();
  return thing != nullptr ? thing->AsCreature() : nullptr;
}

}  // namespace

void Native_CREATURE_LEARN_EVERYTHING() {
  if (Creature* c = PopCreature()) CreatureScriptKnowEverything(*c);
}

void Native_CREATURE_SET_KNOWS_ACTION() {
  // The compiler's form ends with a percentage (100 when left out), which
  // the creature's knowing does not use.
  (void)ScriptPop();
  const int32_t known = ScriptPopWhole();
  const int32_t index = ScriptPopWhole();
  const int32_t list = ScriptPopWhole();
  if (Creature* c = PopCreature()) CreatureScriptSetKnown(*c, list, index, known != 0);
}

void Native_CREATURE_SET_AGENDA_PRIORITY() {
  const float priority = ScriptPopFloat();
  if (Creature* c = PopCreature()) CreatureScriptSetPlanPriority(*c, priority);
}

void Native_CREATURE_TURN_OFF_ALL_DESIRES() {
  if (Creature* c = PopCreature()) CreatureScriptDeactivateAllDesires(*c);
}

void Native_CREATURE_LEARN_DISTINCTION_ABOUT_ACTIVITY_OBJECT() {
  const int32_t value = ScriptPopWhole();
  const int32_t attribute = ScriptPopWhole();
  const int32_t desire = ScriptPopWhole();
  if (Creature* c = PopCreature()) CreatureScriptSetOpinion(*c, desire, attribute, value);
}

void Native_CREATURE_DO_ACTION() {
  GameThingWithPos* second = PopThing();
  GameThingWithPos* object = PopThing();
  const int32_t action = ScriptPopWhole();
  Creature* c = PopCreature();
  if (c != nullptr && object != nullptr) CreatureScriptForceAction(*c, action, object, second);
}

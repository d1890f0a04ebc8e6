// What story and challenge scripts do to a creature (walk it, turn it,
// make it perform, force actions, switch desires and opinions, release it),
// and what a creature decides when it meets another: its answer to an
// inspected creature.
// Contract: main (game) thread. GAME STATE: the scripts run alike on every
// machine; every argument from a script is checked before it is used.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;
struct CreatureBelief;
struct MapCoords;

// The mind's words while a script drives the creature (saved from format
// 236): the script-control flag, the target's kind (1 a position, 0 an
// object), position and object, and the opinions scripts built by hand
// (per desire: the attribute kind, -1 none, and the value).
struct CreatureScriptState {
  int32_t control = 0;
  int32_t targetKind = 0;
  TW3DVector targetPosition{};
  GameThing* targetObject = nullptr;
  void Archive(GameArchive& ar);
};

// The script pair (SET_SCRIPT_ULONG): its first value is the action a
// script state gives the creature to plan.
struct CreatureScriptPair {
  int32_t first = 0;
  int32_t second = 0;
};
// The script pair and the physique values only scripts set (saved from
// format 272).
void CreatureArchiveScriptValues(Creature& c, GameArchive& ar);
// The action of the script pair planned: started now when the creature is
// free and the plan is whole, else kept as the forced desire's plan with
// priority 10 for the mind to switch to; false for an action outside the table.
bool CreatureStartScriptPlan(Creature& c);

void CreatureStopForScript(Creature& c, int activity);
void CreatureFacePosition(Creature& c, const TW3DVector& at);
void CreatureScriptFaceObject(Creature& c, GameThing* object);
// The walk in two steps (a sixth of the way, then to the display height),
// or twice to the radius when one is given.
void CreatureScriptWalkTo(Creature& c, const TW3DVector& at, float radius);
// False for an animation number outside the body's table.
bool CreatureScriptPerform(Creature& c, int32_t animation);
bool CreatureScriptPerformStatic(Creature& c, int32_t animation, float value);
// False for an action outside the table.
bool CreatureScriptForceAction(Creature& c, int32_t action, GameThing* object, GameThing* second);
void CreatureScriptFinished(Creature& c);
void CreatureScriptDeactivateAllDesires(Creature& c);
bool CreatureScriptActivateDesire(Creature& c, int32_t desire);
// The desire's target tree built by hand; false for a desire, kind or value
// out of range.
bool CreatureScriptSetOpinion(Creature& c, int32_t desire, int32_t attributeKind, int32_t value);
// A skill (list 0, 0..5) or magic type (list 1, 0..41) known or not.
bool CreatureScriptSetKnown(Creature& c, int32_t list, int32_t index, bool known);
void CreatureScriptKnowEverything(Creature& c);
void CreatureScriptSetPlanPriority(Creature& c, float priority);
// A copy of the model at the scale for the first player in use without a
// creature (none when every player has one); null when it cannot be made.
Creature* CreatureCreateScaledCopy(Creature& model, float scale, const MapCoords& at, int32_t kind);
// The leash-mode flags 1..3 set.
int32_t CreatureCountLeashModes(const Creature& c);

// After inspecting another creature: 1 when the creature turned to a desire
// towards it, 0 when no desire suits it.
int32_t CreatureRespondToInspectedCreature(Creature& c, CreatureBelief* other);
// Whether one creature is senior to another (the older; at equal age the
// one listed first in the game's creatures).
bool CreatureIsSeniorTo(const Creature& c, const Creature& other);

// The game's forced-fight switch: set whenever a fight or action between
// creatures is forced; cleared when a game is set up.
void CreatureSetForcedFight(bool on);
bool CreatureForcedFight();

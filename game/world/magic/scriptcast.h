// Casting a miracle without a hand: what scripts (and the game's own debug
// set-up) use to make a spell of a magic type at a thing or a place, from a
// point, with a radius, time and curl handed to the spell as they are.
// Contract: main (game) thread, inside the turn. GAME STATE: a cast makes
// and starts its spell alike on every machine; a null caster casts for the
// neutral player.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
class GameThingWithPos;
class Spell;

struct ScriptCastRequest {
  GameThingWithPos* target = nullptr;  // the thing cast at (at a thing)
  MapCoords at;                        // the place cast at (at a position)
  int32_t magicType = 0;               // 1..41
  MapCoords from;                      // where the spell comes from
  GameThing* caster = nullptr;         // none: the neutral player
  bool checkTarget = false;            // the magic's own target test first
  float radius = 0.0f;
  float time = 0.0f;
  float curl = 0.0f;
  TW3DVector extra{0, 0, 0};
};

// The new spell, or null (a type out of 1..41, no record, a caster icon
// with cost still to pay, a failed target test, or a spell that did not
// start). A caster icon is charged its cost for the spell it made.
Spell* ScriptCastSpellAtThing(const ScriptCastRequest& request);
Spell* ScriptCastSpellAtPosition(const ScriptCastRequest& request);

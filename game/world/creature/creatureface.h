// The creature's face routines: the expression (16..25) a sub-action's face
// shows on the body and for how long, some varying with the face timer's
// variant counter so that repeated calls alternate.
// Contract: main (game) thread. GAME STATE: the body's expression is part of
// its turn; only the random face draws, from the synchronised generator.
#pragma once

#include <cstdint>

class Creature;
struct CreatureSubAction;

// The named routines, in the order the sub-action builders name them.
enum class CreatureFaceRoutine : int32_t {
  kAlternate19Or24,
  k20,
  k17Short,
  kByNiceness,
  kCycle,
  kAlternate18Or17,
  kAlternate16Or25,
  kAlternate16Or22,
  k16,
  k17,
  k21Long,
  k22Long,
  kRandom,
};

// The routine's expression and milliseconds for the variant counter and the
// niceness of the creature's attitude to its player; the random face draws
// GameRand(10) from the synchronised generator.
void CreatureFaceOf(CreatureFaceRoutine routine, int32_t variant, float niceness, int32_t* expression,
                    int32_t* milliseconds);
// A routine shown on the creature's body.
void CreatureShowFace(Creature& c, CreatureFaceRoutine routine);
// A sub-action's face (a fixed expression or one of the routines' codes)
// shown on the body; false for none.
bool CreatureShowSubActionFace(Creature& c, const CreatureSubAction& slot);

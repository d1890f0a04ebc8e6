// The creature's answers to reactions (events posted at a thing for the
// living things around it): whether it may react now, how interested it is
// in each kind, what it does when it takes a kind up (mostly a forced look,
// examination, flight or walk), the at-once effect on its attitudes, and
// how long a reaction keeps it. The Living operations the reactions call are
// overridden by the creature (creature.h) and land here.
//
// Contract: main (game) thread, inside the reaction's broadcast and the
// creature's turn. GAME STATE: every answer is computed alike on every
// machine; the two chance rules draw from the synchronized generator only
// when the reaction's player is another one. The state below is saved with
// the creature (from format 240).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Creature;
class GameArchive;
class GameThing;

// Reaction kinds with a creature rule of their own.
namespace creaturereact {
inline constexpr int32_t kFleeFromObject = 0;
inline constexpr int32_t kFleeFromSpell = 3;
inline constexpr int32_t kCreature = 6;
inline constexpr int32_t kFood = 7;
inline constexpr int32_t kMagicTree = 8;
inline constexpr int32_t kFlyingObject = 9;
inline constexpr int32_t kFire = 10;
inline constexpr int32_t kBall = 11;
inline constexpr int32_t kShield = 13;
inline constexpr int32_t kHandPickUp = 16;
inline constexpr int32_t kHandUsingTotem = 17;
inline constexpr int32_t kObjectCrushed = 18;
inline constexpr int32_t kFight = 19;
inline constexpr int32_t kTeleport = 20;
inline constexpr int32_t kNiceSpell = 21;
inline constexpr int32_t kStoragePit = 22;
inline constexpr int32_t kDeath = 23;
inline constexpr int32_t kFainting = 25;
inline constexpr int32_t kConfused = 26;
inline constexpr int32_t kImpressiveSpell = 37;
// The turns after a flying-object or crushed-object reaction in which the
// creature takes no other of that kind.
inline constexpr int32_t kQuietTurns = 900;
// Stand-in: the creature kind's reaction interval for other creatures is 30 seconds for every kind (the kind
// values keep no such field). Replaced by: the creature balance record's creature-reaction interval.
inline constexpr int32_t kCreatureReactionSeconds = 30;
}  // namespace creaturereact

// What the reactions keep of the creature between turns.
struct CreatureReactionState {
  // Set while the creature copies a spell it saw; with the routine-driven
  // flag it lets the creature react still.
  int32_t spellCopy = 0;
  // The command state's word that a reaction's handler ran (the teleport's).
  int32_t handlerRan = 0;
  // Turns the creature keeps watching the hand that picked a thing up.
  int32_t activityCountdown = 0;
  // How impressed the creature is with its own player's deeds (reactions the
  // player caused and the creature answered).
  float impressed = 0.0f;
  // Where a teleport the creature walks to should take it.
  MapCoords teleportDestination;
  // The thing found and the magic type of the last miracle the creature
  // set out to copy (the copy itself is its what-to-do-next routine).
  GameThing* copyTarget = nullptr;
  int32_t copyMagicType = 0;
  void Archive(GameArchive& ar);
};

// The creature's operations of its reactions (the overrides' bodies).
namespace creaturereaction {
int CanReact(Creature& c, int32_t kind);
// The interest (0..255) in the reaction.
int32_t Interest(Creature& c, GameThing* reaction);
// The plan before the reaction is copied, then the kind's start handler.
void Start(Creature& c, int32_t kind, GameThing* subject, GameThing* reaction);
// The reaction becomes the creature's current one, the creature heads its
// list, then the at-once effect.
void Join(Creature& c, GameThing* reaction);
void AtOnce(Creature& c, GameThing* reaction);
int32_t Duration(Creature& c, GameThing* subject, int32_t kind, float distance);
int32_t Repeat(Creature& c, GameThing* subject, int32_t kind, float distance);
// The known action (kind 0) or magic type (kind 1) learnt by seeing it
// (nothing for 6); 0.
int32_t NoteSeenAction(Creature& c, int32_t kind, int32_t n);
void ExamineSpellEvent(Creature& c, GameThing* reaction, int32_t magicType, GameThing* subject);
void FleeOrExamineSpell(Creature& c, GameThing* reaction, int32_t magicType, GameThing* subject);
}  // namespace creaturereaction

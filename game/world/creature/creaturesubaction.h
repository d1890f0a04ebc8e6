// The creature's sub-action machine: the static table of the 143
// sub-actions (name, hand rule and the Start, Update, Finish and Interrupt
// handlers of each), the result codes the handlers answer, and the words of
// the creature that single handlers keep between turns. The agenda the
// machine steps is CreatureSubActionAgenda (creatureagenda.h); its runner is
// Creature::ProcessSubActionAgenda, one step a turn.
// Contract: main (game) thread, inside the game turn. GAME STATE: the table
// never changes after it is built; the handlers change the creature, its
// body and the world alike on every machine, drawing chance only from the
// synchronised generator; every word here is saved with the creature.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;

// What a creature's hand must be when a sub-action becomes current.
enum SubActionHandRule : int32_t {
  SUBACTION_HAND_HELD = 0,    // something held, else the action stops
  SUBACTION_HAND_EMPTY = 1,   // the hand emptied first
  SUBACTION_HAND_PICKUP = 2,  // the target already held skips the step; anything else is put down
  SUBACTION_HAND_ANY = 3,
};

// A handler's answer (any other value behaves like SUB_STATE_CONTINUE).
enum SubStateResult : int32_t {
  SUB_STATE_CONTINUE = 0,
  SUB_STATE_FAILURE = 1,
  SUB_STATE_DONE = 2,
  SUB_STATE_ABORT = 3,
};

// A handler: run on the creature whose agenda it is, reading its arguments
// from the current slot.
using SubActionHandler = int32_t (*)(Creature& creature);

struct CreatureSubActionTableEntry {
  char name[64] = {};
  int32_t handRule = SUBACTION_HAND_ANY;
  SubActionHandler Start = nullptr;
  SubActionHandler Update = nullptr;
  SubActionHandler Finish = nullptr;
  SubActionHandler Interrupt = nullptr;
  // The handler of a part (0 Start, 1 Update, 2 Finish; null otherwise).
  SubActionHandler Part(int32_t part) const {
    return part == 0 ? Start : part == 1 ? Update : part == 2 ? Finish : nullptr;
  }
};

// The row of a sub-action number (a row with no handlers for numbers out of
// the table).
const CreatureSubActionTableEntry& CreatureSubActionRow(int32_t subAction);

// The failed destinations kept for display.
inline constexpr int32_t kFailedDestinations = 8;

// The words single handlers keep between turns: the face timer, the
// countdown of the timed rows, the things made, let go and thrown, the
// mind's flags the handlers set, the counters of eating and fighting, the
// targets of a mind swap and the record of a spell taken from a totem.
struct CreatureSubActionState {
  // The face timer: the steps since the face routine last ran, its interval
  // in seconds and the counter of variants the face routines read.
  uint32_t faceSteps = 0xFFFFFFFFu;
  float faceInterval = 4.0f;
  int32_t faceVariant = 0;
  // The countdown of timed rows, in turns (the creature's 16-bit word).
  int16_t countdown = 0;
  GameThing* createdObject = nullptr;
  GameThing* lastReleased = nullptr;
  GameThing* thrownIntoPile = nullptr;
  // The approach's start and the stuck test's last position.
  MapCoords approachStart;
  MapCoords stuckAt;
  // The mind's flags: the action went off, the thing was taken from a hand,
  // the observed kind, vision on, the stay-put and fainted flags, the
  // teleport's fade hold, the gesture stage of a dance. Stay-put is set on a
  // partner held still for a joint action: its mind decides nothing of its
  // own (its orders still run) until it is let go or the action stops.
  int32_t actionDone = 0;
  int32_t takenFromHand = 0;
  int32_t observedFlag = 0;
  int32_t looking = 1;
  int32_t stayPut = 0;
  int32_t fainted = 0;
  int32_t gestureStage = 0;
  // Eating: things eaten (the float counter), eaten and spat out by kind.
  float eatenThings = 0.0f;
  int32_t eatenByKind[32] = {};
  int32_t spatOutByKind[32] = {};
  int32_t fightsStarted = 0;
  // The arena, spot visual and totem the handlers work with.
  GameThing* arena = nullptr;
  GameThing* spotVisual = nullptr;
  GameThing* totem = nullptr;
  float swapSizeTarget = 0.0f;
  float swapAlignmentTarget = 0.0f;
  float sizeFactor = 1.0f;
  MapCoords failed[kFailedDestinations];
  int32_t failedCount = 0;
  // The spell the creature's last cast made while it runs (saved from format 218).
  GameThing* castSpell = nullptr;

  void AddFailedDestination(const MapCoords& at) {
    failed[failedCount % kFailedDestinations] = at;
    ++failedCount;
  }
  void Archive(GameArchive& ar);
};

// The creature's sub-action agenda: the 32 steps its current action runs
// through, each a sub-action number with its argument, look and face.
// Contract: main (game) thread; the creature embeds its agenda. GAME STATE:
// saved with the creature.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThing;

// Sub-action numbers the creature queues itself (the numbers of the mind's
// sub-action table).
inline constexpr int32_t kSubActionPickup = 0;
inline constexpr int32_t kSubActionDiscard = 1;
inline constexpr int32_t kSubActionStaticAction = 4;
inline constexpr int32_t kSubActionTurnToFacePos = 7;
inline constexpr int32_t kSubActionMoveToPos = 8;
inline constexpr int32_t kSubActionRunAway = 9;
inline constexpr int32_t kSubActionIndividualAction = 10;
inline constexpr int32_t kSubActionMoveToDropPos = 21;
inline constexpr int32_t kSubActionWait = 24;
inline constexpr int32_t kSubActionCastSpellAtObject = 39;
inline constexpr int32_t kSubActionFollowHand = 67;
inline constexpr int32_t kSubActionOrderCreature = 74;
inline constexpr int32_t kSubActionPointAtPoint = 80;
inline constexpr int32_t kSubActionTransportedByTeleport = 120;
inline constexpr int32_t kSubActionStopControlledByTeleport = 121;
// Argument kinds (the SubArgument classes, creatureactions.h).
inline constexpr int32_t kSubArgumentNone = 0;
inline constexpr int32_t kSubArgumentPoint = 1;
inline constexpr int32_t kSubArgumentPointAndFloat = 2;
inline constexpr int32_t kSubArgumentObject = 3;
inline constexpr int32_t kSubArgumentObjectAndFloat = 4;
inline constexpr int32_t kSubArgumentObjectAndInteger = 5;
inline constexpr int32_t kSubArgumentInteger = 6;
inline constexpr int32_t kSubArgumentFloat = 7;
inline constexpr int32_t kSubArgumentIntegerAndFloat = 8;
inline constexpr int32_t kSubArgumentPointIntegerFloatAndSpell = 9;
inline constexpr int32_t kSubArgumentObjectIntegerFloatAndSpell = 10;
// Look callbacks: none, the sub-action's point (not while moving near it),
// the sub-action's point, the default look, looking down slowly, the hand,
// the sub-action's object, the camera.
inline constexpr int32_t kLookNone = 0;
inline constexpr int32_t kLookAtSubActionPointNear = 1;
inline constexpr int32_t kLookAtSubActionPoint = 2;
inline constexpr int32_t kLookDefault = 3;
inline constexpr int32_t kLookDownSlowly = 4;
inline constexpr int32_t kLookAtHand = 5;
inline constexpr int32_t kLookAtSubActionObject = 6;
inline constexpr int32_t kLookAtCamera = 7;
// Face callbacks beside a fixed expression: none, an expression picked by
// the mind's expression counter.
inline constexpr int32_t kFaceNone = -1;
inline constexpr int32_t kFaceRandom = -2;

struct CreatureSubAction {
  int32_t kind = 0;
  int32_t argumentKind = kSubArgumentNone;
  TW3DVector point{};  // world units
  float value = 0.0f;
  int32_t look = kLookNone;
  int32_t faceExpression = kFaceNone;
  int32_t faceMilliseconds = 0;
  GameThing* object = nullptr;
  int32_t integer = 0;
  int32_t spell = 0;
  // An ordered step: the creature that runs it and its sub-action number.
  GameThing* orderCreature = nullptr;
  int32_t orderedKind = 0;
};

// Stand-in: the agenda holds and saves its steps, its place and its final step; the creature's own runner
// plays them (Creature::RunSubAction, the teleport's through Creature::RunTeleportSteps). Replaced by: the
// creature mind's sub-action runner (CreatureSubActionAgenda).
class CreatureSubActionAgenda {
 public:
  static constexpr int32_t kSlots = 32;
  // False (and nothing added) when the 32 slots are full.
  bool Add(const CreatureSubAction& step) {
    if (count >= kSlots) return false;
    slots[count++] = step;
    return true;
  }
  // Empty: no steps, none current, none final, inside the area.
  void Clear() {
    count = 0;
    current = 0;
    part = 0;
    finalIndex = -1;
    outsideArea = 0;
    stepTurns = 0;
  }
  // The first step goes; the others move up.
  void PopFront() {
    if (count == 0) return;
    for (int32_t i = 1; i < count; ++i) slots[i - 1] = slots[i];
    --count;
  }

  CreatureSubAction slots[kSlots];
  int32_t count = 0;
  // The step being run, its part (0 not begun, 1 running, 3 done), the
  // final step (-1: none marked), the "outside area" flag of the last
  // start, the turns the agenda has run and those of the current step.
  int32_t current = 0;
  int32_t part = 0;
  int32_t finalIndex = -1;
  int32_t outsideArea = 0;
  int32_t turns = 0;
  int32_t stepTurns = 0;
};

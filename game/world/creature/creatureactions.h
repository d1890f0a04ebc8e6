// How an action of the creature action table is started: the row's start
// handler queues the action's sub-actions on the creature's sub-action
// agenda, each with its argument (a SubArgument), look and face; a move
// beyond the creature's allowed area fails the whole start with "outside
// area" and blocks that action while the creature stays confined.
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// chance decision of a handler draws from the synchronised generator, so all
// machines queue the same steps; the per-action state is saved with the
// creature.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureagenda.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;

// One sub-action's argument: its kind names which of the fields it carries;
// CopyIntoSlot writes those into a slot and leaves the slot's others.
struct SubArgument {
  int32_t kind = kSubArgumentNone;
  GameThing* object = nullptr;
  int32_t integer = 0;
  float value = 0.0f;
  TW3DVector point{};
  int32_t spell = 0;

  static SubArgument Object(GameThing* object);
  static SubArgument ObjectAndFloat(GameThing* object, float value);
  static SubArgument ObjectAndInteger(GameThing* object, int32_t integer);
  static SubArgument Integer(int32_t integer);
  static SubArgument Float(float value);
  static SubArgument IntegerAndFloat(int32_t integer, float value);
  static SubArgument Point(const TW3DVector& point);
  static SubArgument PointAndFloat(const TW3DVector& point, float value);
  static SubArgument PointIntegerFloatAndSpell(const TW3DVector& point, int32_t integer, float value, int32_t spell);
  static SubArgument ObjectIntegerFloatAndSpell(GameThing* object, int32_t integer, float value, int32_t spell);
  static SubArgument ObjectIntegerPosFloatAndSpell(GameThing* object, int32_t integer, const TW3DVector& point,
                                                   float value, int32_t spell);
  // n seconds as turns: n x (1000 / turn milliseconds), truncated.
  static SubArgument Seconds(float seconds);

  void CopyIntoSlot(CreatureSubAction* slot) const;
  bool HasPoint() const;
  const TW3DVector* GetPoint() const { return HasPoint() ? &point : nullptr; }
  GameThing* GetObject() const;
};

// The milliseconds of a game turn at normal speed and the turns of a second.
inline constexpr int32_t kCreatureTurnMilliseconds = 100;
inline constexpr int32_t kCreatureTurnsPerSecond = 1000 / kCreatureTurnMilliseconds;

// The creature's per-action state, saved with it: the left-area flag and the
// liking of each action, the object a handler keeps for its steps, the
// acting flag, the turn-by-turn flags of the mind that the creature's turn
// reads and the desire changes and suppressions its plans make.
struct CreatureActionState {
  int32_t leftArea[kCreatureActionCount] = {};
  float liking[kCreatureActionCount] = {};
  GameThing* objectToUse = nullptr;
  int32_t acting = 0;
  int32_t isProcessing = 1;
  int32_t restartPending = 0;
  int32_t waiting = 0;
  int32_t obedience = 0;
  int32_t idleTurns = 0;
  int32_t expressionCounter = 0;
  int32_t faceExpression = -1;
  // Where the creature was last sent back to in its area.
  MapCoords sentBackTo;
  // The learning context of the last started action (its five words).
  int32_t learningContext[5] = {};
  int32_t sync = 0;
};

// The start handlers' receiver: the creature's agenda with its current plan.
class CreatureAgenda {
 public:
  explicit CreatureAgenda(Creature* creature) : creature_(creature) {}

  Creature* GetCreature() const { return creature_; }

  // Clears the queue, runs the row's handler with the row's argument, fails
  // a start that left the allowed area, marks the final step (the last
  // queued when none is, slot 0 when nothing was) and answers 1 when the
  // action started, 0 when not.
  int32_t StartAction(int32_t action);

  // The queue operations (the new count; the count unchanged when the step
  // is refused: the queue is full or the move leaves the allowed area).
  int32_t Add(int32_t subAction, const SubArgument& argument, int32_t look = kLookNone,
              int32_t face = kFaceNone, int32_t faceMilliseconds = 0);
  int32_t AddFinal(int32_t subAction, const SubArgument& argument, int32_t look = kLookNone,
                   int32_t face = kFaceNone, int32_t faceMilliseconds = 0);
  int32_t AddOrder(Creature* other, int32_t subAction, const SubArgument& argument, int32_t look = kLookNone,
                   int32_t face = kFaceNone, int32_t faceMilliseconds = 0);
  int32_t AddCastSpellAtObject(GameThing* belief, int32_t magicType);

  // Whether the row's start handler is built (rows without one and rows
  // whose handler is not built are never started): a family of
  // creatureactionhandlers.h registers it.
  static bool HandlerBuilt(int32_t action);

  // The plans start afresh: no best plan, every activated and not inhibited
  // desire queued, the current plan cleared, the flags, the move target, the
  // counters and the totem spell's town cleared.
  void Reset();
  // Every activated, not inhibited desire queued from 39 down to 0 (so 0 is
  // scored first).
  void RefillQueue();
  // Whether the running action counts as done: its sub-action has reached
  // the feedback step (or the flag says so); never with no sub-actions.
  bool IsSufficientlyCompleted();
  // One more turn of the current plan.
  void CountTurn();

 private:
  Creature* creature_;
};

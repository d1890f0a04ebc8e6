// The creature's sub-action agenda: the 32 steps its current action runs
// through, each a sub-action number with its argument, look and face.
// Contract: main (game) thread; the creature embeds its agenda. GAME STATE:
// saved with the creature.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;

// Sub-action numbers the creature queues itself (rows of the sub-action
// table, creaturesubaction.h).
inline constexpr int32_t kSubActionPickup = 0;
inline constexpr int32_t kSubActionDiscard = 1;
inline constexpr int32_t kSubActionEat = 2;
inline constexpr int32_t kSubActionStaticAction = 4;
inline constexpr int32_t kSubActionTurnToFaceObject = 6;
inline constexpr int32_t kSubActionTurnToFacePos = 7;
inline constexpr int32_t kSubActionMoveToPos = 8;
inline constexpr int32_t kSubActionRunAway = 9;
inline constexpr int32_t kSubActionIndividualAction = 10;
inline constexpr int32_t kSubActionMoveToDropPos = 21;
inline constexpr int32_t kSubActionWait = 24;
inline constexpr int32_t kSubActionLoop = 34;
inline constexpr int32_t kSubActionWalkAlongCoast = 35;
inline constexpr int32_t kSubActionCastSpellAtObject = 39;
inline constexpr int32_t kSubActionGoNearObject = 61;
inline constexpr int32_t kSubActionFollowHand = 67;
inline constexpr int32_t kSubActionOrderCreature = 74;
inline constexpr int32_t kSubActionWaitForever = 78;
inline constexpr int32_t kSubActionPointAtPoint = 80;
inline constexpr int32_t kSubActionTransportedByTeleport = 93;
inline constexpr int32_t kSubActionFail = 103;
inline constexpr int32_t kSubActionStopControlledByTeleport = 123;
inline constexpr int32_t kSubActionCount = 143;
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
inline constexpr int32_t kSubArgumentObjectIntegerPosFloatAndSpell = 11;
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
// The callbacks the action families hand on beside those (the numbers are
// saved with the agenda's slots: never renumbered): the sub-action's object
// unless held, the object with a quick turn of the head, straight ahead
// (four units), a random one of the villagers dancing with the creature, the
// plan target's remembered position, the arena, the mind's default look
// reset, the look while fleeing, the creature's own feet, the object's base,
// the default look in eye mode 3, a glance at the hand, the hand or else the
// camera, and the plan's target.
inline constexpr int32_t kLookAtSubActionObjectNotHeld = 8;
inline constexpr int32_t kLookAtSubActionObjectQuickly = 9;
inline constexpr int32_t kLookAhead = 10;
inline constexpr int32_t kLookAtDancers = 11;
inline constexpr int32_t kLookAtPlanTargetPosition = 12;
inline constexpr int32_t kLookAtArena = 13;
inline constexpr int32_t kLookDefaultReset = 14;
inline constexpr int32_t kLookWhileFleeing = 15;
inline constexpr int32_t kLookAtOwnFeet = 16;
inline constexpr int32_t kLookAtSubActionObjectBase = 17;
inline constexpr int32_t kLookDefaultEyeMode3 = 18;
inline constexpr int32_t kLookGlanceAtHand = 19;
inline constexpr int32_t kLookAtHandOrCamera = 20;
inline constexpr int32_t kLookAtPlanTarget = 21;
// Face callbacks beside a fixed expression: none, an expression picked by
// the mind's expression counter.
inline constexpr int32_t kFaceNone = -1;
inline constexpr int32_t kFaceRandom = -2;
// Faces picked by the mind's expression counter (even: the first, odd: the
// second; the three-way one by the counter modulo 3), each for its own
// milliseconds: 16|22 (1000, 1000), 16|25 (2000, 1000), 18|17 (2000, 1000),
// 19|24 (2000, 500), 22|21|25 (1000, 1000, 800); and the mood face (16 while
// the mood is not negative, else 20, 2000). CreatureFaceFor reads them.
inline constexpr int32_t kFace16Or22 = -3;
inline constexpr int32_t kFace16Or25 = -4;
inline constexpr int32_t kFace18Or17 = -5;
inline constexpr int32_t kFace19Or24 = -6;
inline constexpr int32_t kFace22Or21Or25 = -7;
inline constexpr int32_t kFaceMood = -8;
// Whether a face code is one of the counter's or the mood's.
inline constexpr bool IsPickedFace(int32_t face) { return face <= kFace16Or22 && face >= kFaceMood; }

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

// The agenda: up to 32 slots, the current slot and its part (0 Start, 1
// Update, 2 Finish; 3 only while advancing), the slot whose completion
// counts as the action done (-1: none marked), the scratch words of single
// sub-actions and the partner of a joint action. The runner that steps it is
// Creature::ProcessSubActionAgenda (creaturesubaction.cpp).
class CreatureSubActionAgenda {
 public:
  static constexpr int32_t kSlots = 32;
  // False (and nothing added) when the 32 slots are full: a start routine
  // that asks for more loses the rest rather than writing past the agenda.
  bool Add(const CreatureSubAction& step) {
    if (count >= kSlots) return false;
    slots[count++] = step;
    return true;
  }
  // Empty: no steps, the first current and its start pending, none final,
  // inside the area, every slot's object none. The partner, the once word,
  // the offering player and the gesture progress stay.
  void Clear() {
    startPending = 1;
    count = 0;
    current = 0;
    part = 0;
    finalIndex = -1;
    outsideArea = 0;
    stepTurns = 0;
    ownWalk = 0;
    for (CreatureSubAction& s : slots) s.object = nullptr;
  }
  // The part back to Start with no steps taken.
  void ResetPart() {
    part = 0;
    stepTurns = 0;
    ownWalk = 0;
  }
  // The part advanced; past Finish the next slot (the completed action's
  // effects first when it was the last): false when the agenda is exhausted.
  bool NextPart(Creature& owner);
  // The next slot made current: true when there is one; false when the
  // agenda is exhausted (then slot 0, part 0).
  bool NextSubAction() {
    startPending = 1;
    ++current;
    ResetPart();
    if (current >= count) {
      current = 0;
      part = 0;
      return false;
    }
    return true;
  }

  CreatureSubAction slots[kSlots];
  int32_t count = 0;
  // The step being run (SubActionIndex), its part (SubActionPart), the
  // feedback stage (ActionFeedbackStage), the refused-outside-area flag of
  // the last start, the turns the plan has run and the runner's steps in the
  // current sub-action (StepsInSubAction).
  int32_t current = 0;
  int32_t part = 0;
  int32_t finalIndex = -1;
  int32_t outsideArea = 0;
  int32_t turns = 0;
  int32_t stepTurns = 0;
  // 1 once the current sub-action has sent the body on its walk (or taken
  // over the walk under way to its point): only then is the goal the body
  // holds this sub-action's own, and a stand short of it its walk's failure.
  int32_t ownWalk = 0;
  // 1 while the current sub-action has not passed its hand rule.
  int32_t startPending = 1;
  // While set the runner waits for the body's physical action to end.
  int32_t waitForBody = 0;
  // The scratch word of single sub-actions (a once flag, a turn hold).
  int32_t onceWord = 0;
  // Two words the stop path clears.
  int32_t stopWords[2] = {};
  // The other creature of a joint action (stopped with this one).
  GameThing* partner = nullptr;
  // The player whose hand offers the creature something (-1: none).
  int32_t offeringPlayer = -1;
  // How much of a gesture has been drawn (0..1).
  float gestureProgress = 0.0f;
};

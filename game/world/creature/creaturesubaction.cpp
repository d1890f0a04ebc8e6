// The sub-action table, the agenda's advance and the runner that steps one
// sub-action a turn, with the hand rules, the face timer and the results
// of the handlers.
#include "game/world/creature/creatureface.h"
#include "game/world/creature/creaturesubaction.h"

#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

// GameRand gets this name together with __LINE__, so a draw carries its place in the source.
// Moving the call to another line changes the number passed with it.
constexpr const char* kSource = "CreatureSubAction";

// A row's position is its sub-action number, and nothing else ties the two together. A row put in
// or taken out in the middle therefore renumbers every row after it, and slots then run the wrong
// handlers. Too many rows fail to compile, but too few do not: the missing ones at the end are
// silently value-initialised.
struct SubActionTable {
  CreatureSubActionTableEntry rows[kSubActionCount];
};

// Built once, in number order; never changed afterwards.
const SubActionTable& Table() {
  // The columns are the debug name, the hand rule, the handlers of parts 0, 1 and 2, and the
  // interrupt handler. A null part costs no turn: Poo (15) has only a handler for part 2, so
  // ProcessSubActionAgenda steps over parts 0 and 1 and runs SubPooFinish on the turn the
  // sub-action begins. A row with no handlers at all, such as WalkAlongCoast (35), is passed over
  // before its hand rule is even looked at.
  static const SubActionTable table{{
      {"Pickup", SUBACTION_HAND_PICKUP, SubPickupStart, SubPickupUpdate, nullptr, nullptr},  // 0
      {"Discard", SUBACTION_HAND_HELD, SubDiscardStart, SubDiscardUpdate, WaitForBody, nullptr},  // 1
      {"Eat", SUBACTION_HAND_HELD, SubEatStart, SubEatUpdate, SubEatFinish, SubEatInterrupt},  // 2
      {"HeldObjectAction", SUBACTION_HAND_HELD, SubHeldObjectActionStart, WaitForBody, nullptr, nullptr},  // 3
      {"StaticAction", SUBACTION_HAND_EMPTY, SubStaticActionStart, SubStaticActionUpdate, WaitForBody, SubStaticAnimationStop},  // 4
      {"Throw", SUBACTION_HAND_HELD, SubThrowStart, WaitForRelease, WaitForBody, nullptr},  // 5
      {"TurnToFaceObject", SUBACTION_HAND_ANY, SubTurnToFaceObjectStart, SubTurnToFaceObjectUpdate, SubTurnToFaceObjectFinish, nullptr},  // 6
      {"TurnToFacePos", SUBACTION_HAND_ANY, SubTurnToFacePosStart, SubTurnToFacePosUpdate, nullptr, nullptr},  // 7
      {"MoveToPos", SUBACTION_HAND_ANY, SubMoveToPosStart, nullptr, WaitForWalk, nullptr},  // 8
      {"RunAway", SUBACTION_HAND_ANY, SubRunAwayStart, SubRunAwayUpdate, nullptr, nullptr},  // 9
      {"IndividualAction", SUBACTION_HAND_EMPTY, SubIndividualActionStart, WaitForBody, nullptr, nullptr},  // 10
      {"ChooseObjectToHurl", SUBACTION_HAND_ANY, nullptr, SubChooseObjectToHurlUpdate, nullptr, nullptr},  // 11
      {"AddVillagersToDance", SUBACTION_HAND_ANY, nullptr, SubAddVillagersToDanceUpdate, nullptr, nullptr},  // 12
      {"FacialAnimation", SUBACTION_HAND_ANY, nullptr, SubFacialAnimationUpdate, nullptr, nullptr},  // 13
      {"Faint", SUBACTION_HAND_EMPTY, SubFaintStart, SubFaintUpdate, nullptr, nullptr},  // 14
      {"Poo", SUBACTION_HAND_EMPTY, nullptr, nullptr, SubPooFinish, nullptr},  // 15
      {"MoveToThrowPos", SUBACTION_HAND_ANY, SubMoveToThrowPosStart, WaitForWalk, nullptr, nullptr},  // 16
      {"Stomp", SUBACTION_HAND_ANY, SubStompStart, SubStompUpdate, nullptr, nullptr},  // 17
      {"LookAtHand", SUBACTION_HAND_ANY, nullptr, SubLookAtHandUpdate, nullptr, nullptr},  // 18
      {"RenderImmobile", SUBACTION_HAND_ANY, nullptr, nullptr, SubRenderImmobileFinish, nullptr},  // 19
      {"AddToShape", SUBACTION_HAND_ANY, nullptr, nullptr, SubDoneAtOnce, nullptr},  // 20
      {"MoveToDropPos", SUBACTION_HAND_ANY, nullptr, SubMoveToDropPosUpdate, nullptr, nullptr},  // 21
      {"TurnToFaceAwayFromObject", SUBACTION_HAND_ANY, SubTurnToFaceAwayFromObjectStart, WaitForBody, nullptr, nullptr},  // 22
      {"Dance", SUBACTION_HAND_EMPTY, SubDanceStart, SubDanceUpdate, SubDanceFinish, nullptr},  // 23
      {"Wait", SUBACTION_HAND_ANY, nullptr, SubWaitUpdate, nullptr, nullptr},  // 24
      {"WaitForDancersToStopMoving", SUBACTION_HAND_ANY, nullptr, SubWaitForDancersToStopMovingUpdate, nullptr, nullptr},  // 25
      {"WaitForDancersToStartDancing", SUBACTION_HAND_ANY, nullptr, SubWaitForDancersToStartDancingUpdate, nullptr, nullptr},  // 26
      {"Heal", SUBACTION_HAND_ANY, nullptr, SubHealUpdate, nullptr, nullptr},  // 27
      {"Fight", SUBACTION_HAND_EMPTY, SubFightStart, SubFightUpdate, SubFightFinish, nullptr},  // 28
      {"StopMoving", SUBACTION_HAND_ANY, SubStopMovingStart, SubStopMovingUpdate, nullptr, nullptr},  // 29
      {"FollowCamera", SUBACTION_HAND_ANY, SubFollowStart, SubFollowCameraUpdate, nullptr, nullptr},  // 30
      {"TurnToFaceCamera", SUBACTION_HAND_ANY, SubTurnToFaceCameraStart, SubTurnToFaceCameraUpdate, nullptr, nullptr},  // 31
      {"CommunicateToPlayer", SUBACTION_HAND_EMPTY, SubCommunicateToPlayerStart, WaitForBody, nullptr, nullptr},  // 32
      {"ReduceDesire", SUBACTION_HAND_ANY, nullptr, SubReduceDesireUpdate, nullptr, nullptr},  // 33
      {"Loop", SUBACTION_HAND_ANY, nullptr, SubLoopUpdate, nullptr, nullptr},  // 34
      {"WalkAlongCoast", SUBACTION_HAND_ANY, nullptr, nullptr, nullptr, nullptr},  // 35
      {"CheckValue", SUBACTION_HAND_ANY, nullptr, SubCheckValueUpdate, nullptr, nullptr},  // 36
      {"Repair", SUBACTION_HAND_ANY, nullptr, SubRepairUpdate, nullptr, nullptr},  // 37
      {"DestroyObject", SUBACTION_HAND_ANY, nullptr, SubDestroyObjectUpdate, nullptr, nullptr},  // 38
      {"CastSpellAtObject", SUBACTION_HAND_EMPTY, SubCastStart, SubCastSpellAtObjectUpdate, SubCastFinish, SubStaticAnimationStop},  // 39
      {"CastSpellAtPos", SUBACTION_HAND_EMPTY, SubCastStart, SubCastSpellAtPosUpdate, SubCastFinish, SubStaticAnimationStop},  // 40
      {"PutOutFire", SUBACTION_HAND_EMPTY, nullptr, SubPutOutFireUpdate, nullptr, nullptr},  // 41
      {"DancingDuringEditor", SUBACTION_HAND_EMPTY, SubDancingDuringEditorStart, SubDanceUpdate, nullptr, nullptr},  // 42
      {"CastSpotVisual", SUBACTION_HAND_EMPTY, SubCastSpotVisualStart, SubCastSpotVisualUpdate, SubCastSpotVisualFinish, SubStaticAnimationStop},  // 43
      {"StartTheDance", SUBACTION_HAND_EMPTY, nullptr, SubStartTheDanceUpdate, nullptr, nullptr},  // 44
      {"TellVillagersToGoToPos", SUBACTION_HAND_ANY, nullptr, SubTellVillagersToGoToPosUpdate, nullptr, nullptr},  // 45
      {"TellVillagersToDance", SUBACTION_HAND_ANY, nullptr, SubTellVillagersToDanceUpdate, nullptr, nullptr},  // 46
      {"StartLooking", SUBACTION_HAND_ANY, nullptr, SubStartLookingUpdate, nullptr, nullptr},  // 47
      {"StopLooking", SUBACTION_HAND_ANY, nullptr, SubStopLookingUpdate, nullptr, nullptr},  // 48
      {"RaiseTotem", SUBACTION_HAND_EMPTY, SubTotemStart, SubRaiseTotemUpdate, nullptr, nullptr},  // 49
      {"LowerTotem", SUBACTION_HAND_EMPTY, SubTotemStart, SubLowerTotemUpdate, nullptr, nullptr},  // 50
      {"Drink", SUBACTION_HAND_EMPTY, nullptr, SubDrinkUpdate, nullptr, nullptr},  // 51
      {"HealHimself", SUBACTION_HAND_EMPTY, nullptr, SubHealHimselfUpdate, nullptr, nullptr},  // 52
      {"InspectCreature", SUBACTION_HAND_ANY, SubInspectCreatureStart, SubInspectCreatureUpdate, nullptr, nullptr},  // 53
      {"CreateHandObjectFromObject", SUBACTION_HAND_EMPTY, nullptr, SubCreateHandObjectFromObjectUpdate, nullptr, nullptr},  // 54
      {"PickupCreatedObject", SUBACTION_HAND_EMPTY, SubCreatePickUpThenRemoveUpdate, SubPickupCreatedObjectUpdate, nullptr, nullptr},  // 55
      {"ThrowAtPos", SUBACTION_HAND_HELD, SubThrowAtPosStart, WaitForRelease, WaitForBody, nullptr},  // 56
      {"AddReactionToObject", SUBACTION_HAND_EMPTY, nullptr, SubAddReactionToObjectUpdate, nullptr, nullptr},  // 57
      {"RequestCreatureDoSomethingWithObject", SUBACTION_HAND_EMPTY, nullptr, SubRequestCreatureDoSomethingUpdate, nullptr, nullptr},  // 58
      {"RunAwayFromPlayer", SUBACTION_HAND_ANY, SubRunAwayFromPlayerStart, SubRunAwayFromPlayerUpdate, nullptr, nullptr},  // 59
      {"StartFire", SUBACTION_HAND_EMPTY, nullptr, SubStartFireUpdate, nullptr, nullptr},  // 60
      {"GoNearObject", SUBACTION_HAND_ANY, SubGoNearObjectStart, SubGoNearObjectUpdate, nullptr, nullptr},  // 61
      {"ObserveObject", SUBACTION_HAND_ANY, nullptr, SubObserveObjectUpdate, nullptr, nullptr},  // 62
      {"FollowInterestingObject", SUBACTION_HAND_ANY, nullptr, SubFollowInterestingObjectUpdate, SubFollowInterestingObjectFinish, nullptr},  // 63
      {"InScript", SUBACTION_HAND_ANY, nullptr, SubContinueForever, nullptr, nullptr},  // 64
      {"LookAtFlyingObject", SUBACTION_HAND_ANY, nullptr, SubLookAtFlyingObjectUpdate, nullptr, nullptr},  // 65
      {"LookAtCamera", SUBACTION_HAND_ANY, nullptr, SubLookAtCameraUpdate, nullptr, nullptr},  // 66
      {"FollowHand", SUBACTION_HAND_ANY, SubFollowStart, SubFollowHandUpdate, nullptr, nullptr},  // 67
      {"FaceDownSlope", SUBACTION_HAND_ANY, SubFaceDownSlopeStart, WaitForBody, nullptr, nullptr},  // 68
      {"AddToHome", SUBACTION_HAND_ANY, nullptr, SubAddToHomeUpdate, nullptr, nullptr},  // 69
      {"WaitForObject", SUBACTION_HAND_ANY, nullptr, SubWaitForObjectUpdate, nullptr, nullptr},  // 70
      {"SeeWhoWinsGame", SUBACTION_HAND_ANY, SubDoneAtOnce, SubDoneAtOnce, nullptr, nullptr},  // 71
      {"RespondAfterFight", SUBACTION_HAND_ANY, SubRespondAfterFightStart, SubRespondAfterFightUpdate, nullptr, nullptr},  // 72
      {"CreateFootPrint", SUBACTION_HAND_ANY, nullptr, SubCreateFootPrintUpdate, nullptr, nullptr},  // 73
      {"OrderCreature", SUBACTION_HAND_ANY, nullptr, SubOrderCreatureUpdate, nullptr, nullptr},  // 74
      {"WaitForCreatureToPickUp", SUBACTION_HAND_ANY, nullptr, SubWaitForCreatureToPickUpUpdate, nullptr, nullptr},  // 75
      {"DemobiliseObject", SUBACTION_HAND_ANY, nullptr, SubDemobiliseObjectUpdate, nullptr, nullptr},  // 76
      {"RemobiliseObject", SUBACTION_HAND_ANY, nullptr, SubRemobiliseObjectUpdate, nullptr, nullptr},  // 77
      {"WaitForever", SUBACTION_HAND_ANY, nullptr, SubContinueForever, nullptr, nullptr},  // 78
      {"Kiss", SUBACTION_HAND_ANY, nullptr, SubKissUpdate, WaitForBody, nullptr},  // 79
      {"PointAtPoint", SUBACTION_HAND_ANY, SubPointAtPointStart, SubPointUpdate, WaitForBody, nullptr},  // 80
      {"PointAtObject", SUBACTION_HAND_ANY, SubPointAtObjectStart, SubPointAtObjectUpdate, WaitForBody, nullptr},  // 81
      {"DoTeleport", SUBACTION_HAND_ANY, nullptr, SubDoTeleportUpdate, nullptr, SubTeleportInterrupt},  // 82
      {"StopReacting", SUBACTION_HAND_ANY, nullptr, SubStopReactingUpdate, nullptr, nullptr},  // 83
      {"SetSpeed", SUBACTION_HAND_ANY, nullptr, SubSetSpeedUpdate, nullptr, nullptr},  // 84
      {"TurnToFaceHand", SUBACTION_HAND_EMPTY, SubTurnToFaceHandStart, SubTurnToFaceHandUpdate, nullptr, nullptr},  // 85
      {"PickUpFromHand", SUBACTION_HAND_EMPTY, SubPickUpFromHandStart, WaitForBody, nullptr, nullptr},  // 86
      {"TurnToFaceOtherPlayersCamera", SUBACTION_HAND_ANY, SubTurnToFaceOtherPlayersCameraStart, SubTurnToFaceCameraUpdate, nullptr, nullptr},  // 87
      {"Gesture", SUBACTION_HAND_ANY, SubGestureStart, SubGestureUpdate, SubGestureFinish, nullptr},  // 88
      {"RequestPartner", SUBACTION_HAND_ANY, nullptr, SubRequestPartnerUpdate, nullptr, nullptr},  // 89
      {"WaitForCreatureToBeFree", SUBACTION_HAND_ANY, SubWaitForCreatureToBeFreeStart, SubWaitForCreatureToBeFreeUpdate, nullptr, nullptr},  // 90
      {"ActOnObjectInHand", SUBACTION_HAND_HELD, nullptr, SubActOnObjectInHandUpdate, nullptr, nullptr},  // 91
      {"CreateFishFromSea", SUBACTION_HAND_EMPTY, nullptr, SubCreateFishFromSeaUpdate, nullptr, nullptr},  // 92
      {"TransportedByTeleport", SUBACTION_HAND_ANY, SubTransportedByTeleportStart, SubTransportedByTeleportUpdate, SubTransportedByTeleportFinish, SubTeleportInterrupt},  // 93
      {"PracticeDance", SUBACTION_HAND_EMPTY, SubPracticeDanceStart, SubCountdownUpdate, nullptr, nullptr},  // 94
      {"ThrowInPile", SUBACTION_HAND_HELD, SubThrowInPileStart, WaitForRelease, SubThrowInPileFinish, nullptr},  // 95
      {"LoopAction", SUBACTION_HAND_ANY, nullptr, SubLoopActionUpdate, nullptr, nullptr},  // 96
      {"ConsiderActionCompleted", SUBACTION_HAND_ANY, nullptr, SubConsiderActionCompletedUpdate, nullptr, nullptr},  // 97
      {"CreateArena", SUBACTION_HAND_ANY, nullptr, SubCreateArenaUpdate, nullptr, nullptr},  // 98
      {"MoveToArena", SUBACTION_HAND_ANY, SubMoveToArenaStart, nullptr, WaitForWalk, nullptr},  // 99
      {"TellVillagersToEnterState", SUBACTION_HAND_ANY, nullptr, SubTellVillagersToEnterStateUpdate, nullptr, nullptr},  // 100
      {"Resurrect", SUBACTION_HAND_ANY, nullptr, SubResurrectUpdate, nullptr, nullptr},  // 101
      {"SwapMindWithOtherCreature", SUBACTION_HAND_EMPTY, SubSwapMindStart, SubSwapMindUpdate, SubDoneAtOnce, nullptr},  // 102
      {"Fail", SUBACTION_HAND_ANY, nullptr, SubFailUpdate, nullptr, nullptr},  // 103
      {"WaitForObjectToBeInMap", SUBACTION_HAND_ANY, nullptr, SubWaitForObjectToBeInMapUpdate, nullptr, nullptr},  // 104
      {"SetPos", SUBACTION_HAND_ANY, nullptr, SubSetPosUpdate, nullptr, nullptr},  // 105
      {"HideObjectInHand", SUBACTION_HAND_HELD, nullptr, SubHideObjectInHandUpdate, nullptr, nullptr},  // 106
      {"DestroyObjectToUse", SUBACTION_HAND_ANY, nullptr, SubDestroyObjectToUseUpdate, nullptr, nullptr},  // 107
      {"ClearObjectToActOn", SUBACTION_HAND_ANY, nullptr, SubClearObjectToActOnUpdate, nullptr, nullptr},  // 108
      {"ClearObjectToUse", SUBACTION_HAND_ANY, nullptr, SubClearObjectToUseUpdate, nullptr, nullptr},  // 109
      {"Catch", SUBACTION_HAND_EMPTY, nullptr, SubCatchUpdate, nullptr, nullptr},  // 110
      {"KickObject", SUBACTION_HAND_ANY, nullptr, SubKickObjectUpdate, nullptr, nullptr},  // 111
      {"TranportHome", SUBACTION_HAND_ANY, SubTranportHomeStart, SubTranportHomeUpdate, SubTranportHomeFinish, SubTeleportInterrupt},  // 112
      {"RemoveAndCreateSpellFromTotemStatue", SUBACTION_HAND_EMPTY, nullptr, SubRemoveAndCreateSpellFromTotemStatueUpdate, nullptr, nullptr},  // 113
      {"AddAndDestroySpellFromTotemStatue", SUBACTION_HAND_EMPTY, nullptr, SubAddAndDestroySpellFromTotemStatueUpdate, nullptr, nullptr},  // 114
      {"MoveToThrowAtPos", SUBACTION_HAND_ANY, SubMoveToThrowAtPosStart, WaitForWalk, nullptr, nullptr},  // 115
      {"Lightbulb", SUBACTION_HAND_ANY, nullptr, SubLightbulbUpdate, nullptr, nullptr},  // 116
      {"ShatterRock", SUBACTION_HAND_ANY, nullptr, SubShatterRockUpdate, nullptr, nullptr},  // 117
      {"PickUpObjectCreatedByCreature", SUBACTION_HAND_EMPTY, SubPickUpObjectCreatedByCreatureStart, SubPickupUpdate, nullptr, nullptr},  // 118
      {"DestroyCreatedObject", SUBACTION_HAND_ANY, nullptr, SubDestroyCreatedObjectUpdate, nullptr, nullptr},  // 119
      {"CreatedHandObjectExNihilo", SUBACTION_HAND_ANY, nullptr, SubCreatedHandObjectExNihiloUpdate, nullptr, nullptr},  // 120
      {"ApplyDesireToObject", SUBACTION_HAND_ANY, nullptr, SubApplyDesireToObjectUpdate, nullptr, nullptr},  // 121
      {"MoveToWater", SUBACTION_HAND_ANY, SubMoveToWaterStart, nullptr, WaitForWalk, nullptr},  // 122
      {"StopControlledByTeleport", SUBACTION_HAND_ANY, nullptr, SubStopControlledByTeleportUpdate, nullptr, nullptr},  // 123
      {"WatchPlayerWhileHeHasYourAttention", SUBACTION_HAND_ANY, nullptr, SubWatchPlayerUpdate, nullptr, nullptr},  // 124
      {"MakeDisciple", SUBACTION_HAND_HELD, nullptr, SubMakeDiscipleUpdate, nullptr, nullptr},  // 125
      {"SetDance", SUBACTION_HAND_ANY, SubSetDanceStart, SubSetDanceUpdate, nullptr, nullptr},  // 126
      {"SingleKiss", SUBACTION_HAND_ANY, nullptr, SubSingleKissUpdate, WaitForBody, nullptr},  // 127
      {"EatCreatedObject", SUBACTION_HAND_HELD, SubEatStart, SubEatUpdate, SubEatCreatedObjectFinish, nullptr},  // 128
      {"PointAtArena", SUBACTION_HAND_ANY, SubPointAtArenaStart, SubPointUpdate, WaitForBody, nullptr},  // 129
      {"RestToGetBetter", SUBACTION_HAND_EMPTY, SubRestStart, SubRestToGetBetterUpdate, WaitForBody, SubStaticAnimationStop},  // 130
      {"TellVillagersToGoToStartDancePos", SUBACTION_HAND_ANY, nullptr, SubTellVillagersToGoToStartDancePosUpdate, nullptr, nullptr},  // 131
      {"Sleep", SUBACTION_HAND_EMPTY, SubRestStart, SubSleepUpdate, nullptr, SubStaticAnimationStop},  // 132
      {"WaitUntilFree", SUBACTION_HAND_ANY, nullptr, WaitForBody, nullptr, nullptr},  // 133
      {"StopBeingOnFire", SUBACTION_HAND_ANY, nullptr, SubStopBeingOnFireUpdate, nullptr, nullptr},  // 134
      {"GetAwayFromObject", SUBACTION_HAND_ANY, SubGetAwayFromObjectStart, WaitForBody, nullptr, nullptr},  // 135
      {"LookAtCameraInWideScreen", SUBACTION_HAND_ANY, nullptr, SubLookAtCameraInWideScreenUpdate, nullptr, nullptr},  // 136
      {"Talk", SUBACTION_HAND_ANY, SubTalkStart, SubTalkUpdate, nullptr, nullptr},  // 137
      {"CreatePickUpThenRemove", SUBACTION_HAND_EMPTY, SubCreatePickUpThenRemoveStart, SubCreatePickUpThenRemoveUpdate, SubCreatePickUpThenRemoveFinish, nullptr},  // 138
      {"WaitForSpellsToWearOff", SUBACTION_HAND_ANY, nullptr, SubWaitForSpellsToWearOffUpdate, nullptr, nullptr},  // 139
      {"CreateMagicFood", SUBACTION_HAND_EMPTY, nullptr, SubCreateMagicFoodUpdate, nullptr, nullptr},  // 140
      {"Build", SUBACTION_HAND_EMPTY, nullptr, SubBuildUpdate, nullptr, nullptr},  // 141
      {"EatNearestFoodPile", SUBACTION_HAND_EMPTY, nullptr, SubEatNearestFoodPileUpdate, nullptr, nullptr},  // 142
  }};
  return table;
}

// The answer for a number outside the table, so that callers always get a reference and need no
// null check. It has no handlers, so the runner passes over a slot of such a kind as it does over
// row 35.
const CreatureSubActionTableEntry kNoRow{};

// Stand-in: the feedback stage tells no watching creature of the deed (no copy or lesson comes of it here).
// Replaced by: the watching creatures' copy or lesson of the action (Creature::OnFeedbackStageReached).
void OnFeedbackStageReached(Creature& /*c*/) {}

// The release animation the hand rule starts: put down (97).
// Stand-in: the creature always puts the thing down rather than throwing it away (95). Replaced by: the
// creature's own choice (Creature::ChooseReleaseAnimation).
int32_t ChooseReleaseAnimation(Creature& /*c*/) { return kBodyPutDownAnim; }

// The face routine of a slot: a fixed expression, or one the routines pick.
void RunFaceRoutine(Creature& c, const CreatureSubAction& slot) { CreatureShowSubActionFace(c, slot); }

}  // namespace

// Both ends are checked, so -1 and kSubActionCount give kNoRow rather than a read outside the
// array. Either result has static storage, and a caller may keep the reference.
const CreatureSubActionTableEntry& CreatureSubActionRow(int32_t subAction) {
  if (subAction < 0 || subAction >= kSubActionCount) return kNoRow;
  return Table().rows[subAction];
}

// Steps through parts 0, 1 and 2 of the current sub-action and then on to the next one. From part
// 1 it goes to part 2 and returns true; from part 2 the counter reaches 3 and NextSubAction
// decides the result. The callers take false to mean that the whole agenda is finished, and answer
// it with OnActionComplete.
bool CreatureSubActionAgenda::NextPart(Creature& owner) {
  ++part;
  if (part < 3) return true;
  // This test has to come before NextSubAction, while current still names the sub-action being
  // left. With a count of 4, the owner is told when current is 3 and part 2 has just ended.
  if (current == count - 1) owner.OnLastSubActionFinished();
  return NextSubAction();
}

void Creature::RunSubAction() { ProcessSubActionAgenda(); }

// The runner calls this when the agenda has no further sub-action. It leaves the agenda itself
// alone: it notes the plan's action as completed, hands it to the learning with the present turn,
// and sets the activity text with 0, 0, where the stops in this file pass 1, 1.
void Creature::OnActionComplete() {
  // Stand-in: the action records name no regard change, so an action finished at a creature leaves the
  // regard for it as it was. Replaced by: the action record's regard change through CreatureAdjustRegard.
  completedAction = mind.plan.action;
  mind.learning.OnActionCompleted(mind.plan.action, CurrentGameTurn());
  SetActivityText("Action complete", 0, 0);
}

// Runs at most one handler per call. The order matters: the agenda is checked first, then the body
// may hold everything up, empty parts are skipped, the first step applies the hand rule, and only
// then do the face timer and the handler get their turn. Any early return leaves the face timer
// and stepTurns as they were, so turns spent waiting for the body are not counted.
void Creature::ProcessSubActionAgenda() {
  CreatureSubActionAgenda& a = agenda;
  // 1.
  if (a.count == 0 || a.current < 0 || a.current >= a.count || a.part > 2) return;
  // 2. The body's physical action first.
  if (a.waitForBody != 0) {
    // While the body is busy the whole turn is given up and the flag stays set. Once the body is
    // free the flag is cleared and the same call carries on, so no extra turn is lost.
    if (body.IsInPhysicalAction()) return;
    a.waitForBody = 0;
  }
  // 3. Parts without a handler pass within the turn.
  while (CreatureSubActionRow(a.slots[a.current].kind).Part(a.part) == nullptr) {
    // NextPart may move on to another slot, which is why the loop condition looks up the slot and
    // its row afresh on each pass. Once it returns false there is no sub-action left to run, so
    // the code below must not be reached.
    if (!a.NextPart(*this)) {
      OnActionComplete();
      return;
    }
  }
  // Taken only after the loop, because the loop may have changed current; a reference taken
  // earlier could name a sub-action already passed. From here on the part is known to have a
  // handler.
  CreatureSubAction& slot = a.slots[a.current];
  const CreatureSubActionTableEntry& row = CreatureSubActionRow(slot.kind);
  // 4. The first step of a sub-action: feedback stage, face timer, hand rule.
  if (a.startPending != 0) {
    // Cleared before the hand rule, which sets it again if the body cannot start to release what
    // it holds. In that case the whole first step, guidance and feedback stage included, is
    // repeated on a later call. If the release does start, the flag stays 0 and the hand is not
    // checked again for this sub-action.
    a.startPending = 0;
    // A step at a place: the owner's guidance may remark on it (local only).
    if (slot.argumentKind == kSubArgumentPoint || slot.argumentKind == kSubArgumentPointAndFloat ||
        slot.argumentKind == kSubArgumentPointIntegerFloatAndSpell)
      CurrentGame().Help().CreatureStepGuidance(GetPlayer(), slot.point);
    // The comparison is unsigned so that a negative finalIndex means no feedback stage: -1 becomes
    // 4294967295, which current does not reach. Compared as signed numbers, every sub-action would
    // pass the test. With a finalIndex of 2, sub-actions 2, 3 and later ones each pass it as they
    // start.
    if (static_cast<uint32_t>(a.current) >= static_cast<uint32_t>(a.finalIndex)) OnFeedbackStageReached(*this);
    // The largest value lies above the limit worked out below, so a sub-action with an expression
    // shows it on its very first step instead of waiting out an interval.
    sub.faceSteps = 0xFFFFFFFFu;
    const bool holds = body.heldObject != nullptr;
    switch (row.handRule) {
      case SUBACTION_HAND_HELD:
        if (!holds) {
          // The handler is not run and the agenda is not moved on here; the stop is reported only
          // through the activity text.
          SetActivityText("Stopping because I don't have anything to carry", 1, 1);
          return;
        }
        break;
      case SUBACTION_HAND_EMPTY:
        if (holds) {
          // A result of 0 means the release did not start, so the first step is kept pending and
          // tried again. The handler does not run in this call either way, since the hand is still
          // full.
          if (body.StartUseHeldObject(ChooseReleaseAnimation(*this)) == 0) a.startPending = 1;
          return;
        }
        break;
      case SUBACTION_HAND_PICKUP:
        if (holds) {
          // Picking up the very thing already held counts as done. The null test is needed because
          // body.heldObject and physique.held are separate: if the body holds something while
          // physique.held is null, a slot without an object would otherwise match and the pick-up
          // would be skipped.
          if (slot.object != nullptr && slot.object == physique.held) {
            // Leaves the sub-action as a whole, remaining parts included, instead of going through
            // its parts with NextPart.
            if (!a.NextSubAction()) OnActionComplete();
            return;
          }
          // physique.held is cleared only once the put-down has begun. If it cannot begin, the
          // creature still has the thing, so the pointer stays and the step is tried again.
          if (body.StartUseHeldObject(kBodyPutDownAnim) != 0)
            physique.held = nullptr;
          else
            a.startPending = 1;
          return;
        }
        break;
      default:
        break;
    }
  }
  // 5. The face timer.
  const uint32_t limit = static_cast<uint32_t>(static_cast<float>(kCreatureTurnsPerSecond) * sub.faceInterval);
  if (sub.faceSteps > limit) {
    // Without an expression the counter is neither reset nor raised. It stays above the limit, so
    // the largest value set at the start cannot wrap round to 0.
    if (slot.faceExpression != kFaceNone) {
      RunFaceRoutine(*this, slot);
      sub.faceSteps = 0;
      // Changed after the routine has run, so the new variant is there for the next showing and
      // not for this one. The draw is added to the old value, and no random number is used on
      // turns that show no face.
      sub.faceVariant += static_cast<int32_t>(GameRand(7, kSource, __LINE__));
    }
  } else {
    ++sub.faceSteps;
  }
  // 6, 7.
  ++a.stepTurns;
  char line[96];
  // A name too long for the buffer is cut off rather than written past its end. kNoRow never gets
  // this far, as a row without handlers is passed over above.
  std::snprintf(line, sizeof line, "SubAction %s", row.name);
  CurrentGame().Display().DebugPage(4, line);
  // The handler cannot be null: the loop above stopped at a part that has one, and the only branch
  // that moves the agenda since then returns. The slot and row references are not read after this
  // call, so nothing here depends on the handler leaving the agenda unchanged.
  const int32_t result = row.Part(a.part)(*this);
  switch (result) {
    case SUB_STATE_FAILURE:
      SetActivityText("Stopping because SubState returned Failure", 1, 1);
      break;
    case SUB_STATE_DONE:
      // Judged before NextPart, while the part just finished is still the current one. Both stamps
      // are set only if a player is looking at the creature and enough of the agenda is done;
      // results other than done leave them alone.
      if (IsPlayerLookingAtMe() != nullptr && CreatureAgenda(this).IsSufficientlyCompleted()) {
        actions.learningContext[4] = CurrentGameTurn();
        mind.learning.MarkNewestSeen(CurrentGameTurn());
      }
      // The next part waits for a later call even when this one finished at once. Eat (2), with
      // three handlers, therefore takes at least three calls.
      if (!a.NextPart(*this)) OnActionComplete();
      break;
    case SUB_STATE_ABORT:
      SetActivityText("Stopping because SubState returned Abort", 1, 1);
      break;
    // Any other result means the part is not finished, and the same handler is called again next
    // time.
    default:
      break;
  }
}

// Stops the agenda from outside, whichever part it is in. Rows without an interrupt handler are
// simply emptied. A second call finds a count of 0 and does nothing.
void Creature::InterruptSubAction() {
  if (agenda.count == 0 || agenda.current < 0 || agenda.current >= agenda.count) return;
  // Looked up before the count is cleared. The slots and current are left untouched, so the
  // interrupt handler can still read the data of the sub-action it is ending.
  SubActionHandler interrupt = CreatureSubActionRow(agenda.slots[agenda.current].kind).Interrupt;
  // The agenda counts as empty while its interrupt runs, so that a stop the
  // interrupt itself causes does not run it again.
  agenda.count = 0;
  if (interrupt != nullptr) interrupt(*this);
}

namespace {

// A reference to a thing removed from the game is dropped (its block is
// freed a turn after its removal).
template <typename T>
void DropIfRemoved(T*& thing) {
  // The pointer is taken by reference, so the owner's own field is cleared. IsActive reads the
  // thing itself, which is why this has to happen after the removal but before the block is freed;
  // later the test would read freed memory.
  if (thing != nullptr && thing->IsActive() == 0) thing = nullptr;
}

}  // namespace

// Clears what the creature still points at among removed things, in its agenda, its sub-action
// state, its followers and its plan. A new pointer to a game thing kept in any of these needs its
// own line here, or it outlives the thing.
void Creature::ForgetRemovedSubActionThings() {
  // Goes through the whole array, not just the first count slots, so slots left behind after
  // InterruptSubAction has set the count to 0 keep no stale pointers either.
  for (CreatureSubAction& slot : agenda.slots) {
    DropIfRemoved(slot.object);
    DropIfRemoved(slot.orderCreature);
  }
  DropIfRemoved(agenda.partner);
  DropIfRemoved(sub.createdObject);
  DropIfRemoved(sub.lastReleased);
  DropIfRemoved(sub.thrownIntoPile);
  DropIfRemoved(sub.arena);
  DropIfRemoved(sub.spotVisual);
  DropIfRemoved(sub.totem);
  DropIfRemoved(sub.castSpell);
  DropIfRemoved(actions.objectToUse);
  DropIfRemoved(lastImpressedTown);
  // The loop variable is a reference to the pointer, so the entry itself is cleared. The list is
  // not closed up: a removed tree leaves a null entry behind.
  for (GameThing*& tree : plantedTrees.trees) DropIfRemoved(tree);
  // A dancer removed from the game leaves the creature's followers (the count is never below the list's: only
  // the recruit adds to it).
  if (dancerCount != 0) {
    CreatureSystem& creatures = CurrentGame().Creatures();
    // The index moves on only when the follower stays. With A, B and C, where B has left the game,
    // A moves i to 1, B is taken out, C drops into place 1 and is looked at next, and place 2 ends
    // the loop. A RemoveFollower that returns 0 also moves i on, otherwise the loop would meet the
    // same dancer for ever.
    for (int32_t i = 0; GameThing* dancer = creatures.FollowerAt(this, i);)
      if (dancer->IsActive() != 0 || creatures.RemoveFollower(dancer) == 0) ++i;
    dancerCount = creatures.FollowerCount(this);
  }
  mind.learning.ForgetRemovedThings();
  // A plan whose objects left the game is decided anew.
  CreaturePlan& plan = mind.plan;
  // Both this and the next value are read before anything in the plan is cleared. Afterwards a
  // null pointer could not tell an object that was lost from one the plan never had; a pointer
  // that was null all along does not count as lost.
  const bool running = IsBusy();
  const bool lost = (plan.desireObject != nullptr && plan.desireObject->IsActive() == 0) ||
                    (plan.target != nullptr && plan.target->IsActive() == 0) ||
                    (plan.extra != nullptr && plan.extra->IsActive() == 0);
  DropIfRemoved(plan.desireObject);
  DropIfRemoved(plan.target);
  DropIfRemoved(plan.extra);
  // An idle creature just loses the pointers. Only one that was busy reports the stop, and one
  // report covers any number of lost objects.
  if (lost && running) SetActivityText("Object deleted", 1, 1);
}

// The order of the calls is the layout of the archived data, so a field moved or put in between
// shifts all that follow it. Things and map positions go through their own calls instead of Field.
void CreatureSubActionState::Archive(GameArchive& ar) {
  ar.Field(faceSteps);
  ar.Field(faceInterval);
  ar.Field(faceVariant);
  ar.Field(countdown);
  ar.Thing(createdObject);
  ar.Thing(lastReleased);
  ar.Thing(thrownIntoPile);
  ar.Coords(approachStart);
  ar.Coords(stuckAt);
  // The list holds addresses because a braced list copies its elements: with plain values, the
  // archive would work on copies and not on the members. The order inside the braces is part of
  // the layout too.
  for (int32_t* v : {&actionDone, &takenFromHand, &observedFlag, &looking, &stayPut, &fainted, &gestureStage})
    ar.Field(*v);
  ar.Field(eatenThings);
  ar.Fields(eatenByKind);
  ar.Fields(spatOutByKind);
  ar.Field(fightsStarted);
  ar.Thing(arena);
  ar.Thing(spotVisual);
  ar.Thing(totem);
  ar.Field(swapSizeTarget);
  ar.Field(swapAlignmentTarget);
  ar.Field(sizeFactor);
  // Every entry is archived, used or not, which keeps the length fixed. It has to be so, since
  // failedCount comes only after the entries.
  for (MapCoords& at : failed) ar.Coords(at);
  ar.Field(failedCount);
}

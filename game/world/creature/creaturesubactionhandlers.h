// The sub-action handlers, by family, and the body queries and helpers they
// share (creaturesubactionsupport.cpp). Internal to the creature's
// sub-action machine: the table (creaturesubaction.cpp) names them.
// Contract: main (game) thread, inside the game turn; GAME STATE.
#pragma once

#include <cstdint>

#include "game/world/creature/creaturesubaction.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;
class Object;
class Town;
struct CreatureSubAction;

// ---- shared shapes and queries (creaturesubactionsupport.cpp) ----
int32_t CurrentGameTurn();
CreatureSubAction& CurrentSlot(Creature& c);
// The slot's thing when it is still in the game (null: none or gone).
GameThing* SlotThing(Creature& c);
Object* SlotObject(Creature& c);
// A thing the running step uses up (a pile taken whole, a thing thrown into
// a store, a thing destroyed) is let go: the steps from the current one on
// and the plan no longer name it, the plan naming the creature itself in its
// place. Its going is the step's success: the mind's check for things gone
// from the game would otherwise end the very action that spent it.
void CreatureLetGoOfSpentThing(Creature& c, GameThing* thing);
// A thing that is still in the game, as an object (null otherwise).
Object* LiveObject(GameThing* thing);
// A thing that is still in the game, of any class (a fight's ring is no
// object); null otherwise.
GameThing* LiveThing(GameThing* thing);
// A thing's position in world units (height: the ground plus its own).
TW3DVector ThingWorldPoint(GameThing* thing);
TW3DVector CreatureBodyPoint(Creature& c);
float HorizontalDistance(const TW3DVector& a, const TW3DVector& b);
// Seconds as game turns: (1000 div turn milliseconds) x seconds, truncated.
int32_t SecondsToTurns(float seconds);
// The seconds of the runner's steps in the current sub-action.
float StepSeconds(Creature& c);
bool BodyBusy(Creature& c);
int32_t WaitForBody(Creature& c);
int32_t WaitForWalk(Creature& c);
int32_t WaitForRelease(Creature& c);
// The walk: 0 or 2 failed, 1 under way, 3 arrived, 4 started.
int32_t CreatureMoveTo(Creature& c, const TW3DVector& point, float arrival, float minimum);
int32_t CreatureMoveToObject(Creature& c, Object* thing, float stop);
// Near: a 3-D distance from the body under 10, or under 50 x the thing's height.
bool CreatureIsNearObject(Creature& c, Object* thing);
// Where the body can grasp (or strike) the thing with the animation: 0 in
// reach now, 1 from the spot written to `standAt`, 2 it cannot.
int32_t CreatureGetGrabPosition(Creature& c, Object* thing, int32_t animation, TW3DVector* standAt);
float CreatureReachDistance(Creature& c, int32_t animation);
// The body's reach (14 pick up, 16 stomp) started at the thing.
bool CreatureStartReach(Creature& c, Object* thing, int32_t animation);
// The body turned to the heading (a walk stopped first); true when it turns.
bool CreaturePlayBodyAction(Creature& c, float heading);
float HeadingDifference(float a, float b);
// An Individual (pointing) animation moved on.
void CreatureEndIndividual(Creature& c);
// The static animation stopped: DoStatic to FinishStatic, StartStatic to finish on arrival.
void CreatureStaticAnimationStop(Creature& c);
// The mind's belief about the thing marked as used at this turn, so that the
// choice passes it over for a while (nothing without a belief).
void CreatureMarkBeliefUsed(Creature& c, GameThing* thing);
void CreatureAddFailedDestination(Creature& c, GameThing* thing);
// The owning player's nearest hand in world units, and the camera eye of the
// status whose hand that is (false: no player or no status). Game state: the
// statuses as the players' commands set them, never this machine's camera.
bool CreatureOwnerHandPoint(Creature& c, TW3DVector* out);
bool CreatureNearestHandCamera(Creature& c, TW3DVector* out);
// What eating the thing gives and whether it is food.
float CreatureFoodValue(Object* thing);
bool CreatureThingIsEdible(Object* thing);
bool CreatureThingTastesVile(Object* thing);
// A pot of the table entry holding the amount at the creature, owned by the nearest town.
GameThing* CreatureCreatePot(Creature& c, const TW3DVector& at, int32_t entry, float amount, float scale);
float CreatureSizeFactor(Creature& c);
// The stop of an action by a handler, with its text.
void CreatureStopWith(Creature& c, const char* text);
// A hit of the kind (1 stomp, 2 fire, 3 healing) from the creature at its place.
void CreatureApplyHit(Creature& c, Object* thing, int32_t kind, float strength);

// ---- picking up, holding and throwing ----
int32_t SubPickupStart(Creature& c);
int32_t SubPickupUpdate(Creature& c);
int32_t SubDiscardStart(Creature& c);
int32_t SubDiscardUpdate(Creature& c);
int32_t SubHeldObjectActionStart(Creature& c);
int32_t SubThrowStart(Creature& c);
int32_t SubChooseObjectToHurlUpdate(Creature& c);
int32_t SubMoveToThrowPosStart(Creature& c);
int32_t SubMoveToDropPosUpdate(Creature& c);
int32_t SubCreateHandObjectFromObjectUpdate(Creature& c);
int32_t SubPickupCreatedObjectUpdate(Creature& c);
int32_t SubThrowAtPosStart(Creature& c);
int32_t SubWaitForCreatureToPickUpUpdate(Creature& c);
int32_t SubPickUpFromHandStart(Creature& c);
int32_t SubActOnObjectInHandUpdate(Creature& c);
int32_t SubThrowInPileStart(Creature& c);
int32_t SubThrowInPileFinish(Creature& c);
int32_t SubHideObjectInHandUpdate(Creature& c);
int32_t SubDestroyObjectToUseUpdate(Creature& c);
int32_t SubClearObjectToActOnUpdate(Creature& c);
int32_t SubClearObjectToUseUpdate(Creature& c);
int32_t SubCatchUpdate(Creature& c);
int32_t SubKickObjectUpdate(Creature& c);
int32_t SubMoveToThrowAtPosStart(Creature& c);
int32_t SubPickUpObjectCreatedByCreatureStart(Creature& c);
int32_t SubDestroyCreatedObjectUpdate(Creature& c);
int32_t SubCreatedHandObjectExNihiloUpdate(Creature& c);
int32_t SubCreatePickUpThenRemoveStart(Creature& c);
int32_t SubCreatePickUpThenRemoveUpdate(Creature& c);
int32_t SubCreatePickUpThenRemoveFinish(Creature& c);

// ---- eating, drinking, resting and bodily needs ----
int32_t SubEatStart(Creature& c);
int32_t SubEatUpdate(Creature& c);
int32_t SubEatFinish(Creature& c);
int32_t SubEatInterrupt(Creature& c);
int32_t SubEatCreatedObjectFinish(Creature& c);
int32_t SubFaintStart(Creature& c);
int32_t SubFaintUpdate(Creature& c);
int32_t SubPooFinish(Creature& c);
int32_t SubDrinkUpdate(Creature& c);
int32_t SubHealHimselfUpdate(Creature& c);
int32_t SubCreateFishFromSeaUpdate(Creature& c);
int32_t SubRestStart(Creature& c);
int32_t SubRestToGetBetterUpdate(Creature& c);
int32_t SubSleepUpdate(Creature& c);
int32_t SubStaticAnimationStop(Creature& c);
int32_t SubStopBeingOnFireUpdate(Creature& c);
int32_t SubCreateMagicFoodUpdate(Creature& c);
int32_t SubEatNearestFoodPileUpdate(Creature& c);
// The eating effect on the thing (the result of Eat's Finish).
int32_t CreatureEatObject(Creature& c, Object* thing);

// ---- walking, fleeing, following, facing and teleporting ----
int32_t SubTurnToFaceObjectStart(Creature& c);
int32_t SubTurnToFaceObjectUpdate(Creature& c);
int32_t SubTurnToFaceObjectFinish(Creature& c);
int32_t SubTurnToFacePosStart(Creature& c);
int32_t SubTurnToFacePosUpdate(Creature& c);
int32_t SubMoveToPosStart(Creature& c);
int32_t SubRunAwayStart(Creature& c);
int32_t SubRunAwayUpdate(Creature& c);
int32_t SubTurnToFaceAwayFromObjectStart(Creature& c);
int32_t SubStopMovingStart(Creature& c);
int32_t SubStopMovingUpdate(Creature& c);
int32_t SubFollowStart(Creature& c);
int32_t SubFollowCameraUpdate(Creature& c);
int32_t SubFollowHandUpdate(Creature& c);
int32_t SubTurnToFaceCameraStart(Creature& c);
int32_t SubTurnToFaceCameraUpdate(Creature& c);
int32_t SubTurnToFaceHandStart(Creature& c);
int32_t SubTurnToFaceHandUpdate(Creature& c);
int32_t SubTurnToFaceOtherPlayersCameraStart(Creature& c);
int32_t SubRunAwayFromPlayerStart(Creature& c);
int32_t SubRunAwayFromPlayerUpdate(Creature& c);
int32_t SubGoNearObjectStart(Creature& c);
int32_t SubGoNearObjectUpdate(Creature& c);
int32_t SubFollowInterestingObjectUpdate(Creature& c);
int32_t SubFollowInterestingObjectFinish(Creature& c);
int32_t SubFaceDownSlopeStart(Creature& c);
int32_t SubDoTeleportUpdate(Creature& c);
int32_t SubTeleportInterrupt(Creature& c);
int32_t SubSetSpeedUpdate(Creature& c);
int32_t SubTransportedByTeleportStart(Creature& c);
int32_t SubTransportedByTeleportUpdate(Creature& c);
int32_t SubTransportedByTeleportFinish(Creature& c);
int32_t SubMoveToArenaStart(Creature& c);
int32_t SubSetPosUpdate(Creature& c);
int32_t SubTranportHomeStart(Creature& c);
int32_t SubTranportHomeUpdate(Creature& c);
int32_t SubTranportHomeFinish(Creature& c);
int32_t SubMoveToWaterStart(Creature& c);
int32_t SubStopControlledByTeleportUpdate(Creature& c);
int32_t SubGetAwayFromObjectStart(Creature& c);

// ---- stomping, fighting and acting with another creature ----
int32_t SubStompStart(Creature& c);
int32_t SubStompUpdate(Creature& c);
int32_t SubFightStart(Creature& c);
int32_t SubFightUpdate(Creature& c);
int32_t SubFightFinish(Creature& c);
int32_t SubInspectCreatureStart(Creature& c);
int32_t SubInspectCreatureUpdate(Creature& c);
int32_t SubDoneAtOnce(Creature& c);
int32_t SubRespondAfterFightStart(Creature& c);
int32_t SubRespondAfterFightUpdate(Creature& c);
int32_t SubOrderCreatureUpdate(Creature& c);
int32_t SubKissUpdate(Creature& c);
int32_t SubSingleKissUpdate(Creature& c);
int32_t SubRequestPartnerUpdate(Creature& c);
int32_t SubWaitForCreatureToBeFreeStart(Creature& c);
int32_t SubWaitForCreatureToBeFreeUpdate(Creature& c);
int32_t SubCreateArenaUpdate(Creature& c);
int32_t SubSwapMindStart(Creature& c);
int32_t SubSwapMindUpdate(Creature& c);
int32_t SubPointAtArenaStart(Creature& c);

// ---- dances, villagers and totems ----
// Whether the dance recruit has enough: `joined` is even and more than 11, or
// all but one of an odd number of candidates, or more than two thirds of the
// town's population.
bool CreatureDanceRecruitDone(int32_t joined, int32_t candidates, int32_t population);
int32_t SubAddVillagersToDanceUpdate(Creature& c);
int32_t SubDanceStart(Creature& c);
int32_t SubDanceUpdate(Creature& c);
int32_t SubDanceFinish(Creature& c);
int32_t SubWaitForDancersToStopMovingUpdate(Creature& c);
int32_t SubWaitForDancersToStartDancingUpdate(Creature& c);
int32_t SubDancingDuringEditorStart(Creature& c);
int32_t SubStartTheDanceUpdate(Creature& c);
int32_t SubTellVillagersToGoToPosUpdate(Creature& c);
int32_t SubTellVillagersToDanceUpdate(Creature& c);
int32_t SubTotemStart(Creature& c);
int32_t SubRaiseTotemUpdate(Creature& c);
int32_t SubLowerTotemUpdate(Creature& c);
int32_t SubPracticeDanceStart(Creature& c);
int32_t SubCountdownUpdate(Creature& c);
int32_t SubTellVillagersToEnterStateUpdate(Creature& c);
int32_t SubRemoveAndCreateSpellFromTotemStatueUpdate(Creature& c);
int32_t SubAddAndDestroySpellFromTotemStatueUpdate(Creature& c);
// The spell taken from a totem statue (the creature's totem-spell record)
// given to the town (none: to nobody) and the seed that carried it taken out
// of the world, out of the hand first; the record cleared.
void CreatureGiveTotemSpell(Creature& c, Town* town);
int32_t SubMakeDiscipleUpdate(Creature& c);
int32_t SubSetDanceStart(Creature& c);
int32_t SubSetDanceUpdate(Creature& c);
int32_t SubTellVillagersToGoToStartDancePosUpdate(Creature& c);

// ---- casting, gesturing, pointing and healing ----
int32_t SubHealUpdate(Creature& c);
int32_t SubCastStart(Creature& c);
int32_t SubCastSpellAtObjectUpdate(Creature& c);
int32_t SubCastSpellAtPosUpdate(Creature& c);
int32_t SubCastFinish(Creature& c);
int32_t SubCastSpotVisualStart(Creature& c);
int32_t SubCastSpotVisualUpdate(Creature& c);
int32_t SubCastSpotVisualFinish(Creature& c);
int32_t SubPointAtPointStart(Creature& c);
int32_t SubPointUpdate(Creature& c);
int32_t SubPointAtObjectStart(Creature& c);
int32_t SubPointAtObjectUpdate(Creature& c);
int32_t SubGestureStart(Creature& c);
int32_t SubGestureUpdate(Creature& c);
int32_t SubGestureFinish(Creature& c);
int32_t SubResurrectUpdate(Creature& c);

// ---- looking, expressions and feelings ----
int32_t SubFacialAnimationUpdate(Creature& c);
int32_t SubLookAtHandUpdate(Creature& c);
int32_t SubCommunicateToPlayerStart(Creature& c);
int32_t SubStartLookingUpdate(Creature& c);
int32_t SubStopLookingUpdate(Creature& c);
int32_t SubObserveObjectUpdate(Creature& c);
int32_t SubLookAtFlyingObjectUpdate(Creature& c);
int32_t SubLookAtCameraUpdate(Creature& c);
int32_t SubLightbulbUpdate(Creature& c);
int32_t SubWatchPlayerUpdate(Creature& c);
int32_t SubLookAtCameraInWideScreenUpdate(Creature& c);
int32_t SubTalkStart(Creature& c);
int32_t SubTalkUpdate(Creature& c);

// ---- animations, waiting, agenda control and acting on the world ----
int32_t SubStaticActionStart(Creature& c);
int32_t SubStaticActionUpdate(Creature& c);
int32_t SubIndividualActionStart(Creature& c);
int32_t SubRenderImmobileFinish(Creature& c);
int32_t SubWaitUpdate(Creature& c);
int32_t SubReduceDesireUpdate(Creature& c);
int32_t SubLoopUpdate(Creature& c);
int32_t SubCheckValueUpdate(Creature& c);
int32_t SubRepairUpdate(Creature& c);
int32_t SubDestroyObjectUpdate(Creature& c);
int32_t SubPutOutFireUpdate(Creature& c);
int32_t SubAddReactionToObjectUpdate(Creature& c);
int32_t SubRequestCreatureDoSomethingUpdate(Creature& c);
int32_t SubStartFireUpdate(Creature& c);
int32_t SubContinueForever(Creature& c);
int32_t SubAddToHomeUpdate(Creature& c);
int32_t SubWaitForObjectUpdate(Creature& c);
int32_t SubCreateFootPrintUpdate(Creature& c);
int32_t SubDemobiliseObjectUpdate(Creature& c);
int32_t SubRemobiliseObjectUpdate(Creature& c);
int32_t SubStopReactingUpdate(Creature& c);
int32_t SubLoopActionUpdate(Creature& c);
int32_t SubConsiderActionCompletedUpdate(Creature& c);
int32_t SubFailUpdate(Creature& c);
int32_t SubWaitForObjectToBeInMapUpdate(Creature& c);
int32_t SubShatterRockUpdate(Creature& c);
int32_t SubApplyDesireToObjectUpdate(Creature& c);
int32_t SubWaitForSpellsToWearOffUpdate(Creature& c);
int32_t SubBuildUpdate(Creature& c);

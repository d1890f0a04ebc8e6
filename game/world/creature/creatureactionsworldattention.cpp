// The world rows of attention and moods: the creature poses for and looks
// at its player's camera and hand, looks and points at things and places,
// shows what it thinks, prays and points out highlights, and has its small
// moods and ways of getting about.
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/temple/citadel.h"

namespace {

namespace sub = worldsub;
using namespace worldarg;

// Builds the step queues for attention, looking, pointing and mood actions. A start handler
// typically wraps the agenda in a WorldQueue, reads the plan's target, the owner's view or a
// remembered place, and appends steps with a look and a face; it returns 0 for a queued start and
// 1 for a failed one. The steps run later, but chance draws and lookups happen while the queue is
// built, so the order of draws within a handler is part of the game state. Some handlers also set
// the creature's speed or destination directly. The table at the end ties action numbers to the
// handlers.
constexpr const char* kSource = "CreatureWorldAttention";
constexpr const char* kFailed = "failed to construct subactions";
constexpr int32_t kHandlerCastShield = 54;

// The second number is in milliseconds, so this face shows for three seconds. Faces picked by the
// face routine carry 0 there instead.
constexpr WorldFace kFace21 = {21, 3000};
constexpr WorldFace kFace22 = {22, 3000};
constexpr WorldFace kFace16 = {16, 2000};

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector p;
  at.ToWorld(&p);
  return p;
}

// ---- the camera and the hand ----

int32_t LookAtCameraInWideScreen(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector camera;
  // Four draws are made on each start, whatever their results: this one and the three below.
  // Moving or skipping one would shift every later draw of the synchronised generator.
  const bool points = GameRand(2, kSource, __LINE__) == 0;
  // The view is looked up only when the draw chose pointing, and the camera point is read only
  // when the lookup succeeded.
  if (points && q.GetCreature()->FindNearestOwnerView(&camera) != nullptr)
    q.Add(kSubActionPointAtPoint, Point(camera, 1.0f), kLookAtSubActionPointNear, kFace21);
  // A Final step need not be the last one queued. Here optional steps follow it, and a second
  // Final closes the row.
  q.Final(sub::kLookAtCameraInWideScreen, Seconds(5.0f), kLookAtCamera, q.Face22Or21Or25());
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(72), kLookAtCamera, kFace21);
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(sub::kTalk, {}, kLookAtCamera, q.Face22Or21Or25());
  if (GameRand(3, kSource, __LINE__) == 0) {
    q.Add(kSubActionIndividualAction, Int(63), kLookAtCamera, kFace21);
    q.Add(sub::kTalk, {}, kLookAtCamera, q.Face22Or21Or25());
  }
  q.Final(sub::kLookAtCameraInWideScreen, Seconds(5.0f), kLookAtCamera, q.Face22Or21Or25());
  return 0;
}

int32_t LookAtCamera(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kLookAtCamera, Seconds(5.0f), kLookAtCamera, q.Face22Or21Or25());
  return 0;
}

int32_t GoToMiddleOfScreen(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Following comes before turning, since walking after the turn would undo the facing.
  q.Add(sub::kFollowCamera, {}, kLookAtCamera);
  q.Final(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  return 0;
}

int32_t WaveAtPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(kSubActionIndividualAction, Int(72), kLookAtCamera);
  return 0;
}

int32_t WaveAtObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The distance grows with the creature: a display height of 10 gives 35.
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 3.5f * q.Size()), kLookAtSubActionObject, kFace16);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 1.4f), kLookAtSubActionObjectNotHeld, kFace16);
  q.Final(kSubActionIndividualAction, Int(72), kLookAtSubActionObjectQuickly);
  return 0;
}

int32_t LookConfused(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Add(kSubActionIndividualAction, Int(60), kLookAtCamera, kFace22);
  q.Final(kSubActionIndividualAction, Int(63), kLookAtCamera, kFace22);
  return 0;
}

int32_t ShowLearntLesson(CreatureAgenda& agenda, int32_t /*argument*/) {
  // The queue object is a temporary, which is fine because the step is stored in the agenda and
  // not in the queue.
  WorldQueue(agenda).Final(kSubActionIndividualAction, Int(60), kLookNone, kFace16);
  return 0;
}

int32_t TakeObjectFromHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kTurnToFaceOtherPlayersCamera, {}, kLookAtHand, q.Face22Or21Or25());
  q.Final(sub::kPickUpFromHand, {}, kLookAtHand, q.Face22Or21Or25());
  return 0;
}

int32_t RunAwayFromPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // This draw and the one after the run are independent, so animation 61 comes before, after, on
  // both sides or not at all, each with a chance of one in four.
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset);
  q.Final(sub::kRunAwayFromPlayer, Thing(q.Target()), kLookGlanceAtHand, q.Face19Or24());
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset);
  return 0;
}

int32_t LookAtFlyingObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Pointing is an optional lead-in with an even chance; the look that follows is queued either
  // way.
  if (GameRand(2, kSource, __LINE__) == 0)
    q.Add(sub::kPointAtObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectBase, kFace21);
  q.Final(sub::kLookAtFlyingObject, Thing(q.Target()), kLookAtSubActionObjectBase, kFace21);
  return 0;
}

int32_t BehaveStrangely(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kLookAtCamera, Seconds(5.0f), kLookDefaultEyeMode3, q.Face22Or21Or25());
  q.Add(kSubActionIndividualAction, Int(55), kLookDefaultEyeMode3);
  // Half the time the creature also faints. The faint, the wait and the resurrect step belong
  // together and in this order, so that the creature is up again for the closing animations.
  if (GameRand(2, kSource, __LINE__) == 0) {
    q.Final(sub::kFaint, Int(106), kLookDefaultEyeMode3);
    // The wait is 5 seconds plus a draw bounded by 5; a draw of 2.5 gives 7.5 seconds. The draw is
    // made only on the fainting branch.
    q.Add(kSubActionWait, Seconds(5.0f + GameFloatRand(5.0f, kSource, __LINE__)), kLookDefaultEyeMode3);
    q.Add(sub::kResurrect);
  }
  // The same animation plays twice with the same face; only the look differs, first down and then
  // back to the look used before.
  q.Add(kSubActionIndividualAction, Int(63), kLookDownSlowly, WorldFace{17, 2000});
  q.Add(kSubActionIndividualAction, Int(63), kLookDefaultEyeMode3, WorldFace{17, 2000});
  return 0;
}

// ---- looking, pointing and display ----

int32_t PointAtObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kPointAtObject, ThingF(q.Target(), 5.0f), kLookAtSubActionObjectBase, kFace21);
  return 0;
}

int32_t ShowPlayerHowNiceYouThinkHeIs(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Only a niceness above 0 gives 72, the animation WaveAtPlayer also uses. Exactly 0 counts with
  // the negative values and gives 56.
  const int32_t animation = q.GetCreature()->mind.attitude.niceness > 0.0f ? 72 : 56;
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(kSubActionIndividualAction, Int(animation), kLookAtCamera);
  return 0;
}

// Shared by the camera and hand rows. When the place was not found the start fails before any step
// is queued, and the point is not read, since the caller may have left it unset.
int32_t PointAtPointFromCamera(WorldQueue& q, bool found, const TW3DVector& at) {
  if (!found) return q.Fail(kFailed);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(kSubActionPointAtPoint, Point(at, 1.0f), kLookAtSubActionPointNear, kFace21);
  return 0;
}

int32_t PointAtCamera(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector camera;
  const bool found = q.GetCreature()->FindNearestOwnerView(&camera) != nullptr;
  return PointAtPointFromCamera(q, found, camera);
}

int32_t PointAtHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector hand;
  // The hand point takes the place of the camera point, but the creature still turns to the camera
  // before it points.
  const bool found = CreatureOwnerHandPoint(*q.GetCreature(), &hand);
  return PointAtPointFromCamera(q, found, hand);
}

int32_t BeSillyWithPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Each of the four rounds makes three draws and queues between three and six steps, so the whole
  // row holds 12 to 24 steps.
  for (int32_t i = 0; i < 4; ++i) {
    q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
    q.Add(sub::kTalk, Thing(q.Target()), kLookAtSubActionObjectQuickly);
    // Any result but 0 plays the animation, a chance of three in four.
    if (GameRand(4, kSource, __LINE__) != 0) q.Final(kSubActionIndividualAction, Int(67));
    if (GameRand(2, kSource, __LINE__) == 0) {
      q.Add(kSubActionIndividualAction, Int(218));
      q.Add(sub::kTalk, Thing(q.Target()), kLookAtSubActionObjectQuickly);
    }
    // The draw of 0 to 9 is added to 16, so the expression lies between 16 and 25.
    q.Add(sub::kFacialAnimation, Int(16 + static_cast<int32_t>(GameRand(10, kSource, __LINE__))), kLookAtSubActionObjectNotHeld);
  }
  return 0;
}

// The mind's regard for the other creature; a first meeting makes its
// record (every value 0).
float AttitudeToCreature(Creature* creature, Creature* other) {
  const CreatureAttitude* record = creature->mind.attitudes.FindOrAddAttitude(other);
  // A missing record reads as 0, the same as a creature just met.
  return record != nullptr ? record->regard : 0.0f;
}

int32_t ShowHowNiceYouThinkCreatureIs(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectNotHeld);
  Creature* other = q.Target() != nullptr ? q.Target()->AsCreature() : nullptr;
  // A null target and a target that is no creature end here alike, since there is no regard to
  // show.
  if (other == nullptr) return q.Fail(kFailed);
  const float x = AttitudeToCreature(q.GetCreature(), other);
  // Comparing with exactly 0 is sound here, because a newly made record starts at 0. Such a
  // neutral regard shows only a face, while a positive one plays 55 and a negative one 222 or 70.
  if (x == 0.0f)
    q.Final(sub::kFacialAnimation, Int(16), kLookAtSubActionObjectNotHeld);
  else if (x > 0.0f)
    q.Final(kSubActionIndividualAction, Int(55));
  else
    q.Final(kSubActionIndividualAction, Int(GameRand(2, kSource, __LINE__) != 0 ? 222 : 70));
  return 0;
}

int32_t LookButDontApproach(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectNotHeld);
  // The wait is 1.1 seconds plus a draw bounded by 1.2, so it stays within about 2.3 seconds.
  q.Final(kSubActionWait, Seconds(1.1f + GameFloatRand(1.2f, kSource, __LINE__)), kLookAtPlanTargetPosition);
  return 0;
}

int32_t LookForever(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectNotHeld);
  // 86400 seconds is 24 x 60 x 60, one day. The wait is therefore finite, though far longer than
  // the other looks.
  q.Final(kSubActionWait, Seconds(86400.0f), kLookAtSubActionObjectNotHeld);
  return 0;
}

int32_t LookAtCitadel(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectNotHeld);
  // The three waits add up to 3 + 3 + 2 = 8 seconds and alternate between looking at the target
  // and at its position. One time in three a pointing step comes between the first and second.
  q.Final(kSubActionWait, Seconds(3.0f), kLookAtPlanTarget);
  if (GameRand(3, kSource, __LINE__) == 0)
    q.Add(sub::kPointAtObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectBase, kFace21);
  q.Final(kSubActionWait, Seconds(3.0f), kLookAtPlanTargetPosition);
  q.Final(kSubActionWait, Seconds(2.0f), kLookAtPlanTarget);
  return 0;
}

int32_t LookAtMountains(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  MapCoords hill;
  // A creature for which the search finds no hill cell fails here, before any step is queued.
  if (!CreatureFindNearestExplorationCell(c, kExploreHill, c->position, &hill)) return q.Fail(kFailed);
  const TW3DVector h = WorldOf(hill);
  q.Add(kSubActionTurnToFacePos, At(h), kLookAtSubActionPointNear);
  if (GameRand(3, kSource, __LINE__) == 0) q.Final(kSubActionPointAtPoint, Point(h, 3.0f), kLookAtSubActionPointNear);
  // Turns to the hill again, so that the row ends facing it whether or not the creature pointed.
  q.Add(kSubActionTurnToFacePos, At(h), kLookAtSubActionPointNear);
  return 0;
}

int32_t LookOutToSea(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  MapCoords coast, water;
  // The water search starts from the coast cell and not from the creature, so the water found is
  // the nearest to where it will stand. It runs only once a coast has been found.
  if (!CreatureFindNearestExplorationCell(c, kExploreCoast, c->position, &coast) ||
      !CreatureFindNearestExplorationCell(c, kExploreWater, coast, &water))
    return q.Fail(kFailed);
  const TW3DVector p = WorldOf(coast), w = WorldOf(water);
  // The move stops short of the coast by twice the display height: 20 units for a height of 10.
  q.Add(kSubActionMoveToPos, Point(p, 2.0f * q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionTurnToFacePos, At(w), kLookAtSubActionPointNear);
  if (GameRand(2, kSource, __LINE__) == 0) q.Final(kSubActionPointAtPoint, Point(w, 3.0f), kLookAtSubActionPointNear);
  return 0;
}

// Shared by the sun and moon rows. It makes one draw for the pointing step and returns 0 in every
// case.
int32_t LookAtSkyPoint(CreatureAgenda& agenda, const TW3DVector& at) {
  WorldQueue q(agenda);
  q.Add(kSubActionTurnToFacePos, At(at), kLookAtSubActionPointNear);
  if (GameRand(2, kSource, __LINE__) == 0) q.Final(kSubActionPointAtPoint, Point(at, 3.0f), kLookAtSubActionPointNear);
  return 0;
}

int32_t LookAtSun(CreatureAgenda& agenda, int32_t /*argument*/) {
  // The point is fixed and about 70,700 units from the origin. Near the origin, a move of 1000
  // units changes the direction to it by less than one degree.
  return LookAtSkyPoint(agenda, TW3DVector{-50000.0f, 0.0f, -50000.0f});
}

int32_t LookAtMoon(CreatureAgenda& agenda, int32_t /*argument*/) {
  // The result can be ignored because LookAtSkyPoint has no failing path.
  LookAtSkyPoint(agenda, CreatureMoonPoint());
  // A negative alignment adds one more animation. The second queue object works on the same
  // agenda, so this step lands after those already queued.
  if (agenda.GetCreature()->alignment.value < 0.0f)
    WorldQueue(agenda).Add(kSubActionIndividualAction, Int(53), kLookNone, kFace21);
  return 0;
}

// Reports a failed start without queueing a step; unlike Fail, it sets no activity text.
int32_t LookDownCliff(CreatureAgenda& /*agenda*/, int32_t /*argument*/) { return 1; }

int32_t BePatheticToPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The same follow and turn as GoToMiddleOfScreen, so the animation plays once the creature is in
  // front of the camera.
  q.Add(sub::kFollowCamera, {}, kLookAtCamera);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(kSubActionIndividualAction, Int(74));
  return 0;
}

int32_t BeCrossWithPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Picks evenly between the two animations that ShowHowNiceYouThinkCreatureIs uses for a disliked
  // creature.
  const bool stamps = GameRand(2, kSource, __LINE__) != 0;
  q.Add(sub::kFollowCamera, {}, kLookAtCamera);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(kSubActionIndividualAction, Int(stamps ? 222 : 70));
  return 0;
}

// The noticing rows: point at the deed first when the hand is free, then
// look up at the camera.
void PointAtDeed(WorldQueue& q, float value) {
  if (q.HandEmpty()) q.Add(sub::kPointAtObject, ThingF(q.Target(), value), kLookAtSubActionObjectBase, kFace21);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
}

int32_t NoticeHelpfulAction(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  PointAtDeed(q, 2.0f);
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
  // The second look differs from the first only in its face, so the expression changes after one
  // second.
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face16Or25());
  // The draw is made while the queue is built, so the animation is already fixed before the looks
  // begin.
  q.Add(kSubActionIndividualAction, Int(GameRand(2, kSource, __LINE__) == 0 ? 55 : 220));
  return 0;
}

int32_t NoticeAggressiveAction(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  PointAtDeed(q, 0.8f);
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face18Or17());
  // Animation 218 is an extra, one time in three; 53 follows in either case.
  if (GameRand(3, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(218));
  q.Add(kSubActionIndividualAction, Int(53));
  return 0;
}

// Same shape as NoticeHelpfulAction, but both looks use the same face set and the closing
// animation is fixed, so no draw is made.
int32_t NoticeAction(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  PointAtDeed(q, 2.0f);
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
  q.Add(kSubActionIndividualAction, Int(220));
  return 0;
}

// ---- praying, watching the player, highlights ----

int32_t DeadForever(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kFaint, Int(106));
  // The wait is handed over as turns and not as seconds. 864000 seconds are ten days; at 10 turns
  // a second that is 8,640,000 turns, well within an int32_t.
  q.Add(kSubActionWait, Int(static_cast<int32_t>(static_cast<double>(kCreatureTurnsPerSecond) * 864000.0)));
  return 0;
}

// Shared by the stealing and playful rows, which differ only in the closing animation. The steps
// before it match those of NoticeAction.
int32_t NoticeDeed(CreatureAgenda& agenda, int32_t animation) {
  WorldQueue q(agenda);
  if (q.HandEmpty()) q.Add(sub::kPointAtObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectBase, kFace21);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
  q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
  q.Add(kSubActionIndividualAction, Int(animation));
  return 0;
}

int32_t NoticeStealingAction(CreatureAgenda& agenda, int32_t /*argument*/) { return NoticeDeed(agenda, 60); }
int32_t NoticePlayfulAction(CreatureAgenda& agenda, int32_t /*argument*/) { return NoticeDeed(agenda, 55); }

int32_t SetFireToObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The plan's second object is the thing carried to the target; without it the start fails before
  // any step is queued.
  GameThing* burning = q.Second();
  if (burning == nullptr) return q.Fail("no object to use");
  // A creature that already holds something skips the pickup and goes straight to the target.
  if (q.HandEmpty()) q.Add(kSubActionPickup, Thing(burning), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 1.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectQuickly, q.Face18Or17());
  q.Final(kSubActionDiscard, Int(97), kLookNone, kFace16);
  // Waits for the discarded thing to be in the map again before the closing pause.
  q.Add(sub::kWaitForObjectToBeInMap, Thing(burning), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionWait, Seconds(1.0f), kLookNone, q.Face18Or17());
  return 0;
}

int32_t WatchPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue(agenda).Add(sub::kWatchPlayerWhileHeHasYourAttention, {}, kLookAtHandOrCamera);
  return 0;
}

int32_t CastShieldAroundTown(CreatureAgenda& agenda, int32_t argument) {
  // Hands the whole start to handler 54, argument included, and returns that handler's result
  // unchanged.
  return RunStartHandler(agenda, kHandlerCastShield, argument);
}

int32_t HowlAtPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Add(kSubActionIndividualAction, Int(217));
  return 0;
}

int32_t PrayToPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kTurnToFaceCamera, {}, kLookAtCamera);
  q.Add(kSubActionIndividualAction, Int(221));
  return 0;
}

int32_t PrayAtCitadel(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // The destination in the mind is set at once, while the move step runs later. Both name the home
  // point and should be changed together.
  c->mind.destination = c->homePoint;
  q.Final(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Add(kSubActionIndividualAction, Int(221));
  return 0;
}

int32_t PointOutHighlight(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector camera;
  // Fails before any step is queued, because the distance test in QueuePointOutHighlight needs a
  // real camera point.
  if (q.GetCreature()->FindNearestOwnerView(&camera) == nullptr) return q.Fail("no camera");
  return QueuePointOutHighlight(q, camera);
}

int32_t WaterTreeForTown(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The tree is the plan's second object, not its target, and each step below acts on it.
  GameThing* tree = q.Second();
  if (tree == nullptr) return q.Fail("no object to use");
  q.Add(kSubActionGoNearObject, ThingF(tree, 2.0f * q.Size()), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(tree, 0.1f), kLookAtSubActionObjectNotHeld, kFace16);
  // Both watering rows cast the water of trees, whatever their argument.
  constexpr int32_t kMagicWaterTree = 22;
  q.Final(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(tree, 47, 3.0f, kMagicWaterTree),
          kLookNone, kFace16);
  return 0;
}

// ---- moods, exploring, examining and moving about ----

int32_t ExaminePos(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  const TW3DVector p = WorldOf(q.GetCreature()->mind.reactionPosition);
  // The result is kept because it shapes both ends of the row: a creature that points first ends
  // with a wait, and one that does not ends by pointing. Either way it points exactly once.
  const bool pointed = GameRand(2, kSource, __LINE__) == 0;
  if (pointed) {
    q.Add(kSubActionTurnToFacePos, At(p), kLookAtSubActionPointNear, kFace21);
    q.Add(kSubActionPointAtPoint, Point(p, 1.0f), kLookAtSubActionPointNear, kFace21);
  }
  // Stops at five display heights from the place, so a creature of height 10 halts 50 units away.
  q.Add(kSubActionMoveToPos, Point(p, 5.0f * q.Size()), kLookAtSubActionPoint);
  q.Add(kSubActionTurnToFacePos, At(p), kLookAtSubActionPointNear, kFace21);
  // 2.1 seconds taken in single precision: 21 turns at the normal length.
  if (pointed)
    q.Final(kSubActionWait, Int(static_cast<int32_t>(2.1f * static_cast<float>(kCreatureTurnsPerSecond))), kLookNone,
            kFace22);
  else
    q.Final(kSubActionPointAtPoint, Point(p, 2.0f), kLookAtSubActionPointNear, kFace21);
  return 0;
}

int32_t RunAwayFromPos(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // The speed is set on the body at once, not as a step, so it is in place before the flight
  // begins.
  c->body.SetRequiredSpeed(c->GetAlternateSpeed());
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset, kFace21);
  // The point to flee to is worked out once, from where things stand at the start; it does not
  // follow later changes.
  const TW3DVector flee = CreatureFindRunAwayPoint(c, WorldOf(c->mind.reactionPosition));
  q.Final(kSubActionMoveToPos, Point(flee, 5.0f * q.Size()), kLookAtSubActionPoint);
  return 0;
}

// Heads for the nearest cell of the kind, else of land. A creature that
// knows neither stays where it is: the start fails rather than sending it
// to the map's corner.
int32_t Explore(CreatureAgenda& agenda, int32_t kind) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  MapCoords cell;
  // The land search runs only when the first search fails, and the cell then holds the answer of
  // whichever succeeded.
  if (!CreatureFindNearestExplorationCell(c, kind, c->position, &cell) &&
      !CreatureFindNearestExplorationCell(c, kExploreLand, c->position, &cell))
    return q.Fail(kFailed);
  // Set only after a cell was found, so a failed start leaves the old destination in place.
  c->mind.destination = cell;
  q.Final(kSubActionMoveToPos, Point(WorldOf(cell), 3.0f * q.Size()), kLookAtSubActionPoint);
  return 0;
}

int32_t ExploreCoastline(CreatureAgenda& agenda, int32_t /*argument*/) { return Explore(agenda, kExploreCoast); }
int32_t ExploreTowns(CreatureAgenda& agenda, int32_t /*argument*/) { return Explore(agenda, kExploreTown); }

int32_t ExamineByFollowing(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The following step comes first, so animation 63 plays only after it.
  q.Add(sub::kFollowInterestingObject, Thing(q.Target()), kLookAtSubActionObjectNotHeld, kFace21);
  q.Final(kSubActionIndividualAction, Int(63), kLookNone, kFace21);
  return 0;
}

int32_t RunToObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // As in RunAwayFromPos, the speed is changed at once and holds for the approach queued below.
  c->body.SetRequiredSpeed(c->GetAlternateSpeed());
  q.Final(kSubActionGoNearObject, ThingF(q.Target(), 1.5f * q.Size()), kLookAtSubActionObject, kFace16);
  return 0;
}

int32_t GoToTeleport(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The target's position is read now and not when the step runs. The distance of 5 is fixed and
  // does not grow with the creature.
  q.Add(kSubActionMoveToPos, Point(WorldQueue::PointOf(q.Target()), 5.0f), kLookAtSubActionPointNear, kFace22);
  q.Final(sub::kDoTeleport, Thing(q.Target()));
  // A short pause after the teleport: 0.4 seconds, or 4 turns at 10 turns a second.
  q.Add(kSubActionWait, Seconds(0.4f), kLookNone, kFace22);
  return 0;
}

int32_t SmashStoneInHalf(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kStomp, Thing(q.Target()), kLookAtSubActionObject, q.Face18Or17());
  return 0;
}

// The second parameter is the animation itself, not the start argument, which the four rows below
// ignore.
int32_t Animation(CreatureAgenda& agenda, int32_t animation) {
  WorldQueue(agenda).Final(kSubActionIndividualAction, Int(animation));
  return 0;
}
int32_t Sneeze(CreatureAgenda& agenda, int32_t /*argument*/) { return Animation(agenda, 62); }
int32_t Shiver(CreatureAgenda& agenda, int32_t /*argument*/) { return Animation(agenda, 59); }
int32_t ShowHotness(CreatureAgenda& agenda, int32_t /*argument*/) { return Animation(agenda, 58); }
int32_t Scratch(CreatureAgenda& agenda, int32_t /*argument*/) { return Animation(agenda, 60); }

int32_t PracticeDance(CreatureAgenda& agenda, int32_t /*argument*/) {
  // The 20 goes in as a plain float and not through Seconds, as the waits in this family do.
  WorldQueue(agenda).Final(sub::kPracticeDance, SubArgument::Float(20.0f), kLookNone, kFace16);
  return 0;
}

// Succeeds with an empty queue, in contrast to LookDownCliff, which fails with one.
int32_t QueueNothing(CreatureAgenda& /*agenda*/, int32_t /*argument*/) { return 0; }

}  // namespace

int32_t QueuePointOutHighlight(WorldQueue& q, const TW3DVector& camera) {
  // Becomes the offset from the creature to the camera, so its length below is a distance in all
  // three axes.
  TW3DVector d = camera;
  const TW3DVector at = WorldOf(q.GetCreature()->position);
  d.x -= at.x;
  d.y -= at.y;
  d.z -= at.z;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The test is strict: an offset of 20, 10, 20 has length 30 and skips the extra steps, while 20,
  // 10, 21 is about 30.7 and gets them.
  if (distance > 30.0f) {
    q.Final(sub::kLookAtCamera, Seconds(1.0f), kLookAtCamera, q.Face22Or21Or25());
    q.Final(kSubActionIndividualAction, Int(69));
  }
  // Queued at every distance: the creature points at the target, then looks back at the camera for
  // two seconds.
  q.Add(sub::kPointAtObject, ThingF(q.Target(), 1.0f), kLookAtSubActionObjectNotHeld, kFace21);
  q.Final(sub::kLookAtCamera, Seconds(2.0f), kLookAtCamera, q.Face22Or21Or25());
  return 0;
}

CreatureStartHandlerTable CreatureWorldAttentionStartHandlers() {
  // The array is static, so its entries remain valid after the call returns. They are not in
  // numeric order, so a new row can stand beside related ones; 261 is the same number the partner
  // checks treat as dead for good.
  static const CreatureStartHandlerEntry entries[] = {
      {314, LookAtCameraInWideScreen},
      {82, LookAtCamera},
      {88, GoToMiddleOfScreen},
      {90, WaveAtPlayer},
      {91, WaveAtObject},
      {92, LookConfused},
      {86, ShowLearntLesson},
      {142, TakeObjectFromHand},
      {70, RunAwayFromPlayer},
      {80, LookAtFlyingObject},
      {213, BehaveStrangely},
      {163, PointAtObject},
      {167, ShowPlayerHowNiceYouThinkHeIs},
      {168, PointAtCamera},
      {169, PointAtHand},
      {172, BeSillyWithPlayer},
      {173, ShowHowNiceYouThinkCreatureIs},
      {188, LookButDontApproach},
      {189, LookForever},
      {190, LookAtCitadel},
      {191, LookAtMountains},
      {192, LookOutToSea},
      {193, LookAtSun},
      {194, LookAtMoon},
      {195, LookDownCliff},
      {206, BePatheticToPlayer},
      {207, BeCrossWithPlayer},
      {242, NoticeHelpfulAction},
      {243, NoticeAggressiveAction},
      {244, NoticeAction},
      {261, DeadForever},
      {267, NoticeStealingAction},
      {268, NoticePlayfulAction},
      {283, SetFireToObject},
      {284, WatchPlayer},
      {286, CastShieldAroundTown},
      {316, HowlAtPlayer},
      {318, PrayToPlayer},
      {319, PrayAtCitadel},
      {321, PointOutHighlight},
      {326, WaterTreeForTown},  // and WaterTree
      {157, ExaminePos},
      {156, RunAwayFromPos},
      {76, ExploreCoastline},
      {77, ExploreTowns},
      {79, ExamineByFollowing},
      {122, RunToObject},
      {134, GoToTeleport},
      {159, SmashStoneInHalf},
      {71, Sneeze},
      {72, Shiver},
      {74, ShowHotness},
      {75, Scratch},
      {87, PracticeDance},
      {123, QueueNothing},  // RunAroundRaceTrack
  };
  return entries;
}

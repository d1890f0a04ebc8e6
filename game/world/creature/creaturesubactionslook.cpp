// The sub-actions through which the creature looks at the player's hand or
// camera, watches things, pulls faces, talks, shows its learning and tells
// the player how it feels.
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/things/object.h"

namespace {

constexpr const char* kSource = "CreatureSubActions";
constexpr float kQuarterTurn = 1.5707964f;

// Watches a point: turns to it when it lies more than 90 degrees off; done
// when it is under the creature, too far or watched too long.
int32_t WatchPoint(Creature& c, const TW3DVector& point, float maxDistance, float maxSeconds) {
  if (HorizontalDistance(c.body.position, point) < 0.1f) return SUB_STATE_DONE;
  const float heading = TW3DVector{point.x - c.body.position.x, 0.0f, point.z - c.body.position.z}.GetHeading();
  if (HeadingDifference(heading, c.body.heading) > kQuarterTurn ||
      HeadingDifference(heading, c.body.heading) < -kQuarterTurn)
    CreaturePlayBodyAction(c, heading);
  if (StepSeconds(c) <= maxSeconds && HorizontalDistance(c.body.position, point) <= maxDistance)
    return SUB_STATE_CONTINUE;
  return SUB_STATE_DONE;
}

}  // namespace

int32_t SubLookAtHandUpdate(Creature& c) {
  TW3DVector hand{};
  if (!CreatureOwnerHandPoint(c, &hand)) return SUB_STATE_DONE;
  const float wait = 10.0f + static_cast<float>(GameRand(30, kSource, __LINE__));
  WatchPoint(c, hand, 40.0f, wait);
  if (!c.body.IsMoving() && StepSeconds(c) > 5.0f) {
    c.agenda.stepTurns = 0;
    return SUB_STATE_DONE;
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubLookAtCameraUpdate(Creature& c) {
  TW3DVector camera{};
  if (c.FindNearestOwnerView(&camera) == nullptr) return SUB_STATE_DONE;
  return WatchPoint(c, camera, 100.0f, static_cast<float>(CurrentSlot(c).integer));
}

int32_t SubLookAtCameraInWideScreenUpdate(Creature& c) {
  TW3DVector camera{};
  if (c.FindNearestOwnerView(&camera) == nullptr) return SUB_STATE_DONE;
  WatchPoint(c, camera, 100.0f, 5.0f);
  return c.agenda.stepTurns >= 21 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

// The row lasts while the player pays the creature attention (the attitude's attention count): it never ends
// by itself. A busy hand (the attitude's hand movement, at most 60, above 30) draws the creature's eyes to
// it, a quiet one leaves it to the camera, which the game state does not know (no turn then).
int32_t SubWatchPlayerUpdate(Creature& c) {
  const CreatureAttitudeToPlayer& attitude = c.mind.attitude;
  if (attitude.attention == 0 || c.OwnerNumber() < 0) return SUB_STATE_DONE;
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  TW3DVector point{};
  const bool known =
      attitude.handMovement > 30.0f ? CreatureOwnerHandPoint(c, &point) : c.FindNearestOwnerView(&point) != nullptr;
  if (known && HorizontalDistance(c.body.position, point) >= 0.1f) {
    const float heading = TW3DVector{point.x - c.body.position.x, 0.0f, point.z - c.body.position.z}.GetHeading();
    const float off = HeadingDifference(heading, c.body.heading);
    if (off > kQuarterTurn || off < -kQuarterTurn) CreaturePlayBodyAction(c, heading);
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubLookAtFlyingObjectUpdate(Creature& c) {
  const float wait = 2.0f + GameFloatRand(2.0f, kSource, __LINE__);
  Object* thing = SlotObject(c);
  if (thing != nullptr && (thing->mapFlags & kMapFlagInFlight) != 0 && StepSeconds(c) < wait)
    return SUB_STATE_CONTINUE;
  return SUB_STATE_DONE;
}

int32_t SubObserveObjectUpdate(Creature& c) {
  c.sub.observedFlag = CurrentSlot(c).integer;
  return SUB_STATE_DONE;
}

int32_t SubStartLookingUpdate(Creature& c) {
  c.sub.looking = 1;
  return SUB_STATE_DONE;
}

int32_t SubStopLookingUpdate(Creature& c) {
  c.sub.looking = 0;
  return SUB_STATE_DONE;
}

int32_t SubFacialAnimationUpdate(Creature& c) {
  c.body.SetFaceExpression(CurrentSlot(c).integer, 5000);
  return SUB_STATE_DONE;
}

int32_t SubTalkStart(Creature& c) {
  c.body.SetNextIndividualAnimation(205);
  return SUB_STATE_DONE;
}

// Stand-in: the body keeps no talk-finished word: the talk is over when the body is free. Replaced by: the
// body's talk-finished word.
int32_t SubTalkUpdate(Creature& c) { return WaitForBody(c); }

// The learning light: the progress text at full (at most one in its interval).
int32_t SubLightbulbUpdate(Creature& c) {
  c.ShowPercentText(1.0f);
  return SUB_STATE_DONE;
}

int32_t SubCommunicateToPlayerStart(Creature& c) {
  // Feedback under ten seconds old is what it shows: a slap (negative) or a
  // stroke; else its strongest animated desire. Nothing marks feedback as
  // already shown, so any recent one is.
  constexpr int32_t kRecentFeedbackTurns = 10 * kCreatureTurnsPerSecond;
  constexpr int32_t kSlappedAnimation = 56, kStrokedAnimation = 55;
  int32_t animation = -1;
  if (CurrentGameTurn() - c.mind.attitude.lastFeedbackTurn < kRecentFeedbackTurns) {
    animation = c.mind.attitude.LastFeedback() < 0.0f ? kSlappedAnimation : kStrokedAnimation;
  } else {
    const int32_t d = c.mind.desires.HighestAnimatedDesire(kNoDesire);
    animation = d >= 0 && d < kNoDesire ? DesireCallbacks(d).animation : -1;
  }
  c.mind.desires.Inhibit(18, 60.0f);
  if (animation < 0) return SUB_STATE_FAILURE;
  return c.body.StartObjectRemoveAnimation(animation) != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

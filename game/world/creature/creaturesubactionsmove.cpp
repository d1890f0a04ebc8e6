// The sub-actions that move or turn the creature: facing things, points,
// the hand and the camera, walking and approaching, fleeing, following,
// and the teleport's fade, move and fade back.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/magic/teleport.h"
#include "game/world/things/object.h"

namespace {

constexpr const char* kSource = "CreatureSubActions";
constexpr float kCloseHeading = 0.39269909f;  // 22.5 degrees
// About 11.5 degrees, so the turn to the camera must end closer than the turns to things and the
// hand, which accept 22.5.
constexpr float kCloseCameraHeading = 0.2f;
constexpr float kPi = 3.14159265f;
constexpr int32_t kTeleportSound = 38;
constexpr uint16_t kInFlight = 0x0002;

// The height is left out of the direction, so a point far above or below the creature gives the
// same heading as one level with it.
float HeadingTo(Creature& c, const TW3DVector& to) {
  return TW3DVector{to.x - c.body.position.x, 0.0f, to.z - c.body.position.z}.GetHeading();
}

// Faces the point: done when it is under the creature; else the turn.
int32_t TurnTowards(Creature& c, const TW3DVector& to, float offset) {
  // This close, the direction to the point is little more than rounding, so no turn is tried.
  if (HorizontalDistance(c.body.position, to) < 0.1f) return SUB_STATE_DONE;
  // An offset of 0 faces the point and kPi turns the back to it. A turn the body does not take up
  // gives CONTINUE, not a failure.
  return CreaturePlayBodyAction(c, HeadingTo(c, to) + offset) ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

bool Faces(Creature& c, const TW3DVector& to, float within) {
  return std::fabs(HeadingDifference(HeadingTo(c, to), c.body.heading)) <= within;
}

// Turns again until the point lies within the angle.
int32_t TurnUntil(Creature& c, const TW3DVector& to, float within) {
  // The busy test comes first so that a turn under way is not replaced by a new one. The angle is
  // judged only once the body is free, and a point that has moved meanwhile gets another turn.
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (HorizontalDistance(c.body.position, to) < 0.1f || Faces(c, to, within)) return SUB_STATE_DONE;
  CreaturePlayBodyAction(c, HeadingTo(c, to));
  return SUB_STATE_CONTINUE;
}

// Turns the walk's result codes into a step's state: 0 and 2 stop the whole action with the given
// text, 1 means still on the way, 3 and 4 mean finished. An unknown code fails the step without
// stopping the action.
int32_t NavigationResult(Creature& c, int32_t r, const char* text) {
  switch (r) {
    case 0:
    case 2:
      CreatureStopWith(c, text);
      return SUB_STATE_FAILURE;
    case 1:
      return SUB_STATE_CONTINUE;
    case 3:
    case 4:
      return SUB_STATE_DONE;
    default:
      return SUB_STATE_FAILURE;
  }
}

// Stand-in: the kind's flee distance and running level are fixed (60 world units, level 1). Replaced by: the
// creature kind's balance record.
constexpr float kFleeDistance = 60.0f;
constexpr float kRunningLevel = 1.0f;

// A point away from the threat by the flee distance and a random 0..39.
TW3DVector FleePoint(Creature& c, const TW3DVector& threat) {
  float dx = c.body.position.x - threat.x, dz = c.body.position.z - threat.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  // With the creature on top of the threat there is no direction to normalise, and dividing by d
  // would blow up. The flight then goes along +x.
  if (d < 0.0001f) {
    dx = 1.0f;
    dz = 0.0f;
  } else {
    dx /= d;
    dz /= d;
  }
  const float far = kFleeDistance + static_cast<float>(GameRand(40, kSource, __LINE__));
  // The distance counts from the threat, not from the creature: with the threat at x = 0, the
  // creature at x = 3 and a draw of 10, the point lies at x = 70, which is 67 from the creature.
  return TW3DVector{threat.x + dx * far, c.body.position.y, threat.z + dz * far};
}

int32_t FleeFrom(Creature& c, const TW3DVector& threat, bool stopOnFailure) {
  // The point is drawn before the body is tested, so a call that only waits for the body uses up a
  // random number too.
  const TW3DVector to = FleePoint(c, threat);
  if (!c.body.IsStandingOrMoving()) return SUB_STATE_CONTINUE;
  c.body.SetRequiredSpeed(kRunningLevel);
  const int32_t r = CreatureMoveTo(c, to, 5.0f * c.GetDisplayHeight(), 0.0f);
  // Only a caller that asks for it has its action stopped by a failed walk. For the others, codes
  // 0 and 2 fall through to the range test below and count as CONTINUE.
  if (stopOnFailure && (r == 0 || r == 2)) {
    CreatureStopWith(c, "Stopping because navigation failed");
    return SUB_STATE_FAILURE;
  }
  if (r >= 0 && r <= 2) return SUB_STATE_CONTINUE;
  return r == 3 || r == 4 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

}  // namespace

// ---- turning ----

int32_t SubTurnToFaceObjectStart(Creature& c) {
  GameThing* thing = SlotThing(c);
  // A thing that is gone leaves nothing to face, which ends the step as done and lets the action
  // go on.
  if (thing == nullptr) return SUB_STATE_DONE;
  return TurnTowards(c, ThingWorldPoint(thing), 0.0f);
}

int32_t SubTurnToFaceObjectUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  GameThing* thing = SlotThing(c);
  if (thing == nullptr) return SUB_STATE_DONE;
  const TW3DVector to = ThingWorldPoint(thing);
  if (HorizontalDistance(c.body.position, to) < 0.1f) return SUB_STATE_DONE;
  if (Faces(c, to, kCloseHeading)) {
    // The slot's value is how long to keep facing the thing, in seconds. It is kept here as turns,
    // and the finish step counts it down.
    c.agenda.onceWord = SecondsToTurns(CurrentSlot(c).value);
    return SUB_STATE_DONE;
  }
  CreaturePlayBodyAction(c, HeadingTo(c, to));
  return SUB_STATE_CONTINUE;
}

int32_t SubTurnToFaceObjectFinish(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (c.agenda.onceWord <= 0) return SUB_STATE_DONE;
  // Turns in which the body is busy return above and are not counted, so the hold lasts longer
  // when the thing moves and the creature has to turn after it.
  --c.agenda.onceWord;
  if (GameThing* thing = SlotThing(c)) {
    const TW3DVector to = ThingWorldPoint(thing);
    // The thing may move during the hold, so its position is read afresh on each counted turn, and
    // a new turn starts only once it is more than 22.5 degrees off.
    if (!Faces(c, to, kCloseHeading)) CreaturePlayBodyAction(c, HeadingTo(c, to));
  }
  return SUB_STATE_CONTINUE;
}

int32_t SubTurnToFacePosStart(Creature& c) {
  const TW3DVector to = CurrentSlot(c).point;
  // A point already within 22.5 degrees is close enough, which spares a small turn on the spot.
  if (HorizontalDistance(c.body.position, to) < 0.1f || Faces(c, to, kCloseHeading)) return SUB_STATE_DONE;
  return CreaturePlayBodyAction(c, HeadingTo(c, to)) ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubTurnToFacePosUpdate(Creature& c) {
  if (!BodyBusy(c)) return SUB_STATE_DONE;
  CreatureEndIndividual(c);
  return SUB_STATE_CONTINUE;
}

int32_t SubTurnToFaceAwayFromObjectStart(Creature& c) {
  GameThing* thing = SlotThing(c);
  if (thing == nullptr) return SUB_STATE_DONE;
  // The half turn added to the heading towards the thing gives the heading directly away from it.
  return TurnTowards(c, ThingWorldPoint(thing), kPi);
}

int32_t SubTurnToFaceHandStart(Creature& c) {
  TW3DVector hand{};
  if (!CreatureOwnerHandPoint(c, &hand)) return SUB_STATE_DONE;
  return TurnTowards(c, hand, 0.0f);
}

int32_t SubTurnToFaceHandUpdate(Creature& c) {
  // The hand is looked up again on each call, so the turn follows a moving hand. Losing it ends
  // the step as done.
  TW3DVector hand{};
  if (!CreatureOwnerHandPoint(c, &hand)) return SUB_STATE_DONE;
  return TurnUntil(c, hand, kCloseHeading);
}

int32_t SubTurnToFaceCameraStart(Creature& c) {
  TW3DVector camera{};
  if (c.FindNearestOwnerView(&camera) == nullptr) return SUB_STATE_DONE;
  const int32_t r = TurnTowards(c, camera, 0.0f);
  if (r == SUB_STATE_CONTINUE) CreatureEndIndividual(c);
  return r;
}

int32_t SubTurnToFaceCameraUpdate(Creature& c) {
  TW3DVector camera{};
  if (c.FindNearestOwnerView(&camera) == nullptr) return SUB_STATE_DONE;
  return TurnUntil(c, camera, kCloseCameraHeading);
}

int32_t SubTurnToFaceOtherPlayersCameraStart(Creature& c) {
  if (c.agenda.offeringPlayer < 0) return SUB_STATE_FAILURE;
  return SubTurnToFaceCameraStart(c);
}

int32_t SubFaceDownSlopeStart(Creature& c) {
  // The eight directions a step of 5 world units round the creature; the
  // first of equal heights wins.
  static const float kDirections[8][2] = {{1, 0}, {0.7071068f, 0.7071068f}, {0, 1}, {-0.7071068f, 0.7071068f},
                                          {-1, 0}, {-0.7071068f, -0.7071068f}, {0, -1}, {0.7071068f, -0.7071068f}};
  constexpr float kStep = 5.0f;
  bool found = false;
  TW3DVector lowest{};
  float low = 0.0f;
  for (const auto& d : kDirections) {
    // The diagonal entries are scaled by 0.7071, about 3.54 units on each axis, so all eight
    // samples lie 5 units away and their heights compare fairly.
    const TW3DVector p{c.body.position.x + d[0] * kStep, 0.0f, c.body.position.z + d[1] * kStep};
    const MapCoords at = MapCoords::FromWorldWithHeight(p);
    // At the map's edge the directions that leave the map drop out, and the lowest of the rest is
    // taken.
    if (at.IsOnMap() == 0) continue;
    const float h = c.body.GroundHeight(p.x, p.z);
    // The found flag lets the first sample in whatever its height. Comparing with the starting low
    // of 0 alone would pass over ground that lies above 0.
    if (!found || h < low) {
      found = true;
      low = h;
      lowest = p;
    }
  }
  if (!found) return SUB_STATE_DONE;
  return TurnTowards(c, lowest, 0.0f);
}

// ---- walking ----

int32_t SubMoveToPosStart(Creature& c) {
  // The slot's value is the distance from the point at which the walk counts as arrived.
  return NavigationResult(c, CreatureMoveTo(c, CurrentSlot(c).point, CurrentSlot(c).value, 0.0f),
                          "Stopping because navigation failed");
}

// The sea's edge: half-way between the nearest coast cell and the water
// cell nearest that.
int32_t SubMoveToWaterStart(Creature& c) {
  // The order matters: the second search starts from the coast cell that the first one fills in.
  // If either finds nothing, the step aborts before the slot is touched.
  MapCoords coast, water;
  if (c.mind.exploration.FindNearestCell(4, c.position, &coast, 1, 1) == 0 ||
      c.mind.exploration.FindNearestCell(5, coast, &water, 1, 1) == 0)
    return SUB_STATE_ABORT;
  const TW3DVector a = CreatureWorldPoint(coast), b = CreatureWorldPoint(water);
  // The midpoint is written into the slot because SubMoveToPosStart reads its target there. Coast
  // at x = 100 and water at x = 110 give x = 105, and the slot's own value stays the arrival
  // distance.
  CurrentSlot(c).point = TW3DVector{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  return SubMoveToPosStart(c);
}

int32_t SubMoveToArenaStart(Creature& c) {
  GameThing* arena = LiveThing(c.sub.arena);
  // A creature that holds a live ring itself takes the +x side, and one that finds it through its
  // partner takes the -x side. With a ring at x = 200 and a userSize of 1, the targets are 215 and
  // 185.
  float side = 15.0f;
  if (arena == nullptr) {
    Creature* partner = c.agenda.partner != nullptr ? c.agenda.partner->AsCreature() : nullptr;
    arena = partner != nullptr ? LiveThing(partner->sub.arena) : nullptr;
    side = -15.0f;
  }
  if (arena == nullptr) return SUB_STATE_FAILURE;
  TW3DVector to = ThingWorldPoint(arena);
  to.x += side * c.body.userSize;
  return NavigationResult(c, CreatureMoveTo(c, to, 22.5f * c.body.userSize, 0.0f),
                          "Stopping because navigation failed");
}

int32_t SubStopMovingStart(Creature& c) {
  c.body.Reset(1, 0);
  return SUB_STATE_DONE;
}

int32_t SubStopMovingUpdate(Creature& c) {
  if (!BodyBusy(c)) return SUB_STATE_DONE;
  CreatureEndIndividual(c);
  return SUB_STATE_CONTINUE;
}

int32_t SubSetSpeedUpdate(Creature& c) {
  c.body.SetRequiredSpeed(CurrentSlot(c).value);
  return SUB_STATE_DONE;
}

int32_t SubSetPosUpdate(Creature& c) {
  TW3DVector p = CurrentSlot(c).point;
  // The slot's height is dropped, so the map position is built from x and z alone.
  p.y = 0.0f;
  c.SetCreaturePosition(MapCoords::FromWorldWithHeight(p));
  return SUB_STATE_DONE;
}

int32_t SubGoNearObjectStart(Creature& c) {
  Object* thing = SlotObject(c);
  c.sub.approachStart = c.position;
  // The stuck test's first window measures from where this walk begins, not
  // from where an earlier step last stood.
  c.sub.stuckAt = c.position;
  // The walk's result is not looked at here. The update asks for the walk again and judges it, and
  // it also deals with a missing thing or one in flight.
  if (thing != nullptr && (thing->mapFlags & kInFlight) == 0)
    CreatureMoveToObject(c, thing, CurrentSlot(c).value);
  return SUB_STATE_DONE;
}

int32_t SubGoNearObjectUpdate(Creature& c) {
  GameThing* target = SlotThing(c);
  if (target == nullptr) {
    CreatureStopWith(c, "Stopping cos navigation failed");
    return SUB_STATE_FAILURE;
  }
  Object* thing = LiveObject(target);
  // A target that is no live Object has no radius to ask for here, so the creature's own stands in
  // for it.
  const float r = thing != nullptr ? thing->GetRadius() : c.GetRadius();
  // A thing in flight is not chased: once the body is free the step counts as done, however far
  // off the thing is.
  if (thing != nullptr && (thing->mapFlags & kInFlight) != 0 && thing->IsInMap() != 0 && !BodyBusy(c))
    return SUB_STATE_DONE;
  const float needed = c.GetRadius() + r + CurrentSlot(c).value;
  const TW3DVector at = ThingWorldPoint(target);
  // The tenth on top keeps the creature from shuffling over the last bit. Radii of 2 and 1 with a
  // slot value of 1 make 4 needed, and anything under 4.4 counts as near.
  if (HorizontalDistance(c.body.position, at) < 1.1f * needed) {
    if (c.body.IsMoving()) c.body.Reset(1, 0);
    return SUB_STATE_DONE;
  }
  const int32_t walk = CreatureMoveTo(c, at, needed, 0.0f);
  if (walk == 3) return SUB_STATE_DONE;
  if (walk == 0 || walk == 2) {
    // Both marks are made before the stop, while the target is still at hand, and they record that
    // this thing could not be reached.
    CreatureMarkBeliefUsed(c, target);
    CreatureAddFailedDestination(c, target);
    CreatureStopWith(c, "Stopping cos navigation failed");
    return SUB_STATE_FAILURE;
  }
  // Stuck for 50 steps: the desire held back and a quiet failure.
  const int32_t step = c.agenda.stepTurns % 50;
  if (step == 0) c.sub.stuckAt = c.position;
  // The position noted on step 0 of each window is compared on step 49. A creature with the locked
  // flag is exempt, since standing still does not mean it is stuck.
  if (step == 49 && MapDistance(c.position, c.sub.stuckAt) < 0.01f && (c.mapFlags & kCreatureLockedFlag) == 0) {
    // The range test keeps a plan without a valid desire from being used as an index.
    if (c.mind.plan.desire >= 0 && c.mind.plan.desire < 40) c.mind.desires.Inhibit(c.mind.plan.desire, 10.0f);
    return SUB_STATE_FAILURE;
  }
  return SUB_STATE_CONTINUE;
}

// ---- fleeing ----

int32_t SubRunAwayStart(Creature& c) {
  GameThing* threat = SlotThing(c);
  if (threat == nullptr) return SUB_STATE_FAILURE;
  return FleeFrom(c, ThingWorldPoint(threat), false);
}

int32_t SubRunAwayUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  GameThing* threat = SlotThing(c);
  // The walk may end up to five display heights short of the flee point, so arriving is not proof
  // of distance. With a height of 4 and a flee point 60 away, the creature may stop 40 from the
  // threat, and the desire then stays unsatisfied.
  if (threat != nullptr && HorizontalDistance(c.body.position, ThingWorldPoint(threat)) > kFleeDistance)
    c.mind.desires.satisfied = 1;
  return SUB_STATE_DONE;
}

int32_t SubRunAwayFromPlayerStart(Creature& c) {
  TW3DVector hand{};
  if (!CreatureOwnerHandPoint(c, &hand)) return SUB_STATE_DONE;
  return FleeFrom(c, hand, true);
}

int32_t SubRunAwayFromPlayerUpdate(Creature& c) {
  if (!c.body.IsStandingOrMoving()) return SUB_STATE_CONTINUE;
  TW3DVector hand{};
  // The distance is tested before the body is free, so the desire can be satisfied while the
  // creature is still running.
  if (CreatureOwnerHandPoint(c, &hand) && HorizontalDistance(c.body.position, hand) > kFleeDistance)
    c.mind.desires.satisfied = 1;
  return BodyBusy(c) ? SUB_STATE_CONTINUE : SUB_STATE_DONE;
}

int32_t SubGetAwayFromObjectStart(Creature& c) {
  if (!c.body.IsStandingOrMoving()) return SUB_STATE_CONTINUE;
  GameThing* target = SlotThing(c);
  if (target == nullptr) return SUB_STATE_DONE;
  Object* thing = LiveObject(target);
  const TW3DVector at = ThingWorldPoint(target);
  // A slot value of 5 and a thing of radius 10 need 17 units between the two centres. A target
  // that is no live Object adds nothing.
  const float needed = CurrentSlot(c).value + 1.2f * (thing != nullptr ? thing->GetRadius() : 0.0f);
  const float d = HorizontalDistance(c.body.position, at);
  if (d >= needed) return SUB_STATE_DONE;
  float dx = c.body.position.x - at.x, dz = c.body.position.z - at.z;
  if (d < 0.0001f) {
    dx = 1.0f;
    dz = 0.0f;
  } else {
    dx /= d;
    dz /= d;
  }
  // The nearest clear spot round that point, as wide as the creature is tall
  // each way, inside the creature's allowed area.
  MapCoords free = MapCoords::FromWorldWithHeight(TW3DVector{at.x + dx * needed, c.body.position.y, at.z + dz * needed});
  if (!CreatureFindClearSpot(c, &free, 2.0f * c.GetDisplayHeight(), 1)) return SUB_STATE_FAILURE;
  const int32_t r = CreatureMoveTo(c, CreatureWorldPoint(free), 1.0f, 0.0f);
  return r > 2 || r < 0 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

// ---- following ----

int32_t SubFollowStart(Creature& c) {
  // This is the time limit for following the camera or the hand; FollowPoint takes one off on each
  // call.
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(30.0f));
  return SUB_STATE_DONE;
}

namespace {

int32_t FollowPoint(Creature& c, bool haveTarget, const TW3DVector& target, float keepOff, float arrival) {
  if (!haveTarget || c.sub.countdown <= 0) return SUB_STATE_DONE;
  --c.sub.countdown;
  if (MapCoords::FromWorldWithHeight(target).IsOnMap() == 0) return SUB_STATE_FAILURE;
  const float d = HorizontalDistance(c.body.position, target);
  // A target at exactly x = 0 and z = 0 is treated as no target and ends the step. The keep-off
  // distance counts only once the body is free, so a walk under way is allowed to finish.
  if ((!BodyBusy(c) && d <= keepOff) || (target.x == 0.0f && target.z == 0.0f)) return SUB_STATE_DONE;
  // The result is left aside: a walk that fails is simply asked for again on the next call, until
  // the countdown runs out.
  CreatureMoveTo(c, target, arrival, 0.0f);
  return SUB_STATE_CONTINUE;
}

}  // namespace

int32_t SubFollowCameraUpdate(Creature& c) {
  TW3DVector camera{};
  const bool have = c.FindNearestOwnerView(&camera) != nullptr;
  const float keepOff = 2.0f * (c.GetDisplayHeight() + 1.0f);
  // The walk aims 2 units inside the keep-off distance, so that its end passes the test in
  // FollowPoint. A display height of 4 gives 10 to keep off and 8 to arrive.
  return FollowPoint(c, have, camera, keepOff, keepOff - 2.0f);
}

int32_t SubFollowHandUpdate(Creature& c) {
  TW3DVector hand{};
  const bool have = CreatureOwnerHandPoint(c, &hand);
  const float keepOff = CreatureReachDistance(c, kBodyStatePickUp) + 4.0f;
  return FollowPoint(c, have, hand, keepOff, keepOff);
}

// Stand-in: nothing answers whether a thing interests the creature (its interest test is not built): every
// thing still in the game does. Replaced by: Object::IsInterestingTo.
int32_t SubFollowInterestingObjectUpdate(Creature& c) {
  Object* thing = SlotObject(c);
  if (thing != nullptr && StepSeconds(c) <= 60.0f) {
    // Within 15 units the creature stays where it is but the step goes on, so it sets off again
    // when the thing moves away.
    if (HorizontalDistance(c.body.position, ThingWorldPoint(thing)) > 15.0f) {
      const int32_t r = CreatureMoveToObject(c, thing, 15.0f);
      if (r == 0 || r == 2) {
        CreatureMarkBeliefUsed(c, thing);
        CreatureAddFailedDestination(c, thing);
        CreatureStopWith(c, "Stopping cos navigation failed");
        return SUB_STATE_FAILURE;
      }
    }
    return SUB_STATE_CONTINUE;
  }
  // Reached when the thing is gone or after 60 seconds: a pause of 1 to 4 seconds, which the
  // finish step counts down.
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(1.0f + GameFloatRand(3.0f, kSource, __LINE__)));
  return SUB_STATE_DONE;
}

int32_t SubFollowInterestingObjectFinish(Creature& c) {
  --c.sub.countdown;
  return c.sub.countdown <= 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

// ---- teleporting ----

// The slot's teleport point sends the creature on to its owner's point that brings it nearest the
// destination it was remembered with; the creature's own teleport plan then takes over, so the step
// never ends by itself. Anything but a point that sent it aborts.
int32_t SubDoTeleportUpdate(Creature& c) {
  // The cast gives null both for an empty slot and for a thing of another type, so both end in the
  // abort.
  auto* point = dynamic_cast<MagicTeleport*>(SlotThing(c));
  return point != nullptr && point->SendThrough(&c, false) == 1 ? SUB_STATE_CONTINUE : SUB_STATE_ABORT;
}

int32_t SubTeleportInterrupt(Creature& c) {
  // An interrupted teleport may leave the creature partly faded, so the fade is set back to 0
  // here.
  c.SetFadeTarget(0.0f, 0.0f, 0);
  return SUB_STATE_CONTINUE;
}

int32_t SubTransportedByTeleportStart(Creature& c) {
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(2.0f));
  return SUB_STATE_DONE;
}

int32_t SubTransportedByTeleportUpdate(Creature& c) {
  const float whole = static_cast<float>(SecondsToTurns(2.0f));
  --c.sub.countdown;
  if (c.sub.countdown > 0) {
    // The fade is worked out anew from the countdown on each turn. If two seconds were 20 turns,
    // the first call would give 0.05 and the last before the move 0.95.
    c.SetFadeTarget(1.0f - static_cast<float>(c.sub.countdown) / whole, 0.0f, 0);
    return SUB_STATE_CONTINUE;
  }
  const MapCoords to = MapCoords::FromWorldWithHeight(CurrentSlot(c).point);
  CurrentGame().Sound().SoundTag(kTeleportSound, to);
  c.SetCreaturePosition(to);
  // The countdown has run out by now, so it is set again for the fade back, which the finish step
  // counts.
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(2.0f));
  return SUB_STATE_DONE;
}

int32_t SubTransportedByTeleportFinish(Creature& c) {
  const float whole = static_cast<float>(SecondsToTurns(2.0f));
  --c.sub.countdown;
  if (c.sub.countdown > 0) {
    // The update's fade in reverse, falling from nearly 1. The last turn sets an exact 0 below, as
    // this formula is not used once the countdown reaches 0.
    c.SetFadeTarget(static_cast<float>(c.sub.countdown) / whole, 0.0f, 0);
    return SUB_STATE_CONTINUE;
  }
  c.SetFadeTarget(0.0f, 0.0f, 0);
  return SUB_STATE_DONE;
}

int32_t SubTranportHomeStart(Creature& c) {
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(2.0f));
  // Here the fade is given its end value and a time of 2 once, and the update only waits. The
  // countdown of the same length puts the move at the end of the fade.
  c.SetFadeTarget(1.0f, 2.0f, 0);
  return SUB_STATE_DONE;
}

int32_t SubTranportHomeUpdate(Creature& c) {
  --c.sub.countdown;
  if (c.sub.countdown > 0) return SUB_STATE_CONTINUE;
  c.SetCreaturePosition(c.GetHomePosition());
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(2.0f));
  c.SetFadeTarget(0.0f, 2.0f, 0);
  CreaturePhysique& p = c.physique;
  // The three needs are only pulled back from their extremes: an exhaustion of 0.95 becomes 0.9
  // and an energy of 0.05 becomes 0.1, while values inside the limits stay as they are.
  p.exhaustion = p.exhaustion > 0.9f ? 0.9f : p.exhaustion;
  p.dehydration = p.dehydration > 0.9f ? 0.9f : p.dehydration;
  p.energy = p.energy < 0.1f ? 0.1f : p.energy;
  return SUB_STATE_DONE;
}

int32_t SubTranportHomeFinish(Creature& c) {
  --c.sub.countdown;
  if (c.sub.countdown > 0) return SUB_STATE_CONTINUE;
  c.SetFadeTarget(0.0f, 0.0f, 0);
  return SUB_STATE_DONE;
}

int32_t SubStopControlledByTeleportUpdate(Creature& c) {
  c.mind.teleportControl = 0;
  return SUB_STATE_DONE;
}

// The own-body rows that look after the creature's body (dying, sleeping,
// resting, healing, relieving itself), that work for the towns, and that
// keep the home, sit and idle.
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"

namespace {

// Goes with __LINE__ into every random draw below, so a draw is labelled by where it stands in the
// source.
constexpr const char* kSource = "CreatureAction";

Creature& Me(CreatureAgenda& a) { return *a.GetCreature(); }
GameThing* Target(CreatureAgenda& a) { return Me(a).mind.plan.target; }
GameThing* Second(CreatureAgenda& a) { return Me(a).mind.plan.extra; }
// The cast gives null for a null thing or one without a position, and that null is handed on to
// the test. Both callers check for an empty hand first.
bool Passes(Creature& c, Suitability test, GameThing* t) {
  return AskSuitability(test, dynamic_cast<GameThingWithPos*>(t), &c) != 0;
}
uint32_t Rand(uint32_t n, int32_t line) { return GameRand(n, kSource, line); }
float FloatRand(float n, int32_t line) { return GameFloatRand(n, kSource, line); }
// Zero for null and for things that are not an Object, so callers can add it to a distance without
// a test of their own.
float RadiusOf(GameThing* t) {
  auto* o = dynamic_cast<Object*>(t);
  return o != nullptr ? o->GetRadius() : 0.0f;
}
// The home's stop distance: the creature's size, at most 5.
float HomeStop(Creature& c) {
  // A size of 3 stops 3 away, while a size of 8 stops 5 away, so a big creature still comes close
  // to its home.
  const float size = CreatureSize(c);
  return size < 5.0f ? size : 5.0f;
}

// ---- sleep, rest and recovery ----

int32_t Die(CreatureAgenda& a, int32_t /*argument*/) {
  // The conditions below are tested while the agenda is being filled, not when the creature gets
  // to those steps. Owner, exhaustion and life are therefore those at the moment of death, before
  // the waits have passed.
  Creature& c = Me(a);
  a.AddFinal(kSubActionFaint, SubArgument::Integer(106));
  // The wait grows with the body: a userSize of 1 gives 12 seconds and 2 gives 16.
  a.Add(kSubActionWait, SubArgument::Seconds(4.0f * c.body.userSize + 8.0f));
  // A creature without an owner skips the transport and goes through the remaining steps where it
  // fell.
  if (c.Owner() != nullptr) a.Add(kSubActionTranportHome, SubArgument{});
  a.Add(kSubActionWait, SubArgument::Seconds(3.0f));
  a.Add(kSubActionWaitForSpellsToWearOff, SubArgument{});
  // Rest is queued when either value is bad: exhaustion 0.2 with life 0.5 needs none, but
  // exhaustion 0.2 with life 0.3 does, as does exhaustion 0.4 with any life.
  if (!(c.physique.exhaustion <= 0.3f && c.GetLife() >= 0.4f)) a.Add(kSubActionRestToGetBetter, SubArgument{});
  // Called at once rather than queued, so it comes before the steps above are carried out.
  CreatureGiveHelp(c, 37, 6);
  return 0;
}

// Also the fallback of SleepOnTheSpot and SleepByObject when they find no free spot. Action 63 is
// queued behind the sleep, so it follows the waking.
int32_t SleepAtHome(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(c.homePoint), HomeStop(c)),
        kLookAtSubActionPoint);
  a.Add(kSubActionFaceDownSlope, SubArgument{});
  a.AddFinal(kSubActionSleep, SubArgument{});
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

int32_t SleepOnTheSpot(CreatureAgenda& a, int32_t argument) {
  Creature& c = Me(a);
  TW3DVector spot = c.body.position;
  // The search starts at the creature's own position and may move the spot, up to 4 sizes being
  // asked for. It runs before anything is queued, so falling back to SleepAtHome cannot leave
  // steps of both in one agenda.
  if (!CreatureFindFreeSpotNear(c, &spot, 4.0f * CreatureSize(c), CreatureFreeSpotFlag(c)))
    return SleepAtHome(a, argument);
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(spot, c.GetRadius()), kLookAtSubActionPoint);
  a.AddFinal(kSubActionSleep, SubArgument{});
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

int32_t RestToGetBetter(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionFaceDownSlope, SubArgument{});
  a.AddFinal(kSubActionRestToGetBetter, SubArgument{});
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

int32_t HealHimself(CreatureAgenda& a, int32_t /*argument*/) {
  // The position is copied in when the action starts, so the spell goes to where the creature
  // stood then.
  a.Add(kSubActionCastSpellAtPos, SubArgument::PointIntegerFloatAndSpell(Me(a).body.position, 41, 3.0f, 10), kLookNone,
        17, 2000);
  a.AddFinal(kSubActionHealHimself, SubArgument{}, kLookNone, 17, 2000);
  return 0;
}

int32_t RelieveItself(CreatureAgenda& a, int32_t /*argument*/) {
  if (Rand(3, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(66));
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 0.0f), kLookAtSubActionObject);
  // Must follow the approach, which leaves the creature facing whichever way it walked; the steps
  // after this one do not turn it again.
  a.Add(kSubActionTurnToFaceAwayFromObject, SubArgument::Object(Target(a)));
  a.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(32, 4.0f), kLookNone, 16, 2000);
  a.Add(kSubActionPoo, SubArgument{}, kLookNone, 16, 2000);
  return 0;
}

// ---- town work ----

int32_t GiveWoodFromTreeToStoragePit(CreatureAgenda& a, int32_t argument) {
  Creature& c = Me(a);
  GameThing* held = CreatureHeldThing(c);
  // A held thing that is not a tree counts as an empty hand here. With no second thing to fetch
  // either, the creature idles instead, and nothing has been queued yet at that point.
  if (held == nullptr || !Passes(c, Suitability::kIsTree, held)) {
    if (Second(a) == nullptr) return StartBeIdleFrom(a, argument);
    // Stops a little outside touching distance: radii of 2 and 3 give 1.2 * 5 = 6. A second thing
    // that is no Object adds no radius.
    a.Add(kSubActionMoveToPos,
          SubArgument::PointAndFloat(ThingWorldPoint(Second(a)), 1.2f * (c.GetRadius() + RadiusOf(Second(a)))));
    a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  }
  a.Add(kSubActionMoveToThrowPos, SubArgument::ObjectAndFloat(Target(a), CreatureSize(c)), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionConsiderActionCompleted, SubArgument{});
  a.Add(kSubActionClearObjectToUse, SubArgument{});
  // The number tells the wood from the food: 1 here, 0 in GiveFoodFromFieldToStoragePit.
  a.AddFinal(kSubActionThrowInPile, SubArgument::ObjectAndInteger(Target(a), 1));
  return 0;
}

int32_t GiveFoodFromFieldToStoragePit(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* held = CreatureHeldThing(c);
  if (held == nullptr || !Passes(c, Suitability::kIsFoodFor, held)) {
    // Set at once, before any step runs, and only when food still has to be fetched. The queued
    // ClearObjectToUse step comes later, after the creature has turned to the target, and is
    // queued in both cases.
    c.actions.objectToUse = Target(a);
    a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(ThingWorldPoint(Second(a)), 1.5f * CreatureSize(c)));
    a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Second(a), 0.1f));
    a.Add(kSubActionCreatePickUpThenRemove, SubArgument::ObjectAndInteger(Second(a), 17));
  }
  a.Add(kSubActionMoveToThrowPos, SubArgument::ObjectAndFloat(Target(a), CreatureSize(c)), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.Add(kSubActionConsiderActionCompleted, SubArgument{});
  a.Add(kSubActionClearObjectToUse, SubArgument{});
  a.AddFinal(kSubActionThrowInPile, SubArgument::ObjectAndInteger(Target(a), 0));
  return 0;
}

int32_t HelpBuildHouse(CreatureAgenda& a, int32_t /*argument*/) {
  // The other starter fills the first part of the agenda, with 21 as its argument, and the build
  // step is added behind whatever it queued.
  StartCastMagicFoodPU1(a, 21);
  a.Add(kSubActionBuild, SubArgument::Object(Target(a)));
  return 0;
}

int32_t HelpRepairHouse(CreatureAgenda& a, int32_t /*argument*/) {
  if (CreatureHeldThing(Me(a)) == nullptr)
    a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 0.0f), kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld);
  // The thing is put down before the repair starts and destroyed only after it, so the destroy
  // step must stay last.
  a.Add(kSubActionDiscard, SubArgument::Integer(97));
  a.AddFinal(kSubActionRepair, SubArgument::Object(Target(a)), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionDestroyObject, SubArgument::Object(Second(a)));
  return 0;
}

int32_t PutOutFire(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 0.0f), kLookAtSubActionObject);
  // The approach at distance 0 brings the creature right up to the target; this backs it off by
  // two sizes before it turns and casts.
  a.Add(kSubActionGetAwayFromObject, SubArgument::ObjectAndFloat(Target(a), 2.0f * CreatureSize(Me(a))),
        kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld,
        kFace19Or24);
  a.AddCastSpellAtObject(Target(a), 0);
  a.Add(kSubActionPutOutFire, SubArgument::Object(Target(a)), kLookAtSubActionObjectNotHeld);
  return 0;
}

// Shared by raising and lowering, which differ only in the sub-action passed as last. The approach
// distance is a fixed 12, whatever the creature's size.
int32_t Totem(CreatureAgenda& a, int32_t last) {
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 12.0f), kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(52), kLookNone, kFace16Or22);
  a.AddFinal(last, SubArgument::Object(Target(a)));
  return 0;
}
int32_t RaiseTotemPole(CreatureAgenda& a, int32_t /*argument*/) { return Totem(a, kSubActionRaiseTotem); }
int32_t LowerTotemPole(CreatureAgenda& a, int32_t /*argument*/) { return Totem(a, kSubActionLowerTotem); }

// ---- the home, sleeping, sitting and idling ----

// Stand-in: no operation gives the creature a home object (nothing makes its home or its home's engine object),
// so the build point is the home point and the creature stands on it. Replaced by: the home object's world matrix.
TW3DVector BuildPoint(Creature& c) { return CreatureWorldPoint(c.homePoint); }
// How far in front of the body its hand puts a thing down.
float PutDownReach(Creature& c) { return c.body.GetPutDownReach(); }

int32_t BuildHome(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  const TW3DVector b = BuildPoint(c);
  const TW3DVector h = CreatureWorldPoint(c.homePoint);
  TW3DVector d{b.x - h.x, b.y - h.y, b.z - h.z};
  // Both points come from homePoint, so d is zero and the scaling is skipped; without this test it
  // would divide by a zero length. For points that differ, d is stretched to the put-down reach:
  // (3, 0, 4) has length 5, so a reach of 2 gives scale 0.4 and (1.2, 0, 1.6).
  if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) {
    const float scale = PutDownReach(c) / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = TW3DVector{d.x * scale, d.y * scale, d.z * scale};
  }
  // The standing point lies beyond b as seen from h. The creature walks here and then turns to b,
  // so that the thing it discards is put down towards b.
  const TW3DVector s{b.x + d.x, b.y + d.y, b.z + d.z};
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  // The stop distance is the radius of the carried thing, or 0 when there is none to ask.
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(s, RadiusOf(Second(a))), kLookAtSubActionPoint);
  a.Add(kSubActionTurnToFacePos, SubArgument::Point(b), kLookAtSubActionPointNear);
  a.Add(kSubActionDiscard, SubArgument::Integer(97));
  a.AddFinal(kSubActionAddToHome, SubArgument::Object(Second(a)));
  return 0;
}

// Carries the plan's target, whereas BuildHome carries the second thing. An already full hand
// skips the pickup.
int32_t BringHome(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(c.homePoint), HomeStop(c)),
        kLookAtSubActionPoint);
  a.AddFinal(kSubActionDiscard, SubArgument::Integer(97));
  auto* placed = dynamic_cast<Object*>(Target(a));
  // Only living things get the extra step, queued after they are put down. A target that is no
  // Object is ruled out first, as the cast gives null.
  if (placed != nullptr && placed->AsLiving() != nullptr)
    a.Add(kSubActionRenderImmobile, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  return 0;
}

int32_t GoHome(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // The other walks to the home leave the mind's destination alone; this one records it as well.
  c.mind.destination = c.homePoint;
  a.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(c.homePoint), HomeStop(c)),
             kLookAtSubActionPoint);
  return 0;
}

// Searches round the target rather than the creature, and falls back to SleepAtHome with the
// agenda still empty. Action 57 comes after the walk here, not before it as in the other two.
int32_t SleepByObject(CreatureAgenda& a, int32_t argument) {
  Creature& c = Me(a);
  TW3DVector spot = ThingWorldPoint(Target(a));
  if (!CreatureFindFreeSpotNear(c, &spot, 4.0f * CreatureSize(c), CreatureFreeSpotFlag(c)))
    return SleepAtHome(a, argument);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(spot, c.GetRadius()), kLookAtSubActionPoint);
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly);
  a.Add(kSubActionFaceDownSlope, SubArgument{});
  a.AddFinal(kSubActionSleep, SubArgument{});
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

// The place is the home point, so this is SleepAtHome without the chance of action 57 first.
int32_t SleepAtPos(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(c.homePoint), HomeStop(c)),
        kLookAtSubActionPoint);
  a.Add(kSubActionFaceDownSlope, SubArgument{});
  a.AddFinal(kSubActionSleep, SubArgument{});
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, 17, 2000);
  return 0;
}

int32_t SitDown(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  TW3DVector p = ThingWorldPoint(Target(a));
  // The search runs only when the creature's flag is not zero; otherwise p stays the target's own
  // point and the start cannot fail. When it does run, it passes 0 instead of the flag.
  if (CreatureFreeSpotFlag(c) != 0 && !CreatureFindFreeSpotNear(c, &p, 4.0f * c.GetRadius(), 0)) {
    c.SetActivityText("failed", 1, 1);
    return 1;
  }
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(p, c.GetRadius()), kLookAtSubActionPoint);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionFaceDownSlope, SubArgument{});
  // The number is 10 plus a random part drawn with 5; SitDownOnBeach draws with 15 for the same
  // pose.
  a.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + FloatRand(5.0f, __LINE__)), kLookDefault);
  return 0;
}

int32_t SitDownOnBeach(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // A creature whose map knows no water searches about the map's origin.
  MapCoords water(0, 0, 0.0f);
  CreatureFindNearestCell(c, 5, c.position, &water, 1, 1);
  // The search changes p, while water keeps the cell itself. That lets the creature sit at the
  // free spot and still turn towards the water.
  TW3DVector p = CreatureWorldPoint(water);
  if (!CreatureFindFreeSpotNear(c, &p, 4.0f * c.GetRadius(), CreatureFreeSpotFlag(c))) {
    c.SetActivityText("failed to construct subactions", 1, 1);
    return 1;
  }
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(p, CreatureSize(c)), kLookAtSubActionPoint, 16, 2000);
  a.Add(kSubActionTurnToFacePos, SubArgument::Point(CreatureWorldPoint(water)), kLookAtSubActionPointNear);
  a.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + FloatRand(15.0f, __LINE__)), kLookDefault);
  return 0;
}

int32_t BeSad(CreatureAgenda& a, int32_t /*argument*/) {
  // Waits 2 seconds plus a random part drawn with 3, looking at its feet.
  a.Add(kSubActionWait, SubArgument::Seconds(2.0f + FloatRand(3.0f, __LINE__)), kLookAtOwnFeet, 20, 2000);
  // A draw of 1 gives action 219, anything else 56.
  a.AddFinal(kSubActionIndividualAction, SubArgument::Integer(Rand(2, __LINE__) == 1 ? 219 : 56));
  return 0;
}

int32_t DiePermanently(CreatureAgenda& a, int32_t /*argument*/) {
  a.AddFinal(kSubActionFaint, SubArgument::Integer(106));
  // About eleven and a half days, so in practice the creature stays down. Unlike Die, nothing is
  // queued after it: no transport and no recovery.
  a.Add(kSubActionWait, SubArgument::Seconds(999999.0f));
  return 0;
}

// For actions that have a number but cannot be started: it queues nothing and reports failure in
// the same way as SitDownOnBeach.
int32_t AlwaysFails(CreatureAgenda& a, int32_t /*argument*/) {
  Me(a).SetActivityText("failed to construct subactions", 1, 1);
  return 1;
}

}  // namespace

// SleepAtHome has internal linkage, so this gives other handler families a way to reach it.
int32_t StartSleepAtHome(CreatureAgenda& agenda, int32_t argument) { return SleepAtHome(agenda, argument); }

// Numbers 73 and 121 share AlwaysFails, so choosing either gives a failed start with an activity
// text. The numbers are the keys of the table, and a new handler takes effect only once it has a
// row here.
CreatureStartHandlerTable OwnBodyRestingHandlers() {
  static const CreatureStartHandlerEntry entries[] = {
      {9, Die},
      {17, SleepAtHome},
      {19, RelieveItself},  // Poo
      {28, GiveFoodFromFieldToStoragePit},  // also StealFoodFromFarm
      {32, GiveWoodFromTreeToStoragePit},
      {34, HelpBuildHouse},
      {35, HelpRepairHouse},
      {37, PutOutFire},
      {56, RaiseTotemPole},
      {57, LowerTotemPole},
      {58, HealHimself},
      {59, RestToGetBetter},
      {73, AlwaysFails},  // StartFire
      {78, SleepByObject},
      {81, SitDown},
      {83, BuildHome},
      {84, BringHome},
      {85, SleepAtPos},
      {121, AlwaysFails},  // CreateHome
      {160, BeSad},
      {162, GoHome},
      {217, DiePermanently},
      {218, SitDownOnBeach},
      {313, SleepOnTheSpot},
  };
  return entries;
}

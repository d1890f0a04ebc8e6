// The partner family's handlers of showing things to a partner creature (a
// spell cast at a demonstration thing, the creature's home or temple) and of
// the games and feelings between two creatures (a race, a stone game, a
// kiss, a seat on a hill, hate, pining and looking for the friend). The
// rows that drive the partner fail their start, before anything is queued,
// when the target is not a creature.
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactionspartnerhandlers.h"
#include "game/world/creature/creatureactionspartnerqueue.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/things/object.h"

using namespace partnerqueue;

namespace {

// Handed with __LINE__ to each random draw in these handlers, so a draw carries the place it was
// made from.
constexpr const char* kSource = "CreatureAction";

// Adapts the suitability query to the callback form that CreatureFindNearestBelief takes. The
// arguments swap places: the thing is the subject of the question and the asking creature goes in
// by pointer. A non-zero answer counts as yes.
bool CanBeSetOnFire(Creature& asking, GameThingWithPos* thing) {
  return AskSuitability(Suitability::kCanBeSetOnFire, thing, &asking) != 0;
}
// The loosest of the three filters: the class of the thing decides and the asking creature plays
// no part. A null thing gives false, because dynamic_cast of null is null.
bool IsAnObject(Creature& /*asking*/, GameThingWithPos* thing) { return dynamic_cast<Object*>(thing) != nullptr; }
bool CanBePickedUp(Creature& asking, GameThingWithPos* thing) {
  return AskSuitability(Suitability::kCanBePickedUpBy, thing, &asking) != 0;
}

// The distance test is the creature's own and takes an Object, so a thing of another class reaches
// it as null. Handlers use the answer to leave out the opening walk; the turn to the partner is
// queued either way.
bool NearEnough(Creature& c, GameThing* thing) { return c.IsObjectNearEnough(dynamic_cast<Object*>(thing)) != 0; }

}  // namespace

// ---- showing things ----

int32_t ShowFriendSpellFireball(CreatureAgenda& agenda, int32_t magicType) {
  // The queue wrapper keeps a reference to the agenda, so steps added through q and the direct
  // call on agenda further down land in the same agenda, in the order they are written here. The
  // handler answers 0 for a usable start and 1 through FailToConstruct.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // partner is the plan's target seen as a creature, so once the null check has passed, target and
  // partner are the same creature. Orders take the Creature pointer, while requests and waits take
  // the target thing.
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  if (!NearEnough(c, target))
    q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 1.5f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  GameThing* shown = CreatureFindNearestBelief(c, &CanBeSetOnFire, nullptr, nullptr);
  // Nothing to set on fire: the action is the walk and the turn.
  if (shown == nullptr) return 0;
  // The head position is read while the queue is being built, before any of the walks has run, and
  // the later turn order carries this stored point.
  const TW3DVector head = c.body.GetHeadPosition();
  // The request for the partner comes before the first order to it. The other handlers here that
  // give orders keep the same sequence, so a new order belongs below this line.
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 6), kLookAtSubActionObjectNotHeld, k16Or22);
  // Both stopping distances scale with the acting creature's height, not the partner's. With a
  // height of 4, the partner is sent to within 10 of the shown thing and the creature itself to
  // within 20, twice as far off.
  q.Order(partner, kSubActionGoNearObject, SubArgument::ObjectAndFloat(shown, 2.5f * size), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(shown, 5.0f * size), kLookAtSubActionObject);
  q.Add(kGetAwayFromObject, SubArgument::ObjectAndFloat(shown, 2.0f * size), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(shown, 0.1f), kLookAtSubActionObjectNotHeld, k19Or24);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(shown, 2.0f), kLookAtSubActionObjectNotHeld, k17For2s);
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(head), kLookAtSubActionPointNear);
  // This wait separates two turn orders to the partner: first towards the creature's head, then
  // back to the shown thing. Without it the second order would follow the first at once.
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(shown, 0.1f),
          kLookAtSubActionObjectNotHeld);
  // The cast goes straight to the agenda, which has its own call for it, and stands after the
  // partner's turn to the shown thing, so that the partner faces it first. The turn back to the
  // creature comes after the cast.
  agenda.AddCastSpellAtObject(shown, magicType);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k21For3s);
  return 0;
}

// Follows the same pattern as the fireball handler, with three differences: any Object will do as
// the shown thing, the creature waits for the partner after the walk, and the cast is queued as
// the final step with its argument built here. If no Object is found, the walk and the turn
// already queued are the whole action and the start still succeeds.
int32_t ShowFriendSpellMagicFood(CreatureAgenda& agenda, int32_t magicType) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  if (!NearEnough(c, target))
    q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.5f * size), kLookAtSubActionObject, k16Or25);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16Or25);
  GameThing* shown = CreatureFindNearestBelief(c, &IsAnObject, nullptr, nullptr);
  if (shown == nullptr) return 0;
  const TW3DVector head = c.body.GetHeadPosition();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 6), kLookAtSubActionObjectNotHeld);
  // Partner and creature get the same stopping distance, five times the acting creature's height,
  // so neither is sent closer to the shown thing than the other.
  q.Order(partner, kSubActionGoNearObject, SubArgument::ObjectAndFloat(shown, 5.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(shown, 5.0f * size), kLookAtSubActionObject);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, k17For2s);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(shown, 0.1f),
          kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(shown, 0.1f), kLookAtSubActionObjectNotHeld, k16Or25);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(shown, 2.0f), kLookAtSubActionObjectNotHeld, k17For2s);
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(head), kLookAtSubActionPointNear);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(shown, 0.1f),
          kLookAtSubActionObjectNotHeld);
  // magicType, passed in by the caller, travels inside the argument and decides which spell is
  // cast. The partner's closing turn is queued after this step although the cast is marked as
  // final.
  q.Final(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(shown, 41, 3.0f, magicType), kLookNone,
          k16Or25);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k21For3s);
  return 0;
}

namespace {

// Home and temple: both walk to the place, the creature points at it and
// turns the partner to itself and then to the place; both linger.
int32_t ShowFriendPlace(Queue& q, Creature& partner, const TW3DVector& place, float partnerStop, float ownStop) {
  // The caller must already have checked the partner: the plan's target is read again here and has
  // to be the same creature as the partner reference. Both stopping distances come from the
  // caller, since home and temple measure them differently.
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  const TW3DVector head = c.body.GetHeadPosition();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 6), kLookAtSubActionObjectNotHeld);
  // The partner is sent off before the creature's own walk is queued, and the wait for the partner
  // follows that walk. Putting the wait ahead of the walk would hold the creature back until the
  // partner had come.
  q.Order(&partner, kSubActionMoveToPos, SubArgument::PointAndFloat(place, partnerStop), kLookAtSubActionPoint,
          k22For3s);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(place, ownStop), kLookAtSubActionPoint);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, k17For2s);
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(place, 3.0f), kLookAtSubActionPointNear, k17For2s);
  q.Order(&partner, kSubActionTurnToFacePos, SubArgument::Point(head), kLookAtSubActionPointNear);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(&partner, kSubActionTurnToFacePos, SubArgument::Point(place), kLookAtSubActionPointNear);
  // The two waits are drawn separately, the partner's first, so they usually differ. Each is 5
  // seconds plus a draw scaled by 20: a draw of 7.5 gives a wait of 12.5 seconds.
  const float partnerWait = 5.0f + GameFloatRand(20.0f, kSource, __LINE__);
  q.Order(&partner, kSubActionWait, SubArgument::Seconds(partnerWait), kLookDefault, k22For3s);
  const float ownWait = 5.0f + GameFloatRand(20.0f, kSource, __LINE__);
  q.Add(kSubActionWait, SubArgument::Seconds(ownWait), kLookAhead, k16Or25);
  return 0;
}

// The approach of the place rows: walk to the partner unless near, turn to it.
void ApproachPartner(Queue& q, float stop) {
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // stop matters just when the creature is not near yet; a near creature keeps its present
  // distance and goes straight to the turn. Both callers check the partner before coming here, so
  // target is not null.
  if (!NearEnough(c, target))
    q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, stop), kLookAtSubActionObject, k16Or25);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16Or25);
}

}  // namespace

// Each creature stops at three times its own height from the home point. With heights of 4 and 6,
// the creature stops at 12 and the partner at 18, so the larger one stands further back.
int32_t ShowFriendHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  ApproachPartner(q, 3.0f * size);
  return ShowFriendPlace(q, *partner, WorldPoint(c.homePoint), 3.0f * partner->GetDisplayHeight(), 3.0f * size);
}

int32_t ShowFriendCitadel(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  Citadel* temple = c.GetCitadel();
  if (temple == nullptr) return FailToConstruct(c);
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  // Set after both checks, so a start that fails for want of a temple or a partner leaves
  // objectToUse as it was.
  c.actions.objectToUse = c.mind.plan.target;
  ApproachPartner(q, 3.0f * c.GetDisplayHeight());
  // Widens both stopping distances by the size of the temple's heart, so the creatures stop
  // outside it. A temple without a heart adds nothing. With a heart radius of 10 and a creature
  // radius of 3, the stop is 5 * 3 + 12 = 27 from the temple's position.
  const float heart = temple->GetHeart() != nullptr ? 1.2f * temple->GetHeart()->GetRadius() : 0.0f;
  return ShowFriendPlace(q, *partner, WorldPoint(temple->position), 5.0f * partner->GetRadius() + heart,
                         5.0f * c.GetRadius() + heart);
}

// Answers 1 with the failure text whatever the target is, and queues nothing.
int32_t ShowFriendObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  return FailToConstruct(*agenda.GetCreature());
}

// Answers 0 without adding a step or reading the agenda, so the start counts as built although
// this handler contributes nothing to the queue.
int32_t ObeyCreature(CreatureAgenda& /*agenda*/, int32_t /*argument*/) { return 0; }

// ---- games and feelings ----

int32_t RunRaceWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  // Both creatures run along x on parallel lanes set apart in z. Everything that can fail is
  // checked before the first step, so a failed start leaves no steps behind.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  const float radius = c.GetRadius();
  MapCoords spot = c.position;
  // The search is given the larger of 1.5 times the radius and 50: a radius of 40 asks for 60, a
  // radius of 20 for 50. spot goes in as the creature's position and comes back as the middle of
  // the course.
  if (!CreatureFindFreeSpotNear(c, &spot, 1.5f * radius > 50.0f ? 1.5f * radius : 50.0f, 0)) return FailToConstruct(c);
  // The course: 20 world units either side along x, in map units truncated.
  const float x = static_cast<float>(spot.x) * 10.0f / 65536.0f;
  MapCoords start = spot, finish = spot;
  // 65536 map units make 10 world units. A spot.x of 655360 is 100 in the world, so the start lies
  // at 80, or 524288, and the finish at 120, or 786432. Just x changes; the rest of both points is
  // copied from spot.
  start.x = static_cast<int32_t>((x - 20.0f) * 65536.0f / 10.0f);
  finish.x = static_cast<int32_t>((x + 20.0f) * 65536.0f / 10.0f);
  const TW3DVector a = WorldPoint(start), f = WorldPoint(finish);
  // Each lane is shifted by 2.5 times its runner's own body radius, the creature's towards +z and
  // the partner's towards -z. Radii of 2 and 4 put the lanes at +5 and -10, 15 apart. Start and
  // finish use the same shift, which keeps the lanes parallel.
  const float mine = 2.5f * c.body.Radius(), theirs = 2.5f * partner->body.Radius();
  const TW3DVector ownStart{a.x, a.y, a.z + mine}, partnerStart{a.x, a.y, a.z - theirs};
  const TW3DVector ownFinish{f.x, f.y, f.z + mine}, partnerFinish{f.x, f.y, f.z - theirs};
  const TW3DVector head = c.body.GetHeadPosition();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 3), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(partnerStart, 1.0f), kLookAtSubActionPointNear,
          k16For2s);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(ownStart, 1.0f), kLookAtSubActionPointNear, k16For2s);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, k17For2s);
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(partnerFinish), kLookAtSubActionPointNear);
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(ownFinish), kLookAtSubActionPointNear);
  q.Add(kSubActionPointAtPoint, SubArgument::PointAndFloat(partnerFinish, 2.0f), kLookAtSubActionPointNear, k17For2s);
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(head), kLookAtSubActionPointNear);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(partnerFinish), kLookAtSubActionPointNear);
  // Both speeds are set after the pointing and turning and before either run to the finish, each
  // from that creature's own run level. Moved below the runs, they would come too late for the
  // race.
  q.Add(kSetSpeed, SubArgument::Float(CreatureRunSpeedLevel(c)));
  q.Order(partner, kSetSpeed, SubArgument::Float(CreatureRunSpeedLevel(*partner)));
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(partnerFinish, 1.0f), kLookAtSubActionPointNear,
          k16For2s);
  q.Final(kSubActionMoveToPos, SubArgument::PointAndFloat(ownFinish, 1.0f), kLookAtSubActionPointNear, k16For2s);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, k17For2s);
  // The closing actions are fixed while the queue is built, 55 for the creature and 56 for the
  // partner; this handler does not compare who arrives first.
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(56));
  return 0;
}

int32_t PlayGameOfThrowingStonesAtCan(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  const float radius = c.GetRadius();
  MapCoords spot = c.position;
  // As in the race, the larger of two distances is asked for, here with a floor of 40: a radius of
  // 20 still gives 40, a radius of 30 gives 45. The spot found is where the can is put down.
  if (!CreatureFindFreeSpotNear(c, &spot, 1.5f * radius > 40.0f ? 1.5f * radius : 40.0f, 0)) return FailToConstruct(c);
  const TW3DVector at = WorldPoint(spot);
  // Without a can there is nothing to set up or throw at: no step is queued.
  GameThing* can = CreatureFindNearestBelief(c, &CanBePickedUp, nullptr, nullptr);
  if (can == nullptr) return FailToConstruct(c);
  q.Add(kSubActionPickup, SubArgument::Object(can), kLookAtSubActionObject);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, 0.3f), kLookAtSubActionPoint);
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(at));
  q.Add(kSubActionDiscard, SubArgument::Integer(97));
  // The can, and for the second search also the first stone, are handed to the search along with
  // the filter. theirs is looked for just when mine was found, so the single null test below
  // covers both stones.
  GameThing* mine = CreatureFindNearestBelief(c, &CanBePickedUp, can, nullptr);
  GameThing* theirs = mine != nullptr ? CreatureFindNearestBelief(c, &CanBePickedUp, can, mine) : nullptr;
  // The can's four steps stay queued.
  if (theirs == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  // The aim point lies on the other side of the can from the throwers. With the can at x = 100,
  // both stand at x = 120 and throw towards x = 80, so the can is between them and the aim point.
  const TW3DVector line{at.x - 20.0f, at.y, at.z};
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 5.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16For2s);
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 3), kLookAtSubActionObjectNotHeld, k16Or22);
  // Paired with kRemobiliseObject at the end of the queue. No return lies between the two, so a
  // queue that holds this step also holds its counterpart; an early exit added in between would
  // break the pair.
  q.Add(kDemobiliseObject, SubArgument::Object(target));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k17For2s);
  q.Add(kSubActionPickup, SubArgument::Object(mine), kLookAtSubActionObject);
  q.Order(partner, kSubActionPickup, SubArgument::Object(theirs), kLookAtSubActionObject);
  // Holds the creature until the partner has its stone. The order that sends the partner to its
  // throwing place comes after this wait, so the walk does not cut into the pickup.
  q.Add(kWaitForCreatureToPickUp, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionMoveToPos,
          SubArgument::PointAndFloat(TW3DVector{at.x + 20.0f, at.y, at.z + 3.0f * partner->GetRadius()}, 0.5f),
          kLookAtSubActionPoint);
  // The throwers share the same x and stand either side of the can's z, each three times its own
  // radius away: the partner towards +z, the creature towards -z. Radii of 2 and 3 put them 15
  // apart.
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(TW3DVector{at.x + 20.0f, at.y, at.z - 3.0f * radius}, 0.5f),
        kLookAtSubActionPoint);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookNone, k16Or22);
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(line), kLookAtSubActionPointNear);
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(line), kLookAtSubActionPointNear);
  q.Order(partner, kThrowAtPos, SubArgument::Point(line));
  q.Final(kThrowAtPos, SubArgument::Point(line), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k17For2s);
  q.Order(partner, kSubActionWait, SubArgument::Seconds(1.0f), kLookAhead, k17For2s);
  q.Add(kSubActionWait, SubArgument::Seconds(1.0f), kLookNone, k16For2s);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(56));
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

int32_t KissFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  // Both places are worked out from the body positions at the time the queue is built. The
  // creatures meet around the point halfway between them, so each walks about the same distance.
  const TW3DVector pm = c.body.position, pp = partner->body.position;
  const TW3DVector m{(pm.x + pp.x) / 2.0f, (pm.y + pp.y) / 2.0f, (pm.z + pp.z) / 2.0f};
  // The two reaches are averaged so that both stand equally far from the midpoint, even when the
  // bodies differ in size. Reaches of 3 and 5 give 4 on each side, 8 between the two.
  const float reach = (c.body.GetKissReach(partner->body) + partner->body.GetKissReach(c.body)) / 2.0f;
  TW3DVector v{m.x - pm.x, 0.0f, m.z - pm.z};
  // v runs from the creature to the midpoint in the ground plane and is scaled to the length of
  // reach. The test prevents a division by zero when both share the same x and z; v then stays
  // zero and both places are the midpoint itself.
  if (v.x != 0.0f || v.z != 0.0f) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    v = TW3DVector{v.x / length * reach, 0.0f, v.z / length * reach};
  }
  // The signs keep each creature on its own side, so their paths do not cross. With the creature
  // at x = 0, the partner at x = 10 and a reach of 2, the midpoint is 5, the creature goes to 3
  // and the partner to 7.
  const TW3DVector theirs{m.x + v.x, m.y, m.z + v.z}, mine{m.x - v.x, m.y, m.z - v.z};
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(theirs, 0.1f), kLookAtSubActionPointNear,
          k22For3s);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(mine, 0.1f), kLookAtSubActionPointNear, k16Or25);
  // Both turns come after the walks and before either kiss, so the two face one another from their
  // final places.
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly, k16Or25);
  q.Order(partner, kKiss, SubArgument::Object(&c));
  q.Final(kKiss, SubArgument::Object(target));
  // On one of the two results, the creature turns to the partner again after the kiss and performs
  // one more action; otherwise the kiss is its last step.
  if (GameRand(2, kSource, __LINE__) == 0) {
    q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 10.0f), kLookAtSubActionObjectQuickly,
          k16For2s);
    q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  }
  return 0;
}

int32_t SitOnTopOfHillWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  MapCoords hill;
  // Looks for a hill among the cells the creature has explored, starting from its own position.
  // This comes before any step, so a creature that knows no hill fails with nothing queued.
  if (!CreatureFindNearestExploredCell(c, kExploreHill, c.position, &hill)) return FailToConstruct(c);
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  // d is both the distance given to the free spot search and the measure for the seats, each d / 4
  // from the middle. Radii of 3 and 2 give d = 20 and seats at x - 5 and x + 5, so the centres are
  // 10 apart, twice the sum of the radii.
  const float d = 4.0f * (c.GetRadius() + partner->GetRadius());
  // The request stays queued when no seat is found.
  if (!CreatureFindFreeSpotNear(c, &hill, d, 0)) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  if (!NearEnough(c, target))
    q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  const TW3DVector hw = WorldPoint(hill);
  const TW3DVector partnerSeat{hw.x - d / 4.0f, hw.y, hw.z};
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(partnerSeat, 2.5f * size), kLookAtSubActionPoint);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(TW3DVector{hw.x + d / 4.0f, hw.y, hw.z}, 2.5f * size),
        kLookAtSubActionPoint);
  // The partner is awaited before either creature turns down the slope, so the sitting begins when
  // both have arrived.
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kFaceDownSlope, SubArgument{});
  q.Order(partner, kSubActionStaticAction,
          SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)), kLookDefault);
  q.Add(kFaceDownSlope, SubArgument{});
  // Drawn separately from the partner's value above, so the two usually differ; each is 10 plus a
  // draw scaled by 5.
  q.Final(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)),
          kLookDefault);
  return 0;
}

// Gives the target no orders, so there is no partner check and the target need not be a creature.
int32_t ShowCreatureYouHateHim(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  auto* thing = dynamic_cast<GameThingWithPos*>(target);
  // A target without a position class counts as height 0, which leaves the creature's own height
  // to set the distance. Otherwise the taller of the two decides: heights of 4 and 6 give 2.5 * 6
  // = 15, so a large target is not approached too closely.
  const float theirs = thing != nullptr ? thing->GetDisplayHeight() : 0.0f;
  const float size = c.GetDisplayHeight();
  const float d = 2.5f * (size > theirs ? size : theirs);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, d), kLookAtSubActionObject, k18Or17);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k18Or17);
  if (GameRand(2, kSource, __LINE__) == 0)
    q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k17For2s);
  // The three draws are independent: the pointing and the closing action 53 may each be left out,
  // while this action is queued in any case, as 222 or as 70.
  q.Add(kSubActionIndividualAction, SubArgument::Integer(GameRand(2, kSource, __LINE__) == 1 ? 222 : 70));
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(53));
  return 0;
}

// The creature stays where it is: it turns to the target, points at it and ends with action 56.
// Nothing is asked of the target, so it is not checked for being a creature.
int32_t PineForFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  GameThing* target = q.Me().mind.plan.target;
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k20For2s);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k20For2s);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(56));
  return 0;
}

int32_t LookForFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k20For2s);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(56));
  // The walk is queued after the step marked as final, so the creature first points and performs
  // action 56 and then sets out, to within three times its own height of the target.
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * c.GetDisplayHeight()),
        kLookAtSubActionObject);
  return 0;
}

// The partner family's handlers of getting food with a partner creature and
// of the social deeds between two creatures. One queue drives both: the
// acting creature asks the partner to join (RequestPartner under a desire),
// may hold it still (DemobiliseObject until RemobiliseObject), interleaves
// orders for it (OrderCreature) with its own steps and waits for it between
// stages. A target that is not a creature fails the start before anything
// is queued: a forced action does not test its target as the mind's choice
// does.
#include <cfloat>
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactionspartnerhandlers.h"
#include "game/world/creature/creatureactionspartnerqueue.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fixed.h"
#include "game/world/townsearch.h"

using namespace partnerqueue;

namespace {

// Builds queues in which one creature's agenda drives two: Add queues a step for the acting
// creature, Order one that it passes to the partner. Handlers take the target from the mind's
// plan, and those that give orders first get the partner from TargetCreature. Waits are put
// between stages where the next order depends on the last being done; elsewhere the two act side
// by side. Places are worked out from positions at the time of building. Rows with the same course
// share a builder, and two can pass the whole start to another row's handler.
constexpr const char* kSource = "CreatureAction";
// The row whose handler GiveFriendToy runs.
constexpr int32_t kActionGiveToCreature = 68;
// The kind handed to the steps that create food, whether out of a field or straight into the hand.
constexpr int32_t kFoodPile = 17;

// Has the shape of CreatureThingTest so that it can be passed to the belief search; the asking
// creature plays no part in the answer.
bool IsField(Creature& /*asking*/, GameThingWithPos* thing) { return dynamic_cast<Field*>(thing) != nullptr; }

// The point as far beyond the partner as the partner stands from the acting
// creature.
TW3DVector BeyondPartner(Creature& c, Creature& partner) {
  // Mirrors the acting creature through the partner: with the one at x 10 and the other at x 30,
  // the result is x 50. Height is carried on in the same way, and whether anyone can stand there
  // is not asked.
  const TW3DVector a = c.body.position, b = partner.body.position;
  return TW3DVector{b.x + (b.x - a.x), b.y + (b.y - a.y), b.z + (b.z - a.z)};
}

// The start of the rows that ask the partner along, hold it still and turn
// the two to each other.
void AskHoldAndFace(Queue& q, Creature* partner, GameThing* target, int32_t desire, Face partnerFace) {
  // The request comes first, then the hold, so the partner is asked before it is stopped. Callers
  // have to queue the matching remobilise step themselves.
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, desire), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kDemobiliseObject, SubArgument::Object(target));
  // The partner is turned with the narrow value 0.1, the acting creature with the much looser 1.4.
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&q.Me(), 0.1f),
          kLookAtSubActionObjectNotHeld, partnerFace);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 1.4f), kLookAtSubActionObjectNotHeld,
        k16For2s);
}

}  // namespace

// ---- food with a partner ----

int32_t GetFriendToGiveMeFish(CreatureAgenda& agenda, int32_t /*argument*/) {
  // The partner is sent to the coast to make a fish and bring it over, while the acting creature
  // waits inland of it. Every check is done before the first step is added.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  if (target == nullptr) return FailToConstruct(c);
  Creature* partner = TargetCreature(c);
  MapCoords coast, sea;
  // The water cell is looked for from the coast cell, not from the creature, so the two lie near
  // each other. The && keeps the second search from running on a coast that was never filled in.
  const bool cells = CreatureFindNearestExploredCell(c, kExploreCoast, c.position, &coast) &&
                     CreatureFindNearestExploredCell(c, kExploreWater, coast, &sea);
  if (partner == nullptr || !cells) return FailToConstruct(c);
  const TW3DVector p1 = WorldPoint(coast), p2 = WorldPoint(sea);
  const float size = c.GetDisplayHeight();
  // Where the acting creature waits: four sizes from the coast point on its own side.
  TW3DVector d{c.body.position.x - p1.x, c.body.position.y - p1.y, c.body.position.z - p1.z};
  // A creature already standing on the coast point gives no direction and a length near zero; a
  // fixed direction avoids dividing by it.
  if (std::fabs(d.x) <= 0.001f && std::fabs(d.z) <= 0.001f) {
    d = TW3DVector{1.0f, 0.0f, 1.0f};
  } else {
    // Brings the direction to length 1, so that the multiple of the size below is a true distance.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = TW3DVector{d.x / length, d.y / length, d.z / length};
  }
  // For a coast point at x 100, a creature level with it at x 200 and a height of 10, the
  // direction is 1 along x and the waiting place is x 140.
  const TW3DVector wait{p1.x + d.x * 4.0f * size, p1.y + d.y * 4.0f * size, p1.z + d.z * 4.0f * size};
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(p2, 2.0f), kLookAtSubActionPointNear, k21For3s);
  // The partner stops by its own height, while the acting creature's walk below uses five of its
  // own.
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(p1, partner->GetDisplayHeight()),
          kLookAtSubActionPoint);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(wait, 5.0f * size), kLookAtSubActionPoint);
  // Holds the queue until the partner has done its last order. Without these waits the turn, the
  // fish, the pickup and the way back would be ordered on top of one another.
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kSubActionTurnToFacePos, SubArgument::Point(p2), kLookAtSubActionPoint);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kCreateFishFromSea, SubArgument::Point(p2), kLookAtSubActionObjectNotHeld);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  // Picks up what the step before created, so it can only follow it.
  q.Order(partner, kPickupCreatedObject, SubArgument{});
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  // The partner walks to the acting creature itself, not to the waiting place, and so finds it
  // wherever it has stopped.
  q.Order(partner, kSubActionGoNearObject, SubArgument::ObjectAndFloat(&c, 0.0f), kLookAtSubActionObject);
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectQuickly,
          k16Or25);
  // A fixed second here, in place of a wait for the partner to be free.
  q.Add(kSubActionWait, SubArgument::Seconds(1.0f));
  q.Order(partner, kSubActionDiscard, SubArgument::Integer(97));
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  // What gets eaten is a food pile made in the acting creature's own hand, not the thing the
  // partner put down; the partner is told to destroy its created object further on.
  q.Add(kCreatedHandObjectExNihilo, SubArgument::Integer(kFoodPile));
  q.Add(kPickupCreatedObject, SubArgument{});
  // The eating, not the pointing, is the final step.
  q.Final(kSubActionEat, SubArgument{});
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Order(partner, kDestroyCreatedObject, SubArgument{});
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

// Both creatures go to the same field, each takes food from it and both eat. No wait separates the
// pairs of steps, so the partner's order is given just before the acting creature does the same.
int32_t EatFromFieldWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  // The nearest field the acting creature knows of, with nothing excluded. It is not searched for
  // without a partner, and a creature that knows no field fails the start.
  GameThing* field = partner != nullptr ? CreatureFindNearestBelief(c, &IsField, nullptr, nullptr) : nullptr;
  if (partner == nullptr || field == nullptr) return FailToConstruct(c);
  // The cast cannot fail here: IsField has accepted the thing as one with a position.
  const TW3DVector at = WorldPoint(dynamic_cast<GameThingWithPos*>(field)->position);
  // Ten units to either side along x, so the two don't head for one spot: a field at x 200 puts
  // the partner at 190 and the acting creature at 210.
  const TW3DVector partnerSide{at.x - 10.0f, at.y, at.z}, mySide{at.x + 10.0f, at.y, at.z};
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld, k16Or22);
  // Both walks stop at the acting creature's size.
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(partnerSide, size));
  // Set at once, while the queue is built, although it stands between two queued steps.
  c.actions.objectToUse = field;
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(mySide, size));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(field, 0.1f));
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(field, 0.1f));
  q.Order(partner, kCreatePickUpThenRemove, SubArgument::ObjectAndInteger(field, kFoodPile));
  q.Add(kCreatePickUpThenRemove, SubArgument::ObjectAndInteger(field, kFoodPile));
  q.Order(partner, kSubActionEat, SubArgument{});
  // The acting creature's own meal is the final step; the partner's is ordered just before it.
  q.Final(kSubActionEat, SubArgument{});
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

// The acting creature points out a field and stays back while the partner fetches food from it,
// brings it over and puts it down. The end is the same as in the fish row.
int32_t GetFriendToGiveMeFoodFromField(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  GameThing* field = partner != nullptr ? CreatureFindNearestBelief(c, &IsField, nullptr, nullptr) : nullptr;
  if (partner == nullptr || field == nullptr) return FailToConstruct(c);
  const TW3DVector at = WorldPoint(dynamic_cast<GameThingWithPos*>(field)->position);
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(field, 2.0f), kLookNone, k16For2s);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 1.0f));
  // The acting creature keeps three heights from the field; the partner is sent to the field's own
  // position, with the acting creature's height as the stopping distance.
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(field, 3.0f * size), kLookAtSubActionObject);
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(at, size));
  // The partner must have reached the field before it is told to turn and take food.
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  q.Add(kSubActionWait, SubArgument::Seconds(1.0f));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(field, 0.1f));
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(field, 0.1f));
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(field, 2.0f), kLookNone, k16For2s);
  q.Order(partner, kCreatePickUpThenRemove, SubArgument::ObjectAndInteger(field, kFoodPile));
  // From here to the discard the stages are spaced by fixed waits of one or two seconds; the queue
  // asks whether the partner is free only after the discard.
  q.Add(kSubActionWait, SubArgument::Seconds(2.0f));
  q.Order(partner, kSubActionGoNearObject, SubArgument::ObjectAndFloat(&c, 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionWait, SubArgument::Seconds(1.0f));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectQuickly,
          k16Or25);
  q.Add(kSubActionWait, SubArgument::Seconds(1.0f));
  q.Order(partner, kSubActionDiscard, SubArgument::Integer(97));
  q.Add(kWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  // As in the fish row, the meal is a fresh pile in the acting creature's hand, and the partner's
  // created object is destroyed afterwards.
  q.Add(kCreatedHandObjectExNihilo, SubArgument::Integer(kFoodPile));
  q.Add(kPickupCreatedObject, SubArgument{});
  q.Final(kSubActionEat, SubArgument{});
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Order(partner, kDestroyCreatedObject, SubArgument{});
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

// Both creatures catch and eat a fish of their own, side by side; nothing is handed over and the
// partner is not held still.
int32_t EatFishWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  // This row fails without a text.
  if (partner == nullptr) return 1;
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 2.5f * size), kLookAtSubActionObject, k16Or22);
  // Gives six steps in pairs, partner first: to the water, make a fish, pick it up. Each stage
  // needs the one before, and none takes an argument.
  for (const int32_t step : {kMoveToWater, kCreateFishFromSea, kPickupCreatedObject}) {
    q.Order(partner, step, SubArgument{});
    q.Add(step, SubArgument{});
  }
  q.Order(partner, kSubActionEat, SubArgument{});
  q.Final(kSubActionEat, SubArgument{});
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

// ---- social deeds ----

int32_t OrderFriendAround(CreatureAgenda& agenda, int32_t /*argument*/) {
  // Points out a place behind the partner, sends it there, waits for it to arrive and have a
  // static action ordered, then lets it go.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  AskHoldAndFace(q, partner, target, 3, k16For2s);
  // The wished place lies as far behind the partner as the partner is from the acting creature.
  // The search may shift it by up to four of the partner's radii, 20 units for a radius of 5, and
  // it is the partner's allowed area that counts.
  MapCoords spot = MapCoords::FromWorldWithHeight(BeyondPartner(c, *partner));
  // The four steps above stay queued when no place is found.
  if (!CreatureFindFreeSpotNear(*partner, &spot, 4.0f * partner->GetRadius(), 0)) return FailToConstruct(c);
  const TW3DVector there = WorldPoint(spot);
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(there, 3.0f), kLookAtSubActionPointNear, k17For2s);
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(55));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55), kLookNone, k21For3s);
  // The stopping distance uses the partner's height, since it is the partner that walks.
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(there, 2.0f * partner->GetDisplayHeight()),
          kLookAtSubActionPoint);
  // Keeps the acting creature watching until the partner is done walking; the next order would
  // otherwise cut into the walk.
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 4.0f));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55), kLookNone, k21For3s);
  // Undoes the hold queued by AskHoldAndFace.
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

// On a draw of 0 the whole start goes to the fight row, with the argument passed on; the draw
// comes before the Queue is opened, so that row builds on its own. Otherwise the partner is faced,
// pointed away and sent off.
int32_t TellCreatureToSodOff(CreatureAgenda& agenda, int32_t argument) {
  if (GameRand(2, kSource, __LINE__) == 0) return RunOtherRowHandler(agenda, kActionFight, argument);
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  // Used just as computed, while OrderFriendAround looks for a free place around it.
  const TW3DVector there = BeyondPartner(c, *partner);
  // This step and the next three are the same as AskHoldAndFace with desire 2 and the face
  // k17For2s; a change to that helper does not reach them.
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 2), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kDemobiliseObject, SubArgument::Object(target));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k17For2s);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 1.4f), kLookAtSubActionObjectNotHeld,
        k16For2s);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k21For3s);
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(there, 3.0f), kLookAtSubActionPointNear, k17For2s);
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(56));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k21For3s);
  q.Order(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(there, 2.0f * partner->GetDisplayHeight()),
          kLookAtSubActionPoint);
  // The partner has to finish its walk before the closing animations and its release.
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(56));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k21For3s);
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

// After the shared opening both play the same animation, the partner's ordered first and the
// acting creature's as the final step, and then the partner is released.
int32_t WaveAtFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  AskHoldAndFace(q, partner, target, 3, k17For2s);
  q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(72));
  q.Final(kSubActionIndividualAction, SubArgument::Integer(72));
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

namespace {

// Attacking or helping the nearest town together: the desire (2 or 1) each
// applies to it at the end.
int32_t ActOnTownWithFriend(CreatureAgenda& agenda, int32_t desire) {
  // Both creatures walk to the town's centre, turn to each other and then each apply the same
  // desire to the town. Attack and help differ in nothing but that number.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  // FLT_MAX leaves the search without a distance limit, so the nearest town counts however far
  // off. It is skipped when there is no partner.
  auto* town = partner != nullptr ? dynamic_cast<TownStandIn*>(GetNearestTown(c.position, FLT_MAX)) : nullptr;
  Object* centre = town != nullptr ? town->centre : nullptr;
  // The acting creature's belief about the town: the town itself (the plan
  // names things; the mind's belief is found from the thing).
  if (partner == nullptr || town == nullptr || centre == nullptr) {
    // One text serves all three lacks: no partner, no town or a town without a centre.
    c.SetActivityText("no object to use", 1, 1);
    return 1;
  }
  // Twice the sum of the creature's height and the centre's radius: 20 and 15 give 70. The partner
  // is given the same distance, whatever its own size.
  const float reach = 2.0f * (c.GetDisplayHeight() + centre->GetRadius());
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  // Points at the town's position, while the walks below head for its centre object.
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(WorldPoint(town->position), 2.0f),
          kLookAtSubActionPointNear, k16Or22);
  q.Order(partner, kSubActionGoNearObject, SubArgument::ObjectAndFloat(centre, reach), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(centre, reach), kLookAtSubActionObject);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f));
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f));
  // The town is the object here, not the centre they walked to. The desire comes last, once both
  // have been sent there.
  q.Order(partner, kApplyDesireToObject, SubArgument::ObjectAndInteger(town, desire));
  q.Add(kApplyDesireToObject, SubArgument::ObjectAndInteger(town, desire));
  return 0;
}

}  // namespace

// Shares its builder with HelpTownWithFriend, so a change to the steps alters both rows.
int32_t AttackWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return ActOnTownWithFriend(agenda, 2); }

int32_t HelpTownWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return ActOnTownWithFriend(agenda, 1); }

// Turns to the target, adds up to three extras by chance, turns again and ends on a fixed
// animation. The target is neither asked to join nor given orders.
int32_t GetAttentionFromFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // The three draws are always taken, whatever each gives.
  const uint32_t point = GameRand(2, kSource, __LINE__);
  const uint32_t wave = GameRand(2, kSource, __LINE__);
  const uint32_t show = GameRand(3, kSource, __LINE__);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  if (point == 0)
    q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 0.4f), kLookAtSubActionObjectNotHeld, k20For2s);
  // Zero plays the extra, here and for the other two. With draws of 1, 0 and 2 only this animation
  // is added between the two turns.
  if (wave == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(72));
  if (show == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(69));
  // Faces the target again, as the extras or the target's own movement may have spoiled the first
  // turn.
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(56));
  return 0;
}

// The plan's target is the partner and its extra thing is what the two look at. Both turn to that
// thing and point at it, not at each other.
int32_t ExamineOtherCreatureWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  GameThing* other = c.mind.plan.extra;
  // Tested before the partner, so when both are lacking this text is the one set.
  if (other == nullptr) {
    c.SetActivityText("no object to use", 1, 1);
    return 1;
  }
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 3), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kDemobiliseObject, SubArgument::Object(target));
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(other, 0.1f),
          kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(other, 0.1f), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Order(partner, kPointAtObject, SubArgument::ObjectAndFloat(other, 1.0f), kLookAtSubActionObjectNotHeld, k16Or22);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(other, 1.0f), kLookAtSubActionObjectNotHeld, k16Or22);
  // Two separate draws, one for each creature: neither, one or both may play the animation.
  if (GameRand(2, kSource, __LINE__) == 0) q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(55));
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  // The partner stays held until its own stop.
  return 0;
}

// Hands its argument and agenda to row 68's handler and returns that handler's result; nothing is
// queued here.
int32_t GiveFriendToy(CreatureAgenda& agenda, int32_t argument) {
  return RunOtherRowHandler(agenda, kActionGiveToCreature, argument);
}

// Needs no partner creature: it turns to the plan's target and plays one animation, with no
// request and no orders.
int32_t HowlAtFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  GameThing* target = q.Me().mind.plan.target;
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(217));
  return 0;
}

namespace {

// The joke and the talk: walk up, turn (the final step), ask the partner
// along, turn it to the creature and talk; then the partner's answer.
int32_t TalkWithFriend(CreatureAgenda& agenda, bool joke) {
  // Both rows queue the same steps up to the acting creature's talk; only the partner's answer
  // after it depends on the flag.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* partner = TargetCreature(c);
  if (partner == nullptr) return FailToConstruct(c);
  // Added to the turn's value below, so a draw of 1.5 makes it 5.5. It is drawn only once a
  // partner is known to exist.
  const float draw = GameFloatRand(4.0f, kSource, __LINE__);
  const float size = c.GetDisplayHeight();
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObjectQuickly,
        k16For2s);
  q.Final(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + draw), kLookAtSubActionObjectQuickly,
          k16For2s);
  // The partner is asked only after the walk and the turn, so it stays free to go about its own
  // doings until the acting creature is there.
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  q.Order(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 4.0f), kLookAtSubActionObjectNotHeld);
  q.Add(kTalk, SubArgument::Object(target), kLookAtSubActionObjectQuickly);
  if (joke)
    q.Order(partner, kSubActionIndividualAction, SubArgument::Integer(218));
  else
    q.Order(partner, kTalk, SubArgument::Object(&c), kLookAtSubActionObjectQuickly);
  return 0;
}

}  // namespace

// The partner answers with an animation; in TalkToFriend it talks back to the acting creature.
int32_t TellFriendAJoke(CreatureAgenda& agenda, int32_t /*argument*/) { return TalkWithFriend(agenda, true); }

int32_t TalkToFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return TalkWithFriend(agenda, false); }

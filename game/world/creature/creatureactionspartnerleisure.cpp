// The partner family's handlers of leisure with a friend creature: eating,
// drinking, pooing, sitting, sleeping, going to the beach, being happy,
// kissing its backside, arguing, moping, confusing and showing off, and the
// throwing game. Each asks the friend along, sends both to their places and
// has them do the same thing side by side. A target that is not a creature
// fails the start before anything is queued.
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactionspartnerhandlers.h"
#include "game/world/creature/creatureactionspartnerqueue.h"

using namespace partnerqueue;

namespace {

// Passed with __LINE__ to each random draw below, so moving a draw to another line changes what it
// hands over.
constexpr const char* kSource = "CreatureAction";

// The places by a midpoint: each creature its own size from it, the acting
// creature on the +x side.
struct Places {
  // Places is always filled by position, the acting creature's point first and the friend's
  // second; swapping the two fields would silently send each creature to the other's place.
  TW3DVector mine;
  TW3DVector theirs;
};

// Averages all three axes, so y is the mean of the two body heights and not the ground height at
// that point. With x at 10 and 20 the result is 15.
TW3DVector Midpoint(Creature& c, Creature& friendly) {
  const TW3DVector a = c.body.position, b = friendly.body.position;
  return TW3DVector{a.x + (b.x - a.x) / 2.0f, a.y + (b.y - a.y) / 2.0f, a.z + (b.z - a.z) / 2.0f};
}

// The points are worked out once, while the action is being started, and do not follow either
// creature if it moves later. Which side each stands on now is ignored, so the two may have to
// cross over.
Places BesideMidpoint(Creature& c, Creature& friendly) {
  const TW3DVector m = Midpoint(c, friendly);
  // Each offset uses that creature's own height, so the gap is the sum of both. With the midpoint
  // at x 100 and heights 4 and 6, the acting creature goes to 104 and the friend to 94, 10 apart.
  return Places{TW3DVector{m.x + c.GetDisplayHeight(), m.y, m.z},
                TW3DVector{m.x - friendly.GetDisplayHeight(), m.y, m.z}};
}

// The coast point and the water beyond it (false when either is unknown).
bool CoastAndWater(Creature& c, TW3DVector* coast, TW3DVector* water) {
  MapCoords p, w;
  // The water search starts from the coast point just found, not from the creature, so the two
  // points belong together. The order of the tests matters, because p holds a usable value only
  // after the first search succeeds. The outputs are written only when both searches succeed, so a
  // caller must not read them after false.
  if (!CreatureFindNearestExploredCell(c, kExploreCoast, c.position, &p) ||
      !CreatureFindNearestExploredCell(c, kExploreWater, p, &w))
    return false;
  *coast = WorldPoint(p);
  *water = WorldPoint(w);
  return true;
}

// Steps 1 to 4 of most rows: ask the friend along, send both to their
// places, wait for the friend to stand still.
void GoToPlaces(Queue& q, Creature& friendly, const Places& places, int32_t waitLook) {
  // Expects friendly to be the creature behind the plan's target, already checked by the caller.
  // Order steps go to the friend and Add steps to the acting creature, and the target pointer
  // serves the request and the wait.
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  q.Order(&friendly, kSubActionMoveToPos, SubArgument::PointAndFloat(places.theirs, friendly.GetDisplayHeight()),
          kLookAtSubActionPoint);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(places.mine, c.GetDisplayHeight()), kLookAtSubActionPoint);
  // Queued after the creature's own walk, so the paired steps a handler adds next follow both the
  // walk and the wait. Only the look during the wait differs between callers.
  q.Add(kWaitForObject, SubArgument::Object(target), waitLook);
}

// The start of the rows where both walk up to each other: ask the friend
// along, it comes to the creature and the creature to it, both turn.
void MeetAndFace(Queue& q, Creature& friendly, Face face, int32_t myTurnLook, float myTurn) {
  // As with GoToPlaces, the caller must have checked the target first. The face is applied to
  // every step here except the request.
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  // Both approach distances come from the acting creature's height, so the friend's size plays no
  // part. A height of 4 gives 12 for each.
  q.Order(&friendly, kSubActionGoNearObject, SubArgument::ObjectAndFloat(&c, 3.0f * size), kLookNone, face);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObject, face);
  // The friend's turn value is 4.0 plus a random amount drawn afresh at each start, while the
  // creature's own value is fixed by the caller.
  q.Order(&friendly, kSubActionTurnToFaceObject,
          SubArgument::ObjectAndFloat(&c, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)), kLookNone, face);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, myTurn), myTurnLook, face);
}

// The confusing and the showing off: the creature points at its home and
// looks back at the friend.
int32_t PointAtHomeForFriend(CreatureAgenda& agenda, bool showOff) {
  // Serves two rows. The flag leaves the route and the pointing alone; it changes the look of two
  // steps and decides whether the closing turn and action 55 are added.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  // Tested before the first step is queued, so a refused start adds nothing to the agenda here.
  if (friendly == nullptr) return FailToConstruct(c);
  // This is the acting creature's home, not the friend's; the same point is used for the pointing
  // and for the friend's turn towards it.
  const TW3DVector home = WorldPoint(c.homePoint);
  Creature* me = &c;
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  q.Order(friendly, kSubActionGoNearObject, SubArgument::ObjectAndFloat(me, 3.0f * size), kLookNone, k16For2s);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObject, k16For2s);
  q.Order(friendly, kSubActionTurnToFaceObject,
          SubArgument::ObjectAndFloat(me, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)), kLookNone, k16For2s);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)),
        showOff ? kLookAtSubActionObjectQuickly : kLookAtSubActionObjectNotHeld, k16For2s);
  // The final mark sits on the pointing at home, not on the last step queued; the look back at the
  // friend and the rest still follow it.
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(home, 3.0f), kLookAtSubActionPointNear, k17For2s);
  q.Order(friendly, kSubActionTurnToFacePos, SubArgument::Point(home), kLookNone, k22For3s);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 2.0f),
        showOff ? kLookAtSubActionObjectNotHeld : kLookAtSubActionObjectQuickly, k20For2s);
  q.Order(friendly, kSubActionIndividualAction, SubArgument::Integer(63), kLookNone, k22For3s);
  // Without the flag the queue ends on the friend's action 63.
  if (showOff) {
    q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
    q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  }
  return 0;
}

}  // namespace

// This row never starts: no Queue is made and neither the target nor the argument is looked at.
int32_t EatWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return FailToConstruct(*agenda.GetCreature()); }

int32_t SitWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  // The midpoint is only where the search begins. The search receives the spot by pointer, so the
  // places are computed from the spot as it stands afterwards.
  MapCoords spot = MapCoords::FromWorldWithHeight(Midpoint(c, *friendly));
  // The clearance grows with both creatures: heights 4 and 6 give g = 17 and o = 4.25, which puts
  // the places 8.5 apart on x and on z, about 12 in a straight line.
  const float g = 1.7f * (c.GetDisplayHeight() + friendly->GetDisplayHeight());
  // The search can still refuse the start, which is why it comes before the first queued step.
  if (!CreatureFindFreeSpotNear(c, &spot, g, 0)) return FailToConstruct(c);
  const TW3DVector w = WorldPoint(spot);
  const float o = g / 4.0f;
  // The two sit diagonally on either side of the spot.
  const Places places{TW3DVector{w.x + o, w.y, w.z + o}, TW3DVector{w.x - o, w.y, w.z - o}};
  // These four steps match GoToPlaces with a quick look during the wait, but they are written out
  // here, so a change to that helper does not reach this handler.
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  q.Order(friendly, kSubActionMoveToPos, SubArgument::PointAndFloat(places.theirs, friendly->GetDisplayHeight()),
          kLookAtSubActionPoint);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(places.mine, c.GetDisplayHeight()), kLookAtSubActionPoint);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectQuickly);
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  // The friend and the creature draw their values separately, each 10.0 plus a random part, so the
  // two sitting steps usually carry different values.
  q.Order(friendly, kSubActionStaticAction,
          SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)), kLookDefault);
  q.Final(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)),
          kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t DrinkWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  TW3DVector coast, water;
  // The friend is tested last, which is fine because the coast search does not use it. Past this
  // line both points are filled and friendly is not null.
  if (!CoastAndWater(c, &coast, &water) || friendly == nullptr) return FailToConstruct(c);
  // The creature takes the coast point itself and the friend stands its own height further along
  // +x: with the coast at x 50 and a friend of height 6, the friend goes to 56. Height and z are
  // copied from the coast point.
  const Places places{coast, TW3DVector{coast.x + friendly->GetDisplayHeight(), coast.y, coast.z}};
  GoToPlaces(q, *friendly, places, kLookAtSubActionObjectNotHeld);
  // Both turn to the water and not to each other, so that they face it for action 71 and the
  // drinking.
  q.Order(friendly, kSubActionTurnToFacePos, SubArgument::Point(water), kLookAtSubActionPoint);
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(water), kLookAtSubActionPoint);
  q.Order(friendly, kSubActionIndividualAction, SubArgument::Integer(71));
  // The final mark is on action 71; both kDrink steps are queued after it.
  q.Final(kSubActionIndividualAction, SubArgument::Integer(71));
  q.Order(friendly, kDrink, SubArgument{});
  q.Add(kDrink, SubArgument{});
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)),
        kLookAtSubActionObjectQuickly, k16For2s);
  return 0;
}

int32_t PooWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  // BesideMidpoint reads both bodies, so it may only be called after the null test above.
  GoToPlaces(q, *friendly, BesideMidpoint(c, *friendly), kLookAtSubActionObjectNotHeld);
  // Friend and creature get the same static action with the same fixed 4.0, the friend's queued
  // first, so neither side is given a longer hold.
  q.Order(friendly, kSubActionStaticAction, SubArgument::IntegerAndFloat(32, 4.0f), kLookNone, k16For2s);
  q.Final(kSubActionStaticAction, SubArgument::IntegerAndFloat(32, 4.0f), kLookNone, k16For2s);
  q.Order(friendly, kPoo, SubArgument{}, kLookNone, k16For2s);
  q.Add(kPoo, SubArgument{}, kLookNone, k16For2s);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)),
        kLookAtSubActionObjectNotHeld, k16For2s);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t BeHappyWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  GoToPlaces(q, *friendly, BesideMidpoint(c, *friendly), kLookAtSubActionObjectNotHeld);
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  // The friend is given the same action 55 that closes the creature's own steps, so both do it
  // together.
  q.Order(friendly, kSubActionIndividualAction, SubArgument::Integer(55), kLookDefault);
  // No step is final: the last one ends the action.
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t SleepWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  // The search starts at the acting creature's own position, unlike sitting, which starts from the
  // midpoint of the two.
  MapCoords spot = c.position;
  // Sleeping asks for more room than sitting: heights 4 and 6 give g = 20 and e = 5, so the places
  // lie 10 apart on x and on z.
  const float g = 2.0f * (c.GetDisplayHeight() + friendly->GetDisplayHeight());
  if (!CreatureFindFreeSpotNear(c, &spot, g, 0)) return FailToConstruct(c);
  const TW3DVector w = WorldPoint(spot);
  const float e = g / 4.0f;
  // On one of the two outcomes of the draw the creature does action 57 before it even asks the
  // friend. The draw comes after all the tests that can refuse, so this step is never queued for a
  // start that fails.
  if (GameRand(2, kSource, __LINE__) == 0)
    q.Add(kSubActionIndividualAction, SubArgument::Integer(57), kLookDownSlowly);
  GoToPlaces(q, *friendly, Places{TW3DVector{w.x + e, w.y, w.z + e}, TW3DVector{w.x - e, w.y, w.z - e}},
             kLookAtSubActionObjectNotHeld);
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  // Both sides get the same fixed 17.0, where sitting draws a separate random value for each.
  q.Order(friendly, kSubActionStaticAction, SubArgument::IntegerAndFloat(29, 17.0f));
  q.Final(kSubActionStaticAction, SubArgument::IntegerAndFloat(29, 17.0f));
  q.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, k17For2s);
  return 0;
}

int32_t GoToBeachWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  TW3DVector coast, water;
  // As in drinking, coast and water may be read only once this test has passed.
  if (!CoastAndWater(c, &coast, &water) || friendly == nullptr) return FailToConstruct(c);
  const Places places{coast, TW3DVector{coast.x + friendly->GetDisplayHeight(), coast.y, coast.z}};
  GoToPlaces(q, *friendly, places, kLookAtSubActionObjectNotHeld);
  // The friend first looks at the creature, which then points at the water; only after that is the
  // friend turned to the water.
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 2.1f), kLookAtSubActionObjectNotHeld);
  // The first pointing carries the final mark, while the second, queued after the friend's turn,
  // is an ordinary step with a face.
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(water, 3.0f), kLookAtSubActionPointNear);
  q.Order(friendly, kSubActionTurnToFacePos, SubArgument::Point(water), kLookAtSubActionPointNear);
  q.Add(kSubActionPointAtPoint, SubArgument::PointAndFloat(water, 3.0f), kLookAtSubActionPointNear, k16For2s);
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 2.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 2.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t KissFriendsArse(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  // The friend's static action is ordered before the kiss so that it is already holding it. No
  // walking step is queued here for either creature.
  q.Order(friendly, kSubActionStaticAction, SubArgument::IntegerAndFloat(32, 4.0f), kLookNone, k22For3s);
  q.Final(kKiss, SubArgument::Object(target));
  return 0;
}

int32_t ArgueWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  // The creature's first turn uses a fixed 1.0; the second turn below draws its value at random
  // and switches both to the k18Or17 face.
  MeetAndFace(q, *friendly, k16For2s, kLookAtSubActionObjectQuickly, 1.0f);
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 1.0f), kLookNone, k18Or17);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)),
        kLookAtSubActionObjectNotHeld, k18Or17);
  q.Add(kPointAtObject, SubArgument::ObjectAndFloat(target, 2.0f), kLookAtSubActionObjectNotHeld, k18Or17);
  q.Order(friendly, kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k18Or17);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k18Or17);
  // The quarrel is held in two paired waits, 5 seconds and then 2, so that the friend's face can
  // change from k18Or17 to k16For2s between them. The second wait carries the final mark.
  q.Order(friendly, kSubActionWait, SubArgument::Seconds(5.0f), kLookNone, k18Or17);
  q.Add(kSubActionWait, SubArgument::Seconds(5.0f));
  q.Order(friendly, kSubActionWait, SubArgument::Seconds(2.0f), kLookNone, k16For2s);
  q.Final(kSubActionWait, SubArgument::Seconds(2.0f), kLookNone, k16For2s);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t MopeAboutWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  Creature* friendly = TargetCreature(c);
  if (friendly == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  // The approach is the one MeetAndFace makes, but written out, because here the creature's own
  // turn is random as well. The k20For2s face stays on both up to the final step.
  q.Order(friendly, kSubActionGoNearObject, SubArgument::ObjectAndFloat(&c, 3.0f * size), kLookNone, k20For2s);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObject, k20For2s);
  q.Order(friendly, kSubActionTurnToFaceObject,
          SubArgument::ObjectAndFloat(&c, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)), kLookNone, k20For2s);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 4.0f + GameFloatRand(4.0f, kSource, __LINE__)),
        kLookAtSubActionObjectQuickly, k20For2s);
  q.Order(friendly, kSubActionIndividualAction, SubArgument::Integer(56), kLookNone, k20For2s);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(56), kLookNone, k20For2s);
  // The choice is made now, while queueing, not when the steps run. On one of the two outcomes the
  // creature turns back to the friend and does action 55; on the other the queue ends with action
  // 56.
  if (GameRand(2, kSource, __LINE__) == 0) {
    q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
    q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  }
  return 0;
}

// Runs the shared routine without the closing turn and action 55.
int32_t ConfuseFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return PointAtHomeForFriend(agenda, false); }

// Runs the shared routine with the closing turn and action 55.
int32_t ShowOffToFriend(CreatureAgenda& agenda, int32_t /*argument*/) { return PointAtHomeForFriend(agenda, true); }

int32_t PlayThrowingGameWithFriend(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  if (target == nullptr) return FailToConstruct(c);
  const float size = c.GetDisplayHeight();
  // The creature stops further off than in the other rows, at 5 times its height instead of 3: a
  // height of 4 gives 20.
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 5.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16For2s);
  Creature* friendly = TargetCreature(c);
  // The two steps stay queued when the target is not a creature.
  if (friendly == nullptr) return FailToConstruct(c);
  q.Add(kRequestPartner, SubArgument::ObjectAndInteger(target, 3), kLookAtSubActionObjectNotHeld, k16Or22);
  // Paired with the remobilise step at the end of the queue; steps added to the game belong
  // between the two.
  q.Add(kDemobiliseObject, SubArgument::Object(target));
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  q.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  q.Order(friendly, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(&c, 0.1f), kLookAtSubActionObjectNotHeld,
          k17For2s);
  // The plan carries two things here: the target is the friend and extra is the object thrown.
  GameThing* toy = c.mind.plan.extra;
  if (toy == nullptr) return FailToConstruct(c);
  // The hand is looked at now, while queueing, so a creature that already holds something gets no
  // pick-up step.
  if (c.physique.held == nullptr) q.Add(kSubActionPickup, SubArgument::Object(toy), kLookAtSubActionObject);
  // The aim point is taken from where the friend stands at the start and does not follow it later.
  // It is raised by 0.82 of the friend's height, so a friend of height 6 is aimed at 4.92 above
  // its position.
  TW3DVector toFriend = WorldPoint(friendly->position);
  toFriend.y += 0.82f * friendly->GetDisplayHeight();
  q.Final(kThrowAtPos, SubArgument::Point(toFriend));
  q.Add(kSubActionWait, SubArgument::Seconds(3.0f));
  TW3DVector back = WorldPoint(c.position);
  // The return throw is raised by body scale and not by display height: a scale of 1.5 lifts the
  // point by 18.45. It too is fixed at the creature's position at the start.
  back.y += 12.3f * c.GetBodyScale();
  // Ordered after the 3 second wait, so the throw comes before the friend goes for the object.
  q.Order(friendly, kSubActionPickup, SubArgument::Object(toy), kLookAtSubActionObject);
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Order(friendly, kThrowAtPos, SubArgument::Point(back));
  // One wait follows the friend's pick-up and this one follows its throw, so the remobilise step
  // comes only after the friend's turn in the game.
  q.Add(kWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  q.Add(kRemobiliseObject, SubArgument::Object(target));
  return 0;
}

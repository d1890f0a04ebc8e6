// The own-body rows that eat and drink, examine and hold things, throw,
// stomp and give them.
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"

namespace {

constexpr const char* kSource = "CreatureAction";

Creature& Me(CreatureAgenda& a) { return *a.GetCreature(); }
GameThing* Target(CreatureAgenda& a) { return Me(a).mind.plan.target; }
// The plan's second thing: the stone, missile or gift that a row picks up before acting on the
// target. It can be null, in which case Hurl refuses to start.
GameThing* Second(CreatureAgenda& a) { return Me(a).mind.plan.extra; }
GameThingWithPos* Placed(GameThing* t) { return dynamic_cast<GameThingWithPos*>(t); }
bool Passes(Creature& c, Suitability test, GameThing* t) { return AskSuitability(test, Placed(t), &c) != 0; }
// The held thing is food for the creature.
bool HoldsFood(Creature& c) {
  // An empty hand answers false before the suitability test is asked. Whatever is in the hand is
  // tested, whether or not it is the plan's target.
  GameThing* held = CreatureHeldThing(c);
  return held != nullptr && Passes(c, Suitability::kIsFoodFor, held);
}
// The line comes from the call site, because __LINE__ written in here would give the same number
// for each draw.
uint32_t Rand(uint32_t n, int32_t line) { return GameRand(n, kSource, line); }
float FloatRand(float n, int32_t line) { return GameFloatRand(n, kSource, line); }
// The offsets are in world units and are scaled to map units, the cast dropping the fraction
// towards zero. The height is the caller's and is not read from the land at the new place.
MapCoords Shifted(const MapCoords& at, float dx, float dz, float height) {
  return MapCoords(at.x + static_cast<int32_t>(dx * kCreatureMapUnitsPerWorldUnit),
                   at.z + static_cast<int32_t>(dz * kCreatureMapUnitsPerWorldUnit), height);
}
// Sets the activity text and nothing else, so the handler must still return 1 itself. Handlers
// return 0 once their steps are queued, the reverse of StartAction, which answers 1 for a started
// action.
void Fail(Creature& c, const char* text) { c.SetActivityText(text, 1, 1); }

// ---- eating and drinking ----

int32_t StoneAndEat(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* held = CreatureHeldThing(c);
  // A held thing that is no stone leads to the pick-up just as an empty hand does. The null test
  // comes first so that the suitability test is not asked about nothing.
  if (held == nullptr || !Passes(c, Suitability::kIsStone, held))
    a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  a.Add(kSubActionMoveToThrowPos, SubArgument::ObjectAndFloat(Target(a), CreatureSize(c)), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  a.Add(kSubActionThrow, SubArgument::Object(Target(a)), kLookAtSubActionObjectNotHeld, kFace18Or17);
  // The target serves twice: first as the mark for the stone, then as the meal, so this pick-up
  // has to follow the throw.
  a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  a.AddFinal(kSubActionEat, SubArgument::Object(Target(a)));
  return 0;
}

// With food already in the hand the flourish and the pick-up are both skipped, and so is the
// chance draw. The draw therefore depends on the creature's state, which is the same on each
// machine.
int32_t EatAlive(CreatureAgenda& a, int32_t /*argument*/) {
  if (!HoldsFood(Me(a))) {
    if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(54));
    a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  }
  a.AddFinal(kSubActionEat, SubArgument::Object(Target(a)));
  return 0;
}

int32_t EatAfterExamining(CreatureAgenda& a, int32_t /*argument*/) {
  if (!HoldsFood(Me(a))) {
    a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
    // Examining belongs to the pick-up branch: food that was in the hand at the start is eaten
    // without another look.
    a.Add(kSubActionHeldObjectAction, SubArgument::Integer(103), kLookAtSubActionObjectNotHeld, kFace22Or21Or25);
  }
  a.AddFinal(kSubActionEat, SubArgument::Object(Target(a)));
  return 0;
}

int32_t StompAndEat(CreatureAgenda& a, int32_t /*argument*/) {
  if (!HoldsFood(Me(a))) {
    // The stomp comes before the pick-up because its argument is the target itself, which must
    // still be on the ground.
    a.Add(kSubActionStomp, SubArgument::Object(Target(a)), kLookAtSubActionObject, kFace18Or17);
    a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  }
  a.AddFinal(kSubActionEat, SubArgument::Object(Target(a)));
  return 0;
}

int32_t EatFromStoragePit(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  auto* pit = dynamic_cast<StoragePit*>(Target(a));
  // The mind's belief about the pile is the pile itself.
  Pot* pile = pit != nullptr ? pit->GetPile(0, 0) : nullptr;
  // One exit serves both a target that is no storage pit and a pit without a pile at (0, 0). It is
  // taken before a step is queued.
  if (pile == nullptr) {
    Fail(c, "failed to construct subactions");
    return 1;
  }
  // The walk goes to the pile's own position, not the pit's, with 1.4 sizes as its distance: a
  // creature of size 10 gets 14.
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(pile->position), 1.4f * CreatureSize(c)));
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(pile, 0.1f));
  a.Add(kSubActionClearObjectToActOn, SubArgument{});
  a.Add(kSubActionCreatePickUpThenRemove, SubArgument::ObjectAndInteger(pile, 17));
  // This step carries no object, unlike the eat steps above that name the target, so it has to
  // stay behind the step that creates and picks up the food.
  a.AddFinal(kSubActionEatCreatedObject, SubArgument{});
  return 0;
}

int32_t EatFromContainer(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // Food in the hand refuses the start here, with no activity text, where the rows that eat the
  // target itself would go straight to eating it.
  if (HoldsFood(c)) return 1;
  GameThing* target = Target(a);
  c.actions.objectToUse = target;
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(ThingWorldPoint(target), CreatureSize(c)));
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f));
  a.Add(kSubActionClearObjectToActOn, SubArgument{});
  a.Add(kSubActionCreatePickUpThenRemove, SubArgument::ObjectAndInteger(target, 17));
  a.AddFinal(kSubActionEatCreatedObject, SubArgument{});
  return 0;
}

// A point the creature may walk to for a drink: the point itself when the
// creature may stand there, else the nearest valid place within 30 of it.
bool DrinkingPoint(TW3DVector* p) {
  // Writes the point only when the fallback is taken, so on false the caller's point is as it was.
  if (CreatureIsPositionClear(*p, kCreaturePlaceRadius)) return true;
  TW3DVector near{};
  if (!CreatureFindNearestValidPosition(*p, &near)) return false;
  // The fallback has to pass the same clearance test as the point itself, and a distance of
  // exactly 30 is already too far: 29.9 is accepted, 30.0 is not.
  if (!CreatureIsPositionClear(near, kCreaturePlaceRadius) || MapDistance3D(near, *p) >= 30.0f) return false;
  *p = near;
  return true;
}

int32_t DrinkFromTheSea(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  const float size = CreatureSize(c);
  bool ok = true;
  MapCoords place;
  // A special place closer than 1000 wins over the sea. This branch queues the walk alone, without
  // the turn towards water that the coast branch adds.
  if (CreatureFindNearestOfList(c, 1000.0f, &place)) {
    TW3DVector p = CreatureWorldPoint(place);
    ok = DrinkingPoint(&p);
    if (ok) a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(p, size), kLookAtSubActionPoint);
  } else {
    MapCoords coast, water;
    CreatureFindNearestCell(c, 4, c.position, &coast, 1, 1);
    // The search leaves its output unchanged when it finds nothing, so this copy makes the coast
    // the point to face if there is no water cell. The water is sought from the coast, not from
    // the creature, so that it lies near the drinking place.
    water = coast;
    CreatureFindNearestCell(c, 5, coast, &water, 1, 1);
    c.mind.drinkingPlace = coast;
    // A creature already standing in water skips the walk and the clearance test, so ok stays true
    // and it just turns.
    if (c.position.IsWater() == 0) {
      TW3DVector p = CreatureWorldPoint(coast);
      ok = DrinkingPoint(&p);
      if (ok) a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(p, size), kLookAtSubActionPoint);
    }
    if (ok) a.Add(kSubActionTurnToFacePos, SubArgument::Point(CreatureWorldPoint(water)), kLookAtSubActionPoint);
  }
  // Each step above is queued only while ok holds, so a failure leaves the queue empty.
  if (!ok) {
    Fail(c, "failed to construct subactions");
    // RefillQueue passes over inhibited desires, so these two stay out of its refills while the
    // inhibition lasts and the same failing start is not tried at once through them.
    c.mind.desires.Inhibit(14, 30.0f);
    c.mind.desires.Inhibit(20, 30.0f);
    return 1;
  }
  // The final mark does not end the queue: the drink step still follows it. Without a mark here
  // StartAction would mark the last queued step, the drink, instead.
  a.AddFinal(kSubActionIndividualAction, SubArgument::Integer(71));
  a.Add(kSubActionDrink, SubArgument{});
  return 0;
}

int32_t Puke(CreatureAgenda& a, int32_t /*argument*/) {
  // A plain expression number needs its milliseconds beside it, here 17 for 2000; the named face
  // codes used elsewhere are passed without a time.
  a.AddFinal(kSubActionStaticAction, SubArgument::IntegerAndFloat(35, 4.0f), kLookNone, 17, 2000);
  return 0;
}

// ---- examining and holding ----

int32_t ExamineByPickingUp(CreatureAgenda& a, int32_t /*argument*/) {
  if (CreatureHeldThing(Me(a)) == nullptr)
    a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  // The draw picks among four held-object actions counted from 100: a draw of 3 gives 103, the one
  // EatAfterExamining uses each time.
  a.AddFinal(kSubActionHeldObjectAction, SubArgument::Integer(100 + static_cast<int32_t>(Rand(4, __LINE__))),
             kLookAtSubActionObjectNotHeld, kFace22Or21Or25);
  a.Add(kSubActionStopLooking, SubArgument{}, kLookDefault);
  // A draw of 0 or 1 out of ten discards with 95, the rest with 97, the number PutDown uses.
  a.Add(kSubActionDiscard, SubArgument::Integer(Rand(10, __LINE__) <= 1 ? 95 : 97));
  // The kind number is read now, while the queue is built, so the step does not depend on the
  // object after it has been discarded.
  a.Add(kSubActionObserveObject, SubArgument::Integer(CreatureBeliefKind(Target(a))));
  return 0;
}

int32_t ExamineByLooking(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThingWithPos* thing = Placed(Target(a));
  const float own = 2.5f * CreatureSize(c);
  const float height = thing != nullptr ? thing->GetDisplayHeight() : 0.0f;
  // Takes the larger of the thing's height and 2.5 creature sizes, so that tall things are viewed
  // from further back. At size 4 the floor is 10: a thing 25 high gives 25, one 6 high gives 10,
  // and a target without a position counts as height 0 and gives 10.
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), height >= own ? height : own),
        kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 2.0f), kLookAtSubActionObjectNotHeld);
  // 1.1 seconds at ten turns a second make 11 turns.
  a.Add(kSubActionWait, SubArgument::Seconds(1.1f), kLookAtPlanTargetPosition);
  a.AddFinal(kSubActionObserveObject, SubArgument::Integer(CreatureBeliefKind(Target(a))));
  return 0;
}

int32_t InspectCreature(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 4.0f * CreatureSize(Me(a))),
        kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 0.1f), kLookNone, kFace22Or21Or25);
  a.AddFinal(kSubActionInspectCreature, SubArgument::Object(Target(a)), kLookAtSubActionObjectNotHeld,
             kFace22Or21Or25);
  return 0;
}

int32_t LookAtHand(CreatureAgenda& a, int32_t /*argument*/) {
  // The 15 goes into the creature's own sub-action state because the queued step has an empty
  // argument.
  Me(a).sub.countdown = 15;
  a.AddFinal(kSubActionLookAtHand, SubArgument{}, kLookAtHand, kFace22Or21Or25);
  return 0;
}

int32_t HoldObject(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  // The final mark sits on the turn to the camera, so playing with the object and the long wait
  // come after it.
  a.AddFinal(kSubActionTurnToFaceCamera, SubArgument{}, kLookAtCamera, kFaceMood);
  if (dynamic_cast<Object*>(Target(a)) != nullptr) {
    const int32_t kind = CreatureBeliefKind(Target(a));
    // The range test guards the array index. Counts of 0 and 1 queue the action and go up by one;
    // at 2 the action, the draw and the count are all skipped.
    if (kind >= 0 && kind < kCreatureHoldKinds && c.mind.holdCounts[kind] < 2) {
      a.Add(kSubActionHeldObjectAction, SubArgument::Integer(100 + static_cast<int32_t>(Rand(4, __LINE__))), kLookNone,
            16, 2000);
      ++c.mind.holdCounts[kind];
    }
  }
  // 40 seconds plus a draw over ten: a draw of 2.5 makes 42.5 seconds, or 425 turns.
  a.Add(kSubActionWait, SubArgument::Seconds(40.0f + FloatRand(10.0f, __LINE__)), kLookAtCamera, kFaceMood);
  return 0;
}

int32_t PutDown(CreatureAgenda& a, int32_t /*argument*/) {
  // No step is marked final here; StartAction marks the last queued one, which is this.
  a.Add(kSubActionDiscard, SubArgument::Integer(97));
  return 0;
}

int32_t LookAtReflection(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  MapCoords water, coast;
  // Both cells are sought from where the creature stands at the start, so the later walks back and
  // forth do not change them.
  CreatureFindNearestCell(c, 5, c.position, &water, 1, 1);
  CreatureFindNearestCell(c, 4, c.position, &coast, 1, 1);
  const TW3DVector w = CreatureWorldPoint(water), k = CreatureWorldPoint(coast);
  const float twice = 2.0f * CreatureSize(c);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(w, twice), kLookAtSubActionPoint);
  a.Add(kSubActionWait, SubArgument::Seconds(1.0f), kLookAhead, 22, 3000);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookNone, 21, 3000);
  a.Add(kSubActionWait, SubArgument::Seconds(2.1f), kLookAhead, 22, 3000);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(k, twice), kLookAtSubActionPoint, 21, 3000);
  a.Add(kSubActionWait, SubArgument::Seconds(1.2f), kLookAhead, kFace22Or21Or25);
  // The marked step is the second showing of action 63; the walk back to the water and two more
  // waits follow it.
  a.AddFinal(kSubActionIndividualAction, SubArgument::Integer(63), kLookNone, 21, 3000);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(w, twice), kLookAtSubActionPoint, 21, 3000);
  a.Add(kSubActionWait, SubArgument::Seconds(1.1f), kLookAhead, kFace22Or21Or25);
  a.Add(kSubActionWait, SubArgument::Seconds(2.1f), kLookAhead, 21, 3000);
  return 0;
}

// ---- throwing, stomping and giving ----

int32_t Hurl(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // The plan must name a thing to throw even when the hand is already full. The test stands ahead
  // of the first step so that a refusal queues nothing.
  if (Second(a) == nullptr) {
    Fail(c, "no object to use");
    return 1;
  }
  if (CreatureHeldThing(c) == nullptr) {
    // The flourish goes with the pick-up: a creature that already holds something makes no draw
    // and moves straight to its throwing place.
    if (Rand(6, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, 21, 3000);
    a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  }
  a.Add(kSubActionMoveToThrowPos, SubArgument::ObjectAndFloat(Target(a), CreatureSize(c)), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  a.AddFinal(kSubActionThrow, SubArgument::Object(Target(a)), kLookAtSubActionObjectNotHeld, kFace18Or17);
  return 0;
}

int32_t Stomp(CreatureAgenda& a, int32_t /*argument*/) {
  if (Rand(5, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, kFace18Or17);
  a.AddFinal(kSubActionStomp, SubArgument::Object(Target(a)), kLookAtSubActionObject, kFace18Or17);
  return 0;
}

int32_t ThrowInTheSea(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  MapCoords coast, water;
  // The coast is where the creature will stand and the water is what it aims at. Both are nearest
  // to its position at the start, before a walk to pick the target up.
  CreatureFindNearestCell(c, 4, c.position, &coast, 1, 1);
  CreatureFindNearestCell(c, 5, c.position, &water, 1, 1);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(coast), 2.0f * CreatureSize(c)),
        kLookAtSubActionPoint, kFace16Or22);
  a.AddFinal(kSubActionThrowAtPos, SubArgument::Point(CreatureWorldPoint(water)), kLookAtSubActionObjectNotHeld);
  return 0;
}

int32_t PracticeThrow(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Target(a)), kLookAtSubActionObject);
  const float off = 3.0f * CreatureSize(c);
  // The aim is off by three sizes along both axes, so it lies about 4.2 sizes away: size 10 gives
  // 30 and 30, roughly 42. It is worked out from the position at the start and does not follow the
  // creature to the pick-up.
  const MapCoords p = Shifted(c.position, off, off, c.position.height);
  a.AddFinal(kSubActionThrowAtPos, SubArgument::Point(CreatureWorldPoint(p)), kLookAtSubActionPoint);
  return 0;
}

int32_t ThrowAtCamera(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  TW3DVector eye{};
  // Without a view of the owner there is no point to aim at, so the start fails before anything is
  // queued. The eye position is copied into the throw step, which keeps that aim if the camera
  // moves later.
  if (c.FindNearestOwnerView(&eye) == nullptr) {
    Fail(c, "failed to construct subactions");
    return 1;
  }
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  a.AddFinal(kSubActionThrowAtPos, SubArgument::Point(eye), kLookAtCamera);
  return 0;
}

int32_t GiveToCreature(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* target = Target(a);
  Creature* partner = target != nullptr ? target->AsCreature() : nullptr;
  // The orders below need a real creature to receive them, so this test must stay ahead of the
  // first AddOrder.
  if (partner == nullptr) {
    Fail(c, "failed to construct subactions");
    return 1;
  }
  // The partner's beliefs about the gift and about this creature are the things themselves.
  GameThing* gift = Second(a);
  GameThing* me = &c;
  a.Add(kSubActionRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  a.AddOrder(partner, kSubActionPointAtObject, SubArgument::ObjectAndFloat(me, 5.0f), kLookAtSubActionObjectQuickly,
             16, 2000);
  if (CreatureHeldThing(c) == nullptr) a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 0.0f), kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly,
        kFace16Or25);
  a.AddFinal(kSubActionDiscard, SubArgument::Integer(97), kLookNone, 16, 2000);
  // The wait on the gift stands between this creature's discard and the partner's pick-up; without
  // it the partner could be ordered to take a thing that is still in the giver's hand.
  a.Add(kSubActionWaitForObjectToBeInMap, SubArgument::Object(Second(a)), kLookAtSubActionObjectNotHeld);
  a.AddOrder(partner, kSubActionPickup, SubArgument::Object(gift), kLookNone, 16, 2000);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or25);
  a.Add(kSubActionWait, SubArgument::Seconds(5.0f), kLookNone, 16, 2000);
  // The partner gets its pick-up order, five seconds (50 turns) and then this wait before the next
  // order, so that playing with the gift does not cut into taking it.
  a.Add(kSubActionWaitForCreatureToBeFree, SubArgument::ObjectAndInteger(target, 4));
  a.AddOrder(partner, kSubActionHeldObjectAction, SubArgument::Integer(100 + static_cast<int32_t>(Rand(4, __LINE__))),
             kLookNone, 16, 2000);
  return 0;
}

int32_t ThrowStonesInSeaWithFriend(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* target = Target(a);
  GameThing* first = CreatureFindNearestBelief(c, Suitability::kCanBePickedUpBy, nullptr, nullptr);
  // Excluding the first find makes the second a different thing, so the two creatures are not sent
  // for the same stone.
  GameThing* second = CreatureFindNearestBelief(c, Suitability::kCanBePickedUpBy, first, nullptr);
  auto* near = dynamic_cast<Object*>(target);
  if (near == nullptr || c.IsObjectNearEnough(near) == 0)
    a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 2.0f * CreatureSize(c)), kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  Creature* partner = target != nullptr ? target->AsCreature() : nullptr;
  if (first == nullptr || second == nullptr || partner == nullptr) {
    Fail(c, "failed to construct subactions");
    return 1;
  }
  GameThing* me = &c;
  const float size = CreatureSize(c);
  a.Add(kSubActionRequestPartner, SubArgument::ObjectAndInteger(target, 3), kLookAtSubActionObjectNotHeld, kFace16Or22);
  // Paired with the remobilise step at the end. There is no return between the two, and a new one
  // would leave the partner's release unqueued.
  a.Add(kSubActionDemobiliseObject, SubArgument::Object(target));
  a.AddOrder(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(me, 0.1f), kLookAtSubActionObjectNotHeld,
             17, 2000);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  a.Add(kSubActionPickup, SubArgument::Object(first), kLookAtSubActionObject);
  a.AddOrder(partner, kSubActionPickup, SubArgument::Object(second), kLookAtSubActionObject);
  // Both must have their stones before the walk to the coast, so this creature waits for the
  // partner's pick-up here.
  a.Add(kSubActionWaitForCreatureToPickUp, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  MapCoords coast;
  CreatureFindNearestCell(c, 4, c.position, &coast, 1, 1);
  // Two statements fix the order of the draws. As two arguments of one call they could be
  // evaluated in either order, and machines could then disagree. At size 4, draws of 1 and 2.5
  // give offsets of 5 and 6.5, which keep the partner beside this creature and not on the same
  // spot.
  const float dx = size + FloatRand(3.0f, __LINE__);
  const float dz = size + FloatRand(3.0f, __LINE__);
  const MapCoords coast2 = Shifted(coast, dx, dz, coast.height);
  MapCoords water1, water2;
  CreatureFindNearestCell(c, 5, c.position, &water1, 1, 1);
  // The last argument 0 skips the starting cell, so the partner's aim lies in another cell even if
  // its shifted place is itself in the water.
  CreatureFindNearestCell(c, 5, coast2, &water2, 1, 0);
  const TW3DVector w1 = CreatureWorldPoint(water1), w2 = CreatureWorldPoint(water2);
  a.AddOrder(partner, kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(coast2), size),
             kLookAtSubActionPoint);
  a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(coast), size), kLookAtSubActionPoint);
  // The partner was sent off first and walks on its own, so this creature waits for it at the
  // coast before they face each other.
  a.Add(kSubActionWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookNone, kFace16Or22);
  a.AddOrder(partner, kSubActionTurnToFacePos, SubArgument::Point(w2));
  a.Add(kSubActionTurnToFacePos, SubArgument::Point(w1), kLookAtSubActionPoint);
  a.AddOrder(partner, kSubActionThrowAtPos, SubArgument::Point(w2));
  // This creature's own throw is the marked step; the turning, waiting and gestures afterwards are
  // the tail of the scene.
  a.AddFinal(kSubActionThrowAtPos, SubArgument::Point(w1), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        kFace16Or22);
  a.AddOrder(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(me, 0.1f), kLookNone, 17, 2000);
  a.AddOrder(partner, kSubActionWait, SubArgument::Seconds(1.0f), kLookAhead);
  a.Add(kSubActionWait, SubArgument::Seconds(1.0f), kLookNone, 16, 2000);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  a.AddOrder(partner, kSubActionIndividualAction, SubArgument::Integer(56));
  a.Add(kSubActionRemobiliseObject, SubArgument::Object(target));
  return 0;
}

}  // namespace

CreatureStartHandlerTable OwnBodyEatingHandlers() {
  // The array is static so that the returned table may refer to it after the call. The numbers are
  // action rows, and a new handler above is not started through this family until it has an entry
  // here.
  static const CreatureStartHandlerEntry entries[] = {
      {8, LookAtHand},
      {10, ExamineByPickingUp},
      {11, EatAlive},
      {12, EatAfterExamining},
      {13, StompAndEat},
      {14, StoneAndEat},
      {15, Hurl},  // also ThrowToImpress
      {18, Stomp},
      {20, ExamineByLooking},
      {42, ThrowInTheSea},
      {44, LookAtReflection},
      {50, Puke},
      {51, ThrowStonesInSeaWithFriend},
      {52, PracticeThrow},  // also ThrowAround
      {55, DrinkFromTheSea},
      {63, InspectCreature},
      {64, HoldObject},
      {65, EatFromStoragePit},
      {66, EatFromContainer},
      {67, PutDown},
      {68, GiveToCreature},  // also GiveFoodToCreature
      {69, ThrowAtCamera},
  };
  return entries;
}

// The partner family's table and its handlers for the creature alone with
// the world: entertaining villagers (dances, games, showing off, faces,
// stroking) and casting spell seeds and magic water. The handlers with a
// partner creature are creatureactionspartnerfriends.cpp.
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactionspartnerhandlers.h"
#include "game/world/creature/creatureactionspartnerqueue.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"

using namespace partnerqueue;

namespace {

// Builds step queues for a creature acting on villagers, for its casts of spell seeds, a lightning
// storm and magic water, and for stroking. A handler opens a Queue on the agenda, reads the target
// (and for seeds the extra thing) from the mind's plan, and adds steps in the order they are to
// run. Nothing is performed here: sizes, places and random draws are settled while the queue is
// built. Success returns 0; a missing need returns what FailToConstruct gives. Seed rows also set
// the object to use, which their last step destroys. The table at the end ties action numbers to
// handlers, those with a partner creature included.
constexpr const char* kSource = "CreatureAction";
// The second of the three storm records is the lightning storm's.
constexpr int32_t kLightningStormRecord = 17;
// Equal to the record index above but used differently: this one is handed to the cast as a magic
// type, the other picks a row of MagicInfoTable for the gesture.
constexpr int32_t kMagicLightningStorm = 17;
// Both water rows get this type through AddWaterCast, so neither passes a magic type of its own.
constexpr int32_t kMagicWater = 22;
// Not cast directly here: it travels as the argument of the borrowed row's handler in
// ExploreAndCastTeleport.
constexpr int32_t kMagicTeleport = 12;
// The row whose start handler ExploreAndCastTeleport borrows.
constexpr int32_t kActionCastMagicFoodPU1 = 98;

// The water cast: magic type 22 with the integer 47, the final step.
void AddWaterCast(Queue& q, GameThing* at) {
  // The object is the burning target in one row and the creature's own self belief in the other;
  // the rest of the cast is the same for both.
  q.Final(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(at, 47, 3.0f, kMagicWater), kLookNone,
          k16For2s);
}

}  // namespace

// ---- entertaining villagers ----

int32_t PlayGameWithVillagers(CreatureAgenda& agenda, int32_t danceKind) {
  // The queue has two halves: walk up, set the dance and point out its place, then gather the
  // villagers and dance. Both checks come before the first step is added, so a failed start adds
  // none.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // The cast gives null for a missing target as well as for one that is no villager, so the single
  // test below covers both.
  auto* villager = dynamic_cast<Villager*>(target);
  if (villager == nullptr) return FailToConstruct(c);
  // One and a half body radii, but never under 30 units: a radius of 12 gives 18 and is raised to
  // 30, a radius of 40 gives 60.
  const float r = 1.5f * c.GetRadius() > 30.0f ? 1.5f * c.GetRadius() : 30.0f;
  // The search starts at the villager and overwrites this copy with the free place, leaving the
  // villager's own position alone.
  MapCoords spot = villager->position;
  if (!CreatureFindFreeSpotNear(c, &spot, r, 0)) return FailToConstruct(c);
  // Fixed now and used by the dance, the walk and the pointing alike, so all three agree on one
  // place even if the villager wanders off meanwhile.
  const TW3DVector s = WorldPoint(spot);
  const float size = c.GetDisplayHeight();
  q.Add(kStopMoving, SubArgument{});
  // Distances grow with the creature: one 10 units high is given 50 here.
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 5.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(52));
  // The dance has to be set before villagers can be added to it; the next step takes its number of
  // dancers from the same dance kind.
  q.Add(kSetDance, SubArgument::PointIntegerFloatAndSpell(s, danceKind, 0.0f, 0));
  q.Add(kAddVillagersToDance, SubArgument::ObjectAndInteger(target, CreatureDanceDancerValue(danceKind)));
  q.Add(kStopLooking, SubArgument{}, kLookDefault);
  q.Final(kSubActionMoveToPos, SubArgument::PointAndFloat(s, 0.0f), kLookAtSubActionPoint);
  q.Final(kSubActionPointAtPoint, SubArgument::PointAndFloat(s, 1.0f), kLookAtSubActionPointNear, k16For2s);
  // The dance itself follows the last final step. The villagers are told to
  // dance by the one the dance was made for: the step asks for a thing to
  // speak through, and without one every dance would end there.
  q.Add(kTellVillagersToGoToStartDancePos, SubArgument{}, kLookAtDancers);
  // The order matters: the villagers are sent to their places, waited for, and only once the dance
  // has started are they told to dance.
  q.Add(kWaitForDancersToStopMoving, SubArgument{}, kLookAtDancers);
  q.Add(kStartTheDance, SubArgument{});
  q.Add(kTellVillagersToDance, SubArgument::Object(target));
  // Five times the kind's length value, so a length of 6 gives 30.
  q.Add(kDance, SubArgument::Integer(5 * CreatureDanceLengthValue(danceKind)));
  return 0;
}

// Row 41's way into the dance: it notes the turn and the kind on the creature, then builds the
// same queue as row 288, which calls PlayGameWithVillagers directly and leaves both notes
// untouched.
int32_t DanceWithVillagers(CreatureAgenda& agenda, int32_t danceKind) {
  Creature& c = *agenda.GetCreature();
  // The start is recorded even when the dance cannot be built.
  c.lastDanceTurn = CurrentGameTurn();
  // Written together with the turn, so that the two describe the same attempt.
  c.lastDanceKind = danceKind;
  return PlayGameWithVillagers(agenda, danceKind);
}

// Walks to three heights from the target, turns to it, and plays two animations, both queued as
// final steps; the second is chosen by chance.
int32_t ShowImpressiveAnimation(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // Must come before the town is asked for, which goes through the target.
  if (target == nullptr) return FailToConstruct(c);
  // Noted when the queue is built, not when the animation plays, so an action broken off on the
  // way still leaves the town recorded.
  c.lastImpressedTown = target->GetTown();
  const float size = c.GetDisplayHeight();
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 3.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Final(kSubActionIndividualAction, SubArgument::Integer(69));
  // A draw of 0 gives animation 65, the other draw 52.
  q.Final(kSubActionIndividualAction, SubArgument::Integer(GameRand(2, kSource, __LINE__) != 0 ? 52 : 65));
  return 0;
}

// Queues an approach to two heights, a turn, sometimes an animation, and then three faces drawn
// independently, so the same face may come up more than once.
int32_t PullSillyFaces(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 2.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld);
  // A draw of 0 leaves this animation out; the other two draws keep it.
  if (GameRand(3, kSource, __LINE__) != 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(67));
  // A draw of 4 gives expression 20. The base of 16 and the span of ten are those of the random
  // face in CreatureFaceFor.
  const int32_t first = 16 + static_cast<int32_t>(GameRand(10, kSource, __LINE__));
  q.Add(kFacialAnimation, SubArgument::Integer(first), kLookAtSubActionObjectNotHeld);
  const int32_t second = 16 + static_cast<int32_t>(GameRand(10, kSource, __LINE__));
  // The second face is the final step, yet a third still follows it in the queue.
  q.Final(kFacialAnimation, SubArgument::Integer(second), kLookAtSubActionObjectNotHeld);
  const int32_t third = 16 + static_cast<int32_t>(GameRand(10, kSource, __LINE__));
  q.Add(kFacialAnimation, SubArgument::Integer(third), kLookAtSubActionObjectNotHeld);
  return 0;
}

// Gets a thing into the hand if need be, strokes it there, heals the target and then lets go.
int32_t Stroke(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  // The cast is null for an empty hand and for a held thing without a position; either way the
  // pickup is queued, as it is when the held thing fails the stroking test.
  auto* held = dynamic_cast<GameThingWithPos*>(c.physique.held);
  if (held == nullptr || AskSuitability(Suitability::kCanBeStrokedBy, held, &c) == 0)
    q.Add(kSubActionPickup, SubArgument::Object(target), kLookAtSubActionObject);
  // Acts on what is in the hand, so the pickup has to precede it and the discard to follow it.
  q.Final(kHeldObjectAction, SubArgument::Integer(100), kLookAtSubActionObjectNotHeld, k16Or25);
  q.Add(kHeal, SubArgument::Object(target), kLookNone, k16Or25);
  q.Add(kSubActionDiscard, SubArgument::Integer(97), kLookNone, k16Or25);
  return 0;
}

// ---- spell seeds and magic water ----

namespace {

// The seed is the object the row's last step destroys, not what an earlier
// action left as the object to use.
void UseUpSeed(Creature& c, GameThing* seed) { c.actions.objectToUse = seed; }

// The seed rows that pick the seed up and cast it at the target: the two
// faces of the approach and the turn.
int32_t PickUpAndCastSeed(CreatureAgenda& agenda, Face face) {
  // The seed is the plan's extra thing and the spell goes to the plan's target. The given face is
  // worn on the approach and the turn, not while backing away.
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* seed = c.mind.plan.extra;
  int32_t magic = 0;
  // Asking for the magic type is also the test that the thing is a seed. It comes before the
  // object to use is changed, so a failed start leaves that as it was.
  if (seed == nullptr || !CreatureSeedMagicType(seed, &magic)) return FailToConstruct(c);
  UseUpSeed(c, seed);
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  // Decided by the hand as it is now, while the queue is built, not when the step would run.
  if (c.physique.held == nullptr) q.Add(kSubActionPickup, SubArgument::Object(seed), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 50.0f), kLookAtSubActionObject, face);
  // The approach asks for 50 units whatever the size, this step for two heights: a creature 30
  // high gets 60, so after coming near it has to back off before turning and casting.
  q.Add(kGetAwayFromObject, SubArgument::ObjectAndFloat(target, 2.0f * size), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld, face);
  q.Add(kHideObjectInHand, SubArgument{});
  // Queued through the agenda instead of q, and placed between hiding the seed and destroying it,
  // so the seed is out of sight during the cast and used up after it.
  agenda.AddCastSpellAtObject(target, magic);
  q.Add(kDestroyObjectToUse, SubArgument{});
  return 0;
}

// The seed in the hand's magic type; false when the hand holds no seed.
bool HeldSeedMagic(Creature& c, int32_t* magic) {
  // An empty hand is ruled out before the held thing is asked for its magic. On success this also
  // makes the held seed the object to use, which the callers' closing destroy step relies on.
  if (c.physique.held == nullptr || !CreatureSeedMagicType(c.physique.held, magic)) return false;
  UseUpSeed(c, c.physique.held);
  return true;
}

// The final cast of a seed at the creature itself (to restore its health).
void CastAtSelf(Queue& q, int32_t magic) {
  // Aimed at the creature's belief about itself in its mind, which stands where other casts have
  // the plan's target.
  q.Final(kSubActionCastSpellAtObject, SubArgument::ObjectIntegerFloatAndSpell(q.Me().mind.selfBelief, 41, 3.0f, magic),
          kLookNone, k17For2s);
}

}  // namespace

// The aggressive, compassionate and playful pickup rows share one builder and differ only in the
// pair of faces they pass to it.
int32_t PickUpAndCastOneOffSpellAggressive(CreatureAgenda& agenda, int32_t /*argument*/) {
  return PickUpAndCastSeed(agenda, k18Or17);
}

int32_t PickUpAndCastOneOffSpellCompassionate(CreatureAgenda& agenda, int32_t /*argument*/) {
  return PickUpAndCastSeed(agenda, k16Or25);
}

int32_t PickUpAndCastOneOffSpellPlayful(CreatureAgenda& agenda, int32_t /*argument*/) {
  return PickUpAndCastSeed(agenda, k16Or22);
}

// Needs no target: the seed from the plan is picked up if the hand is empty, held for a while,
// hidden and cast at the creature itself.
int32_t PickUpAndCastOneOffSpellToRestoreHealth(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* seed = c.mind.plan.extra;
  int32_t magic = 0;
  if (seed == nullptr || !CreatureSeedMagicType(seed, &magic)) return FailToConstruct(c);
  UseUpSeed(c, seed);
  if (c.physique.held == nullptr) q.Add(kSubActionPickup, SubArgument::Object(seed), kLookAtSubActionObject);
  // A draw of 5 makes the wait 15 seconds. The length is fixed as the queue is built.
  q.Add(kSubActionWait, SubArgument::Seconds(10.0f + GameFloatRand(20.0f, kSource, __LINE__)));
  q.Add(kHideObjectInHand, SubArgument{});
  CastAtSelf(q, magic);
  q.Add(kDestroyObjectToUse, SubArgument{});
  return 0;
}

// The seed comes from the hand, not from the plan, so there is no pickup step. Unlike the playful
// row, this one does not back away before it turns and casts.
int32_t CastOneOffSpellInHandCompassionate(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  int32_t magic = 0;
  if (!HeldSeedMagic(c, &magic)) return FailToConstruct(c);
  GameThing* target = c.mind.plan.target;
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 50.0f), kLookAtSubActionObject, k16Or25);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16Or25);
  q.Add(kHideObjectInHand, SubArgument{});
  agenda.AddCastSpellAtObject(target, magic);
  q.Add(kDestroyObjectToUse, SubArgument{});
  return 0;
}

int32_t CastOneOffSpellInHandPlayful(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  int32_t magic = 0;
  // Fails before any step is added when the hand is empty or holds something else.
  if (!HeldSeedMagic(c, &magic)) return FailToConstruct(c);
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 50.0f), kLookAtSubActionObject, k16Or22);
  q.Add(kGetAwayFromObject, SubArgument::ObjectAndFloat(target, 2.0f * size), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16Or22);
  q.Add(kHideObjectInHand, SubArgument{});
  agenda.AddCastSpellAtObject(target, magic);
  q.Add(kDestroyObjectToUse, SubArgument{});
  return 0;
}

// The shortest of the seed rows: no walk, no turn and no wait, only hide, cast at itself and
// destroy.
int32_t CastOneOffSpellInHandToRestoreHealth(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  int32_t magic = 0;
  if (!HeldSeedMagic(c, &magic)) return FailToConstruct(c);
  q.Add(kHideObjectInHand, SubArgument{});
  CastAtSelf(q, magic);
  q.Add(kDestroyObjectToUse, SubArgument{});
  return 0;
}

// Approaches to five heights, keeps at least the two-height get-away step before turning, and
// casts; an opening animation and a gesture are added only when their conditions hold.
int32_t CastLightningStorm(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  const uint32_t growl = GameRand(5, kSource, __LINE__);
  const GMagicInfo* storm = MagicInfoTable()[kLightningStormRecord];
  // Without a record the gesture is 0, which drops the gesture step below; the cast is queued all
  // the same.
  const int32_t gesture = storm != nullptr ? storm->GestureNumber() : 0;
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  // Played on a draw of 0 out of five, before the creature sets off.
  if (growl == 0) q.Add(kSubActionIndividualAction, SubArgument::Integer(53), kLookNone, k18Or17);
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 5.0f * size), kLookAtSubActionObject, k18Or17);
  q.Add(kGetAwayFromObject, SubArgument::ObjectAndFloat(target, 2.0f * size), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k18Or17);
  if (gesture != 0) q.Add(kGesture, SubArgument::Integer(gesture));
  agenda.AddCastSpellAtObject(target, kMagicLightningStorm);
  return 0;
}

int32_t PutOutFireWithMagicWater(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  GameThing* target = c.mind.plan.target;
  const float size = c.GetDisplayHeight();
  q.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 2.0f * size), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        k16For2s);
  // Every water row casts magic type 22, whatever its argument.
  AddWaterCast(q, target);
  return 0;
}

// Casts water at the creature itself after a move to a free place close by; with no such place
// nothing is queued.
int32_t CastMagicWater(CreatureAgenda& agenda, int32_t /*argument*/) {
  Queue q(agenda);
  Creature& c = q.Me();
  const float size = c.GetDisplayHeight();
  MapCoords spot = c.position;
  // The search starts from a copy of the creature's position and reaches 1.7 heights: 34 units for
  // a height of 20.
  if (!CreatureFindFreeSpotNear(c, &spot, 1.7f * size, 0)) return FailToConstruct(c);
  q.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(WorldPoint(spot), 2.0f * size), kLookAtSubActionPoint);
  AddWaterCast(q, c.mind.selfBelief);
  // Comes after the cast so that the fire is ended by the water, not before it.
  q.Final(kStopBeingOnFire, SubArgument{});
  return 0;
}

// Runs row 98's handler with the teleport type as its argument, so any change to that row's
// handler reaches this row too.
int32_t ExploreAndCastTeleport(CreatureAgenda& agenda, int32_t /*argument*/) {
  return RunOtherRowHandler(agenda, kActionCastMagicFoodPU1, kMagicTeleport);
}

// Looks the row up in the action table and runs its start handler on the same agenda, handing back
// that handler's result. The callers do this before opening a Queue of their own.
int32_t RunOtherRowHandler(CreatureAgenda& agenda, int32_t action, int32_t argument) {
  return RunStartHandler(agenda, CreatureActionTableRow(action).handler, argument);
}

// ---- the family's table ----

CreatureStartHandlerTable CreaturePartnerStartHandlers() {
  // Pairs of action number and handler, in rising order with no number twice. Being static, the
  // array outlives the call.
  static const CreatureStartHandlerEntry entries[] = {
      {38, Stroke},
      {39, ShowImpressiveAnimation},
      {41, DanceWithVillagers},
      {43, PullSillyFaces},
      {95, CastLightningStorm},
      {124, ObeyCreature},
      {125, ShowFriendSpellFireball},
      {128, ShowFriendSpellMagicFood},
      {130, ShowFriendObject},
      {131, ShowFriendHome},
      {132, ShowFriendCitadel},
      {133, KissFriend},
      {139, RunRaceWithFriend},
      {140, PlayGameOfThrowingStonesAtCan},
      {141, SitOnTopOfHillWithFriend},
      {196, ExploreAndCastTeleport},
      {198, EatWithFriend},
      {199, DrinkWithFriend},
      {200, PooWithFriend},
      {201, SitWithFriend},
      {202, BeHappyWithFriend},
      {203, SleepWithFriend},
      {204, GoToBeachWithFriend},
      {208, KissFriendsArse},
      {209, ArgueWithFriend},
      {210, MopeAboutWithFriend},
      {211, ConfuseFriend},
      {212, ShowOffToFriend},
      {214, PineForFriend},
      {215, LookForFriend},
      {219, ShowCreatureYouHateHim},
      {229, CastOneOffSpellInHandCompassionate},
      {230, CastOneOffSpellInHandPlayful},
      {231, CastOneOffSpellInHandToRestoreHealth},
      {232, PickUpAndCastOneOffSpellAggressive},
      {233, PickUpAndCastOneOffSpellCompassionate},
      {234, PickUpAndCastOneOffSpellPlayful},
      {235, PickUpAndCastOneOffSpellToRestoreHealth},
      {238, PutOutFireWithMagicWater},
      {240, CastMagicWater},
      {241, PlayThrowingGameWithFriend},
      {256, TellCreatureToSodOff},
      {257, OrderFriendAround},
      {260, WaveAtFriend},
      {269, EatFromFieldWithFriend},
      {270, GetFriendToGiveMeFoodFromField},
      {271, EatFishWithFriend},
      {272, GetFriendToGiveMeFish},
      {273, AttackWithFriend},
      {274, HelpTownWithFriend},
      {279, GetAttentionFromFriend},
      {280, ExamineOtherCreatureWithFriend},
      {281, GiveFriendToy},
      {288, PlayGameWithVillagers},
      {315, HowlAtFriend},
      {317, TellFriendAJoke},
      {320, TalkToFriend},
  };
  return entries;
}

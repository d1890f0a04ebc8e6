// The own-body rows that fight another creature, follow the player or a
// friend, show the player things, smile and dance with a friend, run away
// and walk up hills.
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturefight.h"

namespace {

// Goes with __LINE__ into every random draw below, so moving a draw to another line changes the
// number handed to the generator.
constexpr const char* kSource = "CreatureAction";

// The agenda must already have its creature, because the pointer is dereferenced here. Target and
// Second read the plan through this too.
Creature& Me(CreatureAgenda& a) { return *a.GetCreature(); }
GameThing* Target(CreatureAgenda& a) { return Me(a).mind.plan.target; }
GameThing* Second(CreatureAgenda& a) { return Me(a).mind.plan.extra; }
uint32_t Rand(uint32_t n, int32_t line) { return GameRand(n, kSource, line); }
float FloatRand(float n, int32_t line) { return GameFloatRand(n, kSource, line); }
// Null passes through as null, so Fight and DanceWithFriend can refuse a plan without a target by
// testing the result once.
Creature* PartnerOf(GameThing* t) { return t != nullptr ? t->AsCreature() : nullptr; }

// The hill the creature walks to: the nearest hill cell, else land; the mind
// keeps it as its remembered place. False when neither is known (then `at`
// is left as the caller set it, and the game's exploration table is read
// from the land again, so a land that changed since is known next time).
bool HillCell(Creature& c, MapCoords* at) {
  // Kind 7 is searched only when kind 6 finds nothing, both times from the creature's present
  // position. On failure rememberedPlace keeps its earlier value, since the return comes before
  // the write.
  if (!CreatureFindNearestCell(c, 6, c.position, at, 0, 1) && !CreatureFindNearestCell(c, 7, c.position, at, 0, 1)) {
    CreatureGlobalExplorationMap::Build();
    return false;
  }
  c.mind.rememberedPlace = *at;
  return true;
}

// Builds one agenda for two creatures: Add queues a step for this creature, AddOrder a step that
// the partner is told to do. The order carries the fight: ask the partner, hold it in place, face
// each other, make a gesture each, create the arena before either walks to it, wait, face again,
// fight, respond. Returns 1 with nothing queued when the target is no creature.
int32_t Fight(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  CreatureMarkFightStart(c);
  CreatureSetFightStance(c);
  GameThing* target = Target(a);
  Creature* partner = PartnerOf(target);
  if (partner == nullptr) {
    c.SetActivityText("no other creature", 1, 1);
    return 1;
  }
  CreaturePrepareFighter(c);
  CreaturePrepareFighter(*partner);
  // The partner's orders need this creature as their object, just as this creature's own steps
  // name the target.
  GameThing* me = &c;
  a.Add(kSubActionRequestPartner, SubArgument::ObjectAndInteger(target, 2), kLookAtSubActionObjectNotHeld, kFace18Or17);
  a.Add(kSubActionDemobiliseObject, SubArgument::Object(target));
  a.AddOrder(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(me, 0.1f), kLookAtSubActionObjectNotHeld,
             kFace18Or17);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  // The gestures come from two separate draws, the partner's first, so one may get 222 while the
  // other gets 70. Swapping the draws would change who gets which number.
  const int32_t theirs = Rand(2, __LINE__) != 0 ? 222 : 70;
  a.AddOrder(partner, kSubActionIndividualAction, SubArgument::Integer(theirs));
  const int32_t mine = Rand(2, __LINE__) != 0 ? 222 : 70;
  a.Add(kSubActionIndividualAction, SubArgument::Integer(mine));
  a.Add(kSubActionCreateArena, SubArgument{});
  a.Add(kSubActionPointAtArena, SubArgument{});
  a.AddOrder(partner, kSubActionMoveToArena, SubArgument{}, kLookAtArena, kFace18Or17);
  a.Add(kSubActionMoveToArena, SubArgument{}, kLookAtArena, kFace18Or17);
  // Both have been sent to the arena by now, and the partner may take longer, so this wait stands
  // between the walk and the second turn to face.
  a.Add(kSubActionWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, kFace18Or17);
  a.AddOrder(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(me, 0.1f), kLookAtSubActionObjectNotHeld,
             kFace18Or17);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectNotHeld,
        kFace18Or17);
  a.AddOrder(partner, kSubActionFight, SubArgument::Object(me), kLookNone, kFace18Or17);
  a.AddFinal(kSubActionFight, SubArgument::Object(target), kLookNone, kFace18Or17);
  a.AddOrder(partner, kSubActionRespondAfterFight, SubArgument::Object(me));
  a.Add(kSubActionRespondAfterFight, SubArgument::Object(target));
  // Pairs with the demobilise step near the start. A step that ends the agenda early must not be
  // put between them without also letting the partner go.
  a.Add(kSubActionRemobiliseObject, SubArgument::Object(target));
  return 0;
}

// Action 61 is drawn for separately before and after the flight, so it may be queued twice, once
// or not at all.
int32_t RunAwayFromObject(CreatureAgenda& a, int32_t /*argument*/) {
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(61), kLookDefaultReset);
  a.AddFinal(kSubActionRunAway, SubArgument::Object(Target(a)), kLookWhileFleeing, kFace19Or24);
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(61), kLookDefaultReset);
  return 0;
}

// Reads no target: the camera stands for the player, both when following and when turning.
int32_t FollowPlayer(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionFollowCamera, SubArgument{}, kLookAtCamera);
  a.Add(kSubActionTurnToFaceCamera, SubArgument{}, kLookAtCamera);
  a.AddFinal(kSubActionIndividualAction, SubArgument::Integer(69));
  return 0;
}

int32_t CommunicateState(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionTurnToFaceCamera, SubArgument{}, kLookAtCamera, kFaceMood);
  a.AddFinal(kSubActionCommunicateToPlayer, SubArgument{}, kLookAtCamera, kFaceMood);
  return 0;
}

int32_t ShowPlayerAnObject(CreatureAgenda& a, int32_t /*argument*/) {
  // Anything already in the hand is shown as it is. Only an empty hand makes the creature fetch
  // the plan's second thing first.
  if (CreatureHeldThing(Me(a)) == nullptr)
    a.Add(kSubActionPickup, SubArgument::Object(Second(a)), kLookAtSubActionObject);
  a.Add(kSubActionFollowCamera, SubArgument{}, kLookAtCamera);
  a.AddFinal(kSubActionTurnToFaceCamera, SubArgument{}, kLookAtCamera, kFaceMood);
  // Queued after the AddFinal step, so the thing is still held while the creature turns to the
  // camera.
  a.Add(kSubActionDiscard, SubArgument::Integer(97), kLookNone, kFaceMood);
  return 0;
}

int32_t GoToHillAndLook(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // Starts at the map origin because HillCell's result is not tested here: with no hill or land
  // known, the walk goes to the origin point.
  MapCoords hill(0, 0, 0.0f);
  HillCell(c, &hill);
  a.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(hill), 2.0f * CreatureSize(c)),
             kLookAtSubActionPoint);
  return 0;
}

int32_t GoToHillAndSit(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  // The creature's own position is the fallback, so a failed search gives a walk to where it
  // already stands. The hill is read only after HillCell succeeds. No sitting step is queued, only
  // this walk.
  TW3DVector at = c.body.position;
  MapCoords hill;
  if (HillCell(c, &hill)) at = CreatureWorldPoint(hill);
  a.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(at, 3.0f * CreatureSize(c)), kLookAtSubActionPoint);
  return 0;
}

int32_t GoToHillAndWalkAlongRidge(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  const float size = CreatureSize(c);
  MapCoords hill(0, 0, 0.0f);
  HillCell(c, &hill);
  a.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(hill), 3.0f * size),
             kLookAtSubActionPoint);
  // Rings the hill with eight more walks, at angles 0, 256, 512 and so on up to 1792, each 15 out
  // from the centre. For k = 2 the angle is 512. Every point takes the centre's height, not that
  // of the ground beneath it, and has a tighter stop distance, 2 sizes against 3 for the first
  // walk.
  for (int32_t k = 0; k < 8; ++k) {
    const MapCoords p(hill.x + WorldCosToMapUnits(k * 256, 15.0f), hill.z + WorldSinToMapUnits(k * 256, 15.0f),
                      hill.height);
    a.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(CreatureWorldPoint(p), 2.0f * size), kLookAtSubActionPoint);
  }
  return 0;
}

int32_t SmileAtFriend(CreatureAgenda& a, int32_t /*argument*/) {
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), 3.0f * CreatureSize(Me(a))),
        kLookAtSubActionObjectQuickly, 16, 2000);
  a.AddFinal(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 4.0f + FloatRand(4.0f, __LINE__)),
             kLookAtSubActionObjectQuickly, 16, 2000);
  if (Rand(2, __LINE__) == 0) a.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  return 0;
}

int32_t FollowFriendAround(CreatureAgenda& a, int32_t /*argument*/) {
  // Worked out once, so all five approaches use the creature's size as it was when the action
  // started.
  const float near = 2.0f * CreatureSize(Me(a));
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), near), kLookAtSubActionObject, 16, 2000);
  a.AddFinal(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 2.0f + FloatRand(10.0f, __LINE__)),
             kLookAtSubActionObjectQuickly, 16, 2000);
  // Repeats the approach and turn four times, which with the pair above makes ten steps. Only the
  // first turn has a random number; these use a fixed 10.
  for (int32_t i = 0; i < 4; ++i) {
    a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(Target(a), near), kLookAtSubActionObject, 16, 2000);
    a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(Target(a), 10.0f), kLookAtSubActionObjectQuickly, 16,
          2000);
  }
  return 0;
}

// Approaches, faces and greets with action 55 before asking the partner, then has it held in
// place, turned and waited for, so that the dance steps of both come next to each other in the
// queue. Without a creature as target it returns 1 before queueing anything.
int32_t DanceWithFriend(CreatureAgenda& a, int32_t /*argument*/) {
  Creature& c = Me(a);
  GameThing* target = Target(a);
  Creature* partner = PartnerOf(target);
  if (partner == nullptr) {
    c.SetActivityText("no partner", 1, 1);
    return 1;
  }
  GameThing* me = &c;
  a.Add(kSubActionGoNearObject, SubArgument::ObjectAndFloat(target, 2.0f * CreatureSize(c)), kLookAtSubActionObject);
  a.Add(kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(target, 0.1f), kLookAtSubActionObjectQuickly);
  a.Add(kSubActionIndividualAction, SubArgument::Integer(55));
  a.Add(kSubActionRequestPartner, SubArgument::ObjectAndInteger(target, 16), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionDemobiliseObject, SubArgument::Object(target));
  a.AddOrder(partner, kSubActionTurnToFaceObject, SubArgument::ObjectAndFloat(me, 0.1f), kLookAtSubActionObjectNotHeld);
  a.Add(kSubActionWaitForObject, SubArgument::Object(target), kLookAtSubActionObjectNotHeld, kFace16Or22);
  // The partner gets the same 20 as this creature's own step below; change both together to keep
  // the two dances equal.
  a.AddOrder(partner, kSubActionPracticeDance, SubArgument::Float(20.0f), kLookNone, kFace16Or22);
  a.AddFinal(kSubActionPracticeDance, SubArgument::Float(20.0f), kLookNone, kFace16Or22);
  a.Add(kSubActionRemobiliseObject, SubArgument::Object(target));
  return 0;
}

}  // namespace

// Pairs each action number with the handler that fills the agenda for it. A handler returns 0 once
// its steps are queued; Fight and DanceWithFriend can also return 1, after setting an activity
// text. The array is static, so it is built once and outlives the call.
CreatureStartHandlerTable OwnBodyFightingHandlers() {
  // MoveToPos (1) and ToBeDeleted (93) queue nothing; they are the core family's.
  static const CreatureStartHandlerEntry entries[] = {
      {16, RunAwayFromObject},
      {21, Fight},
      {22, FollowPlayer},
      {23, CommunicateState},
      {24, ShowPlayerAnObject},
      {25, GoToHillAndLook},
      {26, GoToHillAndSit},
      {27, GoToHillAndWalkAlongRidge},
      {60, SmileAtFriend},
      {61, FollowFriendAround},
      {62, DanceWithFriend},
  };
  return entries;
}

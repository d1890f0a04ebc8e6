// The world rows of play and offering: gifts at the worship site, wood for
// a building site, planting, dancing, stealing a spell, throwing, kicking
// and catching, football with the villagers, and the creature's play with
// balls, rocks, villagers, toys and what it holds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/totemstatue.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"

namespace {

namespace sub = worldsub;
using namespace worldarg;

// Goes with __LINE__ into the random draws below, so moving a draw to another line changes the
// number it passes.
constexpr const char* kSource = "CreatureWorldPlay";
constexpr const char* kFailed = "failed to construct subactions";
// The number of the storage pit row in the action table, whose steps
// GiveWoodFromTreeToBuildingSite borrows.
constexpr int32_t kHandlerGiveWoodFromTreeToStoragePit = 32;


// The null test comes first, so an empty hand answers false without the suitability query being
// asked. The two handlers that bring food to the worship site use this to leave out the fetching
// steps when the creature already holds something it can eat.
bool HoldsFood(const WorldQueue& q) {
  return q.Held() != nullptr && AskSuitability(Suitability::kIsFoodFor, q.Held(), q.GetCreature()) != 0;
}


// The point k world units along both x and z from the creature, on the
// ground there plus its height value.
TW3DVector OffsetPoint(Creature* c, float k) {
  // The point is worked out at the moment of the call, from where the creature stands while its
  // steps are being queued, not from where a later step will have taken it. As k is applied to
  // both axes, the straight distance is about 1.41 times k: k = 12 gives a point 12 along x and 12
  // along z, some 17 units away. The cast cuts the step to whole map units.
  const int32_t step = static_cast<int32_t>(k * kCreatureMapUnitsPerWorldUnit);
  const MapCoords at(c->position.x + step, c->position.z + step, c->position.height);
  TW3DVector p;
  at.ToWorld(&p);
  return p;
}

// ---- offering, planting, dancing and stealing ----

int32_t PutFoodByWorshipSite(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  GameThing* source = q.Second();
  // The second object is the food source, and it is required even when the creature already holds
  // food and would not walk to it.
  if (source == nullptr) return q.Fail(kFailed);
  if (!HoldsFood(q)) {
    // Fetching is a chain whose order matters: walk to the source, face it, clear the object acted
    // on, then create the food and pick it up. The source is also noted in the creature's actions
    // as the object to use.
    q.GetCreature()->actions.objectToUse = source;
    q.Add(kSubActionMoveToPos, Point(WorldQueue::PointOf(source), q.Size()));
    q.Add(kSubActionTurnToFaceObject, ThingF(source, 0.1f));
    q.Add(sub::kClearObjectToActOn);
    q.Add(sub::kCreatePickUpThenRemove, ThingI(source, 17));
  }
  // The cast gives null both for a missing target and for one of another kind, so this one test
  // covers the two cases before GetFoodPoint is called.
  auto* site = dynamic_cast<WorshipSite*>(q.Target());
  if (site == nullptr) return q.Fail(kFailed);
  TW3DVector delivery;
  site->GetFoodPoint().ToWorld(&delivery);
  q.Add(kSubActionMoveToPos, Point(delivery, q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

// Works like PutFoodByWorshipSite, but the food is a fish taken from the sea, so no second object
// is needed. It walks to the target's own point rather than to a worship site's food point, and
// therefore needs no cast.
int32_t PutFishByWorshipSite(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (!HoldsFood(q)) {
    TW3DVector fishing;
    // No fish farm within reach ends the start with 1 in place of 0, before any step has been
    // queued.
    if (!CreatureNearestFishingPoint(q.GetCreature(), &fishing)) return 1;
    // The distance given to the walk is at least 15: a creature of size 8 uses 15, one of size 20
    // uses 20.
    q.Add(kSubActionMoveToPos, Point(fishing, std::max(q.Size(), 15.0f)), kLookAtSubActionPoint);
    q.Add(sub::kCreateFishFromSea, {}, kLookAtSubActionObjectNotHeld);
    q.Add(sub::kPickupCreatedObject);
  }
  q.Add(kSubActionMoveToPos, Point(WorldQueue::PointOf(q.Target()), q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

// The steps are those of handler 32, run with the caller's own argument. A change to that handler
// therefore changes this row as well.
int32_t GiveWoodFromTreeToBuildingSite(CreatureAgenda& agenda, int32_t argument) {
  return RunStartHandler(agenda, kHandlerGiveWoodFromTreeToStoragePit, argument);
}

int32_t PlantTree(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // A tree already in hand is used as it is. Anything else held, or an empty hand, leads to the
  // pickup of the second object below.
  const bool holdsTree = q.Held() != nullptr && AskSuitability(Suitability::kIsTree, q.Held(), q.GetCreature()) != 0;
  if (!holdsTree) q.Add(kSubActionPickup, Thing(q.Second()), kLookAtSubActionObject);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.0f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionDiscard, Int(97));
  // The record is made while the steps are queued, not when the creature carries them out. It
  // takes a target that is itself a tree; any other target leaves the ring as it was. A full ring
  // loses its oldest entry to the new one.
  if (q.Target() != nullptr && q.Target()->AsTree() != nullptr) CreatureRecordPlantedTree(q.GetCreature(), q.Target());
  return 0;
}

// 6 (or 4) x the size, never nearer than 50 once that is 50 or more.
float DanceDistance(const WorldQueue& q, float factor) {
  // The result is the smaller of the product and 50. With factor 6, a size of 5 gives 30, while a
  // size of 10 gives 60 and is cut to 50.
  const float d = factor * q.Size();
  return d >= 50.0f ? 50.0f : d;
}

// The dance is held at the heart of the creature's own temple, not at the worship site the row was
// started with. A creature without a temple, or whose temple has no heart, fails before the plan
// is touched.
int32_t DanceOutsideWorshipSite(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  Citadel* temple = c->GetCitadel();
  GameThing* heart = temple != nullptr ? static_cast<GameThing*>(temple->GetHeart()) : nullptr;
  if (heart == nullptr) return q.Fail(kFailed);
  // Replaces the plan's target, so whatever reads the plan after this sees the heart. It must stay
  // below the null test, or a failed start would wipe the target.
  c->mind.plan.target = heart;
  q.Add(kSubActionGoNearObject, ThingF(heart, DanceDistance(q, 6.0f)), kLookAtSubActionObject);
  q.Add(sub::kStartTheDance);
  q.Add(kSubActionTurnToFaceObject, ThingF(heart, 2.0f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kDance, SubArgument::Seconds(60.0f));
  return 0;
}

// Differs from DanceOutsideWorshipSite in keeping the plan's own target, using factor 4 for the
// distance and adding no turn towards the object.
int32_t DanceAroundArtefact(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), DanceDistance(q, 4.0f)), kLookAtSubActionObject);
  q.Add(sub::kStartTheDance);
  q.Add(sub::kDance, SubArgument::Seconds(60.0f));
  return 0;
}

// Queues a theft in two halves: take a spell from the target's statue, then carry it to the statue
// of one of the player's own towns that lacks it. The owner is needed because both searches go
// through that player's towns.
int32_t StealSpell(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  if (c->Owner() == nullptr) return q.Fail(kFailed);
  // Gives the lowest spell number that the target's town offers and no town of the creature's
  // player does. If the target offers 2, 5 and 9 and the player already has 2, the answer is 5.
  const int32_t spell = CreatureFindSpellToSteal(c, q.Target());
  // Nothing to steal: the start fails before any step, so no totem step
  // ever carries the spell -1.
  if (spell < 0) return q.Fail(kFailed);
  GameThing* statue = q.Target();
  q.Add(kSubActionGoNearObject, ThingF(statue, 40.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(statue, 1.4f), kLookAtSubActionObjectNotHeld, WorldQueue::Fixed(16, 2000));
  q.Add(kSubActionStaticAction, SubArgument::IntegerAndFloat(44, 3.0f));
  q.Add(sub::kRemoveAndCreateSpellFromTotemStatue, ThingI(statue, spell));
  q.Add(sub::kPickupCreatedObject);
  // Because the spell was chosen as one that no town of the player's offers, the search stops at
  // the first town in the player's list. A player with no towns gets null here even though a spell
  // was found above.
  Town* town = CreatureFindOwnTownWithoutSpell(c, spell);
  auto* centre = town != nullptr ? dynamic_cast<TownCentre*>(town->centre) : nullptr;
  GameThing* own = centre != nullptr ? static_cast<GameThing*>(centre->statue) : nullptr;
  // Covers the whole chain at once: no town, a town whose centre is not a TownCentre, or a centre
  // without a statue.
  if (own == nullptr) return q.Fail(kFailed);
  q.Add(kSubActionGoNearObject, ThingF(own, 40.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(own, 1.4f), kLookAtSubActionObjectNotHeld, WorldQueue::Fixed(16, 2000));
  q.Final(kSubActionDiscard, Int(97));
  // This step comes after the discard and names just the receiving statue; the spell number was
  // given to the earlier step that took it from the target.
  q.Add(sub::kAddAndDestroySpellFromTotemStatue, Thing(own));
  return 0;
}

int32_t StealScaffolding(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  q.Add(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

int32_t FailToConstruct(CreatureAgenda& agenda, int32_t /*argument*/) { return WorldQueue(agenda).Fail(kFailed); }

int32_t PlayThrowingGameWithPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector hand;
  // Without a point for the owner's hand there is nowhere to throw to, so the start fails before
  // any step is queued.
  if (!CreatureOwnerHandPoint(*q.GetCreature(), &hand)) return q.Fail(kFailed);
  // Read before the pickup is queued, so it tells how the hand was when the action started.
  const bool empty = q.HandEmpty();
  q.Add(kSubActionPickup, Thing(q.Second()), kLookAtSubActionObject);
  if (empty) q.Final(sub::kThrowAtPos, SubArgument::Point(hand), kLookAtHand);
  q.Add(kSubActionIndividualAction, Int(55));
  return 0;
}

int32_t HurlObjectInHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kThrow, Thing(q.Target()), kLookAtSubActionObjectNotHeld, q.Face18Or17());
  return 0;
}

int32_t Kick(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The cast also gives null for a missing target, so the three steps below have an Object to work
  // on.
  if (dynamic_cast<Object*>(q.Target()) == nullptr) return q.Fail("no object to kick");
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kKickObject, Thing(q.Target()), kLookAtSubActionObjectNotHeld);
  return 0;
}

int32_t Catch(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(sub::kCatch, Thing(q.Target()), kLookNone, WorldQueue::Fixed(16, 2000));
  return 0;
}

// ---- football ----

// The pitch the target villager plays on: its town's, when it is on one of
// the pitch's teams.
Football* PitchOf(GameThing* target) {
  // Each link passes null on to the next, so callers have a single result to test. A negative team
  // index means that the villager lives in the pitch's town but does not play.
  auto* villager = dynamic_cast<Villager*>(target);
  Town* town = villager != nullptr ? villager->GetTown() : nullptr;
  auto* pitch = town != nullptr ? dynamic_cast<Football*>(town->footballPitch) : nullptr;
  if (pitch == nullptr || pitch->GetTeamIndex(villager) < 0) return nullptr;
  return pitch;
}

// Serves four football rows, for attackers, a defender and the goalie alike: whichever role the
// villager has, the creature takes the ball and throws it at a goal.
int32_t AttackerThrowBallAtGoal(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Football* pitch = PitchOf(q.Target());
  Ball* ball = pitch != nullptr ? pitch->GetBall() : nullptr;
  if (ball == nullptr) return q.Fail(kFailed);
  GameThing* belief = static_cast<GameThing*>(ball);
  // The owner's kind picks the index: 1 for a human player, 0 for any other. GoalieFoul uses the
  // same rule to pick a team, so the two must keep to the same numbering.
  const int32_t side = q.GetCreature()->IsOwnerHuman() != 0 ? 1 : 0;
  TW3DVector goal;
  pitch->GetPositionInWorld(side).ToWorld(&goal);
  if (q.HandEmpty()) {
    // The extra animation belongs to the pickup: a creature that already holds something goes
    // straight to the throw, and a draw of 0 leaves the animation out.
    if (GameRand(3, kSource, __LINE__) != 0) q.Add(kSubActionIndividualAction, Int(67));
    q.Add(kSubActionPickup, Thing(belief), kLookAtSubActionObject);
  }
  q.Final(sub::kThrowAtPos, SubArgument::Point(goal));
  return 0;
}

int32_t DefenderStompOnBall(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Football* pitch = PitchOf(q.Target());
  Ball* ball = pitch != nullptr ? pitch->GetBall() : nullptr;
  if (ball == nullptr) return q.Fail(kFailed);
  q.Final(sub::kStomp, Thing(static_cast<GameThing*>(ball)), kLookAtSubActionObject, q.Face18Or17());
  return 0;
}

int32_t GoalieFoul(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Football* pitch = PitchOf(q.Target());
  // A pitch without a ball is refused too, although the stomp below is aimed at a player.
  if (pitch == nullptr || pitch->GetBall() == nullptr) return q.Fail(kFailed);
  const int32_t side = q.GetCreature()->IsOwnerHuman() != 0 ? 1 : 0;
  const std::vector<Villager*>& players = pitch->teams[side];
  // The victim is the first player in the chosen team's list. An empty list and an empty first
  // entry both end up as null and are refused by the next test.
  Villager* victim = players.empty() ? nullptr : players.front();
  if (victim == nullptr) return q.Fail(kFailed);
  q.Final(sub::kStomp, Thing(victim), kLookAtSubActionObject, q.Face18Or17());
  return 0;
}

int32_t CelebrateGoal(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue(agenda).Final(kSubActionIndividualAction, Int(55));
  return 0;
}

int32_t CommiserateGoal(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue(agenda).Final(kSubActionIndividualAction, Int(56));
  return 0;
}

// ---- play ----

int32_t BreakRock(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (q.HandEmpty()) q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // The landing point lies three body sizes along each axis from where the creature stands now. It
  // is fixed before the rock is fetched, so a walk to the rock does not move it.
  q.Final(sub::kThrowAtPos, SubArgument::Point(OffsetPoint(q.GetCreature(), 3.0f * q.Size())), kLookAtSubActionPoint);
  q.Final(sub::kShatterRock, Thing(q.Target()));
  return 0;
}

int32_t ExamineObjectInHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(sub::kHeldObjectAction, Int(103), kLookAtSubActionObjectNotHeld, q.Face22Or21Or25());
  return 0;
}

int32_t EatObjectInHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Final(kSubActionEat, Thing(q.Target()));
  return 0;
}

int32_t StrokeObjectInHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The order is stroke, heal, then put down, so the healing step comes while the discard is still
  // ahead.
  q.Final(sub::kHeldObjectAction, Int(100), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  q.Add(sub::kHeal, Thing(q.Target()), kLookNone, q.Face16Or25());
  q.Add(kSubActionDiscard, Int(97), kLookNone, q.Face16Or25());
  return 0;
}

int32_t ThrowObjectInHand(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector camera;
  // When no camera point is found this gives 1 without queueing a step.
  if (!CreatureNearestHandCamera(*q.GetCreature(), &camera)) return 1;
  q.Final(sub::kThrowAtPos, SubArgument::Point(camera), kLookAtCamera);
  return 0;
}

int32_t KickBallAround(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  GameThing* ball = q.Target();
  uint32_t draw = GameRand(3, kSource, __LINE__);
  // The bound is read again before each pass and draw changes inside the loop, so the number of
  // passes is not settled at the start. As draw is unsigned the bound is at least 2, and two
  // passes are certain. With draws of 0, 2, 2 and 0 the tests are 0 < 2, 1 < 4, 2 < 4 and 3 < 2,
  // which makes three passes.
  for (uint32_t pass = 0; pass < draw + 2; ++pass) {
    q.Add(kSubActionGoNearObject, ThingF(ball, 0.0f), kLookAtSubActionObject);
    q.Add(kSubActionTurnToFaceObject, ThingF(ball, 0.1f), kLookAtSubActionObjectNotHeld);
    q.Add(kSubActionGoNearObject, ThingF(ball, 0.0f), kLookAtSubActionObject);
    q.Add(sub::kKickObject, Thing(ball), kLookAtSubActionObjectNotHeld);
    if (GameRand(4, kSource, __LINE__) == 0) {
      q.Final(sub::kPointAtObject, ThingF(ball, 1.0f), kLookAtSubActionObjectNotHeld, WorldQueue::Fixed(16, 2000));
    } else {
      // The wait is 0.4 of a second plus the draw, turned into game turns and cut to a whole
      // number: a draw of 0.3 waits 0.7 of a second's turns.
      const float pause = GameFloatRand(0.6f, kSource, __LINE__) + 0.4f;
      q.Add(kSubActionWait, Int(static_cast<int32_t>(pause * static_cast<float>(kCreatureTurnsPerSecond))));
    }
    // This new draw sets the bound for the next test of the loop; taking it out would fix the
    // number of passes by the first draw.
    draw = GameRand(3, kSource, __LINE__);
  }
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(55));
  return 0;
}

int32_t ThrowBallAtObject(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(55));
  // The second object is the ball and the target is what it is thrown at. The pickup has to come
  // before the move, which looks for a place to throw from.
  q.Add(kSubActionPickup, Thing(q.Second()), kLookAtSubActionObject);
  q.Add(sub::kMoveToThrowPos, ThingF(q.Target(), q.Size()), kLookAtSubActionObjectNotHeld, q.Face18Or17());
  q.Final(sub::kThrow, Thing(q.Target()), kLookAtSubActionObjectNotHeld, q.Face18Or17());
  if (GameRand(2, kSource, __LINE__) == 0) q.Add(kSubActionIndividualAction, Int(55));
  return 0;
}

int32_t DanceOnYourOwnByTheSea(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // A creature that knows no coast or no water has no sea to dance by: it
  // does not walk to, or face, the map's corner instead.
  MapCoords coast, water;
  if (!CreatureFindNearestExplorationCell(c, kExploreCoast, c->position, &coast) ||
      !CreatureFindNearestExplorationCell(c, kExploreWater, c->position, &water))
    return q.Fail(kFailed);
  TW3DVector p1, p2;
  coast.ToWorld(&p1);
  water.ToWorld(&p2);
  // The two cells have separate uses: the creature walks to the coast and then turns to the water.
  // Each lookup prefers a region the creature has not explored.
  q.Add(kSubActionMoveToPos, Point(p1, q.Size()), kLookAtSubActionPoint, WorldQueue::Fixed(16, 2000));
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(p2), kLookAtSubActionPointNear);
  q.Final(sub::kPracticeDance, SubArgument::Float(20.0f), kLookNone, q.Face16Or22());
  return 0;
}

int32_t PlayfullyFrightenVillagers(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 3.0f * q.Size()), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 2.0f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset);
  return 0;
}

// A magic type the creature knows and is fresh enough to cast now.
bool KnowsAndCanAffordMagicType(Creature* creature, int32_t magicType) {
  // Knowledge is asked first, so the casting test is skipped for types the creature has not
  // learnt.
  return creature->mind.learning.known.IsKnown(1, magicType) && creature->CanCastMagicType(magicType);
}

int32_t CastAmusingSpellOnCreature(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // One slot for each type from 26 to 41, which is 16. Widening the range below needs a larger
  // array, as the loop does not check the bound.
  int32_t candidates[16];
  uint32_t count = 0;
  for (int32_t m = 26; m <= 41; ++m)
    if (KnowsAndCanAffordMagicType(c, m)) candidates[count++] = m;
  // Knowing no castable type is not a failure: the creature plays one animation and the start
  // returns 0. The return also keeps count above zero for the draw and the remainder below.
  if (count == 0) {
    q.Add(kSubActionIndividualAction, Int(67), kLookNone, q.Face16Or22());
    return 0;
  }
  const int32_t magic = candidates[GameRand(count, kSource, __LINE__) % count];
  const bool pulls = GameRand(5, kSource, __LINE__) == 0;
  GMagicInfo* info = GetMagicInfo(magic);
  // A type without an info record, or with gesture number 0, is cast without the gesture step.
  const int32_t gesture = info != nullptr ? info->GestureNumber() : 0;
  if (pulls) q.Add(kSubActionIndividualAction, Int(67), kLookNone, q.Face16Or22());
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 4.0f * q.Size()), kLookAtSubActionObject, q.Face16Or22());
  // The distances are set as a pair: the approach uses four body sizes and this step two, so a
  // creature of size 10 works with 40 and 20.
  q.Add(sub::kGetAwayFromObject, ThingF(q.Target(), 2.0f * q.Size()), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  if (gesture != 0) q.Add(sub::kGesture, Int(gesture));
  // The cast goes to the agenda directly rather than through the queue helper, and comes last so
  // that it follows the approach, the turn and the gesture.
  agenda.AddCastSpellAtObject(q.Target(), magic);
  return 0;
}

int32_t KickTree(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kKickObject, Thing(q.Target()), kLookAtSubActionObjectNotHeld);
  return 0;
}

int32_t PlayfullyInteractWithVillager(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The three draws are made before any step is queued, so their order stays the same whether or
  // not the gesture is used.
  const uint32_t gesture = GameRand(3, kSource, __LINE__);
  const uint32_t first = GameRand(10, kSource, __LINE__);
  const uint32_t second = GameRand(10, kSource, __LINE__);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 2.0f * q.Size()), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld);
  if (gesture != 0) q.Add(kSubActionIndividualAction, Int(67));
  // The draw is added to 16, so a draw of 4 plays face 20. The second face is drawn separately and
  // may be the same one.
  q.Add(sub::kFacialAnimation, Int(16 + static_cast<int32_t>(first)), kLookAtSubActionObjectNotHeld);
  q.Final(sub::kPointAtObject, ThingF(q.Target(), 5.0f), kLookAtSubActionObjectNotHeld, WorldQueue::Fixed(16, 2000));
  q.Add(sub::kFacialAnimation, Int(16 + static_cast<int32_t>(second)), kLookAtSubActionObjectNotHeld);
  return 0;
}

int32_t PlayfullyKissVillager(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 2.0f * q.Size()), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kSingleKiss);
  return 0;
}

int32_t StrokeToy(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Unlike StrokeObjectInHand, this fetches the toy first and adds neither a healing step nor a
  // discard.
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject, q.Face16Or25());
  q.Final(sub::kHeldObjectAction, Int(100), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  return 0;
}

int32_t ThrowDie(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (q.HandEmpty()) q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  q.Final(sub::kThrowAtPos, SubArgument::Point(OffsetPoint(q.GetCreature(), 1.2f * q.Size())), kLookAtSubActionPoint);
  q.Final(sub::kLookAtFlyingObject, Thing(q.Target()), kLookAtSubActionObjectBase, WorldQueue::Fixed(21, 3000));
  // The reaction is drawn while the steps are queued, before the die has been thrown, so it does
  // not depend on how the die lands. 55 and 56 are the actions that CelebrateGoal and
  // CommiserateGoal use.
  q.Add(kSubActionIndividualAction, Int(GameRand(3, kSource, __LINE__) != 0 ? 55 : 56));
  return 0;
}

}  // namespace

// The keys are handler numbers, not always the rows themselves: the action table sends row 262 to
// handler 247, so 262 has no entry here. Several keys may share a function, as four of the
// football ones do.
CreatureStartHandlerTable CreatureWorldPlayStartHandlers() {
  static const CreatureStartHandlerEntry entries[] = {
      {171, PlayThrowingGameWithPlayer},
      {197, HurlObjectInHand},
      {236, Kick},
      {237, Catch},
      {245, PutFoodByWorshipSite},
      {247, GiveWoodFromTreeToBuildingSite},  // and GiveWoodFromTreeToWorkshop
      {249, PlantTree},
      {250, DanceOutsideWorshipSite},
      {251, DanceAroundArtefact},
      {253, StealSpell},
      {254, StealScaffolding},
      {255, FailToConstruct},  // CatchFireballAndThrowBack
      {300, PutFishByWorshipSite},
      {220, AttackerThrowBallAtGoal},
      {221, AttackerThrowBallAtGoal},  // AttackerKickBallAtGoal
      {223, AttackerThrowBallAtGoal},  // DefenderClearBall
      {224, AttackerThrowBallAtGoal},  // GoalieCatchBall
      {222, DefenderStompOnBall},
      {225, GoalieFoul},
      {226, CelebrateGoal},
      {227, CommiserateGoal},
      {266, BreakRock},
      {275, ExamineObjectInHand},
      {276, EatObjectInHand},
      {277, StrokeObjectInHand},
      {278, ThrowObjectInHand},
      {290, KickBallAround},
      {291, ThrowBallAtObject},
      {292, DanceOnYourOwnByTheSea},
      {296, PlayfullyFrightenVillagers},
      {297, CastAmusingSpellOnCreature},
      {298, KickTree},
      {299, PlayfullyInteractWithVillager},
      {301, PlayfullyKissVillager},
      {323, StrokeToy},
      {324, ThrowDie},
  };
  // The array is static, so it outlives the call whatever the returned table keeps of it.
  return entries;
}

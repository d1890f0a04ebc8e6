// The world rows that fetch and carry: food and wood for the creature itself
// and for a storage pit, carrying home and stealing, and life around home.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/kernel/gdata.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/features/feature.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/mobile.h"
#include "game/world/things/object.h"

namespace {

namespace sub = worldsub;
using namespace worldarg;

// Random draws below pass this name together with __LINE__, so each draw is tagged with its place
// in the source.
constexpr const char* kSource = "CreatureWorldFetch";
constexpr const char* kFailed = "failed to construct subactions";

// The rows whose object tests stand for "food" and "a villager" when asked
// of the held thing.
constexpr int32_t kActionEatObjectInHand = 276;
// Row number whose target test HeldPassesRow borrows. Taking a villager home and bringing one to
// worship both use it to decide whether the pickup can be left out.
constexpr int32_t kActionPlayfullyFrightenVillagers = 296;
// The rows whose handlers others run.
constexpr int32_t kHandlerPoo = 19;


// The null test comes first, so the suitability question is not put for an empty hand. An empty
// hand therefore counts as holding no food.
bool HoldsFood(const WorldQueue& q) {
  return q.Held() != nullptr && AskSuitability(Suitability::kIsFoodFor, q.Held(), q.GetCreature()) != 0;
}
bool HoldsTree(const WorldQueue& q) { return q.Held() != nullptr && q.Held()->AsTree() != nullptr; }
// The held thing passes the object test a row asks of its target (the
// test alone: the row's rule against a thing in the hand is not asked).
bool HeldPassesRow(const WorldQueue& q, int32_t row) {
  // The test is looked up from the row number each time, so a changed target test in the table
  // also changes which held things let a handler here skip its pickup.
  return q.Held() != nullptr &&
         AskSuitability(CreatureActionTableRow(row).targetTest, q.Held(), q.GetCreature()) != 0;
}
// Asks the row's test for its second object, not its target. It suits rows such as 285, where the
// pit is the target and the carried thing comes second.
bool HeldPassesSecondTest(const WorldQueue& q, int32_t row) {
  return q.Held() != nullptr && CreatureActionSecondObjectFits(q.GetCreature(), row, q.Held());
}


// The delivering half of the storage-pit rows: to the pit, throw it in.
void DeliverToPit(WorldQueue& q, int32_t pile, bool faceOnTurn) {
  // The pit is the agenda's target, so a row that uses this helper must name its source as the
  // second object or find it by other means.
  GameThing* pit = q.Target();
  // Walking to the throwing position comes before the turn, since the facing has to be right from
  // the spot where the throw happens.
  q.Add(sub::kMoveToThrowPos, ThingF(pit, q.Size()), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  // With faceOnTurn false the turn gets an empty WorldFace, while the walk above keeps its face in
  // both cases.
  q.Add(kSubActionTurnToFaceObject, ThingF(pit, 0.1f), kLookAtSubActionObjectNotHeld, faceOnTurn ? q.Face16Or25() : WorldFace{});
  // Completion is considered and the object to use is cleared before the throw, so the throw
  // itself is the last step queued.
  q.Add(sub::kConsiderActionCompleted);
  q.Add(sub::kClearObjectToUse);
  q.Final(sub::kThrowInPile, ThingI(pit, pile));
}

// Walks up to a source, makes a hand-sized piece of it and picks it up.
void TakeFrom(WorldQueue& q, GameThing* source, const TW3DVector& at, int32_t kind) {
  // This is set at once, while the queue is being built, and not as a step. DeliverToPit later
  // queues the step that clears it again; EatFrom queues no such step.
  q.GetCreature()->actions.objectToUse = source;
  // The stopping distance is asked for this particular source, unlike the walks home, which work
  // from the creature's size alone.
  q.Add(kSubActionMoveToPos, Point(at, q.ApproachDistance(source)));
  q.Add(kSubActionTurnToFaceObject, ThingF(source, 0.1f));
  q.Add(sub::kCreatePickUpThenRemove, ThingI(source, kind));
}

// Fetches a fish at the farm's fishing point.
void Fish(WorldQueue& q, const TW3DVector& at) {
  // The creature stops at its own size from the point but no nearer than 15: a size of 6 gives 15,
  // a size of 22 gives 22.
  q.Add(kSubActionMoveToPos, Point(at, std::max(q.Size(), 15.0f)), kLookAtSubActionPoint);
  // The fish has to be created before the next step, which picks up whatever was created.
  q.Add(sub::kCreateFishFromSea, {}, kLookAtSubActionObjectNotHeld);
  q.Add(sub::kPickupCreatedObject);
}

// ---- food and wood for itself and the storage pit ----

int32_t GiveFruitFromTreeToStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Food already in the hand skips the whole fetching half, and the queue then starts with the
  // walk to the pit. The source is the second object because the pit is the target.
  if (!HoldsFood(q)) TakeFrom(q, q.Second(), WorldQueue::PointOf(q.Second()), 15);
  DeliverToPit(q, 0, true);
  return 0;
}

int32_t GiveMagicFoodToStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // Same plan as the fruit row, with 17 in place of 15 as the kind handed to the create step.
  if (!HoldsFood(q)) TakeFrom(q, q.Second(), WorldQueue::PointOf(q.Second()), 17);
  DeliverToPit(q, 0, true);
  return 0;
}

int32_t GiveMagicWoodToStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // A held tree counts as wood already fetched, so nothing is drawn at random and the source is
  // left alone.
  if (!HoldsTree(q)) {
    static constexpr int32_t kWood[3] = {13, 14, 16};
    // The remainder keeps the index within 0 to 2, so a draw of 2 picks kind 16. The array length
    // and both threes have to change together.
    TakeFrom(q, q.Second(), WorldQueue::PointOf(q.Second()), kWood[GameRand(3, kSource, __LINE__) % 3]);
  }
  DeliverToPit(q, 1, true);
  return 0;
}

int32_t GiveFishToStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (!HoldsFood(q)) {
    TW3DVector at;
    // Without a fishing point the row ends with 1 before any step has been queued. With food in
    // hand the point is not looked for at all.
    if (!CreatureNearestFishingPoint(q.GetCreature(), &at)) return 1;
    Fish(q, at);
  }
  DeliverToPit(q, 0, false);
  return 0;
}

int32_t FishAndEat(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  TW3DVector at;
  // Food in the hand fails this row, where the giving rows would use it. The search fills the
  // position, so it may be read only once this test has passed.
  if (HoldsFood(q) || !CreatureNearestFishingPoint(q.GetCreature(), &at)) return q.Fail(kFailed);
  // An obstructed fishing point is not given up at once: the nearest valid position is tried, and
  // accepted only if it is clear and close enough.
  if (!CreatureIsPositionClear(at, kCreaturePlaceRadius)) {
    TW3DVector near{};
    if (!CreatureFindNearestValidPosition(at, &near)) return q.Fail(kFailed);
    // The height is zeroed before measuring, so the distance below compares a ground-level spot
    // with the fishing point's own height.
    near.y = 0.0f;
    const float dx = near.x - at.x, dy = near.y - at.y, dz = near.z - at.z;
    // The limit is exclusive: with no height difference, offsets of 18 and 24 make exactly 30 and
    // are refused, while 18 and 23 make about 29.2 and pass.
    if (!CreatureIsPositionClear(near, kCreaturePlaceRadius) || std::sqrt(dx * dx + dy * dy + dz * dz) >= 30.0f)
      return q.Fail(kFailed);
    // From here on the substitute spot stands in for the fishing point, so Fish needs no knowledge
    // of the detour.
    at = near;
  }
  Fish(q, at);
  q.Final(sub::kEatCreatedObject);
  return 0;
}

// Eats from a source: the tree from where the creature remembers it, the
// pile from where it is (the beliefs are the things, so both are the same).
int32_t EatFrom(CreatureAgenda& agenda, int32_t kind) {
  // Shared by the tree and food pile rows, which differ only in the kind they pass. The source
  // here is the target, as no pit is involved.
  WorldQueue q(agenda);
  // A creature that already holds food gets 1 back and an empty plan, because the create step
  // would need the hand for a new piece.
  if (HoldsFood(q)) return 1;
  TakeFrom(q, q.Target(), WorldQueue::PointOf(q.Target()), kind);
  q.Final(sub::kEatCreatedObject);
  return 0;
}

int32_t EatFromTree(CreatureAgenda& agenda, int32_t /*argument*/) { return EatFrom(agenda, 15); }
int32_t EatFromFoodPile(CreatureAgenda& agenda, int32_t /*argument*/) { return EatFrom(agenda, 17); }

// ---- carrying and stealing ----

int32_t TakeFoodFromFieldToHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // This asks the target test of row 276 about the held thing. If it passes, only the walk home
  // and the discard are queued.
  if (!HeldPassesRow(q, kActionEatObjectInHand)) {
    GameThing* field = q.Target();
    // The field is approached to the creature's size, not to the field's approach distance, which
    // is why TakeFrom is not used here.
    q.GetCreature()->actions.objectToUse = field;
    q.Add(kSubActionMoveToPos, Point(WorldQueue::PointOf(field), q.Size()));
    q.Add(kSubActionTurnToFaceObject, ThingF(field, 0.1f));
    // The object to act on is cleared before the create step, which is handed the field
    // explicitly.
    q.Add(sub::kClearObjectToActOn);
    q.Add(sub::kCreatePickUpThenRemove, ThingI(field, 17));
  }
  q.Add(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

int32_t TakeFishHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (!HeldPassesRow(q, kActionEatObjectInHand)) {
    TW3DVector at;
    // The early return comes before any step is queued, so a missing fishing point does not leave
    // the creature walking home empty-handed.
    if (!CreatureNearestFishingPoint(q.GetCreature(), &at)) return 1;
    Fish(q, at);
  }
  q.Add(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

int32_t StealAndPutInTown(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The largest float as the range means distance does not rule out a town. Both a missing town
  // and a town without a centre end the row with 0 and nothing queued.
  Town* town = CreatureFindNearestOwnTown(q.GetCreature(), std::numeric_limits<float>::max());
  GameThing* centre = town != nullptr ? town->centre : nullptr;
  if (centre == nullptr) return 0;
  // Whatever is in the hand is carried to town as it stands; the target is picked up only when the
  // hand is empty.
  if (q.HandEmpty()) q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // The stop scales with the body: a creature of size 10 halts 30 from the centre and lets go
  // there.
  q.Add(kSubActionGoNearObject, ThingF(centre, 3.0f * q.Size()), kLookAtSubActionObject);
  q.Add(kSubActionDiscard, Int(97));
  return 0;
}

int32_t StealAndPutByCitadel(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // The owner is checked before the destination is written, so an ownerless creature keeps its
  // mind unchanged.
  if (c->Owner() == nullptr) return 0;
  c->mind.destination = c->homePoint;
  if (q.HandEmpty()) q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  q.Final(kSubActionMoveToPos, Point(q.Home(), 2.0f * q.Size()), kLookAtSubActionPoint);
  q.Add(kSubActionDiscard, Int(97));
  return 0;
}

int32_t Sacrifice(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Citadel* temple = q.GetCreature()->GetCitadel();
  WorshipSite* site = nullptr;
  // Takes the first filled slot and stops there. A missing temple ends the loop before the slots
  // are read, so both cases reach the same failure below.
  for (int32_t i = 0; temple != nullptr && i < kWorshipSlots && site == nullptr; ++i) site = temple->worshipSites[i];
  if (site == nullptr) return q.Fail("no object to use");
  TW3DVector totem;
  site->GetTotemPos().ToWorld(&totem);
  // Must stay equal to this handler's row number in the table at the end, since it selects the
  // test that decides whether the held thing can be offered without a pickup.
  constexpr int32_t kActionSacrifice = 282;
  if (!HeldPassesRow(q, kActionSacrifice))
    q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject, q.Face18Or17());
  q.Add(kSubActionMoveToPos, Point(totem, 3.0f * q.Size()), kLookAtSubActionPoint);
  // The walk ends 3 sizes short of the totem, so the turn comes after it to face the totem from
  // the stopping place before the discard.
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(totem), kLookAtSubActionPointNear);
  q.Add(kSubActionDiscard, Int(97));
  return 0;
}

int32_t DropCowInStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  GameThing* animal = q.Second();
  // The cast of a null pointer is null too, so a missing second object fails here along with a
  // thing that is not a cow.
  if (dynamic_cast<Cow*>(animal) == nullptr) return q.Fail("no cow found");
  constexpr int32_t kActionDropCowInStoragePit = 285;
  GameThing* pit = q.Target();
  // The cow is this row's second object, so the held thing is put to the second-object test. Row
  // 285 here has to match the table entry.
  if (!HeldPassesSecondTest(q, kActionDropCowInStoragePit))
    q.Add(kSubActionPickup, Thing(animal), kLookAtSubActionObject);
  // Turns towards the pit first and then walks to the throwing position, the reverse of
  // DeliverToPit, so the two cannot simply be merged.
  q.Add(kSubActionTurnToFaceObject, ThingF(pit, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kMoveToThrowPos, ThingF(pit, q.Size()), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  q.Add(sub::kConsiderActionCompleted);
  q.Add(sub::kClearObjectToUse);
  q.Final(sub::kThrowInPile, ThingI(pit, 0));
  return 0;
}

int32_t MakeBreederDisciple(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The pickup is queued without looking at the hand. The same target is then handed to the
  // disciple step, which comes before the discard so that it runs with the villager still held.
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  q.Final(sub::kHeldObjectAction, Int(100), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  q.Add(sub::kMakeDisciple, ThingI(q.Target(), 5));
  q.Add(kSubActionDiscard, Int(97));
  return 0;
}

int32_t TakeVillagerHomeToSleep(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  auto* villager = dynamic_cast<Villager*>(q.Target());
  // One null check below covers a target that is no villager and a villager without a home.
  GameThing* home = villager != nullptr ? villager->GetHome() : nullptr;
  if (home == nullptr) return q.Fail("invalid plan");
  if (!HeldPassesRow(q, kActionPlayfullyFrightenVillagers))
    q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // The distance of 2 is fixed and does not grow with the creature, so the villager is put down
  // close to its own door whatever the carrier's size.
  q.Add(kSubActionGoNearObject, ThingF(home, 2.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(home, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionDiscard, Int(97));
  return 0;
}

int32_t BringVillagerToWorshipSite(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The villager is the second object and the worship site the target, so the pickup uses one and
  // the turn and walk use the other.
  GameThing* villager = q.Second();
  if (dynamic_cast<Villager*>(villager) == nullptr) return q.Fail("no villager found");
  if (!HeldPassesRow(q, kActionPlayfullyFrightenVillagers))
    q.Add(kSubActionPickup, Thing(villager), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(q.Target(), 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(kSubActionGoNearObject, ThingF(q.Target(), 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionDiscard, Int(97), kLookNone, q.Face16Or25());
  return 0;
}

// Robs one pit (the second object) to fill another (the target).
int32_t StealFromStoragePit(CreatureAgenda& agenda, int32_t kind) {
  WorldQueue q(agenda);
  GameThing* robbed = q.Second();
  // The hand is not examined: even a creature that holds something goes to the robbed pit first.
  // The kind is passed in by the two small handlers below.
  q.Add(kSubActionGoNearObject, ThingF(robbed, 0.0f), kLookAtSubActionObject);
  q.Add(kSubActionTurnToFaceObject, ThingF(robbed, 0.1f));
  q.Add(sub::kCreatePickUpThenRemove, ThingI(robbed, kind));
  DeliverToPit(q, 1, false);
  return 0;
}

int32_t StealFoodFromStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  return StealFromStoragePit(agenda, 17);
}
int32_t StealWoodFromStoragePit(CreatureAgenda& agenda, int32_t /*argument*/) {
  return StealFromStoragePit(agenda, 16);
}

int32_t StealSpellSeed(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // Home is approached to twice the creature's size, so a size of 8 stops 16 away and discards the
  // seed there.
  q.Add(kSubActionMoveToPos, Point(q.Home(), 2.0f * q.Size()), kLookAtSubActionPoint);
  q.Add(kSubActionDiscard, Int(97), kLookNone, q.Face16Or25());
  return 0;
}

int32_t StealAnimal(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Town* town = CreatureFindNearestOwnTown(q.GetCreature(), 1e11f);
  GameThing* centre = town != nullptr ? town->centre : nullptr;
  // The town and its centre are settled before the pickup is queued, so the animal is not taken
  // when there is nowhere to bring it.
  if (centre == nullptr) return 1;
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // The centre takes the place the pit has in the other throwing rows: the steps run in the order
  // walk, turn, consider completion, throw.
  q.Add(sub::kMoveToThrowPos, ThingF(centre, q.Size()), kLookAtSubActionObjectNotHeld, q.Face16Or25());
  q.Add(kSubActionTurnToFaceObject, ThingF(centre, 0.1f), kLookAtSubActionObjectNotHeld);
  q.Add(sub::kConsiderActionCompleted);
  q.Final(sub::kThrowInPile, ThingI(centre, 0));
  return 0;
}

int32_t StealVillager(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Town* town = CreatureFindNearestOwnTown(q.GetCreature(), 1e11f);
  if (town == nullptr) return 1;
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  // The walk aims at the town itself and not its centre, so a town without a centre still serves.
  // The stop of 60 does not depend on the creature's size.
  q.Add(kSubActionMoveToPos, Point(WorldQueue::PointOf(town), 60.0f), kLookAtSubActionPoint);
  q.Add(kSubActionDiscard, Int(97), kLookNone, q.Face16Or25());
  return 0;
}

int32_t TakeToyHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The three draws are made one after another before anything is queued; changing their order
  // would give each value a different number from the same random sequence.
  const float x = GameFloatRand(10.0f, kSource, __LINE__);
  const float z = GameFloatRand(10.0f, kSource, __LINE__);
  const uint32_t drop = GameRand(10, kSource, __LINE__);
  TW3DVector at = q.Home();
  // Taking off half the range centres the scatter on home: a draw of 7.5 moves the spot by 2.5, a
  // draw of 1 by -4. Height is left as it is.
  at.x += x - 5.0f;
  at.z += z - 5.0f;
  q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject, q.Face16Or25());
  // The stop is capped at 5, so a large creature still comes near the scattered spot; a size of 3
  // keeps 3.
  q.Add(kSubActionMoveToPos, Point(at, std::min(q.Size(), 5.0f)), kLookAtSubActionPoint, q.Face16Or25());
  // Draws 0 and 1 out of ten choose 95, the other eight choose 97.
  q.Add(kSubActionDiscard, Int(drop < 2 ? 95 : 97), kLookNone, q.Face16Or25());
  return 0;
}

// ---- life around home ----

int32_t BringFoodHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  if (!HoldsFood(q)) {
    q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
    // Food that is alive gets an extra step after the pickup. It has to follow it, and it is
    // skipped with the pickup when food is already in hand.
    if (dynamic_cast<Living*>(q.Target()) != nullptr)
      q.Add(sub::kRenderImmobile, Thing(q.Target()), kLookAtSubActionObject);
  }
  q.Add(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Final(kSubActionDiscard, Int(97));
  return 0;
}

// Queues no step and returns what Fail returns, for a row that is in the table but cannot be
// carried out.
int32_t FailToConstruct(CreatureAgenda& agenda, int32_t /*argument*/) { return WorldQueue(agenda).Fail(kFailed); }

int32_t RunHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  // The action is queued on one of two equally likely draws, so about half the runs begin without
  // it.
  if (GameRand(2, kSource, __LINE__) == 0)
    q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset, q.Face19Or24());
  // The speed is set on the body directly while the plan is built, so it already applies when the
  // first queued step begins.
  c->body.SetRequiredSpeed(c->GetAlternateSpeed());
  q.Final(kSubActionMoveToPos, Point(q.Home(), 2.0f * q.Size()), kLookAtSubActionPoint);
  return 0;
}

int32_t BeFrightenedOnTheSpot(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The same action is played before and after a wait of three seconds, with no movement in
  // between.
  q.Add(kSubActionIndividualAction, Int(61), kLookDefaultReset);
  q.Add(kSubActionWait, SubArgument::Seconds(3.0f), kLookNone, q.Face19Or24());
  q.Final(kSubActionIndividualAction, Int(61), kLookDefaultReset);
  return 0;
}

int32_t PooAtHome(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The walk has to be queued before the shared handler runs on the same agenda, so that its steps
  // come after the arrival.
  q.Add(kSubActionMoveToPos, Point(q.Home(), 2.0f * q.Size()), kLookAtSubActionPoint);
  return RunStartHandler(agenda, kHandlerPoo, 0);
}

int32_t AsPoo(CreatureAgenda& agenda, int32_t /*argument*/) { return RunStartHandler(agenda, kHandlerPoo, 0); }

int32_t RestOnTheSpot(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The wait is three seconds plus the random part: a draw of 2.5 gives 5.5 seconds.
  q.Final(kSubActionWait, SubArgument::Seconds(3.0f + GameFloatRand(8.0f, kSource, __LINE__)), kLookAtOwnFeet,
          WorldQueue::Fixed(17, 1000));
  return 0;
}

int32_t GoHomeToRecover(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // A small creature stops at its own size and a large one at 5, so a size of 12 still comes
  // within 5 of home.
  q.Add(kSubActionMoveToPos, Point(q.Home(), std::min(q.Size(), 5.0f)), kLookAtSubActionPoint);
  q.Add(sub::kFaceDownSlope);
  q.Final(sub::kRestToGetBetter);
  q.Add(kSubActionIndividualAction, Int(63), kLookDownSlowly, WorldQueue::Fixed(17, 2000));
  return 0;
}

// The copy of the deed the creature noticed last starts again, part done:
// marked busy and with half its wanted repeats counted. Nothing restarts
// before the creature has noticed a deed (starting a copy of no kind would
// leave it waiting on a copy that never ends).
int32_t MimicPlayer(CreatureAgenda& agenda, int32_t /*argument*/) {
  CreatureLearning& learning = agenda.GetCreature()->mind.learning;
  CreatureMimicState& m = learning.mimic;
  // Both ends are checked: a negative kind and kMimicNone or above leave the mimic state
  // untouched.
  if (m.lastKind < 0 || m.lastKind >= kMimicNone) return 0;
  // The state is written only after this call, and because m refers to the same state, the wanted
  // repeats read below are those in force after the start.
  learning.StartMimicState(m.lastKind, m.lastObject, m.lastMagic);
  m.busy = 1;
  // The shift halves and rounds down: 5 wanted repeats count 2 as done, and 1 counts none.
  m.repeatsDone = m.repeatsWanted >> 1;
  return 0;
}

// Things that make the creature high: the feature of kind 54 and the
// mobile objects whose records are of info type 18 or 19 (the record's type,
// not the mobile-object kind its block holds).
bool IsIntoxicant(Object* thing) {
  // A feature is settled by its kind alone and does not reach the type test. A null thing fails
  // both casts and gives false.
  if (auto* feature = dynamic_cast<Feature*>(thing)) return feature->Kind() == 54;
  if (dynamic_cast<MobileObject*>(thing) != nullptr) return thing->GetObjectType() == 18 || thing->GetObjectType() == 19;
  return false;
}

int32_t GetHigh(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The emptiness test comes first, so the held thing is examined only when there is one. Holding
  // anything else still leads to the pickup.
  if (q.HandEmpty() || !IsIntoxicant(q.Held())) q.Add(kSubActionPickup, Thing(q.Target()), kLookAtSubActionObject);
  q.Final(kSubActionEat, Thing(q.Target()));
  return 0;
}

int32_t SwapMindWithOtherCreature(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  // The swap waits until the spells have worn off, so this order must be kept.
  q.Add(sub::kWaitForSpellsToWearOff);
  q.Final(sub::kSwapMindWithOtherCreature);
  return 0;
}

// Stand-in: no thing answers its approach distance (the body factor of the general answer and the temple heart's
// own answer are not given): the heart's is its radius plus the creature's. Replaced by:
// Object::GetApproachDistance.
float HeartApproachDistance(Creature* c, CitadelHeart* heart) { return heart->GetRadius() + c->GetRadius(); }

int32_t EnterCitadel(CreatureAgenda& agenda, int32_t /*argument*/) {
  WorldQueue q(agenda);
  Creature* c = q.GetCreature();
  Citadel* temple = c->GetCitadel();
  CitadelHeart* heart = temple != nullptr ? temple->GetHeart() : nullptr;
  // A creature without a temple and a temple without a heart both fail here, before the
  // destination is changed.
  if (heart == nullptr) return q.Fail(kFailed);
  c->mind.destination = c->homePoint;
  TW3DVector e;
  temple->GetHeartPosition().ToWorld(&e);
  q.Final(kSubActionMoveToPos, Point(q.Home(), q.Size()), kLookAtSubActionPoint);
  q.Add(kSubActionTurnToFacePos, SubArgument::Point(e), kLookAtSubActionPointNear, WorldQueue::Fixed(16, 2000));
  // The stop short of the heart, from where the body stands now.
  const TW3DVector b = c->body.position;
  TW3DVector v{e.x - b.x, e.y - b.y, e.z - b.z};
  const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // At zero distance the direction stays a zero vector, which avoids the division and makes the
  // stopping point the body's own position.
  if (d != 0.0f) v = TW3DVector{v.x / d, v.y / d, v.z / d};
  // With radii of 10 and 5 the gap is 1.3 times 15, or 19.5, so from 50 away the point lies 30.5
  // along the line. From nearer than the gap the value is negative and the point lies behind the
  // body.
  const float s = d - 1.3f * HeartApproachDistance(c, heart);
  q.Final(kSubActionMoveToPos, Point(TW3DVector{b.x + s * v.x, b.y + s * v.y, b.z + s * v.z}, q.Size()),
          kLookAtSubActionPoint);
  return 0;
}

}  // namespace

// Connects row numbers to the handlers above, which are otherwise hidden in the unnamed namespace.
// A handler without an entry here cannot be reached by its row number.
CreatureStartHandlerTable CreatureWorldFetchStartHandlers() {
  // The rows are not in rising order, as 164 follows 322, so a lookup must not assume sorting.
  // Static storage keeps the array alive after the return, which a table that merely refers to it
  // needs.
  static const CreatureStartHandlerEntry entries[] = {
      {29, GiveFishToStoragePit},
      {30, GiveFruitFromTreeToStoragePit},
      {31, GiveMagicFoodToStoragePit},
      {33, GiveMagicWoodToStoragePit},
      {94, EatFromTree},
      {155, FishAndEat},
      {158, EatFromFoodPile},
      {258, TakeFoodFromFieldToHome},
      {259, TakeFishHome},
      {264, StealAndPutInTown},
      {265, StealAndPutByCitadel},
      {282, Sacrifice},
      {285, DropCowInStoragePit},
      {287, MakeBreederDisciple},
      {289, TakeVillagerHomeToSleep},
      {303, BringVillagerToWorshipSite},
      {307, StealFoodFromStoragePit},
      {308, StealWoodFromStoragePit},
      {310, StealSpellSeed},
      {311, StealAnimal},
      {312, StealVillager},
      {322, TakeToyHome},
      {164, BringFoodHome},
      {166, FailToConstruct},  // GoOutAndLookForFood
      {170, RunHome},
      {174, BeFrightenedOnTheSpot},
      {175, PooAtHome},
      {176, AsPoo},  // WatchTelly
      {177, AsPoo},  // Fart
      {178, RestOnTheSpot},
      {179, GoHomeToRecover},
      {180, MimicPlayer},
      {181, GetHigh},
      {187, SwapMindWithOtherCreature},
      {205, EnterCitadel},
  };
  return entries;
}

// The creature's body in the game with its body file: it has the body's
// skeleton and animations, walks to a point along its route and arrives,
// braking before the end, picks a thing up and puts it down through its own
// actions, a stop leaves the creature and its body as they must be, and a
// walk into the water is refused and stops the row that asked for it; a step
// at a place is told to the help once, as it begins; a walk a step sent that
// stops where it was sent has arrived; a shield walls out a rival's creature
// but not its own player's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/nohelp.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/magic/spellshield.h"
#include "game/world/routeplan.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/mobile.h"
#include "game/world/trees/tree.h"
#include "game/core/balance/inforecords_world.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/ward_shield.h"
#include "tw3dlib/path/route_follower.h"

namespace {

class CreatureWalk : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    creature_ = Make(kField, 0);
    ASSERT_NE(creature_, nullptr);
  }
  // The creature's turn as far as its body goes: the sub-action, then the body.
  void Turn(int n = 1) {
    for (int i = 0; i < n; ++i) {
      creature_->RunSubAction();
      creature_->BodyTurn();
    }
  }
  TW3DVector Ahead(float distance) const {
    const TW3DVector at = creature_->body.position;
    return {at.x + distance, at.y, at.z + distance * 0.5f};
  }
  Creature* creature_ = nullptr;
};

TEST_F(CreatureWalk, TheCreaturesBodyHasItsKindsSkeletonAndAnimations) {
  CreatureBody& body = creature_->body;
  EXPECT_EQ(body.BodyName(), CreatureKindBodyName(2));
  ASSERT_GT(body.BoneCount(), 0) << body.BodyFileError();
  ASSERT_NE(body.Animation(0), nullptr);
  ASSERT_NE(body.Animation(1), nullptr);
  Turn();
  ASSERT_EQ(body.currentPose.size(), static_cast<std::size_t>(body.BoneCount()));
  // The head stands above the body's place.
  EXPECT_GT(body.GetHeadPosition().y, body.position.y + 1.0f);
  EXPECT_FALSE(body.LoadBodyFile("nobody"));
  EXPECT_FALSE(body.BodyFileError().empty());
  EXPECT_GT(body.BoneCount(), 0) << "a body file that does not read leaves the body as it was";
}

TEST_F(CreatureWalk, AWalkFollowsItsRouteToThePointBrakingBeforeTheEnd) {
  CreatureBody& body = creature_->body;
  const TW3DVector goal = Ahead(60.0f);
  ASSERT_EQ(body.WalkToPoint(goal, 1.0f, 2.0f, 0), 4);
  EXPECT_EQ(body.moveState, kBodyStateMoving);
  Turn();
  ASSERT_NE(body.Follower()->FirstSegment(), nullptr);
  // The same point again changes nothing: the route is not searched anew.
  const TrackSegment* route = body.Follower()->FirstSegment();
  EXPECT_EQ(body.WalkToPoint(goal, 1.0f, 2.0f, 0), 4);
  EXPECT_EQ(body.Follower()->FirstSegment(), route);
  EXPECT_EQ(body.Follower()->GetState(), TrackFollower::kFollowing);
  // Off the map is no place for a creature.
  EXPECT_EQ(body.WalkToPoint({-500.0f, 0.0f, -500.0f}, 1.0f, 2.0f, 0), 0);
  float fastest = 0.0f;
  int turns = 0;
  bool followed = false;
  while (body.moveState == kBodyStateMoving && turns++ < 400) {
    const TrackFollower* f = body.Follower();
    ASSERT_NE(f, nullptr);
    float left = -1.0f;
    if (f->FirstSegment() != nullptr && f->FirstSegment()->next == nullptr && body.walkState == 6)
      left = TrackDistance(f->GetPosition(), f->FirstSegment()->to);
    Turn();
    followed = followed || body.walkState == 6;
    // The last segment brakes at 12 units a second squared: v <= sqrt(24 g).
    if (left >= 0.0f && body.moveState == kBodyStateMoving)
      EXPECT_LE(body.currentSpeed, std::sqrt(24.0f * left) + 0.01f) << "turn " << turns << ", " << left << " left";
    fastest = std::fmax(fastest, body.currentSpeed);
  }
  EXPECT_TRUE(followed);
  ASSERT_EQ(body.moveState, kBodyStateStanding) << "arrived in " << turns << " turns";
  EXPECT_GT(fastest, body.walkSpeed * 0.5f);
  const float dx = body.position.x - goal.x, dz = body.position.z - goal.z;
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), 2.5f);
  // The creature's map place came along.
  TW3DVector mapped;
  creature_->position.ToWorld(&mapped);
  EXPECT_NEAR(mapped.x, body.position.x, 0.01f);
  EXPECT_NEAR(mapped.z, body.position.z, 0.01f);
}

// Ground falling one unit for each unit east.
class Downhill : public FlatLand {
 public:
  float GetHeight(int32_t x, int32_t) const override { return 1000.0f - static_cast<float>(x) / 6553.6f; }
};

TEST_F(CreatureWalk, DownASteepSlopeTheWalkIsAtMostATenthFaster) {
  CreatureBody& body = creature_->body;
  float fastest[2] = {0.0f, 0.0f};
  Downhill downhill;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "flat" : "downhill");
    if (pass == 1) SetLandscapeQuery(&downhill);
    body.position.y = body.GroundHeight(body.position.x, body.position.z);
    ASSERT_EQ(body.WalkToPoint(Ahead(pass == 0 ? 60.0f : -60.0f), 1.0f, 2.0f, 0), 4);
    if (pass == 1) {
      // Back east again, downhill.
      for (int i = 0; i < 400 && body.moveState == kBodyStateMoving; ++i) Turn();
      ASSERT_EQ(body.WalkToPoint(Ahead(60.0f), 1.0f, 2.0f, 0), 4);
    }
    for (int i = 0; i < 400 && body.moveState == kBodyStateMoving; ++i) {
      Turn();
      fastest[pass] = std::fmax(fastest[pass], body.currentSpeed);
    }
    ASSERT_EQ(body.moveState, kBodyStateStanding);
  }
  SetLandscapeQuery(&land_);
  EXPECT_FLOAT_EQ(fastest[0], body.plannerSpeedLimit);
  EXPECT_FLOAT_EQ(fastest[1], 1.1f * body.plannerSpeedLimit);
}

TEST_F(CreatureWalk, AWalkStartsByTheStepsDirectionAndLength) {
  CreatureBody& body = creature_->body;
  body.heading = 0.0f;  // facing -z
  const TW3DVector at = body.position;
  // Straight ahead and nearer than the start animations' strides: walk on.
  EXPECT_EQ(body.StartWalkStep(at, {at.x + 0.001f, at.y, at.z - 0.01f}), 6);
  // Far and well to one side: the turning start, blended from two starts.
  EXPECT_EQ(body.StartWalkStep(at, {at.x + 400.0f, at.y, at.z}), 5);
  ASSERT_NE(body.Blend(), nullptr);
  EXPECT_GT(body.Blend()->duration, 0);
  // Behind: the second and third start animations of its side.
  EXPECT_EQ(body.StartWalkStep(at, {at.x - 1.0f, at.y, at.z + 400.0f}), 5);
  EXPECT_TRUE(body.blendFirst == 11 || body.blendFirst == 14) << body.blendFirst;
  EXPECT_EQ(body.blendSecond, body.blendFirst + 1);
}

TEST_F(CreatureWalk, TheCreaturePicksAThingUpAndPutsItDown) {
  CreatureBody& body = creature_->body;
  // The thing lies where the body's reaches meet, straight ahead.
  body.UpdatePickUpPoints();
  TW3DVector mean{0.0f, 0.0f, 0.0f};
  for (const TW3DVector& p : body.pickUpPoint) {
    mean.x += p.x * body.worldScale * 0.25f;
    mean.z += p.z * body.worldScale * 0.25f;
  }
  float s = std::sin(body.heading), c = std::cos(body.heading);
  const TW3DVector spot{body.position.x + c * mean.x - s * mean.z, 0.0f, body.position.z + c * mean.z + s * mean.x};
  MobileObject* crate =
      MobileObject::Create(MapCoords::FromWorldWithHeight(spot), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  CreatureSubAction pick;
  pick.kind = kSubActionPickup;
  pick.object = crate;
  CreatureSubAction drop;
  drop.kind = kSubActionDiscard;
  drop.integer = kBodyPutDownAnim;
  ASSERT_TRUE(creature_->agenda.Add(pick));
  ASSERT_TRUE(creature_->agenda.Add(drop));
  Turn();
  ASSERT_EQ(body.moveState, kBodyStatePickUp);
  bool held = false;
  for (int i = 0; i < 100 && creature_->agenda.current < 1; ++i) {
    Turn();
    if (creature_->physique.held == crate) {
      held = true;
      EXPECT_EQ(crate->IsInMap(), 0) << "held, it is off the map";
    }
  }
  ASSERT_TRUE(held);
  ASSERT_EQ(body.hasHeldObject, 1);
  for (int i = 0; i < 100 && creature_->agenda.current < 2; ++i) Turn();
  EXPECT_EQ(creature_->physique.held, nullptr);
  EXPECT_EQ(body.hasHeldObject, 0);
  EXPECT_EQ(body.heldObject, nullptr);
  // Put down at the hand: in flight to the ground or back on the map, near
  // the creature.
  EXPECT_TRUE(crate->IsInMap() != 0 || (crate->mapFlags & kMapFlagInFlight) != 0);
  TW3DVector where;
  crate->position.ToWorld(&where);
  const float dx = where.x - body.position.x, dz = where.z - body.position.z;
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), 3.0f * body.GetWorldHalfLength() + 5.0f);
}

// A stomp on a crate: the four stomps' foot points span the reach to the two
// sides and in depth, so the foot can be aimed at a thing within it (where the
// creature stands, or from a spot it walks to first). The action completes,
// also when the blow on its last step puts a crate with no life left out of
// the game, and when that crate is what the action's plan aims at.
TEST_F(CreatureWalk, TheCreatureStompsOnAThingAndCompletesWhenItIsGone) {
  CreatureBody& body = creature_->body;
  body.UpdateStompPoints();
  const auto& foot = body.stompPoint;  // near 116 and 115, far 114 and 113
  EXPECT_GT(std::fabs(foot[0].x - foot[1].x), 0.1f) << "the near stomps come down on one spot";
  EXPECT_GT(std::fabs(foot[2].x - foot[3].x), 0.1f) << "the far stomps come down on one spot";
  EXPECT_GT(std::fabs(foot[2].z + foot[3].z - foot[0].z - foot[1].z), 0.2f) << "the far stomps reach no farther";
  TW3DVector mean{0.0f, 0.0f, 0.0f};
  for (const TW3DVector& p : foot) {
    mean.x += p.x * body.worldScale * 0.25f;
    mean.z += p.z * body.worldScale * 0.25f;
  }
  const struct {
    const char* what;
    float farther;  // beyond where the stomps' middle comes down
    bool spent;     // the crate has no life left: the blow ends it
    bool planned;   // the plan's target is the crate
  } cases[] = {{"within reach", 0.0f, false, false},
               {"a walk off", 25.0f, false, false},
               {"spent, within reach", 0.0f, true, false},
               {"spent, the plan's target", 0.0f, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const float s = std::sin(body.heading), c = std::cos(body.heading);
    TW3DVector spot{body.position.x + c * mean.x - s * mean.z, 0.0f, body.position.z + c * mean.z + s * mean.x};
    spot.x += k.farther;
    MobileObject* crate =
        MobileObject::Create(MapCoords::FromWorldWithHeight(spot), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->IsInMap(), 1);
    if (k.spent) crate->SetLife(0.0f);
    // The stomp row's plan on the crate (desire 3 as in the other plans here).
    if (k.planned) creature_->mind.plan = CreaturePlan(3, 18, creature_, crate, nullptr, 1.0f);
    creature_->completedAction = -1;
    CreatureSubAction stomp;
    stomp.kind = kSubActionStomp;
    stomp.object = crate;
    ASSERT_TRUE(creature_->agenda.Add(stomp));
    // Each turn the mind and the steps let go of things gone from the game
    // first, as in the creature's own turn.
    for (int i = 0; i < 600 && creature_->completedAction == -1 && creature_->agenda.count != 0; ++i) {
      CreatureForgetRemovedThings(creature_);
      creature_->ForgetRemovedSubActionThings();
      Turn();
    }
    EXPECT_EQ(creature_->completedAction, creature_->mind.plan.action) << "the stomp did not complete";
    EXPECT_EQ(crate->IsActive(), k.spent ? 0 : 1);
    if (!k.spent) crate->Remove(false);
  }
}

// A thing with a tree between it and the creature: the spot on the line
// through the creature from which the hand or the foot would meet it lies in
// the circle the creature's routes keep round the tree, and a walk there
// ends short of it for ever. The spot given lies as far from the thing, round
// it, where the routes can take the creature, for a reach and for a stomp.
TEST_F(CreatureWalk, TheSpotToReachAThingFromIsOneItsRoutesCanTakeItTo) {
  CreatureBody& body = creature_->body;
  const TW3DVector thingAt = Ahead(20.0f);
  MobileObject* crate =
      MobileObject::Create(MapCoords::FromWorldWithHeight(thingAt), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  TW3DVector at{};
  crate->position.ToWorld(&at);
  const float dx = body.position.x - at.x, dz = body.position.z - at.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  TW3DVector treeAt{at.x + 2.5f * dx / d, 0.0f, at.z + 2.5f * dz / d};
  Tree* tree = Tree::Create(MapCoords::FromWorldWithHeight(treeAt), &TreeInfoTable()[3], nullptr, 1.0f, 0.0f, 1.0f);
  ASSERT_NE(tree, nullptr);
  for (const int32_t animation : {kBodyStatePickUp, kBodyStateStomp}) {
    SCOPED_TRACE(animation == kBodyStatePickUp ? "a reach" : "a stomp");
    const float reach = CreatureReachDistance(*creature_, animation);
    ASSERT_GT(reach, 0.0f);
    const TW3DVector onLine{at.x + reach * dx / d, body.position.y, at.z + reach * dz / d};
    ASSERT_EQ(body.FirstSpotClearForRoutes(&onLine, 1), -1) << "the tree does not wall the spot on the line off";
    TW3DVector stand{};
    ASSERT_EQ(CreatureGetGrabPosition(*creature_, crate, animation, &stand), 1);
    EXPECT_EQ(body.FirstSpotClearForRoutes(&stand, 1), 0) << "a spot the routes keep out of";
    const float ex = stand.x - at.x, ez = stand.z - at.z;
    EXPECT_NEAR(std::sqrt(ex * ex + ez * ez), reach, 0.5f) << "not within reach of the thing";
  }
  tree->Remove(false);
  crate->Remove(false);
}

TEST_F(CreatureWalk, AStopEndsTheWalkTheActionAndTheRunsFlags) {
  CreatureBody& body = creature_->body;
  ASSERT_EQ(body.WalkToPoint(Ahead(60.0f), 1.0f, 2.0f, 0), 4);
  Turn(5);
  ASSERT_EQ(body.moveState, kBodyStateMoving);
  CreatureSubAction wait;
  wait.kind = kSubActionWait;
  wait.integer = 100;
  ASSERT_TRUE(creature_->agenda.Add(wait));
  creature_->mind.plan.desire = 3;
  creature_->mind.forced = 1;
  creature_->mind.teleportControl = 1;
  creature_->holdSwitch = 1;
  creature_->returning = 1;
  creature_->stopConfinement = 1;
  creature_->physique.exhaustion = 0.1f;
  body.SetRequiredSpeed(1.0f);
  creature_->StopAction(1, 1);
  EXPECT_EQ(creature_->agenda.count, 0);
  EXPECT_EQ(creature_->mind.plan.desire, kNoDesire);
  EXPECT_EQ(creature_->mind.forced, 0);
  EXPECT_EQ(creature_->mind.teleportControl, 0);
  EXPECT_EQ(creature_->holdSwitch, 0);
  EXPECT_EQ(creature_->returning, 0);
  EXPECT_EQ(creature_->stopConfinement, 0);
  EXPECT_EQ(body.requiredSpeed, CreatureKindValuesOf(creature_->Kind()).walkingSpeed);
  EXPECT_EQ(body.timing, 5000);
  EXPECT_EQ(body.timingMode, 2);
  EXPECT_FLOAT_EQ(body.timingBlend, 0.73f);
  // The route is dropped: the body stands on its next step.
  Turn();
  EXPECT_EQ(body.moveState, kBodyStateStanding);

  // A body lying down gets up; a loop is asked to finish.
  ASSERT_EQ(body.StartFaint(106), 1);
  for (int i = 0; i < 50 && body.moveState != kBodyStateFainted; ++i) Turn();
  ASSERT_EQ(body.moveState, kBodyStateFainted);
  creature_->StopAction(1, 1);
  EXPECT_EQ(body.moveState, kBodyStateGettingUp);
  for (int i = 0; i < 50 && body.moveState != kBodyStateStanding; ++i) Turn();
  ASSERT_EQ(body.StartStaticAnimation(29), 1);
  for (int i = 0; i < 50 && body.moveState != kBodyStateDoStatic; ++i) Turn();
  creature_->StopAction(1, 1);
  EXPECT_EQ(body.moveState, kBodyStateFinishStatic);
}

TEST_F(CreatureWalk, AWalkingBodyKeepsTakingItsFootfallCuesTurnAfterTurn) {
  CreatureBody& body = creature_->body;
  // The living pass begins each creature's turn with a new cue turn: the
  // cues of the turn before are let go whether a frame played them or not.
  body.QueueCue(0.5f, 3, 0, false);
  const uint32_t turnBefore = body.cueTurn;
  creature_->LivingTurn();
  EXPECT_EQ(body.cueTurn, turnBefore + 1);
  EXPECT_EQ(body.cueCount, 0) << "no walk, no cue: the old one is gone";

  // Back and forth for 1,000 turns of the living pass's order, no frame
  // drawn: the footfalls keep coming to the end, never piling up.
  const TW3DVector a = Ahead(-30.0f), b = Ahead(30.0f);
  bool toB = true;
  int footfalls = 0, lateFootfalls = 0, most = 0;
  for (int turn = 0; turn < 1000; ++turn) {
    if (body.moveState != kBodyStateMoving) {
      ASSERT_EQ(body.WalkToPoint(toB ? b : a, 1.0f, 2.0f, 0), 4) << "turn " << turn;
      toB = !toB;
    }
    body.BeginCueTurn();
    Turn();
    most = std::max(most, static_cast<int>(body.cueCount));
    for (int i = 0; i < body.cueCount; ++i) {
      const TW3DBodyCue& cue = body.cueQueue[static_cast<std::size_t>(i)];
      EXPECT_TRUE(cue.a == 3 || cue.a == 4) << "a walk's cues are footfalls";
      EXPECT_GE(cue.when, 0.0f);
      EXPECT_LT(cue.when, 1.0f);
      ++footfalls;
      if (turn >= 900) ++lateFootfalls;
    }
  }
  EXPECT_GT(footfalls, 100);
  EXPECT_GT(lateFootfalls, 5) << "the last hundred turns still take cues";
  EXPECT_LT(most, kBodyCueQueue) << "a turn's cues never fill the queue";
}

}  // namespace

namespace {

// A flat land with a lake of whole cells round a cell.
class Lake : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    const bool wet = row >= lakeRow && row < lakeRow + 6 && column >= lakeColumn && column < lakeColumn + 6;
    cell->altitude = 0;
    cell->flags = wet ? kLandCellWater : 0;
    return true;
  }
  uint32_t lakeRow = 0, lakeColumn = 0;
};

// The help hears each step the creature begins at a place.
class StepListener final : public NoHelp {
 public:
  void CreatureStepGuidance(GPlayer* player, const TW3DVector& at) override {
    players.push_back(player);
    points.push_back(at);
  }
  std::vector<GPlayer*> players;
  std::vector<TW3DVector> points;
};

TEST_F(CreatureWalk, AStepAtAPlaceIsToldToTheHelpOnceAsItBegins) {
  StepListener listener;
  HelpSystem* kept = CurrentGame().Install(&listener);
  CreatureSubAction walk;
  walk.kind = kSubActionMoveToPos;
  walk.argumentKind = kSubArgumentPointAndFloat;
  walk.point = Ahead(30.0f);
  walk.value = 1.0f;
  ASSERT_TRUE(creature_->agenda.Add(walk));
  Turn(5);
  CurrentGame().Install(kept);
  ASSERT_EQ(listener.points.size(), 1u) << "told as the step begins, not each turn it runs";
  EXPECT_EQ(listener.players[0], creature_->GetPlayer());
  EXPECT_FLOAT_EQ(listener.points[0].x, walk.point.x);
  EXPECT_FLOAT_EQ(listener.points[0].z, walk.point.z);
}

// A walk that stopped well short of its point (its arrival distance was
// wide) leaves that point as the body's goal. The goal is not the next
// sub-action's: an approach to the same point walks on and arrives, while a
// walk the sub-action sent itself that stands short of its point has failed.
TEST_F(CreatureWalk, AnApproachToWhereAnEarlierWalkStoppedIsAWalkOfItsOwn) {
  CreatureBody& body = creature_->body;
  const TW3DVector point = Ahead(40.0f);
  auto queueWalk = [&](float arrival) {
    CreatureSubAction walk;
    walk.kind = kSubActionMoveToPos;
    walk.argumentKind = kSubArgumentPointAndFloat;
    walk.point = point;
    walk.value = arrival;
    creature_->mind.plan = CreaturePlan(3, 161, creature_, creature_, nullptr, 1.0f);
    ASSERT_TRUE(creature_->agenda.Add(walk));
  };
  // The walk as a row's only step, run until its row completes or stops.
  auto walkTo = [&](float arrival) {
    creature_->agenda.Clear();
    creature_->completedAction = -1;
    queueWalk(arrival);
    for (int turns = 0; turns < 600 && creature_->agenda.count != 0 &&
                        (creature_->completedAction != 161 || body.IsMoving());
         ++turns)
      Turn();
    ASSERT_EQ(creature_->completedAction, 161) << "the walk to " << arrival << " of the point did not complete";
    ASSERT_FALSE(body.IsMoving());
  };
  auto distance = [&] { return HorizontalDistance(body.position, point); };

  ASSERT_NO_FATAL_FAILURE(walkTo(15.0f));
  ASSERT_GT(distance(), 12.0f) << "the first walk stops short of the point";
  ASSERT_LT(HorizontalDistance(body.WalkGoal(), point), 0.01f) << "and leaves it as the body's goal";

  // Standing short of the goal it holds, the body has failed a sub-action
  // that sent it there itself.
  creature_->agenda.ownWalk = 1;
  EXPECT_EQ(CreatureMoveTo(*creature_, point, 1.0f, 0.0f), 2) << "this sub-action's own walk stood short";
  EXPECT_FALSE(body.IsMoving());

  // A new row's approach there: its first step walks, and it arrives.
  ASSERT_NO_FATAL_FAILURE(walkTo(1.0f));
  EXPECT_LT(distance(), 2.5f) << "the second approach arrives";
}

// A step that walks to a point itself, asked again every turn as a pick-up
// or an approach asks: on open ground its walk stops at the far edge of the
// band it was sent to, a hair beyond it, and that is an arrival, whatever
// the arrival distance.
TEST_F(CreatureWalk, AWalkOfItsOwnThatStopsWhereItWasSentHasArrived) {
  CreatureBody& body = creature_->body;
  const TW3DVector start = body.position;
  for (const float arrival : {0.5f, 5.8f, 17.5f}) {
    SCOPED_TRACE("arrival " + std::to_string(arrival));
    creature_->agenda.Clear();
    creature_->SetCreaturePosition(MapCoords::FromWorldWithHeight(start));
    body.Reset(1, 1);
    const TW3DVector point = Ahead(60.0f);
    int32_t r = 4;
    for (int turns = 0; turns < 600 && (r == 1 || r == 4); ++turns) {
      r = CreatureMoveTo(*creature_, point, arrival, 0.0f);
      Turn();
    }
    EXPECT_EQ(r, 3) << "stood " << HorizontalDistance(body.position, point) << " from the point";
    EXPECT_FALSE(body.IsMoving());
    EXPECT_LE(HorizontalDistance(body.position, point), arrival + 1.05f);
  }
}

using testsupport::Ward;

// A creature walks straight through its own player's shield, in and out
// again; a rival's creature walking across the same shield keeps out of it.
TEST_F(CreatureWalk, AShieldWallsOutARivalsCreatureButNotItsOwnPlayers) {
  constexpr float kRadius = 20.0f;
  const TW3DVector at = creature_->body.position;
  const TW3DVector centre{at.x + 45.0f, at.y, at.z};
  Ward* ward = new (__FILE__, __LINE__) Ward(MapCoords::FromWorldWithHeight(centre), kRadius, &game_->players[0]);
  ASSERT_NE(ward->GetCollisionShape(), nullptr);
  Creature* rival = Make(MapCoords::FromWorldWithHeight({centre.x, at.y, centre.z - 45.0f}), 1);
  ASSERT_NE(rival, nullptr);

  struct Case {
    const char* who;
    Creature* creature;
    TW3DVector goal;
    bool keptOut;
  };
  const Case cases[] = {
      {"its own player's creature", creature_, {centre.x + 45.0f, at.y, centre.z}, false},
      {"a rival's creature", rival, {centre.x, at.y, centre.z + 45.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    CreatureBody& body = c.creature->body;
    ASSERT_EQ(body.WalkToPoint(c.goal, 1.0f, 2.0f, 0), 4);
    float nearest = HorizontalDistance(body.position, centre);
    bool arced = false;
    for (int turns = 0; turns < 600 && body.moveState == kBodyStateMoving; ++turns) {
      c.creature->RunSubAction();
      c.creature->BodyTurn();
      for (const TrackSegment* s = body.Follower()->FirstSegment(); s != nullptr; s = s->next)
        arced = arced || s->kind == TrackSegment::kArc;
      nearest = std::fmin(nearest, HorizontalDistance(body.position, centre));
    }
    ASSERT_EQ(body.moveState, kBodyStateStanding);
    EXPECT_LT(HorizontalDistance(body.position, c.goal), 2.5f) << "the walk arrives";
    if (c.keptOut) {
      EXPECT_TRUE(arced) << "the route bends round the shield";
      EXPECT_GT(nearest, kRadius - 1.0f) << "and keeps out of it";
    } else {
      EXPECT_FALSE(arced) << "the route goes straight through";
      EXPECT_LT(nearest, 1.0f) << "over the shield's middle";
    }
  }
  rival->Remove(true);
  ward->Remove(true);
}

}  // namespace

// A walk to a point in the water is no walk: the body is not sent, and the
// row that asked for it stops with the navigation's failure, its plan
// cleared (no desire) and nothing left queued, the creature standing.
TEST_F(CreatureWalk, AWalkIntoTheWaterIsRefusedAndItsRowStops) {
  Lake lake;
  const TW3DVector at = creature_->body.position;
  const MapCoords ahead = MapCoords::FromWorldWithHeight(Ahead(60.0f));
  lake.lakeRow = ahead.CellRow() - 3u;
  lake.lakeColumn = ahead.CellColumn() - 3u;
  SetLandscapeQuery(&lake);
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
  ASSERT_EQ(ahead.IsWater(), 1) << "the goal lies in the lake";
  CreatureBody& body = creature_->body;
  EXPECT_EQ(body.WalkToPoint(Ahead(60.0f), 1.0f, 2.0f, 0), 0);
  EXPECT_NE(body.moveState, kBodyStateMoving);

  CreatureSubAction walk;
  walk.kind = kSubActionMoveToPos;
  walk.argumentKind = kSubArgumentPointAndFloat;
  walk.point = Ahead(60.0f);
  walk.value = 1.0f;
  creature_->mind.plan = CreaturePlan(3, 161, creature_, creature_, nullptr, 1.0f);
  ASSERT_TRUE(creature_->agenda.Add(walk));
  Turn(3);
  EXPECT_EQ(creature_->agenda.count, 0) << "nothing left queued";
  EXPECT_EQ(creature_->mind.plan.desire, kNoDesire) << "the plan is cleared";
  EXPECT_NE(body.moveState, kBodyStateMoving);
  EXPECT_NEAR(body.position.x, at.x, 0.5f) << "the creature stays where it stood";
  EXPECT_NEAR(body.position.z, at.z, 0.5f);
  SetLandscapeQuery(&land_);
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
}

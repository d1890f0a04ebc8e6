// The turn-side body's physical-action machine on the tool's body, read by
// the device-free reader: the states' transitions, the turn blends, the
// static loop's droppings, pointing's blend, the reach that loses its target
// and the throw's launch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/tw3dlib_creature/creature_fixture.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/body_file.h"

namespace {

// A body whose world is a fixture: a target point, and counts of what the
// machine asked of it.
class ActingBody : public TW3DBodyCore {
 public:
  // Without a target the answer is false and the outputs are left untouched. With one, speed and
  // walk are given as zero.
  bool ActionTargetPoint(TW3DVector* at, float* speed, float* walk) override {
    if (!hasTarget) return false;
    *at = target;
    *speed = 0.0F;
    *walk = 0.0F;
    return true;
  }
  // Called by the machine when it gives a target up, so a test can read hasTarget to see that it
  // did.
  void ClearActionTarget() override { hasTarget = false; }
  // Answers 1 so the machine takes the thing as held. The count shows whether it asked more than
  // once in a reach.
  int PickUpTarget() override {
    ++pickUps;
    return 1;
  }
  // Records the frame number, so a test can check the spacing as well as the count.
  void MakeDropping() override { droppings.push_back(frame); }
  // Keeps the launch point and velocity as they were handed over, for the flight to be worked out
  // afterwards.
  void ThrowHeld(const TW3DVector& at, const TW3DVector& velocity) override {
    thrownFrom = at;
    thrownVelocity = velocity;
    ++throws;
  }
  bool HeldRefusesThrow() override { return false; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the body is stepped, so whatever StepFrame calls back sees the number of
      // the frame in progress.
      ++frame;
      StepFrame(100, position);
    }
  }
  bool hasTarget = false;
  TW3DVector target{};
  int pickUps = 0, throws = 0, frame = 0;
  std::vector<int> droppings;
  TW3DVector thrownFrom{}, thrownVelocity{};
};

class BodyActions : public creaturetest::CreatureFiles {
 protected:
  void SetUp() override {
    CreatureFiles::SetUp();
    std::string why;
    // Stops the setup with the reader's own message if the file cannot be read, before anything is
    // bound to the body.
    ASSERT_TRUE(TW3DReadBodyFile("bape", &file_, &why)) << why;
    body_.position = {0.0F, 0.0F, 0.0F};
    file_.Bind(&body_);
  }
  // Frames until the state changes (at most `limit`), -1 when it never does.
  int FramesUntilLeaves(std::int32_t state, int limit = 400) {
    // Counts from 1, so success is always above 0 and callers need only test for that. The body
    // must already be in the given state: in another one, the first step would count as leaving
    // it.
    for (int n = 1; n <= limit; ++n) {
      body_.Step();
      if (body_.moveState != state) return n;
    }
    return -1;
  }
  // Amid the four reaches' hands, in the world (heading 0, at the origin).
  TW3DVector ReachCentre() {
    body_.UpdatePickUpPoints();
    TW3DVector c{0.0F, 0.0F, 0.0F};
    for (const TW3DVector& p : body_.pickUpPoint) {
      // A quarter of each of the four points, scaled from the body's units to the world's, adds up
      // to their average. The height stays 0.
      c.x += p.x * body_.worldScale * 0.25F;
      c.z += p.z * body_.worldScale * 0.25F;
    }
    return c;
  }
  // Declared before body_, which is bound to it, and therefore destroyed after it.
  TW3DBodyFile file_;
  ActingBody body_;
};

TEST_F(BodyActions, StatesFollowTheirTransitions) {
  struct Case {
    const char* name;
    std::function<void(ActingBody&)> start;
    std::vector<std::int32_t> path;  // the states entered in order
  };
  const std::vector<Case> cases = {
      {"a static animation's start leads into its loop",
       [](ActingBody& b) { ASSERT_EQ(b.StartStaticAnimation(32), 1); },
       {kBodyStateDoStatic}},
      {"a loop asked to finish plays its end",
       [](ActingBody& b) {
         ASSERT_EQ(b.StartStaticAnimation(32), 1);
         // The bound of 100 steps makes a loop that is never reached fail at the checks below, not
         // hang the test.
         for (int n = 0; n < 100 && b.moveState != kBodyStateDoStatic; ++n) b.Step();
         ASSERT_EQ(b.FinishStaticAnimation(), 1);
         ASSERT_EQ(b.moveState, kBodyStateFinishStatic);
       },
       {kBodyStateStanding}},
      {"finishing during the start goes from the start straight to the end",
       [](ActingBody& b) {
         ASSERT_EQ(b.StartStaticAnimation(32), 1);
         // The request is accepted while the start is still playing and remembered until its end,
         // which is why the path has no kBodyStateDoStatic.
         ASSERT_EQ(b.FinishStaticAnimation(), 1);
       },
       {kBodyStateFinishStatic, kBodyStateStanding}},
      {"a faint lies down and stays until getting up",
       [](ActingBody& b) { ASSERT_EQ(b.StartFaint(106), 1); },
       {kBodyStateFainted}},
      {"an object-remove animation plays once",
       [](ActingBody& b) { ASSERT_EQ(b.StartObjectRemoveAnimation(95), 1); },
       {kBodyStateStanding}},
      {"a dance starts, loops and finishes when asked",
       [](ActingBody& b) {
         ASSERT_EQ(b.StartDancing(500), 1);
         // Two frames put the dance under way before it is asked to finish.
         b.Step(2);
         b.FinishDancing();
       },
       {kBodyStateFinishDance, kBodyStateStanding}},
      {"a turn in place ends standing at its heading",
       [](ActingBody& b) { ASSERT_EQ(b.StartTurn(1.0F), 1); },
       {kBodyStateStanding}},
      {"the appearing state plays once",
       [](ActingBody& b) { b.SetMoveState(kBodyStateAppear); },
       {kBodyStateStanding}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new body, so no state or pending request carries over from the one before;
    // only the file's animations are shared.
    ActingBody b;
    file_.Bind(&b);
    c.start(b);
    for (std::int32_t next : c.path) {
      int n = 0;
      const std::int32_t from = b.moveState;
      while (b.moveState == from && n++ < 400) b.Step();
      // The wait stops at the first change of state, so an unexpected state in between fails here
      // as well. So does a body that has not moved on when the 400 frames run out.
      ASSERT_EQ(b.moveState, next) << "from state " << from;
    }
  }
}

TEST_F(BodyActions, StartsAreRefusedWhileBusyOrWithoutTheirAnimations) {
  ASSERT_EQ(body_.StartStaticAnimation(32), 1);
  // The body is in its starting animation now, so the turn and the dance are refused just as a
  // second static animation is.
  EXPECT_EQ(body_.StartStaticAnimation(35), 0);
  EXPECT_EQ(body_.StartTurn(1.0F), 0);
  EXPECT_EQ(body_.StartDancing(500), 0);
  // A faint interrupts any action.
  EXPECT_EQ(body_.StartFaint(106), 1);
  EXPECT_EQ(body_.StartFaint(106), 0);
  // Not bound to a body file, so it has no animations to start. A refused start must also leave it
  // standing.
  ActingBody bare;
  EXPECT_EQ(bare.StartStaticAnimation(32), 0);
  EXPECT_EQ(bare.moveState, kBodyStateStanding);
  // Finish and get up only where they apply.
  EXPECT_EQ(bare.FinishStaticAnimation(), 0);
  EXPECT_EQ(bare.GetUp(), 0);
}

TEST_F(BodyActions, TheFaintedBodyHoldsItsLastPoseUntilItGetsUp) {
  ASSERT_EQ(body_.StartFaint(106), 1);
  ASSERT_GT(FramesUntilLeaves(kBodyStateFaint), 0);
  ASSERT_EQ(body_.moveState, kBodyStateFainted);
  // The lead layer's time at the moment of lying down. Twenty more frames must not move it.
  const std::int32_t held = body_.cycleTime[0];
  body_.Step(20);
  EXPECT_EQ(body_.moveState, kBodyStateFainted);
  EXPECT_EQ(body_.cycleTime[0], held);
  ASSERT_EQ(body_.GetUp(), 1);
  EXPECT_EQ(body_.moveState, kBodyStateGettingUp);
  EXPECT_GT(FramesUntilLeaves(kBodyStateGettingUp), 0);
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
}

TEST_F(BodyActions, ForceFinishDoublesALoopButDoesNotEndIt) {
  ASSERT_EQ(body_.StartStaticAnimation(32), 1);
  ASSERT_GT(FramesUntilLeaves(kBodyStateStartStatic), 0);
  ASSERT_EQ(body_.moveState, kBodyStateDoStatic);
  EXPECT_EQ(body_.ForceFinish(), 1);
  EXPECT_EQ(body_.doubleSpeed, 1);
  // Even at double speed the loop goes round and does not end. It takes FinishStaticAnimation to
  // leave it.
  body_.Step(100);
  EXPECT_EQ(body_.moveState, kBodyStateDoStatic);
  // Standing again clears the double speed.
  body_.FinishStaticAnimation();
  ASSERT_GT(FramesUntilLeaves(kBodyStateFinishStatic), 0);
  EXPECT_EQ(body_.doubleSpeed, 0);
}

TEST_F(BodyActions, TheDroppingLoopMakesOneEveryFifthFrame) {
  ASSERT_EQ(body_.StartStaticAnimation(32), 1);
  ASSERT_GT(FramesUntilLeaves(kBodyStateStartStatic), 0);
  // The wait above stopped on the frame in which the loop was entered, so this is the loop's frame
  // number one.
  const int first = body_.frame;
  body_.Step(15);
  // The loop's first animate step is the frame it was entered in.
  ASSERT_EQ(body_.droppings.size(), 3U);
  // Counting the entry frame as the first, the fifth is first + 4. The next two follow five frames
  // apart, and a fourth, at first + 19, lies beyond the 15 steps taken.
  EXPECT_EQ(body_.droppings[0], first + 4);
  EXPECT_EQ(body_.droppings[1], first + 9);
  EXPECT_EQ(body_.droppings[2], first + 14);
}

TEST_F(BodyActions, ATurnOfAQuarterUsesTheMiddleAndLargeAnimations) {
  body_.heading = 0.0F;
  body_.SetTurnTarget(1.5707964F);
  EXPECT_EQ(body_.turnSide, 1);
  EXPECT_EQ(body_.blendFirst, 7);
  EXPECT_EQ(body_.blendSecond, 8);
  // By the rule checked below, a quarter turn measures exactly 1. That falls on the step from one
  // pair of animations to the next, so the later pair is chosen with a fraction of 0.
  EXPECT_EQ(body_.blendFraction, 0.0F);
  ASSERT_NE(body_.Blend(), nullptr);
  // A small turn the other way: small and middle of the other side.
  body_.SetTurnTarget(-0.5F);
  EXPECT_EQ(body_.turnSide, 2);
  EXPECT_EQ(body_.blendFirst, 3);
  EXPECT_EQ(body_.blendSecond, 4);
  // The fraction is the turn measured in quarter turns: 0.5 * 2 / pi is about 0.318.
  EXPECT_NEAR(body_.blendFraction, 0.5F * 2.0F / 3.14159265F, 1e-6);
}

TEST_F(BodyActions, ATurnAskedWhileBusyStartsWhenTheBodyStandsAgain) {
  ASSERT_EQ(body_.StartStaticAnimation(32), 1);
  // StartTurn is refused outright while the body is busy. This call keeps the heading for later
  // and asks the running animation to finish.
  body_.TurnToHeading(2.0F);
  // The static animation was asked to finish; the turn waits.
  EXPECT_EQ(body_.pendingTurn, 1);
  int n = 0;
  while (body_.moveState != kBodyStateTurnInPlace && n++ < 400) body_.Step();
  ASSERT_EQ(body_.moveState, kBodyStateTurnInPlace);
  EXPECT_EQ(body_.pendingTurn, 0);
  ASSERT_GT(FramesUntilLeaves(kBodyStateTurnInPlace), 0);
  // Compared exactly: the turn ends on the heading asked for and not merely near it.
  EXPECT_EQ(body_.heading, 2.0F);
}

TEST_F(BodyActions, StandingContinuesTheIdleCycleWhereItsPhaseHasGone) {
  ASSERT_EQ(body_.StartStaticAnimation(32), 1);
  body_.Step(30);
  // The idle phase has moved on although another animation has been playing all the while.
  const float phase = body_.idlePhase;
  EXPECT_GT(phase, 0.0F);
  body_.FinishStaticAnimation();
  int n = 0;
  while (body_.moveState != kBodyStateStanding && n++ < 400) body_.Step();
  const std::int32_t length = body_.AnimationLength(0);
  // The standing animation resumes at length times phase, cut to a whole number: a length of 1000
  // and a phase of 0.25 would give 250. Starting at 0 instead would show as a jump in the pose.
  EXPECT_EQ(body_.cycleTime[0], static_cast<std::int32_t>(static_cast<float>(length) * body_.idlePhase));
}

TEST_F(BodyActions, PointingStraightAheadWeighsTheFourAnimationsAlike) {
  body_.heading = 0.0F;
  // Ahead is -z; at the body's head height.
  ASSERT_EQ(body_.StartPointing({0.0F, kBodyHeightAtSize1 * body_.userSize, -40.0F}, false), 1);
  // The point is straight ahead, so no turn has to come first.
  EXPECT_EQ(body_.turnDone, 1);
  body_.Step();
  // A point in the middle of the four pointing animations gives each an equal share, and the
  // shares add up to 1.
  for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(body_.layerWeight[static_cast<std::size_t>(l)], 0.25F) << l;
  // The pointing holds until released, then ends.
  body_.Step(30);
  EXPECT_EQ(body_.moveState, kBodyStatePointing);
  // The animation stops at the hold time and waits there. Only ReleasePoint lets it run on to its
  // end.
  EXPECT_EQ(body_.cycleTime[0], body_.keys.reachHoldTime);
  ASSERT_EQ(body_.ReleasePoint(), 1);
  EXPECT_GT(FramesUntilLeaves(kBodyStateFinishPointing), 0);
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
}

TEST_F(BodyActions, APointFarToTheSideIsTurnedToFirst) {
  body_.heading = 0.0F;
  // Thirty degrees to the side puts the point at x = 20, z = -34.6, and the body has to turn
  // first. At the twenty degrees used below it does not, so the limit lies between the two.
  const float side = 30.0F * 3.14159265F / 180.0F;
  ASSERT_EQ(body_.StartPointing({40.0F * std::sin(side), 15.0F, -40.0F * std::cos(side)}, false), 1);
  EXPECT_EQ(body_.turnDone, 0);
  ActingBody near;
  file_.Bind(&near);
  const float small = 20.0F * 3.14159265F / 180.0F;
  ASSERT_EQ(near.StartPointing({40.0F * std::sin(small), 15.0F, -40.0F * std::cos(small)}, false), 1);
  EXPECT_EQ(near.turnDone, 1);
  EXPECT_EQ(near.reverseAnim, 1);
}

TEST_F(BodyActions, APickUpTakesItsThingAtTheContactTime) {
  body_.heading = 0.0F;
  // A target amid the hands is within reach as the body stands, so neither turning nor walking
  // delays the reach.
  body_.target = ReachCentre();
  body_.hasTarget = true;
  ASSERT_EQ(body_.StartReach(kBodyStatePickUp), 1);
  ASSERT_EQ(body_.turnDone, 1);
  int n = 0;
  while (body_.moveState == kBodyStatePickUp && n++ < 200) body_.Step();
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
  // The contact time is passed once in the animation, so the thing is asked for exactly once.
  EXPECT_EQ(body_.pickUps, 1);
  EXPECT_EQ(body_.hasHeldObject, 1);
  // Holding, the body picks up nothing more.
  body_.hasTarget = true;
  // A target is on offer again, so the refusal comes from the held object.
  EXPECT_EQ(body_.StartReach(kBodyStatePickUp), 0);
}

TEST_F(BodyActions, AReachWhoseTargetGoesOutOfRangePlaysBackToItsStart) {
  body_.heading = 0.0F;
  body_.target = ReachCentre();
  body_.hasTarget = true;
  ASSERT_EQ(body_.StartReach(kBodyStatePickUp), 1);
  // Far enough for the animation to have moved, but before the contact time, so nothing has been
  // taken yet.
  body_.Step(2);
  const std::int32_t reached = body_.cycleTime[0];
  ASSERT_GT(reached, 0);
  body_.target = {500.0F, 0.0F, 500.0F};
  body_.Step();
  EXPECT_EQ(body_.objectActionStatus, 2);
  EXPECT_FALSE(body_.hasTarget);
  // The time now runs backwards. The body returns to standing through the start of the animation
  // and so never passes the contact time.
  EXPECT_LT(body_.cycleTime[0], reached);
  int n = 0;
  while (body_.moveState == kBodyStatePickUp && n++ < 200) body_.Step();
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
  EXPECT_EQ(body_.pickUps, 0);
  EXPECT_EQ(body_.hasHeldObject, 0);
}

TEST_F(BodyActions, AThrowLaunchesOnAFlightThatEndsAtItsTarget) {
  body_.heading = 0.0F;
  // Set directly, because a throw needs a held object and the pick-up has a test of its own.
  body_.hasHeldObject = 1;
  // Too near is refused.
  EXPECT_EQ(body_.StartThrowAtPos({0.0F, 0.0F, -0.5F * 15.0F * body_.userSize}, 1.0F), 0);
  const TW3DVector target{0.0F, 0.0F, -60.0F};
  // The flight time asked for. The launch velocity has to bring the object to the target after
  // exactly this long.
  const float t = 1.5F;
  ASSERT_EQ(body_.StartThrowAtPos(target, t), 1);
  EXPECT_EQ(body_.turnDone, 1);
  int n = 0;
  while (body_.moveState == kBodyStateThrowAtPos && n++ < 200) body_.Step();
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
  ASSERT_EQ(body_.throws, 1);
  EXPECT_EQ(body_.hasHeldObject, 0);
  const TW3DVector& a = body_.thrownFrom;
  const TW3DVector& v = body_.thrownVelocity;
  EXPECT_NEAR(a.x + v.x * t, target.x, 1e-3);
  EXPECT_NEAR(a.z + v.z * t, target.z, 1e-3);
  // The launch must make up for the fall during the flight: 9.81 * 1.5 * 1.5 / 2 is about 11.04
  // units. Without that the object would be that far below the target at the end.
  EXPECT_NEAR(a.y + v.y * t - 9.81F * t * t * 0.5F, target.y, 1e-3);
}

TEST_F(BodyActions, AWideFightMoveOutsideTheArenasInnerPartIsRefused) {
  // The arguments place the arena's centre 100 away from the body, with a radius of 20.
  ASSERT_EQ(body_.StartFight(nullptr, {100.0F, 0.0F, 0.0F}, 20.0F), 1);
  EXPECT_EQ(body_.moveState, kBodyStateFightStart);
  EXPECT_EQ(body_.StartFightMove(139, 0.3F), 0) << "only from the ready state";
  // Set by hand to reach the ready state without playing the fight's start.
  body_.SetMoveState(kBodyStateFightReady);
  // 100 from the centre of an arena of 20: outside 0.8 of its radius.
  EXPECT_EQ(body_.StartFightMove(139, 0.3F), 0);
  EXPECT_FLOAT_EQ(body_.moveStrength, 0.8F);
  // Moves the arena to the body. The distance is now 0, inside the 16 that 0.8 of the radius
  // allows, so the same move is accepted.
  body_.arenaCentre = body_.position;
  ASSERT_EQ(body_.StartFightMove(139, 0.3F), 1);
  EXPECT_EQ(body_.moveState, kBodyStateFightStrike);
  EXPECT_EQ(body_.currentAnim, 139);
  ASSERT_EQ(body_.EndFight(), 1);
  // EndFight only asks for the end here; the body is checked for standing after one more frame.
  body_.Step();
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
  EXPECT_EQ(body_.EndFight(), 0);
}

TEST_F(BodyActions, AnIndividualOverlayPlaysOnceOverAnyState) {
  ASSERT_EQ(body_.SetNextIndividualAnimation(63), 1);
  // A second overlay is refused while the first is still waiting or playing.
  EXPECT_EQ(body_.SetNextIndividualAnimation(63), 0);
  int n = 0;
  while (body_.individualAnim != 0 && n++ < 200) body_.Step();
  EXPECT_EQ(body_.individualAnim, 0);
  // The overlay leaves the state machine alone: the body is still standing once it has played out.
  EXPECT_EQ(body_.moveState, kBodyStateStanding);
  // A number that belongs to no state gives a fixed text, so the name can be printed for any value
  // tried here.
  EXPECT_EQ(std::string(TW3DBodyCore::StateName(38)), "Invalid!");
  EXPECT_EQ(std::string(TW3DBodyCore::StateName(19)), "Turning");
}

}  // namespace

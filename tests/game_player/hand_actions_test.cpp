// A computer god's hand: the hand-action table played by PlayerActionState
// on player 0's interface of the headless session.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/player/playeractions.h"
#include "tests/game_player/hand_fixture.h"

namespace {

using Arg = PlayerSubActionArgument;

// One object stands in for both the display and the temple, so a test can read what the hand said
// and steer the charging of an icon from the same place.
class Neighbours : public NoDisplay, public TempleStandIn {
 public:
  void ShowScreenMessage(const char* text) override { said.emplace_back(text); }
  // Yes for whatever thing is asked about, which lets the fixture's plain `rock` be passed as the
  // icon in the chant and charging actions.
  bool IsSpellIcon(GameThing*) override { return true; }
  bool IconHasWorshipSite(GameThing*) override { return true; }
  bool IconCharging(GameThing*) override { return charging; }
  float IconRemainingCost(GameThing*) override { return remainingCost; }
  // With this fixed at no and `charging` left false, action 33 has no way to succeed and must run
  // into its time limit.
  bool IconCanStartCharging(GameThing*, GInterfaceStatus*, int32_t) override { return false; }

  std::vector<std::string> said;
  bool charging = false;
  // Above zero by default, so a chant stays waiting until a test sets it to 0.
  float remainingCost = 5.0f;
};

class HandActions : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    nInstalled_.emplace(&n);
  }
  void TearDown() override {
    nInstalled_.reset();
    HandSession::TearDown();
  }
  // Steps until the queue runs dry (at most `limit` turns); the step count.
  int32_t RunDry(PlayerActionState& s, int32_t limit = 1000) {
    int32_t steps = 0;
    // The limit keeps an action that never ends from hanging the test. A refusal also empties the
    // queue, and its result is dropped here, so a caller who cares must look at the state
    // afterwards.
    while (s.HasCurrentAction() && steps < limit) {
      s.RunStep();
      ++steps;
    }
    return steps;
  }
  Neighbours n;
  // Declared after `n` because members are destroyed in reverse order: the providers go before the
  // object they were given. The optional delays their construction until SetUp.
  std::optional<testsupport::Providers<LocalDisplay, TempleSystem>> nInstalled_;
};

// The approach is the row of the move put in front of an action: 2 for a pick-up is the move to a
// thing. Valid rows are 0 to 36, so an approach of 37 names no row, as the moves 1 and 36 show,
// which need none before them.
TEST(HandActionTable, NamesAndApproachesAsStored) {
  const struct {
    int32_t row;
    const char* name;
    int32_t approach;
  } cases[] = {
      {0, "PickUpObject", 2},          {1, "MoveHandToPos", 37},           {7, "ThrowObjectInHandAtPos", 4},
      {8, "DropObjectInHandAtPos", 1}, {16, "CastSpellAtPos", 1},          {18, "CastShieldAtPos", 1},
      {22, "MakeGesture", 37},         {31, "SetCreatureSpeedForJourney", 2}, {36, "SetHandToPosDirectY", 37},
  };
  for (const auto& c : cases) {
    const HandActionRow* row = HandActionTableRow(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, c.name);
    EXPECT_EQ(row->approach, c.approach) << c.name;
  }
  // One past the last row and one before the first both give null, so a caller has to test the row
  // before reading it.
  EXPECT_EQ(HandActionTableRow(37), nullptr);
  EXPECT_EQ(HandActionTableRow(-1), nullptr);
}

TEST(HandActionTable, ArgumentListsKeepTheGivenArgumentsInOrder) {
  const PlayerSubActionArgument w = PlayerSubActionArgument::Whole(7);
  const PlayerSubActionArgument n = PlayerSubActionArgument::Number(2.5f);
  EXPECT_TRUE(MakeArgumentList().empty());
  // A null is skipped and does not end the list: 7, null, 2.5 becomes two entries, with 2.5 moved
  // up to index 1.
  const HandActionArguments gaps = MakeArgumentList(&w, nullptr, &n);
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0].kind, kArgWhole);
  EXPECT_EQ(gaps[0].whole, 7);
  EXPECT_EQ(gaps[1].kind, kArgNumber);
  EXPECT_EQ(MakeArgumentList(&n, &n, &w, &w).size(), 4u);
}

TEST_F(HandActions, PickUpRunsOneInsertedApproachThenTakesTheThing) {
  PlayerActionState s(0, 200.0f);
  s.SetHand(TW3DVector{100.0f, 10.0f, 100.0f});
  ASSERT_TRUE(s.AddSubAction(0, {Arg::Of(a)}));
  // The first step does not touch the thing yet. It puts the approach in front of the pick-up, so
  // the queue grows from one entry to two.
  s.RunStep();
  ASSERT_EQ(s.Queue().size(), 2u);
  EXPECT_EQ(s.Queue()[0].action, 2);  // MoveHandToObject on a copy of the argument
  EXPECT_EQ(s.Queue()[0].arguments[0].object, a);
  // Counted before each step, while the move is at the front and still in phase 0. The move
  // already inserted gives the first count; another one inserted after arrival would raise it to
  // 2.
  int32_t approaches = 0;
  for (int32_t i = 0; i < 1000 && s.HasCurrentAction(); ++i) {
    approaches += s.Queue()[0].action == 2 && s.Phase() == 0 ? 1 : 0;
    s.RunStep();
  }
  EXPECT_FALSE(s.HasCurrentAction());
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
  EXPECT_NEAR(s.Hand().x, 300.0f, 1.0f);
  EXPECT_NEAR(s.Hand().z, 300.0f, 1.0f);
  EXPECT_EQ(approaches, 1);  // no second approach before the pick-up
  // The status was fed the virtual hand.
  EXPECT_NEAR(face->Status()->HandPosition().x, s.Hand().x, 0.001f);
}

TEST_F(HandActions, SayTextSpendsAnEmptyStartThenHoldsFiftyTurns) {
  PlayerActionState s(0, 20.0f);
  ASSERT_TRUE(s.AddSubAction(9, {Arg::Text("Hello")}));
  s.RunStep();  // the empty start
  EXPECT_TRUE(n.said.empty());
  EXPECT_EQ(s.Phase(), 1);
  s.RunStep();
  ASSERT_EQ(n.said, (std::vector<std::string>{"Hello"}));
  EXPECT_EQ(s.Countdown(), 50);
  // The step that spoke only set the countdown, so fifty more steps follow it: 52 in all with the
  // empty start.
  EXPECT_EQ(RunDry(s), 50);
}

TEST_F(HandActions, StraightMoveLandsOnANearTargetInOneStep) {
  PlayerActionState s(0, 20.0f);
  // Half a unit short of the target on x and level with it on z, so a single step covers the
  // distance.
  s.SetHand(TW3DVector{50.0f, 10.0f, 50.0f});
  ASSERT_TRUE(s.AddSubAction(1, {Arg::At(TW3DVector{50.5f, 0.0f, 50.0f})}));
  s.RunStep();  // start: the target
  s.RunStep();  // run: lands
  // Phases run 0 for the start, 1 for the run and 2 for the finish; landing moves the action on to
  // its finish.
  EXPECT_EQ(s.Phase(), 2);
  EXPECT_FLOAT_EQ(s.Hand().x, 50.5f);
  EXPECT_FLOAT_EQ(s.Hand().y, 10.0f);  // the ground (0) + 10
}

TEST_F(HandActions, AnAbortEmptiesTheQueueAndKeepsOnlyItsReason) {
  PlayerActionState s(0, 20.0f);
  s.SetContextText(0, "attack");
  EXPECT_STREQ(s.ContextText(), "attack");
  ASSERT_TRUE(s.AddSubAction(17, {Arg::At(TW3DVector{10, 0, 10}), Arg::Whole(3)}));
  // A second action waits behind the spell to show that a refusal drops the whole queue and not
  // just the action that failed.
  ASSERT_TRUE(s.AddSubAction(23, {Arg::Number(1.0f)}));
  EXPECT_EQ(s.RunStep(), 1);  // prepare the spell
  EXPECT_EQ(s.RunStep(), 0);  // no spell made
  EXPECT_FALSE(s.HasCurrentAction());
  EXPECT_STREQ(s.FailureText(), "No spell created");  // the reason outlives the reset
  // The context set above is lost with the queue and reads as it does when none was given.
  EXPECT_STREQ(s.ContextText(), "Undefined");
}

TEST_F(HandActions, ChantOnAChargingIconFinishesItsRunAtOnceThenWaitsForTheCharge) {
  PlayerActionState s(0, 20.0f);
  n.charging = true;
  ASSERT_TRUE(s.AddSubAction(32, {Arg::Whole(4), Arg::Of(rock)}));
  s.RunStep();  // the icon has a worship site
  s.RunStep();  // already charging: done
  EXPECT_EQ(s.Phase(), 2);
  // The finish depends on the remaining cost, not on a number of turns: with 5 still to pay,
  // further steps leave the action in place, and one step after the cost reaches 0 ends it.
  for (int i = 0; i < 5; ++i) s.RunStep();
  EXPECT_TRUE(s.HasCurrentAction());
  n.remainingCost = 0.0f;
  s.RunStep();
  EXPECT_FALSE(s.HasCurrentAction());
}

TEST_F(HandActions, ValidateResetsAQueueNamingAGoneThing) {
  PlayerActionState s(0, 20.0f);
  ASSERT_TRUE(s.AddSubAction(2, {Arg::Of(b)}));
  EXPECT_TRUE(s.Validate());
  // The thing itself still exists; the flag alone makes Validate treat it as gone and reset the
  // queue.
  b->flags |= kThingRemoved;
  EXPECT_FALSE(s.Validate());
  EXPECT_FALSE(s.HasCurrentAction());
  // Puts the thing back as it was before the session is torn down. The complement is an int, so
  // the cast cuts it back to eight bits.
  b->flags &= static_cast<uint8_t>(~kThingRemoved);
}

TEST_F(HandActions, EstimatesAddUpAndTheNearMoveCanBeNegative) {
  PlayerActionState s(0, 10.0f);
  s.SetHand(TW3DVector{290.0f, 10.0f, 300.0f});
  ASSERT_TRUE(s.AddSubAction(5, {Arg::Of(a)}));  // 10 from the thing: (10 - 80) / 10
  ASSERT_TRUE(s.AddSubAction(22, {Arg::Whole(1)}));
  ASSERT_TRUE(s.AddSubAction(23, {Arg::Number(2.5f)}));
  ASSERT_TRUE(s.AddSubAction(0, {Arg::Of(a)}));
  s.EstimateDuration(7);
  // In queue order: the near move, the gesture, the wait and the pick-up, 3.6 together. The near
  // move is not clamped at zero: being 70 inside the 80 radius at speed 10 takes 7 off the total.
  EXPECT_NEAR(s.Duration(), -7.0f + 8.0f + 2.5f + 0.1f, 0.001f);
  // The text is the row's name from the table followed by the argument in brackets.
  EXPECT_STREQ(s.DescribeSubAction(s.Queue()[1]), "MakeGesture(1)");
}

// Each hand action played alone from a hand at (100, 10, 100): whether it
// runs to its end or is refused, the reason a refusal gives ("Undefined"
// for a refusal that names none), and what the hand did.
TEST_F(HandActions, EachActionsPreconditionsMovesAndRefusals) {
  const TW3DVector start{100.0f, 10.0f, 100.0f};
  // Distance over the ground only, so the hand's height of 10 above it does not count against the
  // limits below.
  const auto flat = [](const TW3DVector& p, const TW3DVector& q) { return std::hypot(p.x - q.x, p.z - q.z); };
  const TW3DVector atA{300.0f, 0.0f, 300.0f};
  // This argument carries a point and a number together. `a` stands on the point, so the wait is
  // over at once; the other point is about 849 away (600 along both x and z) and `a` never gets
  // there.
  Arg nearA = Arg::At(atA);
  nearA.number = 5.0f;
  Arg farFromA = Arg::At(TW3DVector{900.0f, 0.0f, 900.0f});
  farFromA.number = 5.0f;
  struct Case {
    const char* what;
    int32_t action;
    // A function rather than a list, so the arguments are built when the case runs, after its
    // `before` step.
    std::function<HandActionArguments()> arguments;
    bool refused;
    const char* reason;
    // Called for every case, so it must never be empty: a case with nothing to check passes
    // `none`. `before` may be null and is tested first.
    std::function<void(const PlayerActionState&)> check;
    std::function<void()> before;
  };
  const auto none = [](const PlayerActionState&) {};
  const Case cases[] = {
      {"straight move: lands on the target, on the ground", 1, [] { return HandActionArguments{Arg::At(TW3DVector{140, 55, 100})}; },
       false, "", [](const PlayerActionState& s) {
         EXPECT_FLOAT_EQ(s.Hand().x, 140.0f);
         // The target's own height of 55 is ignored; the hand rides 10 above the ground, which is
         // at 0.
         EXPECT_FLOAT_EQ(s.Hand().y, 10.0f);
       }, nullptr},
      {"three-dimensional move: the height is reached, no ground", 35,
       [] { return HandActionArguments{Arg::At(TW3DVector{100, 50, 100})}; }, false, "",
       [](const PlayerActionState& s) { EXPECT_FLOAT_EQ(s.Hand().y, 50.0f); }, nullptr},
      {"set the hand: the ground's height", 34, [] { return HandActionArguments{Arg::At(TW3DVector{50, 99, 60})}; }, false, "",
       [](const PlayerActionState& s) {
         EXPECT_FLOAT_EQ(s.Hand().x, 50.0f);
         // Here too the 99 asked for gives way to the ground's height; action 36 below is the one
         // that keeps it.
         EXPECT_FLOAT_EQ(s.Hand().y, 10.0f);
         EXPECT_FLOAT_EQ(s.Hand().z, 60.0f);
       }, nullptr},
      {"set the hand exactly", 36, [] { return HandActionArguments{Arg::At(TW3DVector{50, 99, 60})}; }, false, "",
       [](const PlayerActionState& s) { EXPECT_FLOAT_EQ(s.Hand().y, 99.0f); }, nullptr},
      {"near a position: stops inside 80", 4, [] { return HandActionArguments{Arg::At(TW3DVector{400, 0, 100})}; }, false, "",
       [&](const PlayerActionState& s) {
         EXPECT_LT(flat(s.Hand(), TW3DVector{400, 0, 100}), 80.0f);
         // The lower bound shows that the hand stops soon after crossing the 80 line instead of
         // going on to the target, 300 away at the start.
         EXPECT_GT(flat(s.Hand(), TW3DVector{400, 0, 100}), 70.0f);
       }, nullptr},
      {"near a thing: stops inside 80", 5, [&] { return HandActionArguments{Arg::Of(a)}; }, false, "",
       [&](const PlayerActionState& s) { EXPECT_LT(flat(s.Hand(), atA), 80.0f); }, nullptr},
      {"to a thing: within 1", 2, [&] { return HandActionArguments{Arg::Of(a)}; }, false, "",
       [&](const PlayerActionState& s) { EXPECT_LE(flat(s.Hand(), atA), 1.0f); }, nullptr},
      {"inside the influence all the way (the hand's own patch goes with it): to the target", 6,
       [] { return HandActionArguments{Arg::At(TW3DVector{400, 0, 100})}; }, false, "",
       [&](const PlayerActionState& s) { EXPECT_FLOAT_EQ(s.Hand().x, 400.0f); }, nullptr},
      {"wait a second: ten turns of countdown", 23, [] { return HandActionArguments{Arg::Number(1.0f)}; }, false, "", none,
       nullptr},
      {"pick up a thing in flight: refused without a reason", 0, [&] { return HandActionArguments{Arg::Of(a)}; }, true,
       "Undefined", [&](const PlayerActionState&) { EXPECT_TRUE(face->Status()->IsHandEmpty()); },
       [&] { a->mapFlags |= kHandFlagFlying; }},
      {"a spell at a point the magic cannot make", 16,
       [] { return HandActionArguments{Arg::At(TW3DVector{120, 0, 100}), Arg::Whole(3)}; }, true, "No spell created", none,
       nullptr},
      {"a spell toward a point the magic cannot make", 17,
       [] { return HandActionArguments{Arg::At(TW3DVector{120, 0, 100}), Arg::Whole(3)}; }, true, "No spell created", none,
       nullptr},
      {"a spell at a thing the magic cannot make", 15, [&] { return HandActionArguments{Arg::Of(rock), Arg::Whole(3)}; },
       true, "No spell created", none, nullptr},
      {"a shield the magic cannot make", 18,
       [] {
         // The fourth argument is present but names no thing.
         return HandActionArguments{Arg::At(TW3DVector{120, 0, 100}), Arg::Whole(3), Arg::Number(1.0f), Arg::Of(nullptr)};
       },
       true, "No spell created", none, nullptr},
      {"the leash tied by a thing that is no creature", 12, [&] { return HandActionArguments{Arg::Of(rock), Arg::Of(a)}; },
       true, "No player for creature so can't attach leash", none, nullptr},
      {"a journey's speed for a thing that is no creature", 31,
       [&] { return HandActionArguments{Arg::Of(rock), Arg::At(TW3DVector{0, 0, 0})}; }, true, "No creature", none, nullptr},
      {"the leash mode of a thing that is no creature: nothing, done", 11,
       [&] { return HandActionArguments{Arg::Of(rock), Arg::Whole(1)}; }, false, "", none, nullptr},
      {"a thing already near the point", 27, [&] { return HandActionArguments{Arg::Of(a), nearA}; }, false, "", none, nullptr},
      {"a thing that never comes near: a minute, then refused", 27, [&] { return HandActionArguments{Arg::Of(a), farFromA}; },
       true, "Waited too long", none, nullptr},
      {"food from a container that has none", 29, [&] { return HandActionArguments{Arg::Of(rock), Arg::Whole(5)}; }, true,
       "Failed to create food from container", none, nullptr},
      {"wood from a container that has none", 30, [&] { return HandActionArguments{Arg::Of(rock), Arg::Whole(5)}; }, true,
       "Failed to create food from container", none, nullptr},
      {"spells on a thing that is no creature: nothing to wait for", 28, [&] { return HandActionArguments{Arg::Of(rock)}; },
       false, "", none, nullptr},
      {"a totem that is no totem: nothing, done", 20, [&] { return HandActionArguments{Arg::Of(rock), Arg::Whole(3)}; }, false,
       "", none, nullptr},
      {"close the spell down", 19, [] { return HandActionArguments{Arg::Whole(2)}; }, false, "", none, nullptr},
      {"a gesture: traced, and the hand back where it began", 22, [] { return HandActionArguments{Arg::Whole(1)}; }, false, "",
       [&](const PlayerActionState& s) {
         EXPECT_FLOAT_EQ(s.Hand().x, start.x);
         EXPECT_FLOAT_EQ(s.Hand().z, start.z);
       }, nullptr},
      {"an icon that will not start charging: five seconds, then refused", 33,
       [&] { return HandActionArguments{Arg::Whole(4), Arg::Of(rock)}; }, true, "Undefined", none, nullptr},
      {"a drop: the hand lets go by the point", 8, [] { return HandActionArguments{Arg::At(TW3DVector{130, 0, 100})}; }, false,
       "", [&](const PlayerActionState&) { EXPECT_TRUE(face->Status()->IsHandEmpty()); },
       [&] { ASSERT_TRUE(shared->PickUpObject(b)); }},
      {"a gift to the creature: thrown at it from above it, the hand empty", 10,
       [&] { return HandActionArguments{Arg::Of(a)}; }, false, "",
       [&](const PlayerActionState&) {
         EXPECT_TRUE(face->Status()->IsHandEmpty());
         const HandMotionRecord& m = face->Status()->MotionRecord();
         // The throw starts from above the creature, so hardly any sideways speed is needed; a
         // large one would carry the gift past it.
         EXPECT_LT(std::fabs(m.velocity.x) + std::fabs(m.velocity.z), 5.0f) << "aimed away from the creature";
       },
       [&] { ASSERT_TRUE(shared->PickUpObject(b)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Saved before `before` runs, since the flying case sets a flag on `a`, and the same `a`
    // serves the later cases.
    const uint16_t flags = a->mapFlags;
    if (c.before) c.before();
    // A new state for each case, so no failure text or queue is carried over from the one before.
    PlayerActionState s(0, 20.0f);
    s.SetHand(start);
    ASSERT_TRUE(s.AddSubAction(c.action, c.arguments()));
    bool refused = false;
    // Remembers a refusal from any step. RunStep stands left of the || so that it runs on every
    // pass. At ten turns a second the minute's wait takes about 600 steps, well under the limit of
    // 2000.
    for (int32_t i = 0; i < 2000 && s.HasCurrentAction(); ++i) refused = s.RunStep() == 0 || refused;
    EXPECT_FALSE(s.HasCurrentAction());
    EXPECT_EQ(refused, c.refused);
    if (c.refused) EXPECT_STREQ(s.FailureText(), c.reason);
    c.check(s);
    a->mapFlags = flags;
    // Whatever a case leaves in the hand is let go, so the next one starts with the hand empty.
    if (!face->Status()->IsHandEmpty()) s.DropHeld();
  }
}

TEST_F(HandActions, ThrowSetsTheArcAndLetsGo) {
  PlayerActionState s(0, 20.0f);
  // The hand is where `a` stands and 40 from the target, already inside the 80 at which the
  // throw's approach, row 4, stops.
  s.SetHand(TW3DVector{300.0f, 10.0f, 300.0f});
  ASSERT_TRUE(shared->PickUpObject(a));
  const TW3DVector to{340.0f, 0.0f, 300.0f};
  ASSERT_TRUE(s.AddSubAction(7, {Arg::At(to)}));
  RunDry(s, 100);
  EXPECT_TRUE(face->Status()->IsHandEmpty());
  const HandMotionRecord& m = face->Status()->MotionRecord();
  EXPECT_GT(m.velocity.x, 0.0f);
  EXPECT_GT(m.velocity.y, 0.0f);
  // The target differs from the hand's place along x alone, so the throw must have no speed along
  // z, while the upward speed makes the arc.
  EXPECT_NEAR(m.velocity.z, 0.0f, 0.001f);
}

}  // namespace

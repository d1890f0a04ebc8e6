// The creature's sub-action machine: the table's rows as data, rows run to
// their end or stopping the action, the agenda's edge cases (a row without
// handlers, the last slot, Loop, a full agenda, a refused move), the face
// timer, the stop path's interrupt (slot 0's after a completed action) and
// the partner stopped with its creature; the dance recruit's stopping rule;
// a walk's stuck test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/standins/noparticlesteps.h"
#include "game/world/animals/animal.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturesubaction.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/player/interfacestatus.h"
#include "game/world/people/villager.h"
#include "game/world/gmap.h"
#include "game/world/magic/magicfood.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/pot.h"
#include "game/world/things/object.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/game_context.h"

namespace {

class SubActionTest : public CreatureTest {
 protected:
  // A creature of player 0 past the nursery, left to its steps: the mind
  // chooses nothing, the plan is a forced one with an empty agenda.
  Creature* Ready(const MapCoords& at, int32_t player = 0) {
    Creature* c = Make(at, player);
    EXPECT_NE(c, nullptr);
    if (c == nullptr) return nullptr;
    game_->creatures.deliberation = false;
    c->developmentStage = 5;
    // Alive and rested: past the nursery a creature without life or energy dies.
    c->SetLife(1.0f);
    c->physique.energy = 1.0f;
    c->physique.exhaustion = 0.0f;
    c->confinementRadius = 0.0f;
    EXPECT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    return c;
  }
  static void Turns(Creature* c, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      c->LivingTurn();
      c->BodyTurn();
    }
  }
  // Turns until the agenda is no longer busy (at most `limit`): their number.
  static int32_t RunToEnd(Creature* c, int32_t limit) {
    for (int32_t i = 1; i <= limit; ++i) {
      Turns(c, 1);
      if (!c->IsBusy()) return i;
    }
    return -1;
  }
};

}  // namespace

// A sample of rows as the table holds them: the name, the hand rule and which
// of the four handlers each has; the handlers the rows share; the rows of
// each hand rule; a number outside the table has no row.
TEST_F(SubActionTest, TheTableHoldsEachRowsNameHandRuleAndHandlers) {
  struct Row {
    int32_t number;
    const char* name;
    int32_t rule;
    const char* parts;  // S U F I, '-' for none
  };
  const Row rows[] = {
      {0, "Pickup", SUBACTION_HAND_PICKUP, "SU--"},        {1, "Discard", SUBACTION_HAND_HELD, "SUF-"},
      {2, "Eat", SUBACTION_HAND_HELD, "SUFI"},             {4, "StaticAction", SUBACTION_HAND_EMPTY, "SUFI"},
      {8, "MoveToPos", SUBACTION_HAND_ANY, "S-F-"},        {15, "Poo", SUBACTION_HAND_EMPTY, "--F-"},
      {35, "WalkAlongCoast", SUBACTION_HAND_ANY, "----"},  {63, "FollowInterestingObject", SUBACTION_HAND_ANY, "-UF-"},
      {82, "DoTeleport", SUBACTION_HAND_ANY, "-U-I"},      {93, "TransportedByTeleport", SUBACTION_HAND_ANY, "SUFI"},
      {125, "MakeDisciple", SUBACTION_HAND_HELD, "-U--"},  {132, "Sleep", SUBACTION_HAND_EMPTY, "SU-I"},
      {138, "CreatePickUpThenRemove", SUBACTION_HAND_EMPTY, "SUF-"},
      {142, "EatNearestFoodPile", SUBACTION_HAND_EMPTY, "-U--"},
  };
  for (const Row& r : rows) {
    const CreatureSubActionTableEntry& e = CreatureSubActionRow(r.number);
    EXPECT_STREQ(e.name, r.name) << r.number;
    EXPECT_EQ(e.handRule, r.rule) << r.name;
    EXPECT_EQ(e.Start != nullptr, r.parts[0] == 'S') << r.name;
    EXPECT_EQ(e.Update != nullptr, r.parts[1] == 'U') << r.name;
    EXPECT_EQ(e.Finish != nullptr, r.parts[2] == 'F') << r.name;
    EXPECT_EQ(e.Interrupt != nullptr, r.parts[3] == 'I') << r.name;
  }
  const auto row = [](int32_t n) -> const CreatureSubActionTableEntry& { return CreatureSubActionRow(n); };
  EXPECT_EQ(row(0).Update, row(118).Update);
  EXPECT_EQ(row(2).Start, row(128).Start);
  EXPECT_EQ(row(2).Update, row(128).Update);
  EXPECT_NE(row(2).Finish, row(128).Finish);
  EXPECT_EQ(row(55).Start, row(138).Update);
  EXPECT_EQ(row(5).Update, row(95).Update);
  EXPECT_EQ(row(39).Start, row(40).Start);
  EXPECT_EQ(row(4).Interrupt, row(132).Interrupt);
  EXPECT_EQ(row(82).Interrupt, row(112).Interrupt);
  int32_t rules[4] = {};
  for (int32_t n = 0; n < kSubActionCount; ++n) {
    ASSERT_GE(row(n).handRule, 0);
    ASSERT_LE(row(n).handRule, 3);
    ++rules[row(n).handRule];
    EXPECT_LT(std::strlen(row(n).name), 64u);
  }
  EXPECT_EQ(rules[SUBACTION_HAND_HELD], 10);
  EXPECT_EQ(rules[SUBACTION_HAND_EMPTY], 37);
  EXPECT_EQ(rules[SUBACTION_HAND_PICKUP], 1);
  EXPECT_EQ(rules[SUBACTION_HAND_ANY], 95);
  for (int32_t n : {-1, kSubActionCount}) {
    EXPECT_EQ(row(n).Start, nullptr);
    EXPECT_EQ(row(n).Update, nullptr);
  }
}

// Single rows run on a creature: the turns the action takes (a last slot
// without a Finish completes on the turn after its last handler, one whose
// Finish is done in that turn), whether it completes (its completion
// recorded) or stops, and what the row did.
TEST_F(SubActionTest, RowsRunToTheirEndOrStopTheAction) {
  struct Step {
    int32_t subAction;
    SubArgument argument;
  };
  const TW3DVector far = CreatureWorldPoint(MapCoords::FromCell(80, 70));
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int32_t turns;
    bool completes;
  };
  const Case cases[] = {
      {"Wait 3, completed the turn after its last Update", {{kSubActionWait, SubArgument::Integer(3)}}, 4, true},
      {"Wait 0 ends on its first free turn", {{kSubActionWait, SubArgument::Integer(0)}}, 2, true},
      {"a row without handlers passes within the turn",
       {{kSubActionWalkAlongCoast, SubArgument{}}, {kSubActionWalkAlongCoast, SubArgument{}},
        {kSubActionWait, SubArgument::Integer(1)}},
       2,
       true},
      {"a last slot without handlers completes at once", {{kSubActionWalkAlongCoast, SubArgument{}}}, 1, true},
      {"Fail stops", {{kSubActionFail, SubArgument{}}}, 1, false},
      {"CheckValue 1", {{36, SubArgument::Integer(1)}}, 2, true},
      {"CheckValue 2 stops", {{36, SubArgument::Integer(2)}}, 1, false},
      {"MoveToDropPos stops", {{kSubActionMoveToDropPos, SubArgument{}}}, 1, false},
      {"Discard needs something held", {{kSubActionDiscard, SubArgument::Integer(97)}}, 1, false},
      {"Poo: a Finish done completes in its own turn", {{15, SubArgument{}}}, 1, true},
      {"Drink", {{51, SubArgument{}}}, 2, true},
      {"Eat with an empty hand", {{kSubActionEat, SubArgument{}}}, 1, false},
      {"a teleport fades out for 20 turns, moves and fades in for 20",
       {{kSubActionTransportedByTeleport, SubArgument::Point(far)}},
       41,
       true},
  };
  for (const Case& k : cases) {
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    c->physique.poo = 0.7f;
    c->physique.dehydration = 0.6f;
    for (size_t i = 0; i < k.steps.size(); ++i) {
      if (i + 1 == k.steps.size())
        CreatureAgenda(c).AddFinal(k.steps[i].subAction, k.steps[i].argument);
      else
        CreatureAgenda(c).Add(k.steps[i].subAction, k.steps[i].argument);
    }
    EXPECT_EQ(RunToEnd(c, 200), k.turns) << k.what;
    EXPECT_EQ(c->completedAction, k.completes ? kActionBeIdle : 0) << k.what;
    EXPECT_EQ(c->agenda.count, 0) << k.what;
    EXPECT_EQ(c->mind.plan.desire, kNoDesire) << k.what;
    const int32_t first = k.steps.front().subAction;
    if (first == 15) EXPECT_EQ(c->physique.poo, 0.0f);
    if (first == 51) {
      EXPECT_LT(c->physique.dehydration, 0.001f) << "drunk (the turns after raise it again, slowly)";
      EXPECT_TRUE(c->mind.desires.IsInhibited(14));
    }
    if (first == kSubActionTransportedByTeleport) {
      EXPECT_NEAR(c->body.position.x, far.x, 0.01f);
      EXPECT_EQ(c->GetFade(), 0.0f);
    }
    c->Remove(true);
  }
}

// Loop as the last slot restarts the agenda after each pass: the action
// never ends; each pass starts its first sub-action afresh.
TEST_F(SubActionTest, LoopMakesAnEndlessAction) {
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  CreatureAgenda(c).Add(kSubActionWait, SubArgument::Integer(2));
  CreatureAgenda(c).AddFinal(kSubActionLoop, SubArgument{});
  EXPECT_EQ(RunToEnd(c, 60), -1);
  EXPECT_EQ(c->completedAction, 0);
  EXPECT_LE(c->agenda.current, 1);
  // The wait's count went below its start: Loop keeps what the slot holds.
  EXPECT_LT(c->agenda.slots[0].integer, 2);
}

// The face routine runs on the sub-action's first step, then once its
// counter passes the 4-second limit (40 turns); the variant grows by 0..6.
TEST_F(SubActionTest, TheFaceRoutineRunsOnTheFirstStepAndAfterItsInterval) {
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  CreatureAgenda(c).AddFinal(kSubActionWait, SubArgument::Integer(200), kLookNone, 5, 1000);
  Turns(c, 1);
  EXPECT_EQ(c->sub.faceSteps, 0u);
  EXPECT_EQ(c->actions.faceExpression, 5);
  EXPECT_GE(c->sub.faceVariant, 0);
  EXPECT_LE(c->sub.faceVariant, 6);
  Turns(c, 41);
  EXPECT_EQ(c->sub.faceSteps, 41u);
  Turns(c, 1);
  EXPECT_EQ(c->sub.faceSteps, 0u);
  // Without a face routine the counter stays past its limit.
  Creature* plain = Ready(MapCoords::FromCell(70, 60), 1);
  ASSERT_NE(plain, nullptr);
  CreatureAgenda(plain).AddFinal(kSubActionWait, SubArgument::Integer(200));
  Turns(plain, 3);
  EXPECT_EQ(plain->sub.faceSteps, 0xFFFFFFFFu);
}

// The agenda keeps 32 slots: a 33rd is refused. A move outside the allowed
// area is refused and flagged; AddFinal after it marks the slot before
// (-1 on an empty agenda).
TEST_F(SubActionTest, TheAgendaRefusesPastItsSlotsAndOutsideTheArea) {
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  CreatureAgenda queue(c);
  for (int32_t i = 0; i < CreatureSubActionAgenda::kSlots; ++i) queue.Add(kSubActionWait, SubArgument::Integer(i));
  EXPECT_EQ(queue.Add(kSubActionWait, SubArgument::Integer(99)), CreatureSubActionAgenda::kSlots);
  EXPECT_EQ(c->agenda.slots[31].integer, 31);

  c->agenda.Clear();
  c->confinementCentre = c->position;
  c->confinementRadius = 10.0f;
  const TW3DVector outside = CreatureWorldPoint(MapCoords::FromCell(90, 60));
  queue.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(outside, 1.0f));
  EXPECT_EQ(c->agenda.count, 0);
  EXPECT_EQ(c->agenda.outsideArea, 1);
  EXPECT_EQ(c->agenda.finalIndex, -1);
  queue.Add(kSubActionWait, SubArgument::Integer(1));
  queue.AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(outside, 1.0f));
  EXPECT_EQ(c->agenda.count, 1);
  EXPECT_EQ(c->agenda.finalIndex, 0);
}

// A stop runs the current row's interrupt (a teleport's shows the creature
// again at once), and the partner of a joint action is stopped with it.
TEST_F(SubActionTest, AStopRunsTheInterruptAndStopsThePartner) {
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  CreatureAgenda(c).AddFinal(kSubActionTransportedByTeleport,
                             SubArgument::Point(CreatureWorldPoint(MapCoords::FromCell(80, 60))));
  Turns(c, 11);
  EXPECT_GT(c->GetFade(), 0.4f);
  Creature* other = Ready(MapCoords::FromCell(60, 70), 1);
  ASSERT_NE(other, nullptr);
  CreatureAgenda(other).AddFinal(kSubActionWait, SubArgument::Integer(100));
  c->agenda.partner = other;
  other->agenda.partner = c;
  Turns(other, 1);
  ASSERT_TRUE(other->IsBusy());
  c->SetActivityText("Stopping", 1, 1);
  EXPECT_EQ(c->GetFade(), 0.0f);
  EXPECT_EQ(c->agenda.count, 0);
  EXPECT_FALSE(other->IsBusy());
  EXPECT_EQ(other->agenda.partner, nullptr);
  EXPECT_EQ(c->agenda.partner, nullptr);
}

// The dance recruit stops only on an even number of dancers: past 11, all
// but one of an odd number of candidates, or past two thirds of the town.
TEST_F(SubActionTest, TheDanceRecruitStopsOnAnEvenNumber) {
  struct Case {
    int32_t joined, candidates, population;
    bool done;
  };
  const Case cases[] = {
      {12, 30, 100, true},  {11, 30, 100, false}, {10, 30, 100, false},  // at most 12
      {4, 5, 100, true},    {3, 5, 100, false},   {4, 6, 100, false},    // odd candidates keep one back
      {6, 6, 100, false},                                                // an even number runs out
      {4, 30, 5, true},     {2, 30, 5, false},    {5, 30, 5, false},     // past two thirds, on an even number
      {2, 3, 100, true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(CreatureDanceRecruitDone(k.joined, k.candidates, k.population), k.done)
        << k.joined << " of " << k.candidates << " in " << k.population;
}

// A completed action has wrapped its agenda to slot 0 before the stop path
// runs, so the interrupt that runs is slot 0's, not the last slot's: a
// teleport in slot 0 clears a fade the creature took on during the last
// slot (a wait, which has no interrupt). Stopped during that wait, or with a
// wait in slot 0, the fade stays.
TEST_F(SubActionTest, ACompletedActionRunsTheInterruptOfSlotZero) {
  const TW3DVector near = CreatureWorldPoint(MapCoords::FromCell(62, 60));
  struct Case {
    const char* what;
    int32_t first;
    SubArgument firstArgument;
    bool completes;
    float fadeAfter;
  };
  const Case cases[] = {
      {"teleport first, completed: its interrupt clears the fade", kSubActionTransportedByTeleport,
       SubArgument::Point(near), true, 0.0f},
      {"teleport first, stopped in the wait: the wait's own (none) runs", kSubActionTransportedByTeleport,
       SubArgument::Point(near), false, 0.6f},
      {"wait first, completed: nothing clears it", kSubActionWait, SubArgument::Integer(1), true, 0.6f},
  };
  for (const Case& k : cases) {
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    CreatureAgenda(c).Add(k.first, k.firstArgument);
    CreatureAgenda(c).AddFinal(kSubActionWait, SubArgument::Integer(30));
    for (int32_t i = 0; i < 200 && c->agenda.current == 0; ++i) Turns(c, 1);
    ASSERT_EQ(c->agenda.current, 1) << k.what;
    ASSERT_EQ(c->GetFade(), 0.0f) << k.what;
    c->SetFadeTarget(0.6f, 0.0f, 0);
    if (k.completes) {
      ASSERT_GT(RunToEnd(c, 100), 0) << k.what;
      EXPECT_EQ(c->completedAction, kActionBeIdle) << k.what;
    } else {
      Turns(c, 2);
      c->SetActivityText("Stopping", 1, 1);
      EXPECT_EQ(c->completedAction, 0) << k.what;
    }
    EXPECT_EQ(c->agenda.count, 0) << k.what;
    EXPECT_FLOAT_EQ(c->GetFade(), k.fadeAfter) << k.what;
    c->Remove(true);
  }
}

namespace {

// The eating effect on what the creature ate: a protected thing, or one not
// alive, not edible and worth under 5 as food, makes it puke (action 50 for
// desire 11, hunger held back 20 seconds, the thing spat out counted unless
// protected) and leaves its hunger; a living thing is eaten: its kind
// counted and hunger down by ten times its life over the size factor (at
// most 0.8) at food scale 1.
TEST_F(SubActionTest, WhatCannotBeEatenIsPukedAndALivingThingFeedsTheHunger) {
  constexpr int32_t kHunger = 4;
  constexpr int32_t kPuke = 50;
  const struct {
    const char* what;
    bool living, guarded, puked;
  } cases[] = {{"a stone", false, false, true}, {"a guarded stone", false, true, true}, {"a villager", true, false, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    Object* thing = k.living ? static_cast<Object*>(Villager::Create(kField, &VillagerInfoTable()[0], 25, 0))
                             : new (__FILE__, __LINE__) Object(kField, nullptr);
    ASSERT_NE(thing, nullptr);
    if (k.guarded) thing->mapFlags |= 0x4000;
    thing->SetLife(k.living ? 0.02f : 0.0f);  // a thing without life is not alive
    const int32_t kind = thing->GetObjectType() >= 0 && thing->GetObjectType() < 32 ? thing->GetObjectType() : 0;
    const float life = thing->GetLife();
    c->mind.desires.value[kHunger] = 0.9f;
    c->mind.desires.inhibition[kHunger] = 0;
    const int32_t spat = c->sub.spatOutByKind[kind], eaten = c->sub.eatenByKind[kind];
    const int32_t result = CreatureEatObject(*c, thing);
    if (k.puked) {
      EXPECT_EQ(result, SUB_STATE_CONTINUE);
      EXPECT_EQ(c->CurrentAction(), kPuke);
      EXPECT_EQ(c->mind.plan.desire, 11);
      EXPECT_EQ(c->mind.desires.inhibition[kHunger], 20 * kCreatureTurnsPerSecond);
      EXPECT_EQ(c->mind.desires.value[kHunger], 0.9f);
      EXPECT_EQ(c->sub.spatOutByKind[kind], spat + (k.guarded ? 0 : 1));
      EXPECT_EQ(c->sub.eatenByKind[kind], eaten);
    } else {
      EXPECT_EQ(result, SUB_STATE_DONE);
      EXPECT_NE(c->CurrentAction(), kPuke);
      const double size = std::min(c->sub.sizeFactor, 0.8f);
      EXPECT_NEAR(c->mind.desires.value[kHunger], std::clamp(0.9 - 10.0 * life / size, 0.0, 1.0), 1e-6);
      EXPECT_EQ(c->sub.eatenByKind[kind], eaten + 1);
      EXPECT_EQ(c->mind.attitude.eatenAlive, 1);
    }
    if (k.guarded) thing->Delete();
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// A row that gives up on its thing (here: the thing left the map) marks the
// mind's belief about it used, so the choice passes it over for a while; a
// believed thing the row never named stays as it was.
TEST_F(SubActionTest, ARowThatGivesUpOnItsThingMarksItsBeliefUsed) {
  constexpr int32_t kDesireFriend = 16;
  const struct {
    const char* what;
    int32_t subAction;
  } cases[] = {{"Stomp", kSubActionStomp}, {"Pickup", kSubActionPickup}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    auto stone = [] {
      return new (__FILE__, __LINE__) Rock(kField, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
    };
    Rock* gone = stone();
    Rock* other = stone();
    CreatureBelief* used = CreatureGetBeliefAbout(c, gone);
    CreatureBelief* untouched = CreatureGetBeliefAbout(c, other);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(untouched, nullptr);
    ASSERT_TRUE(CreatureIsUsableObject(c, used, kDesireFriend));
    gone->RemoveFromMap();
    CreatureAgenda(c).AddFinal(k.subAction, SubArgument::Object(gone));
    EXPECT_GT(RunToEnd(c, 5), 0);
    EXPECT_EQ(c->completedAction, 0) << "the row stops the action";
    EXPECT_TRUE(used->WasRecentlyUsed());
    EXPECT_EQ(used->usedTurn, CurrentGameTurn());
    EXPECT_FALSE(CreatureIsUsableObject(c, used, kDesireFriend));
    EXPECT_FALSE(untouched->WasRecentlyUsed());
    EXPECT_TRUE(CreatureIsUsableObject(c, untouched, kDesireFriend));
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// Watching the player lasts while the player pays the creature attention and
// never ends by itself. A busy hand (movement above 30) behind the creature
// turns it round to face it; a quiet one leaves the creature as it stands
// (the camera it would look to is no game state); without attention, or
// once the attention is gone, the row is done.
TEST_F(SubActionTest, WatchingThePlayerFollowsTheBusyHandWhileItHasTheAttention) {
  const struct {
    const char* what;
    int32_t attention;
    float movement;
    bool turns;
  } cases[] = {{"no attention", 0, 45.0f, false}, {"a busy hand", 1, 45.0f, true}, {"a quiet hand", 1, 30.0f, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
    ASSERT_NE(status, nullptr);
    // The hand 30 units straight behind the creature.
    const float back = c->body.heading + 3.1415927f;
    TW3DVector hand = c->body.position;
    hand.x += 30.0f * std::sin(back);
    hand.z -= 30.0f * std::cos(back);
    status->SetHandPosition(hand, hand);
    status->UpdateTurn(100.0f);
    auto facing = [&] {
      const float to = TW3DVector{hand.x - c->body.position.x, 0.0f, hand.z - c->body.position.z}.GetHeading();
      return std::fabs(HeadingDifference(to, c->body.heading));
    };
    ASSERT_GT(facing(), 1.5707964f);
    c->mind.attitude.attention = k.attention;
    CreatureAgenda(c).AddFinal(worldsub::kWatchPlayerWhileHeHasYourAttention, SubArgument{});
    if (k.attention == 0) {
      EXPECT_EQ(RunToEnd(c, 5), 2) << "done at its first step";
    } else {
      for (int32_t i = 0; i < 100; ++i) {
        c->mind.attitude.handMovement = k.movement;  // the hand stays busy (or quiet) however it decays
        Turns(c, 1);
      }
      EXPECT_TRUE(c->IsBusy()) << "the row goes on while the attention lasts";
      if (k.turns)
        EXPECT_LT(facing(), 1.5707964f);
      else
        EXPECT_GT(facing(), 1.5707964f);
      c->mind.attitude.attention = 0;
      EXPECT_GT(RunToEnd(c, 200), 0) << "the row ends with the attention";
    }
    EXPECT_EQ(c->completedAction, kActionBeIdle);
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// Telling the player how it feels shows the player's feedback while it is
// under ten seconds old (a slap as 56, a stroke as 55); older, its strongest
// animated desire, and nothing to show fails the step.
TEST_F(SubActionTest, TellingThePlayerShowsRecentFeedbackElseItsStrongestAnimatedDesire) {
  int32_t animated = -1;
  for (int32_t d = 0; d < kNoDesire && animated < 0; ++d)
    if (DesireCallbacks(d).animation >= 0) animated = d;
  ASSERT_GE(animated, 0) << "no desire with an animation";
  struct Case {
    const char* what;
    float feedback;
    int32_t secondsAgo;
    bool desire;  // the animated desire is activated and strong
    int32_t result, animation;
  };
  const int32_t desireAnimation = DesireCallbacks(animated).animation;
  const Case cases[] = {
      {"a slap 9 s ago", -1.0f, 9, true, SUB_STATE_DONE, 56},
      {"a stroke 9 s ago", 1.0f, 9, true, SUB_STATE_DONE, 55},
      {"a slap 11 s ago", -1.0f, 11, true, SUB_STATE_DONE, desireAnimation},
      {"a slap 11 s ago, no desire to show", -1.0f, 11, false, SUB_STATE_FAILURE, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    game_->data.gameTurn = 1000;
    c->mind.attitude.TakeFeedback(k.feedback, game_->data.gameTurn - k.secondsAgo * kCreatureTurnsPerSecond);
    for (int32_t d = 0; d < kNoDesire; ++d) {
      c->mind.desires.SetActivated(d, k.desire && d == animated);
      c->mind.desires.value[d] = k.desire && d == animated ? 1.0f : 0.0f;
    }
    c->body.Reset(1, 1);
    EXPECT_EQ(SubCommunicateToPlayerStart(*c), k.result);
    if (k.animation >= 0) EXPECT_EQ(c->body.currentAnim, k.animation);
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// A sleeping creature wakes once rested (past 50 steps) by day; at night it
// sleeps on until the kind's sleep length has passed, however rested.
TEST_F(SubActionTest, ASleepingCreatureSleepsOnThroughTheNight) {
  constexpr float kNoon = 12.0f, kMidnight = 0.5f;
  struct Case {
    const char* what;
    float hour, exhaustion;
    bool pastSleepLength;
    int32_t steps, result;
  };
  const Case cases[] = {
      {"rested by day", kNoon, 0.0f, false, 51, SUB_STATE_DONE},
      {"rested by day, too soon", kNoon, 0.0f, false, 50, SUB_STATE_CONTINUE},
      {"rested at night", kMidnight, 0.0f, false, 51, SUB_STATE_CONTINUE},
      {"nearly rested at night, past the sleep length", kMidnight, 0.05f, true, 0, SUB_STATE_DONE},
      {"tired at night, past the sleep length", kMidnight, 0.5f, true, 0, SUB_STATE_CONTINUE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetTimeOfDay(k.hour);
    ASSERT_EQ(IsNight(), k.hour == kMidnight);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    c->physique.exhaustion = k.exhaustion;
    // The kind's sleep length (300 s) x the size factor x 5, in steps.
    const float length = c->sub.sizeFactor * 300.0f * 5.0f;
    c->agenda.stepTurns = k.pastSleepLength ? static_cast<int32_t>(length) + 1 : k.steps;
    EXPECT_EQ(SubSleepUpdate(*c), k.result);
    c->Remove(true);
    DeleteAllWorldThings();
  }
  SetTimeOfDay(kNoon);
}

// The nearest-food-pile row looks for magic food in the five-by-five square
// of cells round the creature: a pile there is eaten by a plan of its own
// (hunger, EatFromFoodPile, the pile its target); one beyond the square, or
// a plain food pile, is none and the row fails.
TEST_F(SubActionTest, TheFoodPileRowEatsMagicFoodOfTheSquareRoundTheCreature) {
  constexpr int32_t kHunger = 4, kEatFromFoodPile = 158;
  struct Case {
    const char* what;
    int16_t dx, dz;
    bool magic;
    int32_t result;
  };
  const Case cases[] = {
      {"magic food at the square's corner", 2, -2, true, SUB_STATE_CONTINUE},
      {"magic food under the creature", 0, 0, true, SUB_STATE_CONTINUE},
      {"magic food three cells along", 3, 0, true, SUB_STATE_FAILURE},
      {"a plain food pile under the creature", 0, 0, false, SUB_STATE_FAILURE},
  };
  // The two pile kinds (magic food, a plain food pile): a food pile of
  // room enough; the records' values come back after the test.
  struct Field {
    uint32_t offset;
    int32_t value;
  };
  const Field pileKind[] = {{0, 1}, {4, 0}, {8, 0}, {12, 0}, {16, kPotFoodPile}, {20, -1}};
  const float capacity = 1000.0f, step = 200.0f;
  int32_t saved[2][6];
  for (int32_t e = 0; e < 2; ++e) {
    GPotInfo& r = PotInfoTable()[e == 0 ? kPotFreeFood : kPotFoodPile];
    for (int32_t f = 0; f < 6; ++f) {
      saved[e][f] = r.own.I32(pileKind[f].offset);
      r.own.SetI32(pileKind[f].offset, pileKind[f].value);
    }
    r.own.SetF32(8, capacity);
    r.own.SetF32(12, step);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    MapCoords at = c->position;
    at.StepCell(MapCellStep{k.dx, k.dz});
    Object* pile = k.magic ? static_cast<Object*>(CreateMagicResource(at, c, 0, 500.0f, nullptr))
                           : static_cast<Object*>(Pot::Create(at, kPotFoodPile, 500.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
    ASSERT_NE(pile, nullptr);
    ASSERT_EQ(TheGameMap()->GetCell(pile->position), TheGameMap()->GetCell(at)) << "the pile lies in its cell";
    CreatureAgenda(c).AddFinal(142, SubArgument{});
    EXPECT_EQ(SubEatNearestFoodPileUpdate(*c), k.result);
    if (k.result == SUB_STATE_CONTINUE) {
      EXPECT_EQ(c->mind.plan.desire, kHunger);
      EXPECT_EQ(c->mind.plan.action, kEatFromFoodPile);
      EXPECT_EQ(c->mind.plan.target, pile);
      ASSERT_NE(c->mind.plan.targetBelief, nullptr);
      EXPECT_EQ(c->mind.plan.targetBelief->thing, pile);
    } else {
      EXPECT_NE(c->mind.plan.action, kEatFromFoodPile);
    }
    c->Remove(true);
    DeleteAllWorldThings();
  }
  for (int32_t e = 0; e < 2; ++e)
    for (int32_t f = 0; f < 6; ++f)
      PotInfoTable()[e == 0 ? kPotFreeFood : kPotFoodPile].own.SetI32(pileKind[f].offset, saved[e][f]);
}

// ShatterRock breaks the rock of its slot in two (the rock leaves the game
// for two smaller ones in flight); anything else in the slot aborts the
// action and stays.
TEST_F(SubActionTest, ShatteringARockBreaksItAndAnythingElseAborts) {
  const struct {
    const char* what;
    bool rock;
    int32_t result;
  } cases[] = {{"a rock", true, SUB_STATE_DONE}, {"a villager", false, SUB_STATE_ABORT}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    Object* thing = k.rock ? static_cast<Object*>(new (__FILE__, __LINE__) Rock(kField, &MobileStaticInfoTable()[20],
                                                                                 nullptr, nullptr, 0.0f, 1.0f))
                           : static_cast<Object*>(Villager::Create(kField, &VillagerInfoTable()[0], 25, 0));
    ASSERT_NE(thing, nullptr);
    CreatureAgenda(c).AddFinal(117, SubArgument::Object(thing));
    c->agenda.current = 0;
    EXPECT_EQ(SubShatterRockUpdate(*c), k.result);
    EXPECT_EQ(thing->IsActive() == 0, k.rock) << "only the rock leaves the game";
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// Eating an animal feeds the hunger by its kind's meat value.
TEST_F(SubActionTest, AnEatenAnimalFeedsTheHungerByItsKindsMeatValue) {
  constexpr int32_t kHunger = 4, kSheepRow = 4;
  // The sheep kind's meat value (of its living block), made small so that
  // the hunger it leaves shows.
  constexpr uint32_t kMeatValue = 132;
  GAnimalInfo& sheep = AnimalInfoTable()[kSheepRow];
  const float meat = sheep.GLivingInfo::own.F32(kMeatValue);
  sheep.GLivingInfo::own.SetF32(kMeatValue, 0.2f);
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  Animal* animal = Animal::CreateInNewFlock(kField, &sheep, nullptr, 3);
  ASSERT_NE(animal, nullptr);
  animal->SetLife(1.0f);
  ASSERT_NE(animal->IsAlive(), 0);
  c->mind.desires.value[kHunger] = 0.9f;
  EXPECT_EQ(CreatureEatObject(*c, animal), SUB_STATE_DONE);
  const float size = std::min(c->sub.sizeFactor, 0.8f);
  EXPECT_NEAR(c->mind.desires.value[kHunger], 0.9f - 0.2f / size, 1e-5f);
  sheep.GLivingInfo::own.SetF32(kMeatValue, meat);
  c->Remove(true);
}

// A step done while the owner's camera looks at the creature marks the
// deed as seen by the player at that turn; one done while the camera looks
// away, or from beyond its range, leaves the mark as it was.
TEST_F(SubActionTest, AStepDoneUnderThePlayersEyeMarksTheDeedSeen) {
  const struct {
    const char* what;
    float away;     // the camera's distance from the creature
    bool looksAt;  // the camera looks at the creature (else straight away from it)
    bool seen;
  } cases[] = {{"looked at", 30.0f, true, true}, {"looked away from", 30.0f, false, false},
               {"looked at from beyond the view's range", 500.0f, true, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    game_->data.gameTurn = 700;
    GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
    ASSERT_NE(status, nullptr);
    const TW3DVector at = c->body.position;
    const TW3DVector eye{at.x + k.away, at.y + 5.0f, at.z};
    const TW3DVector focus = k.looksAt ? at : TW3DVector{eye.x + 10.0f, eye.y, eye.z};
    status->SetCamera(eye, focus);
    const int32_t before = c->actions.learningContext[4];
    CreatureAgenda(c).AddFinal(kSubActionWait, SubArgument::Integer(0));
    EXPECT_EQ(RunToEnd(c, 5), 2);
    EXPECT_EQ(c->actions.learningContext[4], k.seen ? 700 : before);
    status->SetCamera(TW3DVector{}, TW3DVector{});
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// A request to fight (kind 3) is weighed by the asked creature's desires: a
// creature with no wish to fight refuses and the asking creature's action
// stops (the refusal's advice is the partner tests'); with the scripts'
// forced fight on it agrees however it feels, and the two become partners.
TEST_F(SubActionTest, ARequestToFightIsGrantedWhenTheScriptForcesTheFight) {
  constexpr int32_t kFight = 3;
  const struct {
    const char* what;
    bool forced;
    int32_t result;
  } cases[] = {{"weighed by its desires", false, SUB_STATE_FAILURE}, {"a forced fight", true, SUB_STATE_DONE}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Ready(kField);
    Creature* other = Ready(MapCoords::FromCell(62, 60), 1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(other, nullptr);
    for (float& v : other->mind.desires.value) v = 0.0f;
    CreatureSetForcedFight(k.forced);
    CreatureAgenda(c).AddFinal(kSubActionRequestPartner, SubArgument::ObjectAndInteger(other, kFight));
    c->agenda.current = 0;
    EXPECT_EQ(SubRequestPartnerUpdate(*c), k.result);
    EXPECT_EQ(c->agenda.partner, k.forced ? other : nullptr);
    CreatureSetForcedFight(false);
    c->agenda.partner = other->agenda.partner = nullptr;
    c->Remove(true);
    other->Remove(true);
    DeleteAllWorldThings();
  }
}

// RaiseTotem lifts the totem of its slot by a fiftieth of its height a turn
// until it stands full, LowerTotem takes it back down the same way; a slot
// that names no totem fails the step.
TEST_F(SubActionTest, ACreatureRaisesAndLowersATotemStepByStep) {
  constexpr int32_t kRaiseTotem = 49, kLowerTotem = 50;
  GAbodeInfo record;
  record.SetObjectType(3);
  record.own.SetI32(0, kAbodeKindTotem);
  PuzzleTotem* totem = PuzzleTotem::Create(MapCoords::FromCell(64, 60), &record, 0.0f, 1.0f);
  ASSERT_NE(totem, nullptr);
  ASSERT_EQ(totem->level, 0);
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  CreatureAgenda(c).AddFinal(kRaiseTotem, SubArgument::Object(totem));
  Turns(c, 10);
  EXPECT_GT(totem->level, 5) << "on its way up";
  EXPECT_LT(totem->level, 30);
  EXPECT_GT(RunToEnd(c, 100), 30);
  EXPECT_EQ(c->completedAction, kActionBeIdle);
  EXPECT_EQ(totem->level, totem->levelCount);
  EXPECT_EQ(c->sub.totem, nullptr);
  ASSERT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
  c->agenda.Clear();
  c->completedAction = 0;
  CreatureAgenda(c).AddFinal(kLowerTotem, SubArgument::Object(totem));
  EXPECT_GT(RunToEnd(c, 100), 40);
  EXPECT_EQ(c->completedAction, kActionBeIdle);
  EXPECT_EQ(totem->level, 0);
  // A totem already at the end it is moved to is there at once (a step
  // past the end would never come within a step of it again).
  struct Again {
    const char* what;
    int32_t step;
    int32_t level;
  };
  const Again again[] = {{"lowered when down", kLowerTotem, 0}, {"raised when full", kRaiseTotem, totem->levelCount}};
  for (const Again& a : again) {
    totem->SetLevelFraction(a.level == 0 ? 0.0f : 1.0f);
    ASSERT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    CreatureAgenda(c).AddFinal(a.step, SubArgument::Object(totem));
    EXPECT_GT(RunToEnd(c, 10), 0) << a.what;
    EXPECT_EQ(c->completedAction, kActionBeIdle) << a.what;
    EXPECT_EQ(totem->level, a.level) << a.what;
  }
  c->Remove(true);
  Creature* idle = Ready(kField);
  ASSERT_NE(idle, nullptr);
  Villager* villager = Villager::Create(kField, &VillagerInfoTable()[0], 25, 0);
  ASSERT_NE(villager, nullptr);
  CreatureAgenda(idle).AddFinal(kRaiseTotem, SubArgument::Object(villager));
  EXPECT_GT(RunToEnd(idle, 5), 0);
  EXPECT_EQ(idle->completedAction, 0) << "no totem: the step fails";
  idle->Remove(true);
  DeleteAllWorldThings();
}

// A particle system whose every effect is made (and let go of by its
// container).
class MadeEffects : public NoParticleSteps {
 public:
  GameThing* CreateEffect(int32_t kind, const TW3DVector& /*at*/, float /*scale*/) override {
    lastKind = kind;
    return new (__FILE__, __LINE__) GameThing();
  }
  void ReleaseEffect(GameThing* effect) override { delete effect; }
  int32_t lastKind = -1;
};

// Once the creature holds its casting pose, CastSpotVisual shows the visual
// of the slot's kind at its hand for the slot's seconds (it becomes the
// creature's spot visual, attached to it) and holds the pose as long; a kind
// that shows nothing leaves the creature without one.
TEST_F(SubActionTest, ASpotVisualShowsAtTheCreaturesHandForTheSlotsSeconds) {
  constexpr int32_t kCastSpotVisual = 43, kKind = 1, kEffect = 30;
  MadeEffects effects;
  testsupport::Providers<ParticleSteps> installed(&effects);
  // The row's effect (none for the next kind) and no reaction; the data's
  // values come back after the test.
  constexpr uint32_t kEffectField = 32, kReactionField = 40;
  int32_t saved[2][2];
  for (int32_t i = 0; i < 2; ++i) {
    GSpotVisualInfo& row = SpotVisualInfoTable()[kKind + i];
    saved[i][0] = row.own.I32(kEffectField);
    saved[i][1] = row.own.I32(kReactionField);
    row.own.SetI32(kEffectField, i == 0 ? kEffect : 0);
    row.own.SetI32(kReactionField, kSpotVisualNoReaction);
  }
  for (const int32_t kind : {kKind, kKind + 1}) {
    SCOPED_TRACE(kind);
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    CreatureAgenda(c).AddFinal(kCastSpotVisual, SubArgument::IntegerAndFloat(kind, 2.0f));
    c->agenda.current = 0;
    c->body.moveState = kBodyStateDoStatic;
    EXPECT_EQ(SubCastSpotVisualUpdate(*c), SUB_STATE_DONE);
    EXPECT_EQ(c->sub.countdown, 2 * kCreatureTurnsPerSecond);
    auto* visual = dynamic_cast<GParticleContainer*>(c->sub.spotVisual);
    if (kind == kKind) {
      ASSERT_NE(visual, nullptr);
      EXPECT_EQ(effects.lastKind, kEffect);
      EXPECT_EQ(visual->lifetime, 2 * kCreatureTurnsPerSecond);
      EXPECT_EQ(visual->attached, c);
      const MapCoords hand = MapCoords::FromWorldWithHeight(c->body.HandPoint());
      EXPECT_EQ(visual->position.x, hand.x);
      EXPECT_EQ(visual->position.z, hand.z);
    } else {
      EXPECT_EQ(visual, nullptr);
    }
    c->Remove(true);
    DeleteAllWorldThings();
  }
  for (int32_t i = 0; i < 2; ++i) {
    SpotVisualInfoTable()[kKind + i].own.SetI32(kEffectField, saved[i][0]);
    SpotVisualInfoTable()[kKind + i].own.SetI32(kReactionField, saved[i][1]);
  }
}

// MakeDisciple gives the villager of its slot the slot's disciple role; a
// slot that names no villager fails the step.
TEST_F(SubActionTest, MakingADiscipleGivesTheVillagerTheSlotsRole) {
  constexpr int32_t kMakeDisciple = 125, kRole = 5;
  for (const bool villager : {true, false}) {
    SCOPED_TRACE(villager ? "a villager" : "a stone");
    Creature* c = Ready(kField);
    ASSERT_NE(c, nullptr);
    Object* thing = villager ? static_cast<Object*>(Villager::Create(kField, &VillagerInfoTable()[0], 25, 0))
                             : new (__FILE__, __LINE__) Rock(kField, &MobileStaticInfoTable()[20], nullptr, nullptr,
                                                             0.0f, 1.0f);
    ASSERT_NE(thing, nullptr);
    CreatureAgenda(c).AddFinal(kMakeDisciple, SubArgument::ObjectAndInteger(thing, kRole));
    c->agenda.current = 0;
    EXPECT_EQ(SubMakeDiscipleUpdate(*c), villager ? SUB_STATE_DONE : SUB_STATE_FAILURE);
    if (villager) EXPECT_EQ(static_cast<Villager*>(thing)->discipleRole, kRole);
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

// The learning light shows the progress text at its turn; a second light
// within the text's hundred turns shows none, one after them does.
TEST_F(SubActionTest, TheLearningLightShowsTheProgressTextAtMostOnceInItsInterval) {
  constexpr int32_t kLightbulb = 116;
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  const struct {
    int32_t turn, shownAt;
  } lights[] = {{1000, 1000}, {1050, 1000}, {1100, 1100}};
  for (const auto& k : lights) {
    SCOPED_TRACE(k.turn);
    game_->data.gameTurn = k.turn;
    CreatureAgenda(c).AddFinal(kLightbulb, SubArgument{});
    c->agenda.current = 0;
    EXPECT_EQ(SubLightbulbUpdate(*c), SUB_STATE_DONE);
    EXPECT_EQ(c->checks.percentTextTurn, k.shownAt);
    c->agenda.Clear();
  }
  c->Remove(true);
}

}  // namespace

// A walk near a thing fails quietly once the creature has stood still for
// fifty steps; its first fifty are measured from where the walk began, not
// from where an earlier step last marked the creature: a creature walking
// through that old mark is not stuck.
TEST_F(SubActionTest, AWalkIsStuckOnlyForNotMovingSinceItBegan) {
  Creature* c = Ready(kField);
  ASSERT_NE(c, nullptr);
  MapCoords far = kField;
  far.x += 60 * 65536;
  Creature* goal = Make(far, 1);
  ASSERT_NE(goal, nullptr);
  const MapCoords start = c->position;
  const float heading = c->body.heading;
  // Where the creature stands each turn of the walk, as the turn begins.
  auto walk = [&](const MapCoords& mark, std::vector<MapCoords>* seen) {
    c->SetCreaturePosition(start);
    c->body.Reset(1, 1);
    c->body.heading = heading;
    EXPECT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
    c->agenda.Clear();
    c->completedAction = 0;
    c->sub.stuckAt = mark;  // left by an earlier step
    GetGameData()->syncSeed = 77u;
    CreatureAgenda(c).AddFinal(kSubActionGoNearObject, SubArgument::ObjectAndFloat(goal, 0.0f));
    int32_t turns = 0;
    for (; turns < 60 && c->IsBusy(); ++turns) {
      if (seen != nullptr) seen->push_back(c->position);
      Turns(c, 1);
    }
    return turns;
  };
  std::vector<MapCoords> path;
  ASSERT_EQ(walk(start, &path), 60) << "still on its way after 60 turns";
  ASSERT_GT(MapDistance(path[49], start), 5.0f) << "it walked";
  // The old mark lies where the walk takes it at its forty-ninth step.
  for (size_t turn : {size_t{48}, size_t{49}, size_t{50}}) {
    SCOPED_TRACE(turn);
    EXPECT_EQ(walk(path[turn], nullptr), 60) << "a walk passing the old mark failed as stuck";
  }
}

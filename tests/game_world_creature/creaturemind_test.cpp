// The creature's mind: the stages switch desires on, the desires rise from
// their sources and decay, the plans switch only above twice the running
// priority, the queue of desires, the routines left for a free moment and
// the mind in the creature's saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/core/kernel/gameutil.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creaturephysique.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturestages.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

using mindtables::kLaze;
using mindtables::kPlay;
using mindtables::kStayHome;

class CreatureMindTest : public CreatureTest {
 protected:
  Creature* MakeCreature() {
    Creature* c = Make(kField, 0);
    EXPECT_NE(c, nullptr);
    return c;
  }
  // At home by its temple's pen (inside its nursery area).
  Creature* AtHome() {
    MapCoords pen;
    EXPECT_TRUE(TempleCreaturePoint(game_->temples.Of(0), &pen));
    Creature* c = Make(pen, 0);
    EXPECT_NE(c, nullptr);
    return c;
  }
};

TEST_F(CreatureMindTest, TheStageTablesSwitchDesiresOnAndALowerStageSwitchesLaterOnesOff) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureDesires& d = c->mind.desires;
  EXPECT_TRUE(d.IsActivated(kLaze));
  EXPECT_TRUE(d.IsActivated(kStayHome));
  EXPECT_FALSE(d.IsActivated(kPlay));
  c->SetDevelopmentStage(2);
  EXPECT_TRUE(d.IsActivated(kPlay));
  EXPECT_TRUE(d.IsActivated(kLaze));
  d.inhibition[kLaze] = 9;
  c->SetDevelopmentStage(0);
  EXPECT_FALSE(d.IsActivated(kPlay));
  EXPECT_TRUE(d.IsActivated(kStayHome));
  EXPECT_EQ(d.inhibition[kLaze], 0);
  // Only activated desires are queued, 0 first.
  EXPECT_EQ(c->mind.plans.queueCount, 2);
  EXPECT_EQ(c->mind.plans.queue[1], kStayHome);
}

// 200 turns of the desires against the rise and decay worked out directly:
// r = curve(threshold, level) / (turns a second x increase time) a turn,
// clamped to the maximum; decay by 0.99 a turn otherwise.
TEST_F(CreatureMindTest, AfterTwoHundredTurnsTheValuesMatchTheRiseAndDecay) {
  struct Case {
    const char* name;
    float level;
    int32_t inhibition;
    float increaseTime;
    float start;
    float threshold;
  };
  // (At level 0 the curve centred on 0 would answer 0.5: a source at 0 must
  // give nothing whatever its threshold.)
  const Case cases[] = {{"rises", 0.8f, 0, 100.0f, 0.0f, 0.3f},
                        {"rises to its maximum", 0.8f, 0, 10.0f, 0.0f, 0.3f},
                        {"a rise of exactly 0 decays", 0.0f, 0, 100.0f, 0.5f, 0.0f},
                        {"inhibited, it decays though its source calls", 0.8f, 1000, 100.0f, 0.5f, 0.3f},
                        {"the turn its inhibition ends it rises", 0.8f, 50, 100.0f, 0.5f, 0.3f}};
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureDesires& d = c->mind.desires;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(d.sourceCount[kLaze], 1);
    d.sources[kLaze][0].threshold = k.threshold;
    d.character[0] = k.level;
    d.increaseTime[kLaze] = k.increaseTime;
    d.value[kLaze] = k.start;
    d.inhibition[kLaze] = k.inhibition;
    ASSERT_FLOAT_EQ(d.decay[kLaze], 0.99f);
    const double r = k.level > 0.0f ? ResponseCurve41(k.threshold, k.level) / (10.0 * k.increaseTime) : 0.0;
    const int32_t decays = k.inhibition > 0 ? (k.inhibition > 200 ? 200 : k.inhibition - 1) : (r > 0.0 ? 0 : 200);
    const double expected = std::fmin(1.0, k.start * std::pow(0.99, decays) + (200 - decays) * r);
    for (int32_t t = 0; t < 200; ++t) d.Update();
    EXPECT_NEAR(d.value[kLaze], expected, 1e-4);
    EXPECT_EQ(d.inhibition[kLaze], k.inhibition > 200 ? k.inhibition - 200 : 0);
  }
}

// Sources: a reader's level is read each turn, one without a reader keeps
// its level by its weight; filling skips sources 9 and 33; the dominant
// source is the one that answered most since the last plan switch.
TEST_F(CreatureMindTest, TheSourcesRefreshFillAndNameTheirDominant) {
  using namespace desirebalance;
  const int32_t list[] = {9, 33, 12, 5};
  for (uint32_t i = 0; i < 4; ++i) CreatureInitialDesireInfoTable()[4].own.SetI32(kSources + 4 * i, list[i]);
  for (const int32_t s : list) CreatureDesireSourcesTable()[s].own.SetI32(kSourceOwnDesire, 4);
  CreatureDesireSourcesTable()[12].own.SetF32(kSourceWeight, 0.9f);
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureDesires& d = c->mind.desires;
  ASSERT_EQ(d.sourceCount[4], 4);
  d.character[0] = 0.0f;
  d.FillSources(4);
  EXPECT_EQ(d.sources[4][0].level, 0.0f);  // 9
  EXPECT_EQ(d.sources[4][1].level, 0.0f);  // 33
  EXPECT_EQ(d.sources[4][2].level, 1.0f);
  EXPECT_EQ(d.character[0], 1.0f);  // source 5 writes character value 0
  d.character[0] = 0.25f;
  c->life = 1.0f;  // source 33 reads 1 - life
  d.RefreshSources();
  d.RefreshSources();
  EXPECT_FLOAT_EQ(d.sources[4][2].level, 0.81f);
  EXPECT_FLOAT_EQ(d.sources[4][3].level, 0.25f);
  EXPECT_EQ(d.DominantSource(4), kDesireSourceNone);
  d.Rise(4);
  EXPECT_EQ(d.DominantSource(4), 12);
  d.ClearAccumulated(4);
  EXPECT_EQ(d.DominantSource(4), kDesireSourceNone);
  EXPECT_EQ(d.DominantSource(-1), kDesireSourceNone);
}

// The creature room's text: by the thresholds' shift for most desires, by
// the share of the maximum for desires 5 and 8 (none while inhibited).
TEST_F(CreatureMindTest, TheRoomDescribesADesireByItsThresholdsOrItsShare) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureDesires& d = c->mind.desires;
  struct Case {
    float shift;
    int32_t text;
  };
  for (const Case k : {Case{0.0f, 1125}, Case{1.0f, 1130}, Case{-1.0f, 1120}, Case{-3.0f, 1120}, Case{0.25f, 1126}}) {
    d.sources[kLaze][0].threshold = mindtables::kThreshold + k.shift;
    EXPECT_EQ(d.DescribeDesireText(kLaze), k.text) << k.shift;
  }
  struct Share {
    float value;
    int32_t inhibition;
    int32_t text;
  };
  for (const Share k : {Share{0.55f, 0, 1124}, Share{1.0f, 0, 1120}, Share{0.0f, 0, 1129}, Share{1.0f, 5, 1129}}) {
    d.value[8] = k.value;
    d.maximum[8] = 1.0f;
    d.inhibition[8] = k.inhibition;
    EXPECT_EQ(d.DescribeDesireText(8), k.text) << k.value << " " << k.inhibition;
  }
}

TEST_F(CreatureMindTest, AnOnlyDesireHoldsBackTheOthersAndKeepDecidesForTheBodilyOnes) {
  // Desire 4 rises from character value 1 (a bodily desire an only desire
  // holds back only when told to keep to it).
  CreatureInitialDesireInfoTable()[4].own.SetI32(desirebalance::kSources, 11);
  CreatureDesireSourcesTable()[11].own.SetI32(desirebalance::kSourceOwnDesire, 4);
  for (int32_t keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Creature* c = MakeCreature();
    ASSERT_NE(c, nullptr);
    CreatureDesires& d = c->mind.desires;
    d.SetActivated(4, true);
    d.character[1] = 0.8f;
    c->SetOnlyDesire(kLaze, 30.0f, keep);
    EXPECT_EQ(c->mind.onlyDesire, kLaze);
    EXPECT_EQ(d.inhibition[kLaze], 0);
    EXPECT_EQ(d.inhibition[9], 0);   // never held back
    EXPECT_EQ(d.inhibition[2], 300);  // always held back
    EXPECT_EQ(d.inhibition[4], keep != 0 ? 300 : 0);
    EXPECT_FLOAT_EQ(d.value[kLaze], 1.0f);  // focused on
    for (int32_t t = 0; t < 200; ++t) d.Update();
    if (keep != 0)
      EXPECT_EQ(d.value[4], 0.0f);
    else
      EXPECT_GT(d.value[4], 0.1f);
    c->Remove(true);
  }
}

TEST_F(CreatureMindTest, ABetterPlanReplacesTheRunningOneOnlyAboveTwiceItsPriority) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureAgendaPlans& p = c->mind.plans;
  ASSERT_EQ(c->StartPlan(CreaturePlan(kLaze, kActionBeIdle, c, c, nullptr, 0.5f), 0, 0), 1);
  struct Case {
    float priority;
    int32_t desireAfter;
  };
  const Case cases[] = {{0.0f, kLaze}, {1.0f, kLaze}, {std::nextafter(1.0f, 2.0f), kStayHome}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.priority);
    for (CreaturePlan& plan : p.desirePlans) plan.priority = 0.0f;
    p.desirePlans[kStayHome] = CreaturePlan(kStayHome, kActionHangAroundAtHome, c, c, nullptr, k.priority);
    p.queueCount = 0;
    EXPECT_EQ(c->UpdatePlans(), 1);
    EXPECT_EQ(c->mind.plan.desire, k.desireAfter);
    // The best plan is remembered until a switch to it resets the choice.
    const bool switched = k.desireAfter == kStayHome;
    EXPECT_EQ(p.bestIndex, k.priority > 0.0f && !switched ? kStayHome : kDesireNone);
    EXPECT_EQ(p.queueCount, 2);  // queued again either way
  }
  EXPECT_EQ(c->CurrentAction(), kActionHangAroundAtHome);
  EXPECT_TRUE(c->IsBusy());
  // The running desire's own newer plan above twice: it starts again.
  c->RunSubAction();
  c->RunSubAction();
  ASSERT_GT(c->agenda.stepTurns, 0);
  p.desirePlans[kStayHome].priority = 2.5f;
  p.queueCount = 0;
  c->UpdatePlans();
  EXPECT_EQ(c->mind.plan.priority, 2.5f);
  EXPECT_EQ(c->agenda.current, 0);
  EXPECT_EQ(c->agenda.stepTurns, 0);
}

TEST_F(CreatureMindTest, TheQueueRefillsFromThirtyNineDownAndAPassFitsItsTurns) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureAgendaPlans& p = c->mind.plans;
  for (int32_t d = 0; d < kDesires; ++d) c->mind.desires.SetActivated(d, true);
  c->mind.desires.inhibition[7] = 5;
  CreatureAgenda(c).RefillQueue();
  ASSERT_EQ(p.queueCount, 39);
  EXPECT_EQ(p.queue[0], 39);
  EXPECT_EQ(p.queue[p.queueCount - 1], 0);
  for (int32_t i = 0; i < p.queueCount; ++i) EXPECT_NE(p.queue[i], 7);
  c->UpdatePlans();
  EXPECT_EQ(p.currentDesire, 1);  // 0, then 1
  c->mind.desires.inhibition[7] = 0;
  // A full pass over the 40 desires, with one, two and three creatures.
  std::vector<Creature*> others;
  for (const int32_t expected : {20, 20, 40}) {
    SCOPED_TRACE(expected);
    CreatureAgenda(c).RefillQueue();
    int32_t turns = 0;
    do {
      c->UpdatePlans();
      ++turns;
    } while (p.queueCount > 0 && p.queueCount < 40 && turns < 100);
    EXPECT_EQ(turns, expected);
    others.push_back(Creature::Create(kTemple, CreatureKindRecord(1), nullptr));
    ASSERT_NE(others.back(), nullptr);
  }
}

TEST_F(CreatureMindTest, ARoutineWaitsForTheCreatureToBeFreeAndRunsOnce) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->ForceAction(kLaze, c, kActionBeIdle, c, nullptr, 0, 0), 1);
  ASSERT_TRUE(c->IsBusy());
  const TW3DVector there{300.0f, 0.0f, 310.0f};
  c->StoreWhatNext(CreatureWhatNext::kWalkToPoint, nullptr, 0, there);
  c->DecideNextAction();
  EXPECT_EQ(c->CurrentAction(), kActionBeIdle);
  EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kWalkToPoint);
  c->StopAction(1, 1);
  c->DecideNextAction();
  EXPECT_EQ(c->CurrentAction(), kActionMoveToPos);
  EXPECT_EQ(c->mind.plan.desire, kDesireForced);
  ASSERT_EQ(c->agenda.count, 1);
  EXPECT_EQ(c->agenda.slots[0].kind, kSubActionMoveToPos);
  EXPECT_FLOAT_EQ(c->agenda.slots[0].point.z, 310.0f);
  EXPECT_EQ(c->actions.obedience, 1);
  EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kNone);
}

// Decisions suspended: the running plan's sub-actions go on, nothing new is
// decided; thinking off: not even the sub-actions run.
TEST_F(CreatureMindTest, SuspendedDecisionsLetTheStepsRunAndThinkingOffStopsBoth) {
  Creature* c = AtHome();
  ASSERT_NE(c, nullptr);
  struct Case {
    int32_t thinking, suspended, stepTurns;
  };
  for (const Case k : {Case{1, 1, 3}, Case{0, 0, 0}}) {
    ASSERT_EQ(c->ForceAction(kLaze, c, kActionBeIdle, c, nullptr, 0, 0), 1);
    c->StoreWhatNext(CreatureWhatNext::kScratch, c, 0);
    c->actions.isProcessing = k.thinking;
    c->mind.decisionsSuspended = k.suspended;
    const int32_t queued = c->mind.plans.queueCount;
    for (int32_t t = 0; t < 3; ++t) {
      c->LivingTurn();
      c->BodyTurn();
    }
    EXPECT_EQ(c->agenda.stepTurns, k.stepTurns) << k.thinking;
    EXPECT_EQ(c->mind.plans.queueCount, queued);
    EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kScratch);
    EXPECT_EQ(c->CurrentAction(), kActionBeIdle);
  }
}

TEST_F(CreatureMindTest, SufficientCompletionNeedsSubActionsAndTheFeedbackStep) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  struct Case {
    int32_t count, current, finalIndex, flag;
    bool done;
    int32_t finalAfter;
  };
  const Case cases[] = {{0, 0, 0, 1, false, -1}, {0, 0, -1, 1, false, -1}, {3, 1, 2, 0, false, 2},
                        {3, 2, 2, 0, true, 2},    {3, 0, 2, 1, true, 2},    {3, 2, 5, 0, true, 2}};
  for (const Case& k : cases) {
    c->agenda.Clear();
    for (int32_t i = 0; i < k.count; ++i) c->agenda.Add(CreatureSubAction{});
    c->agenda.current = k.current;
    c->agenda.finalIndex = k.finalIndex;
    c->mind.plans.sufficientlyCompleted = k.flag;
    EXPECT_EQ(CreatureAgenda(c).IsSufficientlyCompleted(), k.done) << k.count << " " << k.current;
    if (k.count > 0) EXPECT_EQ(c->agenda.finalIndex, k.finalAfter);
  }
}

TEST_F(CreatureMindTest, TheMindSavedWithTheCreatureLoadsIntoTheSameBytesAndACutRecordIsRefused) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  for (int32_t t = 0; t < 30; ++t) c->mind.desires.Update();
  c->mind.desires.inhibition[kStayHome] = 7;
  c->mind.plans.desirePlans[kLaze] = CreaturePlan(kLaze, kActionBeIdle, c, c, nullptr, 0.25f);
  c->StoreWhatNext(CreatureWhatNext::kScratch, c, 3);
  const float laze = c->mind.desires.value[kLaze];
  ASSERT_GT(laze, 0.0f);
  const std::string bytes = Save(c, "mind.sav");
  c->Remove(true);
  std::string error;
  Creature* loaded = Load("mind.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->mind.desires.value[kLaze], laze);
  EXPECT_EQ(loaded->mind.desires.inhibition[kStayHome], 7);
  EXPECT_EQ(loaded->mind.plans.desirePlans[kLaze].target, loaded);
  EXPECT_EQ(loaded->mind.plans.routine, CreatureWhatNext::kScratch);
  EXPECT_EQ(loaded->mind.desires.sourceCount[kLaze], 1);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);
  for (const size_t cut : {bytes.size() - 4, bytes.size() - 200, bytes.size() - 2000}) {
    Write(bytes.substr(0, cut), "cut.sav");
    EXPECT_EQ(Load("cut.sav", &error), nullptr) << cut;
    EXPECT_EQ(game_->creatures.Count(), 0);
  }
}

// The kind's stage durations, set for a test and given back after it.
class StageSeconds {
 public:
  StageSeconds(int32_t kind, std::initializer_list<int32_t> seconds)
      : row_(CreatureDevelopmentDurationTable()[kind]), saved_(row_.own.bytes, row_.own.bytes + sizeof row_.own.bytes) {
    uint32_t i = 0;
    for (int32_t s : seconds) row_.own.SetI32(desirebalance::kStageSeconds + 4u * i++, s);
  }
  ~StageSeconds() { std::memcpy(row_.own.bytes, saved_.data(), saved_.size()); }

 private:
  CreatureDevelopmentDurationEntry& row_;
  std::vector<uint8_t> saved_;
};

class CreatureStageTest : public CreatureMindTest {
 protected:
  void Turns(Creature* c, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      c->LivingTurn();
      c->BodyTurn();
    }
  }
};

// Each timed stage lasts its kind's seconds of the creature's turns, then the
// next stage is set with its desires (play comes with stage 2); a stage of no
// length and the stages past the six the table times are kept however long.
TEST_F(CreatureStageTest, AStageEndsWhenItsTimeIsUpAndTheNextIsSet) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  const StageSeconds seconds(c->KindIndex(), {2, 3, 1, 0, -5, 4});
  const struct {
    int32_t stage, seconds, next;
  } cases[] = {{0, 2, 1}, {1, 3, 2}, {2, 1, 3}, {3, 0, 3}, {4, -5, 4}, {5, 4, 6}, {6, 0, 6}, {13, 0, 13}};
  for (const auto& k : cases) {
    c->SetDevelopmentStage(k.stage);
    const int32_t turns = k.seconds > 0 ? k.seconds * kCreatureTurnsPerSecond : 100;
    EXPECT_EQ(CreatureStageTurns(c->KindIndex(), k.stage), k.seconds > 0 ? turns : 0) << k.stage;
    Turns(c, turns - 1);
    EXPECT_EQ(c->developmentStage, k.stage) << "a turn before its end, stage " << k.stage;
    EXPECT_EQ(c->stageCounter, turns - 1) << k.stage;
    Turns(c, 1);
    EXPECT_EQ(c->developmentStage, k.next) << "stage " << k.stage;
    EXPECT_EQ(c->stageCounter, k.next != k.stage ? 0 : turns) << k.stage;
    EXPECT_EQ(c->mind.desires.IsActivated(kPlay), k.next >= 2) << k.stage;
  }
  // Held by the hand, the creature stays in its stage; let go, its time runs on.
  c->SetDevelopmentStage(0);
  Turns(c, 19);
  c->mapFlags = static_cast<uint16_t>(c->mapFlags | 0x0010);  // the hand interacts with it
  Turns(c, 5);
  EXPECT_EQ(c->developmentStage, 0);
  EXPECT_EQ(c->stageCounter, 19);
  c->mapFlags = static_cast<uint16_t>(c->mapFlags & ~0x0010);
  Turns(c, 1);
  EXPECT_EQ(c->developmentStage, 1);
  // A counter read at the top stays there, in a stage no table times.
  c->SetDevelopmentStage(7);
  c->stageCounter = INT32_MAX;
  Turns(c, 2);
  EXPECT_EQ(c->stageCounter, INT32_MAX);
  EXPECT_EQ(c->developmentStage, 7);
}

// Saved partway through a stage, the loaded creature keeps its time in the
// stage and moves to the next in the same turn as the creature that ran on.
TEST_F(CreatureStageTest, ASaveKeepsTheTimeInTheStageAndTheChangeFallsOnTheSameTurn) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  const StageSeconds seconds(c->KindIndex(), {2, 1});
  Turns(c, 15);
  ASSERT_EQ(c->developmentStage, 0);
  const std::string bytes = Save(c, "stage.sav");
  c->Remove(true);
  std::string error;
  Creature* loaded = Load("stage.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->stageCounter, 15);
  Turns(loaded, 4);
  EXPECT_EQ(loaded->developmentStage, 0);
  Turns(loaded, 1);
  EXPECT_EQ(loaded->developmentStage, 1);
  EXPECT_EQ(loaded->stageCounter, 0);
  // Saved again at the change, the next stage's time starts from nothing.
  const std::string again = Save(loaded, "stage2.sav");
  loaded->Remove(true);
  Creature* second = Load("stage2.sav", &error);
  ASSERT_NE(second, nullptr) << error;
  EXPECT_EQ(second->developmentStage, 1);
  EXPECT_TRUE(second->mind.desires.IsActivated(kLaze));
  Turns(second, 10);
  EXPECT_EQ(second->developmentStage, 2);
  EXPECT_TRUE(second->mind.desires.IsActivated(kPlay));
  second->Remove(true);
}

}  // namespace

// Hunger is desire 4 fed by source 14, one less the physique's energy: from
// stage 1 the energy drains each turn by the kind's drain over the body's
// height factor, the source's level follows it and the desire rises by the
// response to the level over its increase time: slowly while the level is
// below the source's threshold, at full rate well above it. While the
// creature idles for a lesser desire, its hunger's plan takes over in the
// first turn that plan's priority tops twice the running one's.
TEST_F(CreatureMindTest, HungerRisesAsTheEnergyDrainsAndTakesOverPastTwiceTheRunningPlan) {
  using namespace desirebalance;
  constexpr int32_t kHunger = 4;
  constexpr int32_t kEnergySource = 14;
  CreatureInitialDesireInfoTable()[kHunger].own.SetI32(kSources, kEnergySource);
  CreatureDesireSourcesTable()[kEnergySource].own.SetI32(kSourceOwnDesire, kHunger);
  CreatureDesireActionTable()[kHunger].own.SetI32(0, kActionBeIdle);
  BuildDesireActionIndex();
  struct Case {
    float energy;      // at the start
    float laze;        // the running plan's priority
    double riseAbout;  // the rise a turn at the start, for the increase time of the table
  };
  // Levels 0.05, 0.3 and 0.6 against the threshold 0.3: the curve's 0.006,
  // 0.5 and 0.998 over 100 turns.
  const Case cases[] = {{0.95f, 0.3f, 6.0e-5}, {0.7f, 0.3f, 5.0e-3}, {0.4f, 0.05f, 1.0e-2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.energy);
    Creature* c = AtHome();
    ASSERT_NE(c, nullptr);
    const CreaturePhysiqueKind kind = CreaturePhysiqueKindOf(c->Kind());
    c->stopConfinement = 1;
    c->developmentStage = 1;
    CreatureDesires& d = c->mind.desires;
    d.SetActivated(kHunger, true);
    d.SetActivated(kStayHome, false);
    d.character[0] = 0.0f;  // the laze desire's own source is silent
    c->physique.energy = k.energy;
    // The increase time as drawn at birth (within a fifth of the table's); the threshold has no jitter.
    const float increase = d.increaseTime[kHunger];
    ASSERT_NEAR(increase, mindtables::kIncreaseSeconds, 0.2f * mindtables::kIncreaseSeconds);
    ASSERT_EQ(d.sources[kHunger][0].threshold, mindtables::kThreshold);
    ASSERT_EQ(c->StartPlan(CreaturePlan(kLaze, kActionBeIdle, c, c, nullptr, k.laze), 0, 0), 1);
    int32_t tookOver = -1;
    for (int32_t t = 0; t < 40 && tookOver < 0; ++t) {
      const float energy = c->physique.energy;
      const float hunger = d.value[kHunger];
      const float f = std::clamp(1.0f + 0.5f * std::clamp(c->GetDisplayHeight(), 0.0f, 2.0f), 1.0f, 2.0f);
      c->LivingTurn();
      c->BodyTurn();
      ASSERT_NEAR(c->physique.energy, energy - kind.energyDrain / f, 1e-7) << "turn " << t;
      const double level = 1.0 - c->physique.energy;
      const double rise = ResponseCurve41(mindtables::kThreshold, static_cast<float>(level)) /
                          (kCreatureTurnsPerSecond * increase);
      ASSERT_NEAR(d.value[kHunger], std::fmin(1.0, hunger + rise), 1e-6) << "turn " << t;
      if (t == 0) EXPECT_NEAR(rise * increase / mindtables::kIncreaseSeconds, k.riseAbout, 0.1 * k.riseAbout);
      const float best = c->mind.plans.desirePlans[kHunger].priority;
      if (c->mind.plan.desire == kHunger) {
        tookOver = t;
        EXPECT_GT(best, 2.0f * k.laze) << "turn " << t;
      } else {
        ASSERT_EQ(c->mind.plan.desire, kLaze) << "turn " << t;
        EXPECT_LE(best, 2.0f * k.laze) << "turn " << t;
      }
    }
    // Only the hungriest outbids its idling within the 40 turns.
    EXPECT_EQ(tookOver >= 0, k.laze < 0.1f) << tookOver;
    c->Remove(true);
  }
}

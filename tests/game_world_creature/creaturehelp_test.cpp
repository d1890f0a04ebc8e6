// The creature's help on a flat map: advice is given only for the local
// player's creature at its level and stage; the same row and argument shows
// again only after 60 seconds (row 41 after 5); a second row in the same
// turn waits and the queue shows one entry a turn; the development stages'
// rows pass and then hold other advice back; a sleeping creature gives no
// advice unless forced; row 31 leaves its number and starts no script; the
// single rows keep one entry; a physical problem is explained; a development
// script holds other advice back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creaturehelp.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/creature_help_recorder.h"

namespace {

// The advice as text, for a creature of player 0 here.
using Adviser = testsupport::CreatureHelpRecorder;

class CreatureHelpTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    before_ = SetCreatureHelpAdviser(&adviser_);
    me_ = Make(kField, 0);
    ASSERT_NE(me_, nullptr);
    me_->developmentStage = 13;
    me_->mind.plan = CreaturePlan();
    At(1000);
  }
  void TearDown() override {
    SetCreatureHelpAdviser(before_);
    CreatureTest::TearDown();
  }
  static void At(int32_t turn) { GetGameData()->gameTurn = turn; }
  static int32_t Seconds(int32_t s) { return s * kCreatureTurnsPerSecond; }
  // What the adviser was told since the last call.
  std::vector<std::string> Said() {
    std::vector<std::string> out;
    out.swap(adviser_.given);
    return out;
  }
  void Give(int32_t row, int32_t argument, bool force = false) {
    creaturehelp::GiveHelp(*me_, row, argument, nullptr, nullptr, force);
  }
  Adviser adviser_;
  CreatureHelpAdviser* before_ = nullptr;
  Creature* me_ = nullptr;
};

const std::vector<std::string> kText1106 = {"reset", "push 1106", "script HelpForCreatureJustText"};

}  // namespace

TEST_F(CreatureHelpTest, TheSameAdviceShowsAgainOnlyAfterSixtySecondsAndRowFortyOneAfterFive) {
  Give(37, 1);
  EXPECT_EQ(Said(), kText1106);
  const struct {
    int32_t row, argument, later;
    bool shown;
  } cases[] = {
      {37, 1, Seconds(59), false}, {37, 2, Seconds(59) + 1, true}, {37, 1, Seconds(61), true},
      {41, 3, Seconds(100), true}, {41, 3, Seconds(104), false},   {41, 3, Seconds(106), true},
  };
  for (const auto& k : cases) {
    At(1000 + k.later);
    Give(k.row, k.argument);
    EXPECT_EQ(!Said().empty(), k.shown) << "row " << k.row << " argument " << k.argument << " at +" << k.later;
  }
  // A forced request shows at once all the same.
  At(1000 + Seconds(107));
  Give(41, 3, true);
  EXPECT_FALSE(Said().empty());
}

// Rows 7 and 9 point at the creature with the nearly-learnt and the
// cannot-learn-yet text of the magic type's effect row; a type whose row
// names no text, or no type at all, says nothing.
TEST_F(CreatureHelpTest, TheLearningRowsTellTheMagicTypesOwnTexts) {
  constexpr int32_t kType = 14, kSilentType = 15;
  GMagicEffectInfo& effect = MagicEffectInfoTable()[kType];
  GMagicEffectInfo& silent = MagicEffectInfoTable()[kSilentType];
  const int32_t before[4] = {effect.own.I32(208), effect.own.I32(204), silent.own.I32(208), silent.own.I32(204)};
  effect.own.SetI32(208, 2301);  // nearly learnt
  effect.own.SetI32(204, 2302);  // cannot learn yet
  silent.own.SetI32(208, 0);
  silent.own.SetI32(204, 0);
  const std::vector<std::string> none;
  const struct {
    int32_t row, argument;
    std::vector<std::string> said;
  } cases[] = {
      {7, kType, {"reset", "push 2301", "script HelpForCreaturePointAtCreature"}},
      {9, kType, {"reset", "push 2302", "script HelpForCreaturePointAtCreature"}},
      {7, kSilentType, none},
      {9, kSilentType, none},
  };
  int32_t turn = 1000;
  for (const auto& k : cases) {
    turn += Seconds(100);
    At(turn);
    Give(k.row, k.argument);
    EXPECT_EQ(Said(), k.said) << "row " << k.row << " type " << k.argument;
  }
  effect.own.SetI32(208, before[0]);
  effect.own.SetI32(204, before[1]);
  silent.own.SetI32(208, before[2]);
  silent.own.SetI32(204, before[3]);
}

TEST_F(CreatureHelpTest, ASecondRowInTheSameTurnWaitsAndTheQueueShowsOneEntryATurn) {
  Give(39, 2);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push 1115", "script HelpForCreaturePointAtCreature"}));
  Give(26, 4);
  Give(27, 5);
  Give(38, 1);  // not queued: dropped
  EXPECT_TRUE(Said().empty()) << "help was given this turn";
  ASSERT_EQ(me_->help.queues[26].size(), 1u);
  EXPECT_EQ(me_->help.queues[26][0].pending, 1);
  EXPECT_TRUE(me_->help.queues[38].empty());
  // A development stage's row is not held back by the turn's advice.
  Give(13, 0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "script CreatureDevLearnToEat"}));
  EXPECT_EQ(me_->help.stageHelp, 1);
  me_->help.stageHelp = 0;
  At(1001);
  creaturehelp::ShowQueuedHelp(*me_);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push 1050", "script HelpForCreaturePointAtCreature"}));
  EXPECT_EQ(me_->help.queues[27][0].pending, 1) << "one a turn";
  At(1002);
  creaturehelp::ShowQueuedHelp(*me_);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push 1067", "script HelpForCreaturePointAtCreature"}));
  At(1003);
  creaturehelp::ShowQueuedHelp(*me_);
  EXPECT_TRUE(Said().empty());
  // While the spirit is busy nothing is shown; while a stage's advice runs,
  // other advice waits.
  adviser_.busy = true;
  At(2000);
  Give(0, 3);
  creaturehelp::ShowQueuedHelp(*me_);
  EXPECT_TRUE(Said().empty());
  adviser_.busy = false;
  me_->help.stageHelp = 1;
  At(2001);
  Give(1, 3);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(me_->help.queues[1][0].pending, 1);
}

// While a script develops the creature (its development-script word), its
// other advice waits as it does for a stage's; the stages' rows still pass.
TEST_F(CreatureHelpTest, ADevelopmentScriptHoldsOtherAdviceBack) {
  me_->scriptWords.inDevelopmentScript = 1;
  Give(26, 4);
  EXPECT_TRUE(Said().empty());
  ASSERT_EQ(me_->help.queues[26].size(), 1u);
  EXPECT_EQ(me_->help.queues[26][0].pending, 1);
  Give(13, 0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "script CreatureDevLearnToEat"}));
  me_->help.stageHelp = 0;
  me_->scriptWords.inDevelopmentScript = 0;
  At(1001);
  creaturehelp::ShowQueuedHelp(*me_);
  EXPECT_FALSE(Said().empty()) << "the waiting advice shows once the script lets the creature go";
}

TEST_F(CreatureHelpTest, AdviceIsRefusedOutsideItsCreatureLevelStageRangeOrSleep) {
  struct Case {
    const char* what;
    void (*set)(Creature&);
    int32_t row, argument;
  };
  const Case cases[] = {
      {"another player's creature", [](Creature& c) { c.help.level = 10; (void)c; }, 37, 1},
      {"a level below the row's", [](Creature& c) { c.help.level = 3; }, 10, 1},
      {"a young creature", [](Creature& c) { c.developmentStage = 12; }, 37, 1},
      {"sleeping at home", [](Creature& c) { c.mind.plan.action = 17; }, 37, 1},
      {"sleeping by a thing", [](Creature& c) { c.mind.plan.action = 78; }, 37, 1},
      {"an argument past the row's range", [](Creature&) {}, 37, 99},
      {"a negative argument", [](Creature&) {}, 37, -1},
  };
  int32_t turn = 3000;
  for (const Case& k : cases) {
    me_->help = CreatureHelpState{};
    me_->developmentStage = 13;
    me_->mind.plan = CreaturePlan();
    k.set(*me_);
    At(turn += Seconds(100));
    if (std::string(k.what) == "another player's creature") {
      Adviser other(1);
      SetCreatureHelpAdviser(&other);
      Give(k.row, k.argument);
      SetCreatureHelpAdviser(&adviser_);
      EXPECT_TRUE(other.given.empty()) << k.what;
      continue;
    }
    Give(k.row, k.argument);
    EXPECT_TRUE(Said().empty()) << k.what;
  }
  // A sleeping creature still gives forced advice, and the stage rows at any age.
  me_->mind.plan.action = 17;
  At(turn += Seconds(100));
  Give(37, 1, true);
  EXPECT_EQ(Said(), kText1106);
  me_->developmentStage = 1;
  At(turn += Seconds(100));
  Give(14, 0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "script CreatureDevPunishment"}));
}

TEST_F(CreatureHelpTest, RowThirtyOneStartsNoScriptAndTheSingleRowsKeepOneEntry) {
  Give(31, 0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push 1078"}));
  int32_t turn = 5000;
  for (int32_t a : {2, 7, 9}) {
    At(turn += Seconds(100));
    Give(36, a);
    EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push " + std::to_string(624 + a),
                                                "script HelpForCreatureJustText"}));
    ASSERT_EQ(me_->help.queues[36].size(), 1u);
    EXPECT_EQ(me_->help.queues[36][0].argument, a) << "overwritten";
  }
  EXPECT_EQ(me_->help.stackedShown, 1);
  // Row 37's argument 7 has a text of its own.
  At(turn += Seconds(100));
  Give(37, 7);
  EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push 4322", "script HelpForCreatureJustText"}));
}

TEST_F(CreatureHelpTest, APhysicalProblemIsExplainedAtMostOnceAnInterval) {
  struct Case {
    float energy, life, exhaustion, dehydration;
    int32_t problem;  // -1: none
  };
  const Case cases[] = {{0.2f, 1.0f, 0.0f, 0.0f, 0},  {0.1f, 1.0f, 0.0f, 0.0f, 1},  {1.0f, 0.2f, 0.0f, 0.0f, 2},
                        {1.0f, 0.1f, 0.0f, 0.0f, 3},  {1.0f, 1.0f, 0.8f, 0.0f, 4},  {1.0f, 1.0f, 0.9f, 0.0f, 5},
                        {1.0f, 1.0f, 0.0f, 0.75f, 6}, {1.0f, 1.0f, 0.0f, 0.95f, 7}};
  int32_t turn = 10000;
  for (const Case& k : cases) {
    me_->help = CreatureHelpState{};
    me_->physique.energy = k.energy;
    me_->SetLife(k.life);
    me_->physique.exhaustion = k.exhaustion;
    me_->physique.dehydration = k.dehydration;
    At(turn += Seconds(1000));
    creaturehelp::CheckProblemsForHelp(*me_);
    EXPECT_EQ(Said(), (std::vector<std::string>{"reset", "push " + std::to_string(868 + k.problem),
                                                "script HelpForCreatureJustText"}))
        << "problem " << k.problem;
    EXPECT_EQ(me_->help.lastPhysicalCheck, turn);
    At(turn + Seconds(10));
    creaturehelp::CheckProblemsForHelp(*me_);
    for (const std::string& line : Said()) EXPECT_NE(line, "push " + std::to_string(868 + k.problem)) << "too soon";
  }
}

// A gift from its own player that the creature cannot hold (another
// creature) is refused, and the creature's help explains why (row 37, its
// seventh text); an enemy's gift is refused without a word.
TEST_F(CreatureHelpTest, ARefusedGiftFromItsPlayerIsExplained) {
  MapCoords near = kField;
  near.z += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 30.0f);
  Creature* other = Make(near, 1);
  ASSERT_NE(other, nullptr);
  Said();
  EXPECT_EQ(me_->CanReceiveFromHand(&game_->players[1], other), 0);
  EXPECT_TRUE(Said().empty()) << "an enemy's gift is explained";
  EXPECT_EQ(me_->CanReceiveFromHand(&game_->players[0], other), 0);
  EXPECT_FALSE(Said().empty()) << "the refusal is not explained";
}

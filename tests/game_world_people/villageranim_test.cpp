// The villagers' animation choices: walking by sex, load, injury and speed;
// work in a dance group; the random choices replayed from the synchronized
// generator; the leave animations; and the display's question, which draws
// nothing.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/world/people/villageranim.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/displayobject.h"
#include "tests/game_world_people/jobs_fixture.h"

namespace {

// Stands in for the job sites: a test writes group or fight, and the villager code gets that value
// back whichever Living it asks about. Left untouched, both are default views, which the tests
// below use for a villager with no dance group and no arena fight.
class DanceSites : public FakeJobSites {
 public:
  DanceGroupView group;
  ArenaFightView fight;
  DanceGroupView LivingDanceGroup(Living*) override { return group; }
  ArenaFightView ArenaFightWatched(Living*) override { return fight; }
};

// Sets up one healthy villager with a display object, known speed bands and job sites the test
// controls. The speed bands and the villager info are reached through global tables, so what a
// test writes there outlives it unless TearDown puts it back.
class VillagerAnimTest : public PeopleTest {
 protected:
  // Men walk between 500 and 1500, women between 400 and 1200.
  static constexpr int32_t kMenLow = 500, kMenHigh = 1500, kWomenLow = 400, kWomenHigh = 1200;
  void SetUp() override {
    PeopleTest::SetUp();
    SetBand(0, kMenLow, kMenHigh);
    SetBand(1, kWomenLow, kWomenHigh);
    // Install hands back the system that was in place. It is kept so that TearDown can restore it
    // before sites_, a member of this fixture, is destroyed.
    previous_ = CurrentGame().Install(static_cast<JobSiteSystem*>(&sites_));
    v_ = Make(MapCoords(0x200000, 0x200000));
    ASSERT_NE(v_, nullptr);
    // The display must exist because later tests write display->animation directly, as the
    // animation now shown.
    if (v_->display == nullptr) v_->CreateDisplayObject();
    ASSERT_NE(v_->display, nullptr);
    v_->SetLife(1.0f);
  }
  // Undoes SetUp in the shared state first and lets the base fixture tear down last. The tables go
  // back to zero, so a later test does not inherit these speed bands or a farmer turned woman.
  void TearDown() override {
    CurrentGame().Install(previous_);
    SetBand(0, 0, 0);
    SetBand(1, 0, 0);
    VillagerInfoTable()[kFarmer].own.SetI32(4, 0);
    PeopleTest::TearDown();
  }
  // Row 0 is the men's band and row 1 the women's; the low speed sits at offset 0 and the high
  // speed at 4.
  static void SetBand(int32_t row, int32_t low, int32_t high) {
    SpeedThresholdTable()[row].own.SetI32(0, low);
    SpeedThresholdTable()[row].own.SetI32(4, high);
  }
  // Sex is read from the farmer's info row, not from the villager, so this switches v_ only
  // because it is a farmer, and it holds until the next call.
  static void SetWoman(bool woman) { VillagerInfoTable()[kFarmer].own.SetI32(4, woman ? 1 : 0); }
  // Asks for a real choice: it may draw from the synchronized generator and, for building, change
  // carryLook. The question that must do neither goes through DisplayedAnimation.
  int32_t Choose(VillagerAnimSelector s) { return VillagerAnimation(v_, s, true); }
  // The value GameRand(n) gives next, without using it up.
  uint32_t NextRand(uint32_t n) {
    // Saving the seed and putting it back after the draw means the next GameRand with the same n
    // yields this very number. The prediction holds only if the code under test draws with that n
    // first.
    const auto seed = data_->syncSeed;
    const uint32_t r = GameRand(n, __FILE__, __LINE__);
    data_->syncSeed = seed;
    return r;
  }

  DanceSites sites_;
  JobSiteSystem* previous_ = nullptr;
  Villager* v_ = nullptr;
};

}  // namespace

// The farmer's injury thresholds are 0.1 (badly hurt) and 0.25 (hurt).
TEST_F(VillagerAnimTest, WalkingChoosesBySexLoadInjuryAndSpeed) {
  struct Case {
    const char* what;
    bool woman;
    uint8_t load;
    float life;
    bool scripted;
    int32_t speed;
    int32_t animation;
  };
  // The low speed still counts as slow and the high speed as the middle pace: for a man 500 gives
  // 427, 501 and 1500 give 351, 1501 gives 383. A load has just two walks, 215 up to the low speed
  // and 216 above it, for either sex. Injury is asked before these, with both thresholds
  // inclusive, so a badly hurt man with load 6 at 1501 limps with 225. The script flag skips the
  // injury question, and load and speed decide again.
  const Case cases[] = {
      {"man at his low speed", false, 1, 1.0f, false, kMenLow, 427},
      {"man just above his low speed", false, 1, 1.0f, false, kMenLow + 1, 351},
      {"man at his high speed", false, 1, 1.0f, false, kMenHigh, 351},
      {"man above his high speed", false, 1, 1.0f, false, kMenHigh + 1, 383},
      {"woman at her low speed", true, 1, 1.0f, false, kWomenLow, 431},
      {"woman between", true, 1, 1.0f, false, kWomenLow + 1, 353},
      {"woman above her high speed", true, 1, 1.0f, false, kWomenHigh + 1, 384},
      {"woman above her low speed is a man's low", true, 1, 1.0f, false, kMenLow, 353},
      {"loaded woman at her low speed", true, 6, 1.0f, false, kWomenLow, 215},
      {"loaded man between", false, 2, 1.0f, false, 1000, 216},
      {"loaded man above", false, 15, 1.0f, false, kMenHigh + 1, 216},
      {"load 9 is a load", false, 9, 1.0f, false, kMenLow, 215},
      {"load 5 is no load", false, 5, 1.0f, false, kMenLow, 427},
      {"load 7 is no load", false, 7, 1.0f, false, kMenLow, 427},
      {"load 16 is no load", false, 16, 1.0f, false, kMenLow, 427},
      {"badly hurt at the lower threshold", false, 6, 0.1f, false, kMenHigh + 1, 225},
      {"hurt just above the lower threshold", false, 1, 0.11f, false, kMenLow, 426},
      {"hurt at the higher threshold", true, 1, 0.25f, false, kWomenLow, 426},
      {"just above the higher threshold", false, 1, 0.26f, false, kMenLow, 427},
      {"badly hurt but scripted", false, 1, 0.05f, true, kMenLow, 427},
      {"hurt but scripted", true, 6, 0.2f, true, kWomenHigh + 1, 216},
  };
  for (const Case& c : cases) {
    SetWoman(c.woman);
    v_->carryLook = c.load;
    v_->SetLife(c.life);
    // Assigns the whole flag word, so the flag from a scripted case does not carry over into the
    // next one.
    v_->mapFlags = static_cast<uint16_t>(c.scripted ? kMapFlagTakenByScript : 0);
    v_->speed = static_cast<uint16_t>(c.speed);
    EXPECT_EQ(VillagerWalkAnimation(v_), c.animation) << c.what;
    // The selector must give the same answer as the direct call.
    EXPECT_EQ(Choose(VillagerAnimSelector::kWalk), c.animation) << c.what;
  }
}

// The walking rows read the walk through the state table's animation column.
TEST_F(VillagerAnimTest, TheStateTableChoosesThroughTheSelectors) {
  v_->speed = kMenHigh + 1;
  v_->carryLook = 1;
  // These states share the walking choice, so an unhurt, unloaded man at 1501 gets 383 in each of
  // them.
  for (int32_t state : {1, 2, 3, 6, 28, 45, 154, 231}) {
    v_->stateRecord[0] = static_cast<uint8_t>(state);
    EXPECT_EQ(v_->GetAnimation(), 383) << state;
  }
  // A state no selector names shows its row's default (385 in the fixture).
  v_->stateRecord[0] = 198;
  EXPECT_EQ(v_->GetAnimation(), 385);
  // The scripts' animation state shows the animation the script gave it.
  v_->stateRecord[0] = 200;
  // The first number of the pair is the animation that state 200 shows.
  v_->SetScriptPair(412, 1);
  EXPECT_EQ(v_->GetAnimation(), 412);
  // The group rows without a dance group stand.
  v_->stateRecord[0] = 5;
  EXPECT_EQ(v_->GetAnimation(), 385);
}

// Checks how a group's action picks the animation, with the villager healthy, unloaded and faster
// than either sex's high speed, so that a walk is always the fast one.
TEST_F(VillagerAnimTest, GroupWorkFollowsTheGroupsAction) {
  using Group = JobSiteSystem::DanceGroupView;
  v_->speed = kMenHigh + 1;  // a man's walk is 383
  v_->carryLook = 1;
  struct Case {
    const char* what;
    Group group;
    bool woman;
    bool moved;
    int32_t animation;
  };
  // Builds a view of a villager who is in a group with the given action. The value matters to
  // action 10, which takes it as a row of the group animation table.
  const auto act = [](int32_t action, int32_t value = 0) {
    Group g;
    g.inGroup = true;
    g.action = action;
    g.actionValue = value;
    return g;
  };
  // Action 16 alone would give 234; expecting 369 shows that waiting for the dance is asked before
  // the action.
  Group waiting = act(16);
  waiting.danceWaiting = true;
  Group underRotation = act(0);
  underRotation.parentRotates = true;
  Group stepping = act(1);
  stepping.stepSpeed = 0.5f;
  // Standing, 385, is the answer wherever the action names no animation or its value falls outside
  // the table. The fixed dances, actions 23 to 30, are paired here with the opposite sex to show
  // that it plays no part, whereas action 6 and the table rows of action 10 do depend on it.
  const Case cases[] = {
      {"no dance group", Group{}, false, false, 385},
      {"a waiting dance", waiting, false, false, 369},
      {"standing still", act(0), false, false, 385},
      {"standing still under a rotating parent", underRotation, false, false, 383},
      {"rotating without a step speed", act(1), false, false, 385},
      {"rotating with a step speed", stepping, false, false, 383},
      {"praying", act(5), false, false, 343},
      {"sex", act(18), true, false, 343},
      {"worshipping the creature", act(22), false, false, 343},
      {"funky man", act(6), false, false, 241},
      {"funky woman", act(6), true, false, 242},
      {"rotating shape, not moved", act(9), true, false, 385},
      {"rotating shape, moved", act(9), true, true, 242},
      {"play animation row 9, man", act(10, 9), false, false, 272},
      {"play animation row 9, woman", act(10, 9), true, false, 273},
      {"play animation row 46", act(10, 46), false, false, 230},
      {"play animation past the table", act(10, 47), false, false, 385},
      {"play animation before the table", act(10, -1), true, false, 385},
      {"change size walks", act(11), false, false, 383},
      {"move to position walks", act(12), false, false, 383},
      {"sad", act(15), false, false, 229},
      {"happy", act(16), false, false, 234},
      {"looking for something", act(17), false, false, 310},
      {"mourning", act(19), false, false, 313},
      {"talk", act(20), false, false, 396},
      {"talk and point", act(21), false, false, 395},
      {"dance X", act(23), true, false, 241},
      {"dance X partner", act(24), false, false, 242},
      {"female A", act(25), false, false, 265},
      {"female C", act(27), false, false, 267},
      {"male A", act(28), true, false, 314},
      {"male C", act(30), true, false, 316},
      {"an action without an animation", act(2), false, false, 385},
      {"another", act(14), false, false, 385},
      {"past the actions", act(31), false, false, 385},
  };
  for (const Case& c : cases) {
    sites_.group = c.group;
    SetWoman(c.woman);
    // Whether the villager has moved is judged by comparing startPosition with position, so a case
    // that has not moved makes the two equal, and a moved one shifts the start along x.
    v_->startPosition = v_->position;
    if (c.moved) v_->startPosition.x -= 0x10000;
    // In the table 383 stands for "walks"; for a woman at this speed it is read as 384.
    const int32_t walk = c.woman ? 384 : 383;
    const int32_t expected = c.animation == 383 ? walk : c.animation;
    EXPECT_EQ(Choose(VillagerAnimSelector::kGroupWork), expected) << c.what;
  }
  // A random dance: 265 + a draw below 3 for a woman, 314 + one for a man.
  sites_.group = act(4);
  SetWoman(true);
  // The prediction has to come before Choose, which uses up the draw. A draw of 2 gives 267 here
  // and 316 for the man below.
  int32_t r = static_cast<int32_t>(NextRand(3));
  EXPECT_EQ(Choose(VillagerAnimSelector::kGroupWork), 265 + r);
  SetWoman(false);
  r = static_cast<int32_t>(NextRand(3));
  EXPECT_EQ(Choose(VillagerAnimSelector::kGroupWork), 314 + r);
}

// Rows run from 0 to 46, and an index on either side gives null rather than a neighbouring row.
TEST_F(VillagerAnimTest, GroupAnimationTableHoldsItsRows) {
  const GroupAnimationRow* first = GroupAnimationRowOf(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->men, 314);
  EXPECT_EQ(first->women, 265);
  EXPECT_STREQ(first->name, "DanceB");
  const GroupAnimationRow* impressed = GroupAnimationRowOf(41);
  ASSERT_NE(impressed, nullptr);
  EXPECT_EQ(impressed->men, 223);
  EXPECT_EQ(impressed->women, 224);
  EXPECT_STREQ(GroupAnimationRowOf(46)->name, "WaitImpatiently");
  EXPECT_EQ(GroupAnimationRowOf(47), nullptr);
  EXPECT_EQ(GroupAnimationRowOf(-1), nullptr);
}

// The choices made by fixed rules from the villager's state.
TEST_F(VillagerAnimTest, FixedChoicesFollowTheVillagersState) {
  using S = VillagerAnimSelector;
  // In flight: alive 399 (no vortex holds it), dead 400.
  EXPECT_EQ(Choose(S::kInFlight), 399);
  // Landed by fall code, then by load.
  v_->livingFlags = 0x10;
  // The fall code wins over the load: 0x10 gives 306 and 0x20 gives 307. Only once the flags are
  // cleared does carryLook decide between 308 and 309.
  EXPECT_EQ(Choose(S::kLanded), 306);
  v_->livingFlags = 0x20;
  EXPECT_EQ(Choose(S::kLanded), 307);
  EXPECT_EQ(Choose(S::kFallDead), 246);
  EXPECT_EQ(Choose(S::kDeadBody), 246);
  v_->livingFlags = 0;
  v_->carryLook = 1;
  EXPECT_EQ(Choose(S::kLanded), 308);
  v_->carryLook = 6;
  EXPECT_EQ(Choose(S::kLanded), 309);
  EXPECT_EQ(Choose(S::kFallDead), 253);
  EXPECT_EQ(Choose(S::kDeadBody), 243);
  // The kiss flag of the living's flag byte.
  v_->livingFlags = 0x02;
  EXPECT_EQ(Choose(S::kKiss), 342);
  v_->livingFlags = 0;
  // Admiring: 311 while the countdown is above half its start, else 310.
  v_->ActionDelay() = static_cast<int16_t>((40 << 8) | 21);
  // The countdown keeps its start in the high byte and what is left in the low byte. With a start
  // of 40, half is 20, so 21 left is still above it and 20 is not.
  EXPECT_EQ(Choose(S::kAdmire), 311);
  v_->ActionDelay() = static_cast<int16_t>((40 << 8) | 20);
  EXPECT_EQ(Choose(S::kAdmire), 310);
  // Watching a held thing: the return state's -4 is passed on.
  v_->stateRecord[2] = 40;
  // The word at 4 of the return state's row is its animation, and the choice hands it on
  // unchanged, even when negative.
  SetStateWord(40, 4, -4);
  EXPECT_EQ(Choose(S::kHeldTarget), -4);
  SetStateWord(40, 4, 385);
  EXPECT_EQ(Choose(S::kHeldTarget), 385);
  // Without an arena fight the watcher stands; without a town the football crowd 272.
  EXPECT_EQ(Choose(S::kArenaWatch), 385);
  EXPECT_EQ(Choose(S::kFootballMatch), 272);
  SetWoman(true);
  EXPECT_EQ(Choose(S::kImpressed), 224);
  SetWoman(false);
  EXPECT_EQ(Choose(S::kImpressed), 223);
  // Life 0 makes the villager dead, so this comes after the choices that are asked of a living
  // one.
  v_->SetLife(0.0f);
  EXPECT_EQ(Choose(S::kInFlight), 400);
}

// The random choices take their number from the synchronized generator.
TEST_F(VillagerAnimTest, RandomChoicesDrawFromTheSynchronizedGenerator) {
  using S = VillagerAnimSelector;
  // The draw r, which is below n, indexes answers directly. Shorter lists leave zeros at the end
  // of the array, which no draw reaches.
  struct Case {
    S selector;
    uint32_t n;
    int32_t answers[25];
  };
  // Repeated numbers are weights: in the list of 25, draws 6 to 24 stand with 385, while 204 comes
  // up only on draw 0. The order matters as much as the counts, since the draw is a position.
  const Case cases[] = {
      {S::kIdle10, 10, {207, 210, 222, 334, 355, 356, 386, 387, 388, 395}},
      {S::kIdle25, 25, {204, 203, 418, 227, 234, 234, 385, 385, 385, 385, 385, 385, 385,
                        385, 385, 385, 385, 385, 385, 385, 385, 385, 385, 385, 385}},
      {S::kCheer, 5, {227, 385, 385, 343, 343}},
      {S::kPoint, 5, {286, 311, 311, 385, 385}},
      {S::kYawn, 2, {437, 438}},
      {S::kStandOrStretch, 3, {385, 385, 418}},
  };
  for (const Case& c : cases) {
    // NextRand leaves the seed as it was and Choose moves it on, so successive tries test
    // successive numbers.
    for (int32_t tries = 0; tries < 8; ++tries) {
      const uint32_t r = NextRand(c.n);
      EXPECT_EQ(Choose(c.selector), c.answers[r]) << static_cast<int>(c.selector) << " draw " << r;
    }
  }
  // The football watchers' hundred.
  for (int32_t tries = 0; tries < 8; ++tries) {
    const uint32_t r = NextRand(100);
    EXPECT_EQ(Choose(S::kFootballCrowd), r < 25 ? 414 : r < 50 ? 415 : r < 75 ? 416 : 417) << r;
  }
  // Building: a random loop sets the load look it needs.
  const uint32_t r = NextRand(3);
  // The two arrays run in parallel: a draw of 1 plays loop 354 and sets carryLook to 5.
  static constexpr int32_t kLoop[3] = {276, 354, 380};
  static constexpr uint8_t kLook[3] = {8, 5, 9};
  EXPECT_EQ(Choose(S::kBuild), kLoop[r]);
  EXPECT_EQ(v_->carryLook, kLook[r]);
}

// The display's question draws nothing and changes nothing: a choice that
// would draw keeps what is shown.
TEST_F(VillagerAnimTest, TheDisplayAsksWithoutDrawing) {
  v_->stateRecord[0] = 243;  // idling: a draw below 10
  // 356 is also among the idle answers, so for idling the unchanged seed is the stronger check. It
  // is not a building loop, so for building a choice really made would show.
  v_->display->animation = 356;
  v_->carryLook = 3;
  const auto seed = data_->syncSeed;
  EXPECT_EQ(v_->DisplayedAnimation(), 356);
  v_->stateRecord[0] = 41;  // building
  EXPECT_EQ(v_->DisplayedAnimation(), 356);
  EXPECT_EQ(data_->syncSeed, seed);
  // A real building choice would have left 8, 5 or 9 here.
  EXPECT_EQ(v_->carryLook, 3);
  // A choice by fixed rules is what the display shows.
  v_->stateRecord[0] = 1;
  v_->speed = kMenLow;
  v_->carryLook = 1;
  EXPECT_EQ(v_->DisplayedAnimation(), 427);
  EXPECT_EQ(data_->syncSeed, seed);
}

// Checks the animation played on leaving a state, where -1 means there is none. It depends on the
// state's rule, on the animation now shown, on whether the change is forced or only looked ahead
// to, and for some rules on the new state.
TEST_F(VillagerAnimTest, LeaveAnimations) {
  using L = VillagerLeaveRule;
  struct Case {
    const char* what;
    int32_t state;
    int32_t shown;
    bool forced;
    int32_t newState;
    int32_t animation;
  };
  // Forced and looked-ahead leaves have separate numbers, such as 284 and 320 out of building loop
  // 276. Limping needs 225 on display and gives nothing into states 13 and 17, but does again into
  // 18. Stopping answers only when looking ahead and only into a different state.
  const Case cases[] = {
      {"limping out, forced", 1, 225, true, 5, 226},
      {"limping out, looked ahead", 2, 225, false, 5, 330},
      {"limping into death", 1, 225, true, 13, -1},
      {"limping into drowning", 154, 225, false, 17, -1},
      {"just after the dying states", 1, 225, true, 18, 226},
      {"walking, not limping", 1, 351, true, 5, -1},
      {"stopping", 20, 0, false, 5, 340},
      {"stopping, forced", 22, 0, true, 5, -1},
      {"stopping into itself", 20, 0, false, 20, -1},
      {"building loop 276", 41, 276, true, 5, 284},
      {"building loop 276 ahead", 41, 276, false, 5, 320},
      {"building loop 354", 41, 354, true, 5, 292},
      {"building loop 354 ahead", 41, 354, false, 5, 328},
      {"building loop 380", 41, 380, true, 5, 293},
      {"building loop 380 ahead", 41, 380, false, 5, 329},
      {"building, another", 41, 385, true, 5, -1},
      {"out of prayer", 63, 0, true, 5, 287},
      {"out of prayer ahead", 221, 0, false, 5, 323},
      {"out of mourning", 131, 0, true, 5, 285},
      {"out of mourning ahead", 208, 0, false, 5, 321},
      {"out of the wait", 238, 0, true, 5, 294},
      {"out of the wait ahead", 250, 0, false, 5, 330},
      {"praying sat", 246, 369, true, 5, 367},
      {"praying sat ahead", 246, 369, false, 5, 368},
      {"praying otherwise", 246, 372, true, 5, 370},
      {"praying otherwise ahead", 246, 372, false, 5, 371},
      {"a state without a rule", 100, 225, true, 5, -1},
  };
  for (const Case& c : cases) {
    v_->stateRecord[0] = static_cast<uint8_t>(c.state);
    // The rules for limping, building and praying read what the display shows, so it is set afresh
    // for each case.
    v_->display->animation = c.shown;
    EXPECT_EQ(VillagerLeaveAnimation(v_, VillagerLeaveRuleOf(c.state), c.forced, c.newState), c.animation)
        << c.what;
    // The state table's leave column answers the same (mode 1: the change is made).
    const VillagerStateRow* row = VillagerStateRowOf(c.state);
    ASSERT_NE(row, nullptr);
    // A row with no leave function can only mean no leave animation, so its cases must expect -1.
    // Otherwise the function, called on the villager, must agree with the direct call above.
    if (row->transition != nullptr) {
      EXPECT_EQ((v_->*row->transition)(c.forced ? 1 : 0, c.newState), c.animation) << c.what;
    } else {
      EXPECT_EQ(c.animation, -1) << c.what;
    }
  }
  EXPECT_EQ(VillagerLeaveRuleOf(100), L::kNone);
}

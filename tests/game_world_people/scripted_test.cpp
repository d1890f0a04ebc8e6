// Villagers in the scripts' own states: an animation played as many times
// as the script asks and then the scripts' wait, the script's finished test,
// a wander whose two waits are equal stepping on a fixed rhythm within its
// radius, and the stand that does nothing.
#include <gtest/gtest.h>

#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kLand = MapCoords::FromCell(100, 100);

using ScriptedTest = PeopleTest;

}  // namespace

TEST_F(ScriptedTest, AnAnimationPlaysAsOftenAsAskedThenTheScriptsWaitFollows) {
  struct Case {
    int32_t plays;
    int32_t stateAfter;  // once the plays are done
    bool doneAtOnce;
  } const cases[] = {{1, 4, false}, {3, 4, false}, {0, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays);
    Villager* v = Make(kLand);
    v->SetStateByte(0, kVillagerStateIdle);
    v->SetScriptPair(7, c.plays);  // animation 7
    ASSERT_EQ(v->SetState(200), 1);
    EXPECT_EQ(v->GetScriptAnimation(), 7);
    EXPECT_EQ(v->IsScriptDone(), c.doneAtOnce);
    int32_t turns = 0;
    // Each play ends through the animation's finish (23).
    while ((v->stateRecord[0] == 200 || v->stateRecord[0] == 23) && turns < 50 && c.plays != 0) {
      Turn();
      ++turns;
    }
    if (c.plays != 0) EXPECT_LT(turns, 50);
    for (int32_t t = 0; t < 3 && c.plays == 0; ++t) Turn();
    EXPECT_EQ(v->stateRecord[0], c.stateAfter);
    EXPECT_EQ(v->ScriptPairSecond(), 0);
    EXPECT_TRUE(v->IsScriptDone());
    v->Remove(true);
  }
  // Finishing an animation is never done, whatever the pair.
  Villager* v = Make(kLand);
  v->SetScriptPair(7, 0);
  v->SetStateByte(0, 23);
  EXPECT_FALSE(v->IsScriptDone());
}

TEST_F(ScriptedTest, AWanderWithEqualWaitsStepsOnAFixedRhythmWithinItsRadius) {
  Villager* v = Make(kLand);
  v->SetScriptPosition(kLand);
  v->SetScriptFloat(8.0f);
  v->SetScriptPair(4, 4);
  v->SetStateByte(0, 199);
  v->ActionDelay() = 0;
  std::vector<int32_t> stepTurns;
  for (int32_t t = 0; t < 40; ++t) {
    const MapCoords before = v->destination;
    const int16_t delay = v->ActionDelay();
    if (v->stateRecord[0] == 199) v->UpdateScriptWander();
    if (delay <= 0 && v->ActionDelay() == 4) {
      stepTurns.push_back(t);
      EXPECT_LE(v->destination.Distance(kLand), 8.01f) << "within the radius of the centre";
    }
    (void)before;
    // Back from the walk at once: the rhythm is the state's own.
    v->SetStateByte(0, 199);
  }
  ASSERT_GE(stepTurns.size(), 3u);
  for (size_t i = 1; i < stepTurns.size(); ++i) EXPECT_EQ(stepTurns[i] - stepTurns[i - 1], 5) << i;

  // The stand does nothing and stays.
  v->SetStateByte(0, 198);
  EXPECT_EQ(v->UpdateScriptStand(), 1);
  EXPECT_EQ(v->stateRecord[0], 198);
}

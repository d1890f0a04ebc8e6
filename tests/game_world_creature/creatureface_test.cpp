// The face routines: each routine's expression and duration by the variant
// counter (table), the niceness face at exactly 0, the random face within
// 16..25, and a sub-action's face shown on the body.
#include <gtest/gtest.h>

#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creatureface.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

using R = CreatureFaceRoutine;

// In the alternating routines an even counter takes the first expression of the name and an odd
// one the second: for 19Or24, 4 gives 19 and 5 gives 24. The cycle must also accept a negative
// counter, where -1 gives the same face as 5.
TEST(CreatureFaces, EachRoutineByTheVariantCounter) {
  struct Case {
    R routine;
    int32_t variant;
    float niceness;
    int32_t expression, milliseconds;
  } cases[] = {
      {R::kAlternate19Or24, 4, 0.0f, 19, 2000}, {R::kAlternate19Or24, 5, 0.0f, 24, 500},
      {R::kCycle, 4, 0.0f, 21, 1000},           {R::kCycle, 3, 0.0f, 22, 1000},
      {R::kCycle, 5, 0.0f, 25, 800},            {R::kCycle, -1, 0.0f, 25, 800},
      {R::kByNiceness, 0, 0.0f, 16, 2000},      {R::kByNiceness, 0, -0.01f, 20, 2000},
      {R::kAlternate18Or17, 1, 0.0f, 17, 1000}, {R::kAlternate16Or25, 2, 0.0f, 16, 2000},
      {R::kAlternate16Or22, 7, 0.0f, 22, 1000}, {R::k17Short, 0, 0.0f, 17, 1000},
      {R::k21Long, 0, 0.0f, 21, 3000},          {R::k22Long, 1, 0.0f, 22, 3000},
      {R::k20, 0, 0.0f, 20, 2000},
  };
  for (const Case& k : cases) {
    // Both start at 0, which no row expects, so a routine that leaves an output unwritten fails
    // its row.
    int32_t e = 0, ms = 0;
    CreatureFaceOf(k.routine, k.variant, k.niceness, &e, &ms);
    EXPECT_EQ(e, k.expression) << static_cast<int>(k.routine) << " variant " << k.variant;
    EXPECT_EQ(ms, k.milliseconds) << static_cast<int>(k.routine) << " variant " << k.variant;
  }
}

class CreatureFaceTest : public CreatureTest {};

TEST_F(CreatureFaceTest, TheRandomFaceStaysWithinItsExpressionsAndTheBodyShowsIt) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  // Indexed by the expression itself, so 25 needs 26 slots and 0 to 15 stay unused.
  bool seen[26] = {};
  // With ten equally likely faces, 300 draws miss a given one with a chance of about 0.9^300, or
  // 2e-14.
  for (int i = 0; i < 300; ++i) {
    CreatureShowFace(*c, R::kRandom);
    // These bounds must be fatal, because the value indexes the array below.
    ASSERT_GE(c->actions.faceExpression, 16);
    ASSERT_LE(c->actions.faceExpression, 25);
    seen[c->actions.faceExpression] = true;
  }
  for (int e = 16; e <= 25; ++e) EXPECT_TRUE(seen[e]) << e;
  CreatureSubAction cast;
  cast.faceExpression = 17;
  cast.faceMilliseconds = 0;
  ASSERT_TRUE(CreatureShowSubActionFace(*c, cast));
  EXPECT_EQ(c->body.wantedFaceExpression, 17);
  EXPECT_EQ(c->body.faceTimeLeft, 3600000) << "0 ms shows for an hour";
  // Any niceness below 0 turns the mood face from 16 to 20.
  c->mind.attitude.niceness = -0.5f;
  cast.faceExpression = kFaceMood;
  ASSERT_TRUE(CreatureShowSubActionFace(*c, cast));
  EXPECT_EQ(c->body.wantedFaceExpression, 20);
  cast.faceExpression = kFaceNone;
  EXPECT_FALSE(CreatureShowSubActionFace(*c, cast));
}

}  // namespace

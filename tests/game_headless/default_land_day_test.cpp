// The default land's day and its workers, as the game's own turn runs them:
// the land starts at noon with the day running, so the hour moves on with
// the turns; and a villager thrown from its job goes back to it once it
// lands, while one thrown from idling decides anew.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/balance/gamedate.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tests/support/headless_land.h"

namespace {

class DefaultLandDay : public testsupport::HeadlessLandTest {};

TEST_F(DefaultLandDay, TheLandStartsAtNoonAndItsHourMovesOnWithTheTurns) {
  StartLand();
  EXPECT_FLOAT_EQ(GetTimeOfDay(), 12.0f);
  EXPECT_FLOAT_EQ(GetGameDate().timeOfDayRate, 1.0f);
  EXPECT_FLOAT_EQ(GetGameDate().dayLength, 1700.0f);
  for (int i = 0; i < 100; ++i) game_->ProcessTurn();
  EXPECT_GT(GetTimeOfDay(), 12.0f) << "the day stood still";
  EXPECT_LT(GetTimeOfDay(), 24.0f);
}

TEST_F(DefaultLandDay, AWorkerThrownFromItsJobGoesBackToItAndAnIdlerDecidesAnew) {
  StartLand();
  Villager* villager = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && villager == nullptr; l = l->nextLiving)
    villager = dynamic_cast<Villager*>(l);
  ASSERT_NE(villager, nullptr) << "the default land has no villager";
  struct Case {
    int32_t remembered;
    bool returns;
  };
  // Woodcutter, farmer, fisherman, builder and fireman states; idling,
  // strolling home and resting at home.
  for (const Case& c : {Case{47, true}, Case{67, true}, Case{55, true}, Case{39, true}, Case{216, true},
                        Case{163, false}, Case{130, false}, Case{35, false}})
    EXPECT_EQ(game_->Context().Towns().ReturnsAfterLanding(villager, c.remembered), c.returns) << c.remembered;
}

}  // namespace

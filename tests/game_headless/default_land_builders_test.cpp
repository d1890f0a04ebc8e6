// The default land's planned house in player two's village, whose one hut
// is too small for its people: the town starts the plan as a building site
// and its villagers take up building it, fetching wood from the store and
// standing at the build spots on the site's ring.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core/balance/infotables.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "platform/net/session.h"
#include "tests/support/default_land.h"

namespace {


using DefaultLandBuilders = testsupport::DefaultLandTest;

}  // namespace

TEST_F(DefaultLandBuilders, PlayerTwosVillagersBuildThePlannedHouse) {
  Town* two = dynamic_cast<Town*>(game_->players[1].townList[0]);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->plans.size(), 1u) << "the land plans one house";
  BuildingSite* site = nullptr;
  int32_t atWork = 0;
  for (int32_t turn = 0; turn < 3000 && atWork == 0; ++turn) {
    RunTurns(1);
    if (site == nullptr)
      for (GameThing* g : two->buildingSites)
        if (auto* s = dynamic_cast<BuildingSite*>(g); s != nullptr && s->GetBuilding() != nullptr) site = s;
    if (site == nullptr) continue;
    // A builder of the site standing at a spot on its ring.
    for (Villager* v : two->Villagers())
      if (v->buildingSite == site && v->stateRecord[0] == 40) ++atWork;
  }
  ASSERT_NE(site, nullptr) << "the plan became a building site";
  EXPECT_TRUE(two->plans.empty());
  EXPECT_GT(atWork, 0) << "a villager works at the site";
}

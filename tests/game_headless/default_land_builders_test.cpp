// The default land's planned house in player two's village, whose one hut
// is too small for its people: the town starts the plan as a building site
// and its villagers take up building it, fetching wood from the store and
// standing at the build spots on the site's ring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/balance/infotables.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DefaultLandBuilders : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[1].Setup(kPlayerComputer, 1, "Rival");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(SetupLastErrors().empty()) << SetupLastErrors().front().message;
    GPlayer::LinkTownsToTemples();
  }
  void TearDown() override {
    if (game_ != nullptr) {
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    ResetInfoTables();
    TWNetBase::Reset(TheNetBase());
  }

  void RunTurns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_TRUE(game_->packet.FlushCommandPacket());
      game_->RunSessionTurn();
    }
  }

  GameState* game_ = nullptr;
  testsupport::WorkingDir work_{"veldmark-default-land-builders"};
};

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

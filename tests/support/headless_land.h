// The default land on a game state alone, as the headless save-and-continue
// tests start it: the world the build wrote copied into a working folder of
// the test's own, the balance tables read, a local session, player one and
// the neutral player, the land set up and the session's seed set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class HeadlessLandTest : public GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    world_ = std::filesystem::path(build) / "world";
    ASSERT_TRUE(std::filesystem::exists(world_)) << "no default world in " << world_;
    std::filesystem::copy(world_, work_.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    LoadInfoTables();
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
  void StartLand() {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    game_->data.syncSeed = kSessionSeed;
  }

  WorkingDir work_{"veldmark-headless"};
  std::filesystem::path world_;
  GameState* game_ = nullptr;
};

}  // namespace testsupport

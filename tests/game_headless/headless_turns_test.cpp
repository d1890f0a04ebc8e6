// The headless game library on its own: the default world's set-up files
// and land read with no window, renderer or video, then 1,000 game turns of
// the default land with commands from the session, twice, alike. This
// program links the game library alone (link_line_check.py asserts it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/network.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/maths/vector.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 1000;

// What one run leaves: the shared state every machine must agree on.
struct RunResult {
  int32_t gameTurn = 0;
  uint32_t syncSeed = 0;
  int32_t dispatched = 0;
  int32_t landNumber = 0;
  int32_t scriptTurns = 0;
  int32_t statisticsSteps = 0;
  float groundAtCentre = 0.0f;
  // Each sync counter summed over the world's steps of every turn.
  uint64_t counted[kSyncCounterCount] = {};
};

// Each command a player sends draws from the synchronized generator, as a
// real handler's chance decision would.
void DrawOnCommand(const CheckedCommand&, void* count) {
  ++*static_cast<int32_t*>(count);
  GameRand(1000, __FILE__, __LINE__);
}

class HeadlessGame : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    // The default world the build wrote, copied so the run may write into it.
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
  }
  void TearDown() override {
    ResetInfoTables();
    TWNetBase::Reset(TheNetBase());
  }

  RunResult RunDefaultLand() {
    RunResult out;
    GameState* game = new (__FILE__, __LINE__) GameState();
    EXPECT_NE(game, nullptr);
    if (game == nullptr) return out;
    EXPECT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game->AttachSession(TheNetBase()->GetSession());
    game->players[0].Setup(kPlayerHuman, 0, "Player");
    game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    game->dispatcher.SetHandler(kCmdInterfaceAction, &DrawOnCommand, &out.dispatched);
    EXPECT_EQ(game->map.Init(kMapSide, kMapSide, 0), 1);

    game->InstallSetupWorld();
    EXPECT_EQ(SetupNewLand(), 1);
    EXPECT_TRUE(SetupLastErrors().empty()) << SetupLastErrors().front().message;
    EXPECT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    out.landNumber = game->landNumber;
    // The ground under the land's centre is the landscape file's.
    TW3DVector centre;
    GetLandCentre(&centre);
    const MapCoords middle(static_cast<int32_t>(centre.x * 6553.6f), static_cast<int32_t>(centre.z * 6553.6f));
    out.groundAtCentre = middle.GetWorldHeight();

    for (int32_t turn = 0; turn < kTurns; ++turn) {
      // Every third turn the player acts; the packet reaches the session and
      // comes back in the turn that carries it.
      if (turn % 3 == 0) {
        EXPECT_TRUE(game->packet.SendCommand(kCmdInterfaceAction));
      }
      EXPECT_TRUE(game->packet.FlushCommandPacket());
      game->RunSessionTurn();
      const SyncRecord record = game->network.BuildSyncRecord();
      for (uint32_t i = 0; i < kSyncCounterCount; ++i) out.counted[i] += record.words[3 + i];
    }
    out.gameTurn = game->data.gameTurn;
    out.syncSeed = game->data.syncSeed;
    out.scriptTurns = game->script.turnsRun;
    out.statisticsSteps = game->statisticsSteps;

    game->RemoveSetupWorld();
    game->DetachSession();
    delete game;
    TWNetBase::Reset(TheNetBase());
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-headless"};
};

TEST_F(HeadlessGame, ThousandTurnsOfTheDefaultLandRunAlikeTwice) {
  const RunResult first = RunDefaultLand();
  EXPECT_EQ(first.gameTurn, kTurns);
  EXPECT_EQ(first.scriptTurns, kTurns);
  EXPECT_EQ(first.statisticsSteps, kTurns / 10);
  EXPECT_EQ(first.dispatched, (kTurns + 2) / 3);
  EXPECT_EQ(first.landNumber, 2);
  EXPECT_GT(first.groundAtCentre, 0.0f) << "the default island has land at its centre";
  EXPECT_EQ(LandscapeQueryInstalled(), nullptr) << "the land's ground goes with the session";

  const RunResult second = RunDefaultLand();
  EXPECT_EQ(second.gameTurn, first.gameTurn);
  EXPECT_EQ(second.syncSeed, first.syncSeed);
  EXPECT_EQ(second.dispatched, first.dispatched);
  EXPECT_EQ(second.groundAtCentre, first.groundAtCentre);
  // The sync counters: every player's turn, and the land's mobile things
  // joining the sync check each turn; the second run counts the same.
  EXPECT_EQ(first.counted[kSyncPlayers], 8u * kTurns);
  EXPECT_GT(first.counted[kSyncMobiles], 0u);
  for (uint32_t i = 0; i < kSyncCounterCount; ++i) EXPECT_EQ(second.counted[i], first.counted[i]) << "sync counter " << i;
}

}  // namespace

// The default land as a new game sets it up, on a game state alone: the
// world the build wrote copied into a working folder of the test's own, the
// balance tables, the reaction kinds and the physics rows read (without them a thrown thing
// falls through the land), a local session, player one (human), player two (a
// computer rival) and the neutral player, the game's mesh list fed from the
// world's mesh pack, the land's set-up file read without a refused line and the towns linked to their temples. The
// fixture of the tests that watch the default land's towns and players; a
// test may set up another land of the world in its place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/player.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class DefaultLandTest : public GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const std::filesystem::path world = std::filesystem::path(build) / "world";
    ASSERT_TRUE(std::filesystem::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    std::filesystem::copy(world, work_.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Another land of the world in the default land's place: the start-up
    // file names its set-up file instead.
    if (const char* land = LandSetupFile()) {
      std::ofstream map(work_.Path() / "scripts" / "Map.txt", std::ios::trunc);
      map << "LOAD_FEATURE_SCRIPT(\".\\Scripts\\" << land << "\")\n";
      ASSERT_TRUE(map.good());
    }
    LoadInfoTables();
    ASSERT_EQ(LoadPhysicsConstants(), 1);
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    // The reaction kinds' values from their balance records, as the game's
    // start has them (zero rows would leave every reaction unheard).
    LoadReactionKindRows();
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[1].Setup(kPlayerComputer, 1, "Rival");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    ASSERT_GT(MeshListCount(), 1) << "no mesh pack in the world";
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
    ClearPhysicsConstants();
    TWNetBase::Reset(TheNetBase());
  }

  // The set-up file of the world's scripts the land is read from (null:
  // the default land's, as the start-up file names it).
  virtual const char* LandSetupFile() const { return nullptr; }

  void RunTurns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_TRUE(game_->packet.FlushCommandPacket());
      game_->RunSessionTurn();
    }
  }

  // Saved in the working folder as `name`, the game runs `turns` turns
  // (each turn's saved-state hash kept) and loads the save again, whose hash
  // is the save's: the turns' hashes, for ExpectTurnsAlike after the load
  // (none when the save or the load failed).
  std::vector<uint64_t> SaveRunAndLoad(const char* name, int32_t turns) {
    std::vector<uint64_t> whole;
    const std::string file = (work_.Path() / name).string();
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    EXPECT_TRUE(saved.ok) << saved.error;
    if (!saved.ok) return whole;
    const uint64_t atSave = ComputeSavedStateHash(*game_);
    for (int32_t i = 0; i < turns; ++i) {
      RunTurns(1);
      whole.push_back(ComputeSavedStateHash(*game_));
    }
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    EXPECT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << "the loaded game is not the saved one";
    if (!loaded.ok) whole.clear();
    return whole;
  }
  // After SaveRunAndLoad: the loaded game's turns hash as the ones before.
  void ExpectTurnsAlike(const std::vector<uint64_t>& whole) {
    for (size_t i = 0; i < whole.size(); ++i) {
      RunTurns(1);
      EXPECT_EQ(ComputeSavedStateHash(*game_), whole[i]) << "turn " << i + 1 << " after the load";
    }
  }

  GameState* game_ = nullptr;
  WorkingDir work_{"veldmark-default-land"};
};

}  // namespace testsupport

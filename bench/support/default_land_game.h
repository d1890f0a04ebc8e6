// The benchmarks' default land on a game state alone: the world the build
// wrote as the working folder, a fresh game heap, the balance tables and
// the physics rows, a local session, player one (human), player two (of the
// kind asked: by default a second human) and the neutral one, and the land's
// set-up file read (header-only bench helper). FreeGame gives
// everything back in the reverse order and forgets every module's state of
// the game, so that the next MakeGame in the process starts as fresh.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"

namespace benchland {

// The game state of the default land (null when the world did not load:
// the caller frees what was made through FreeGame all the same). A game of
// one machine leaves player two to no one (kPlayerUnused), and the land's
// set-up hands it to the rival computer player; a human player two keeps it.
inline GameState* MakeGame(const char* worldDir, int32_t secondPlayer = kPlayerHuman) {
  std::error_code error;
  std::filesystem::current_path(worldDir, error);
  if (error || !CreateGameHeap()) return nullptr;
  LoadInfoTables();
  if (LoadPhysicsConstants() != 1) return nullptr;
  auto* game = new (__FILE__, __LINE__) GameState();
  if (TWNetBase::OpenLocalSession(TheNetBase(), 0) != TW_OK) return game;
  game->AttachSession(TheNetBase()->GetSession());
  game->players[0].Setup(kPlayerHuman, 0, "Player");
  game->players[1].Setup(secondPlayer, 1, "Player two");
  game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
  if (game->map.Init(kMapSide, kMapSide, 0) != 1) return game;
  game->data.SetupDataTables();
  game->InstallSetupWorld();
  if (SetupNewLand() != 1 || !TheLandGround().Loaded()) return game;
  return game;
}

// Whether MakeGame's land loaded.
inline bool Loaded(const GameState* game) { return game != nullptr && TheLandGround().Loaded(); }

inline void FreeGame(GameState* game) {
  if (game != nullptr) {
    game->ResetForLoad();
    game->RemoveSetupWorld();
    game->DetachSession();
    delete game;
  }
  TWNetBase::Reset(TheNetBase());
  ResetInfoTables();
  ClearPhysicsConstants();
  ForgetAllThings();
  DestroyGameHeap();
  ProcessGameWorld().ClearModules();
}

}  // namespace benchland

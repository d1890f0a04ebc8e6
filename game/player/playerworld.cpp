/*
 * Keeps the installed PlayerWorld pointer in per-game state without owning it; unset, it is null.
 */
#include "game/player/playerworld.h"
#include "game/core/kernel/gameworldstate.h"

namespace {
struct PlayerWorldState {
  PlayerWorld* world = nullptr;
};
const PerGame<PlayerWorldState> kPerGame;
}

PlayerWorld* ThePlayerWorld() { return kPerGame->world; }
void SetPlayerWorld(PlayerWorld* world) { kPerGame->world = world; }

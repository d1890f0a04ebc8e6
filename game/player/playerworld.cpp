#include "game/player/playerworld.h"

namespace {
PlayerWorld* g_world = nullptr;
}

PlayerWorld* ThePlayerWorld() { return g_world; }
void SetPlayerWorld(PlayerWorld* world) { g_world = world; }

#include "game/player/player.h"

#include <cstdio>

void GPlayer::Setup(int32_t newType, int32_t newNumber, const char* newName) {
  type = newType;
  number = newNumber;
  inGame = newType != kPlayerUnused ? 1 : 0;
  std::snprintf(name, sizeof name, "%s", newName != nullptr ? newName : "");
}

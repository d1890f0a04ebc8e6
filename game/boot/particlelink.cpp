#include "game/boot/particlelink.h"

#include "game/boot/game.h"
#include "game/particles/hooks.h"

int32_t GameParticleLink::FrameMilliseconds() {
  // The game clock counts hundredths of a 100 ms turn: one a millisecond.
  return game_.IsPaused() ? 0 : game_.frameElapsed;
}

bool GameParticleLink::IsPaused() { return game_.IsPaused(); }
float GameParticleLink::DrawFraction() { return game_.turnFraction; }
GPlayer* GameParticleLink::NeutralPlayer() { return game_.GetPlayer(game_.neutralPlayer); }
GPlayer* GameParticleLink::PlayerByNumber(int32_t number) { return game_.GetPlayer(number); }

int32_t GameParticleLink::PlayerNumber(GPlayer* player) {
  for (int32_t n = 0; n < kPlayerCount; ++n)
    if (player == &game_.players[n]) return n;
  return -1;
}

uint32_t GameParticleLink::PlayerColourValue(GPlayer* player) {
  return PlayerNumber(player) >= 0 ? player->colour : 0xFFFFFFFFu;
}

uint32_t GameParticleLink::PlayerColourOfNumber(int32_t number) {
  const GPlayer* player = game_.GetPlayer(number);
  return player != nullptr ? player->colour : 0xFFFFFFFFu;
}

void GameParticleLink::PreTurn() { PSysUpdateTurnEarly(); }
void GameParticleLink::Turn() { PSysUpdateTurn(); }

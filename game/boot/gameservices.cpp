// The game object's small services: the local interface, player counts,
// influence-ring requests, the autosave switch and frame durations.
#include <cmath>

#include "game/boot/game.h"
#include "platform/net/profiles.h"

GInterface* GGame::GetLocalInterface() {
  GPlayer* p = GetPlayer(localPlayer);
  if (p == nullptr || localInterface != 0 || !p->interfaces[0].exists) return nullptr;
  return &p->interfaces[0];
}

int32_t GGame::CountHumanAndComputerPlayers() {
  int32_t n = 0;
  for (const GPlayer& p : players)
    if ((p.type == kPlayerHuman || p.type == kPlayerComputer) && p.inGame != 0 && p.state < 4) ++n;
  return n;
}

void GGame::RequestInfluenceRingUpdate(float a, float b) {
  if (std::fabs(a - b) > 0.01f) influenceUpdate = 1;
}

void GGame::UpdateInfluenceRings() {
  if (influenceUpdate == 0 || data.gameTurn % 10 != 0) return;
  // The renderer's ring list is rebuilt from the players' citadels and town
  // parts once those exist; the request is served either way.
  influenceUpdate = 0;
}

void GGame::ReadAutosaveSetting() {
  uint32_t value = 0;
  if (TWNetGetCurrentProfileUlong("AUTOSAVE", &value) != TW_OK) {
    flags |= kGameAutosave;
    return;
  }
  if ((value & 1) != 0) flags |= kGameAutosave;
  else flags &= ~kGameAutosave;
}

int32_t GGame::HelpFrameDuration() const {
  if (templeState == 1) return lastFrameMs;
  if (dialogFrameMs < 0) return 0;
  return dialogFrameMs > 500 ? 500 : dialogFrameMs;
}

int32_t GGame::CameraFrameDuration() const { return help.HoldsInput() ? dialogFrameMs : lastFrameMs; }

// The game object's small local services: the local interface, the autosave
// switch and frame durations.
#include "game/boot/game.h"
#include "platform/net/profiles.h"
#include "game/core/kernel/systems/help.h"

// Null when there is no player at localPlayer, so callers test the result.
GInterface* GGame::GetLocalInterface() {
  GPlayer* p = state_.GetPlayer(localPlayer);
  return p != nullptr ? p->GetInterface(localInterface) : nullptr;
}

GInterfaceStatus* GGame::GetLocalInterfaceStatus() {
  GInterface* face = GetLocalInterface();
  return face != nullptr ? face->Status() : nullptr;
}

void GGame::ReadAutosaveSetting() {
  uint32_t value = 0;
  // A profile without the setting gets autosave switched on. Otherwise only bit 0 counts: 3 turns
  // it on, 2 turns it off.
  if (TWNetGetCurrentProfileUlong("AUTOSAVE", &value) != TW_OK) {
    state_.flags |= kGameAutosave;
    return;
  }
  if ((value & 1) != 0) state_.flags |= kGameAutosave;
  else state_.flags &= ~kGameAutosave;
}

int32_t GGame::HelpFrameDuration() const {
  if (templeState == 1) return lastFrameMs;
  // Outside temple state 1 the time is held to 0..500 ms: -5 gives 0, 700 gives 500.
  if (dialogFrameMs < 0) return 0;
  return dialogFrameMs > 500 ? 500 : dialogFrameMs;
}

// Unlike HelpFrameDuration, passes dialogFrameMs on unclamped.
int32_t GGame::CameraFrameDuration() const { return state_.Context().Help().HoldsInput() ? dialogFrameMs : lastFrameMs; }

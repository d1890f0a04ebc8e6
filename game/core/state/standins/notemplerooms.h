// NoTempleRooms: the explicit "none" of TempleRooms (game/core/kernel/systems/templerooms.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/templerooms.h"

// None: no temple room. Replaced by: the temple rooms (`game/frontend`).
class NoTempleRooms : public TempleRooms {
 public:
  bool TempleShown() override { return false; }
  void Start() override {}
  void Stop() override {}
  void Tick() override {}
  void RestTransitionFade() override {}
  void ShowTempleRoomTip() override {}
  int32_t TempleState() override { return 0; }
};

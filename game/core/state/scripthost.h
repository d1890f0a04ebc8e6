// STAND-IN for the script host (game/script): it counts the resets, turns
// and scripts started that the game asks of it and holds the screen fade the
// escape key drops, so the order of a session can be checked. Replaced by
// the script host when that subsystem lands.
// Contract: main (game) thread; a member of the game state, which puts it in
// its services record. GAME STATE once real: the counts are the same on
// every machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/gameservices.h"

class ScriptHostStandIn final : public ScriptHost {
 public:
  void Reset() override { ++resets; }
  void ProcessTurn() override { ++turns; }
  bool StartScript(const char*) override {
    ++scriptsStarted;
    return true;
  }
  void ClearFade() override {
    fade = 0.0f;
    fadeHold = false;
  }

  int32_t resets = 0;
  int32_t turns = 0;
  int32_t scriptsStarted = 0;
  float fade = 0.0f;
  bool fadeHold = false;
};

// NoScripts: the stand-in of ScriptHost (game/core/kernel/systems/scripts.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/scripts.h"

// None: no script runs (a test of one module without a game state).
class NoScripts : public ScriptHost {
 public:
  void NoteHit(Object* /*thing*/, Object* /*hit*/) override {}
  void Reset() override {}
  void ProcessTurn() override {}
  bool StartScript(const char* /*name*/) override { return false; }
  void ClearFade() override {}
};

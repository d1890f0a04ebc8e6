// NoHelpScripts: the stand-in of HelpScripts (game/core/kernel/systems/helpscripts.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/helpscripts.h"

// None: no script task is recorded (a test of one module without a game state).
class NoHelpScripts : public HelpScripts {
 public:
  uint32_t RecordedScriptTask() const override { return 0; }
  uint32_t RecordedScriptType() const override { return 0; }
  void RecordScriptTask(uint32_t /*taskId*/, uint32_t /*scriptType*/) override {}
  void ScriptTaskEnded(uint32_t /*taskId*/) override {}
  void ClearScriptStates() override {}
};

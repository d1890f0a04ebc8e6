// The help system's record of its own script task: the task it started
// (0: none) and that task's script type, which the script host asks before it
// starts or stops help scripts; told when a script task ends, and asked to
// drop the help's script texts and states when the host stops the help
// scripts.
// Contract: main (game) thread. GAME STATE: script tasks are game state, so
// is this record: the game state installs its own (empty until the help
// system records a task); NoHelpScripts records nothing.
#pragma once

#include <cstdint>

class HelpScripts {
 public:
  virtual ~HelpScripts() = default;

  virtual uint32_t RecordedScriptTask() const = 0;

  virtual uint32_t RecordedScriptType() const = 0;

  virtual void RecordScriptTask(uint32_t taskId, uint32_t scriptType) = 0;

  virtual void ScriptTaskEnded(uint32_t taskId) = 0;

  virtual void ClearScriptStates() = 0;
};

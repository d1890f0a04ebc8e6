// The script host (game/script): reset, its per-turn step, the scripts
// started by name, and the hits it tells its scripts of.
// Contract: main (game) thread. GAME STATE: the game state installs its own
// host; NoScripts is a host with no scripts (one module's tests).
#pragma once

#include <cstdint>

class Object;

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  virtual void NoteHit(Object* thing, Object* hit) = 0;

  virtual void Reset() = 0;

  virtual void ProcessTurn() = 0;

  virtual bool StartScript(const char* name) = 0;

  // The screen fade a script holds, dropped by the escape key.
  virtual void ClearFade() = 0;
};

// The two widescreen flags of a scripted scene, which scripts set (so alike
// on every machine): while both are on, a thing in the hand is protected from
// death, no autosave is taken and the local hand rests.
// Contract: main (game) thread. GAME STATE: the game state holds the flags
// and installs them; NoWidescreen keeps none (both off; one module's
// tests).
#pragma once

#include <cstdint>

class SceneWidescreen {
 public:
  virtual ~SceneWidescreen() = default;

  // Flag 0 or 1 on or off.
  virtual void SetFlag(int32_t which, bool on) = 0;

  virtual bool FullyOn() const = 0;

  virtual void Clear() = 0;
};

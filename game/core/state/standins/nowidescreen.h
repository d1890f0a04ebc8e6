// NoWidescreen: the stand-in of SceneWidescreen (game/core/kernel/systems/widescreen.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/widescreen.h"

// None: the widescreen flags stay off (a test of one module without a game state).
class NoWidescreen : public SceneWidescreen {
 public:
  void SetFlag(int32_t /*which*/, bool /*on*/) override {}
  bool FullyOn() const override { return false; }
  void Clear() override {}
};

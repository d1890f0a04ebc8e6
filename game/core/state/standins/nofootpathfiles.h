// NoFootpathFiles: the stand-in of FootpathFiles (game/core/kernel/systems/footpaths.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/footpaths.h"

// None: no footpath file loads (a test of one module without a game state).
class NoFootpathFiles : public FootpathFiles {
 public:
  int Load(const char* /*path*/) override { return 0; }
};

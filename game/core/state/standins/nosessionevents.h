// NoSessionEvents: the stand-in of SessionEvents (game/core/kernel/systems/session.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/session.h"

// None: no session to drain (a test of one module without a game state).
class NoSessionEvents : public SessionEvents {
 public:
  void Drain() override {}
};

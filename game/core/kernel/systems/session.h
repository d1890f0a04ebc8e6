// The session's pending events, emptied when the map is cleared.
// Contract: main (game) thread. GAME STATE: the game state installs its own;
// NoSessionEvents has none (one module's tests).
#pragma once

#include <cstdint>

class SessionEvents {
 public:
  virtual ~SessionEvents() = default;

  virtual void Drain() = 0;
};

// The loading screen's progress: one step per start-up command of the
// set-up files.
// Contract: main (game) thread. LOCAL. Headless the game state installs
// NoLoadingScreen (explicitly none).
#pragma once

#include <cstdint>

class LoadingScreen {
 public:
  virtual ~LoadingScreen() = default;

  virtual void Step() = 0;
};

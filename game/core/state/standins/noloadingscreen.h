// NoLoadingScreen: the explicit "none" of LoadingScreen (game/core/kernel/systems/loadingscreen.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/loadingscreen.h"

// None: no progress is shown.
class NoLoadingScreen : public LoadingScreen {
 public:
  void Step() override {}
};

// The observer the drawn-game tests watch the game with. A single-player run
// opens with the logo screen, whose timeline runs on the renderer's frame
// time: about half a minute of wall-clock time drawing particles. A test
// about something else ends it as a player would, with a key at its first
// frame; the logo screen's own tests watch it through GameObserver itself.
// Main (game) thread, like every observer call.
#pragma once

#include "game/boot/bootstage.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

class FrameTestObserver : public GameObserver {
 public:
  void OnLogoScreenFrame(float t) override {
    if (t >= 0.0f) TWWin::Keyboard().KeyPressed = true;
  }
};

}  // namespace testsupport

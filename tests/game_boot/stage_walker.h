// The stage walker the drawn lobby tests drive the front end with: a stage
// goes on once its click lands, settles before it clicks and steps back when
// the screen it waits for does not come. Mixed into an observer; the
// observer counts the frames.
#pragma once

#include <chrono>

#include "tests/game_boot/window_clicker.h"

namespace testsupport {

class StageWalker {
 public:
  void Next() {
    ++stage;
    Restart();
  }
  void Back() {
    --stage;
    Restart();
  }
  void Restart() {
    stageFrame = frames;
    stageTime = std::chrono::steady_clock::now();
  }
  // Waited long enough for a click's effect to call the click missed.
  bool Stuck() const {
    return frames - stageFrame >= 90 && std::chrono::steady_clock::now() - stageTime >= std::chrono::seconds(6);
  }
  // A box zooms in for half a second: clicks wait until it stands still.
  bool Settled() const {
    return frames - stageFrame >= 15 && std::chrono::steady_clock::now() - stageTime >= std::chrono::milliseconds(1200);
  }

  std::chrono::steady_clock::time_point stageTime = std::chrono::steady_clock::now();
  Clicker clicker;
  int frames = 0, stage = -1, stageFrame = 0;
};

}  // namespace testsupport

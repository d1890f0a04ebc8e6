// Frames per second of the front end's boxes at 1024 x 768 under the window's
// own driver (Mesa's software renderer with the offscreen SDL driver):
// "veldmark -NEWGAME" on the world our tools write, Escape once the land has
// run a few turns, then the main menu drawn over the paused game, then its
// options entry clicked through the window's event queue and the options
// dialog's game page drawn. Each box is timed over whole frames (from one
// frame's start to the start of the frame after the last), after a few warm
// frames once it is current; the goal is 60 frames a second or more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/optionsdialogs.h"
#include "game/boot/startoptions.h"
#include "game/frontend/setupbox.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/window.h"
#include "tests/game_boot/window_clicker.h"
#include "bench/support/bench_world.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTurns = 10;      // the land's first turns before Escape
constexpr int kWarmFrames = 20; // the box's pictures and fonts made
constexpr int kFrames = 120;    // frames timed a box
constexpr int kScanEscape = 0x01;

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

class BoxFrameTimer : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 20000) Stop();  // never hang
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) ++stage;
      return;
    }
    SetupBox* current = GetCurrentSetupBox();
    switch (stage) {
      case 0:
        if (game.State().data.gameTurn >= kTurns) {
          platform::WindowInjectKey(kScanEscape, true, false);
          platform::WindowInjectKey(kScanEscape, false, false);
          ++stage;
        }
        break;
      case 1:  // the main menu
        if (TheMainMenu() != nullptr && TheMainMenu()->IsCurrent()) {
          if (Time(&menuSeconds)) {
            if (SetupControl* options = current->FindControl(kMainMenuOptions)) {
              clicker.ClickControl(options);
            } else {
              Stop();
            }
          }
        } else if (frames > 2000) {
          Stop();
        }
        break;
      case 2:  // the options dialog's first page
        if (current != nullptr && current->FindControl(kOptionsTabs) != nullptr) {
          if (Time(&optionsSeconds)) Stop();
        } else if (frames > 4000) {
          Stop();
        }
        break;
      default: break;
    }
  }

  // Counts a box's frames: true once its timed frames are done, with their
  // seconds in `seconds`.
  bool Time(double* seconds) {
    if (++boxFrames == kWarmFrames) start = Clock::now();
    if (boxFrames < kWarmFrames + kFrames) return false;
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    boxFrames = 0;
    return true;
  }
  void Stop() {
    stage = 100;
    TWWin::RequestClose();
  }

  Clicker clicker;
  int frames = 0, stage = 0, boxFrames = 0;
  Clock::time_point start;
  double menuSeconds = 0, optionsSeconds = 0;
};

void BM_FrontEndBoxes(benchmark::State& state) {
  const std::string error = benchworld::Prepare("veldmark-frontend-bench", VELDMARK_SOURCE, kWidth, kHeight);
  if (!error.empty()) return state.SkipWithError(error.c_str());
  BoxFrameTimer timer;
  for (auto _ : state) benchworld::PlayNewGame(timer, &FakeTick);
  if (timer.menuSeconds <= 0 || timer.optionsSeconds <= 0) {
    const std::string why = "a box was not shown (frames " + std::to_string(timer.frames) + ", main menu " +
                            (timer.menuSeconds > 0 ? "timed" : "not timed") + ")";
    return state.SkipWithError(why.c_str());
  }
  state.counters["main menu fps"] = kFrames / timer.menuSeconds;
  state.counters["options fps"] = kFrames / timer.optionsSeconds;
}
// The game boots once per process: a repetition asked for on the command
// line would find no game to play, so its rounds are the repetitions.
BENCHMARK(BM_FrontEndBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

}  // namespace

// What the help's drawn-game tests share: an observer whose game tick and
// engine clock are the test's (the engine's 50 ms a frame from the game's
// first frame, the tick stopped once the test freezes it, and with it the
// turns), so fades, puffs and flights run alike however slowly the machine
// draws; and the run of "veldmark -NEWGAME" on the world our tools write in
// a working folder with that observer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/effectbuild/effect_writer.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

class TestClockFrames : public FrameTestObserver {
 public:
  static constexpr int32_t kFrameMs = 50;

  TestClockFrames() {
    now_ = 100000;
    engine_ = 100000;
  }

  // Steps both clocks for one frame; past 5000 frames the window is asked to
  // close, so that a test never hangs.
  void StepClocks() {
    if (!frozen) now_ += 100;
    // From the game's first frame the engine's clock is the test's, going on
    // from where it stood (the logo and loading screens before ran on time).
    if (frames == 0) {
      engine_ = TW3DRender::EngineClock();
      TW3DRender::SetClockSource(&EngineNow);
    }
    engine_ += kFrameMs;
    if (++frames > 5000) TWWin::RequestClose();
  }

  static uint32_t TickNow() { return now_; }
  static int32_t EngineNow() { return engine_; }

  int frames = 0;
  bool frozen = false;

 private:
  inline static uint32_t now_ = 100000;
  inline static int32_t engine_ = 100000;
};

// Writes the default world into a working folder named `folder` and runs
// the new game on it with `observer` on the test's clocks, then puts the
// clocks and the observer back. Call it under ASSERT_NO_FATAL_FAILURE.
inline void RunNewGameOnTestClocks(TestClockFrames* observer, const char* folder) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WorkingDir work(folder);
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The pictures the build's effect tool puts beside it (a missing picture
  // would draw as the missing-picture checks).
  const effectbuild::Result pictures = effectbuild::WritePictures(std::string(source) + "/data/spells", work.Path().string());
  ASSERT_TRUE(pictures.Ok()) << pictures.errors.front();

  SetGameObserver(observer);
  SetGameTickSource(&TestClockFrames::TickNow);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  TW3DRender::SetClockSource(nullptr);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
}

}  // namespace testsupport

// A new game on the world our tools write, as the temple's frame tests run
// it: "veldmark -NEWGAME", headless, in a fresh working directory, with an
// observer watching its frames and the close-up clock for its ticks. A
// failure to set it up is fatal to the calling test only when the call is
// wrapped in ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

// `stem` names the working directory, which is gone once the game has ended.
inline void RunNewGame(const char* stem, FrameTestObserver* observer) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WorkingDir work(stem);
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SetGameObserver(observer);
  SetGameTickSource(&CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
}

}  // namespace testsupport

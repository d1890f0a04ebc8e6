// The drawn-game benchmarks' world: the default world written from the
// source tree's data into a fresh temporary folder of the benchmark's own,
// that folder made the working folder with its own registry store, and a
// windowed screen of the given size; and the one game those benchmarks play
// in it (header-only bench helper).
// Contract: main thread; Prepare once, before the game starts; local files
// only.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "platform/twlog/tw_registry.h"
#include "tests/support/frame_test_observer.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace benchworld {

// `name` tells the folders of the benchmarks apart; `sourceDir` is the
// source tree (VELDMARK_SOURCE_DIR overrides it). Empty on success, else the
// world writer's first error.
inline std::string Prepare(const char* name, const char* sourceDir, int width, int height) {
  namespace fs = std::filesystem;
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  const std::string data = std::string(source != nullptr ? source : sourceDir) + "/data";
  const fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The folder goes when the benchmark ends, so that runs leave nothing in
  // the temporary folder (a killed run still leaves its own).
  struct RemovedAtExit {
    fs::path path;
    ~RemovedAtExit() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static RemovedAtExit folder;
  folder.path = dir;
  const WorldWriteResult written = WriteDefaultWorld(data, dir.string());
  if (!written.Ok()) return written.errors.front();
  fs::current_path(dir);
  ::setenv("VELDMARK_REGISTRY", (dir / "registry.txt").string().c_str(), 1);
  RegistrySetULong(kSetupRegistryKey, "ScreenW", width);
  RegistrySetULong(kSetupRegistryKey, "ScreenH", height);
  RegistrySetULong(kSetupRegistryKey, "FullScreen", 0);
  return {};
}

// Plays "veldmark -NEWGAME" once, to its end, under `observer` (which times
// the frames it wants and closes the window when done) with the game's clock
// read from `tick` (the benchmark's own clock, which its observer steps a
// frame at a time, so a frame's game turns do not follow the machine's
// speed). Both are taken away again when the game returns. The observer ends
// the logo screen with a key at its first frame, as a player who wants to
// play does: its half-minute timeline is not what these benchmarks measure.
inline void PlayNewGame(testsupport::FrameTestObserver& observer, GameTickSource tick) {
  SetGameObserver(&observer);
  SetGameTickSource(tick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
}

}  // namespace benchworld

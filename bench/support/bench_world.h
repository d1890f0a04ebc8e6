// The drawn-game benchmarks' world: the default world written from the
// source tree's data into a fresh temporary folder of the benchmark's own,
// that folder made the working folder with its own registry store, and a
// windowed screen of the given size (header-only bench helper).
// Contract: main thread, once, before the game starts; local files only.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/startoptions.h"
#include "platform/twlog/tw_registry.h"
#include "tools/worlddata/world_writer.h"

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
  const WorldWriteResult written = WriteDefaultWorld(data, dir.string());
  if (!written.Ok()) return written.errors.front();
  fs::current_path(dir);
  ::setenv("VELDMARK_REGISTRY", (dir / "registry.txt").string().c_str(), 1);
  RegistrySetULong(kSetupRegistryKey, "ScreenW", width);
  RegistrySetULong(kSetupRegistryKey, "ScreenH", height);
  RegistrySetULong(kSetupRegistryKey, "FullScreen", 0);
  return {};
}

}  // namespace benchworld

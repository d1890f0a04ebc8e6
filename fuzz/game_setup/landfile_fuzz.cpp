// Land set-up files over arbitrary text: every line is either carried out
// into the recording world or refused; the world that results is written
// back and read again. Any fault shows under the sanitizers; a write that
// fails or a written file that cannot be read aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "game/core/kernel/gamecontext.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/setup/mapsetupstandin.h"
#include "game/core/state/standins/standins.h"
#include "game/world/landload.h"
#include "game/world/weather/gamesky.h"

namespace {

// A file of this run's own: runs side by side (the CI's parallel fuzz
// phase, other checkouts on one machine) must not write each other's land.
std::string OutputPath() {
  std::random_device entropy;
  const std::string name = "veldmark_fuzz_land_" + std::to_string(entropy()) + "_" + std::to_string(entropy()) + ".txt";
  return (std::filesystem::temp_directory_path() / name).string();
}

// Removed when the run ends.
struct OutputFile {
  ~OutputFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  const std::string path = OutputPath();
};

// The set-up lines ask the game's subsystems (the towns' placement owner...):
// the run binds a context of their stand-ins, as a game with none built does.
struct StandInGame {
  StandInGame() {
    standIns.InstallAll(context);
    context.Install(&sky);
    BindGameContext(&context);
  }
  GameContext context;
  GameStandIns standIns;
  GameSky sky;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StandInGame game;
  static RecordingSetupWorld world;
  static const OutputFile output;
  const std::string& out = output.path;
  world.Clear();
  world.computerPlayers = (size & 1) != 0;
  SetSetupWorld(&world);
  ResetGlobalLandBalance();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Landscape loading reads files; keep the run to the commands themselves.
  if (text.find("LOAD_LANDSCAPE") != std::string::npos || text.find("load_landscape") != std::string::npos) return 0;
  SetupRunText(text);
  if (SetupSaveLand(out) != 1) std::abort();
  world.Clear();
  if (SetupReadLandFile(out) != 1) std::abort();
  SetSetupWorld(nullptr);
  return 0;
}

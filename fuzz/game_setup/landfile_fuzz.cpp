// Land set-up files over arbitrary text: every line is either carried out
// into the recording world or refused; the world that results is written
// back and read again. Any fault shows under the sanitizers; a write that
// fails or a written file that cannot be read aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/setup/mapsetupstandin.h"
#include "game/core/state/standins/standins.h"
#include "game/world/landload.h"

namespace {

std::string OutputPath() {
  return (std::filesystem::temp_directory_path() / "veldmark_fuzz_land.txt").string();
}

// The set-up lines ask the game's subsystems (the towns' placement owner...):
// the run binds a context of their stand-ins, as a game with none built does.
struct StandInGame {
  StandInGame() {
    standIns.InstallAll(context);
    BindGameContext(&context);
  }
  GameContext context;
  GameStandIns standIns;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StandInGame game;
  static RecordingSetupWorld world;
  static const std::string out = OutputPath();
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

// Hostile saved games fed to the loader of a running game: any file is
// loaded or refused whole without a crash; a refused file leaves the game's
// lists, its towns and homeless and its players' temples as they were. The running game is the
// default land (its towns, villagers and player one's temple) with the
// game's own save classes, set up as the seeds' writer sets it up, so a seed
// names the same records here.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "tools/worlddata/world_writer.h"

namespace {

std::filesystem::path g_folder;
void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

struct World {
  GameState* game = nullptr;
  std::string path;
};

World* TheWorld() {
  static World* world = [] {
    auto* w = new World();
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("veldmark-savefuzz-" + std::to_string(getpid()));
    fs::create_directories(folder);
    g_folder = folder;
    std::atexit(&RemoveFolder);
    if (!WriteDefaultWorld(VELDMARK_DATA_DIR, folder.string()).Ok()) std::abort();
    fs::current_path(folder);
    if (!CreateGameHeap()) std::abort();
    LoadInfoTables();
    if (LoadPhysicsConstants() != 1) std::abort();
    w->game = new (__FILE__, __LINE__) GameState();
    if (TWNetBase::OpenLocalSession(TheNetBase(), 0) != TW_OK) std::abort();
    GameState& g = *w->game;
    g.AttachSession(TheNetBase()->GetSession());
    g.players[0].Setup(kPlayerHuman, 0, "Player");
    g.players[1].Setup(kPlayerHuman, 1, "Player two");
    g.players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    if (g.map.Init(kMapSide, kMapSide, 0) != 1) std::abort();
    g.data.SetupDataTables();
    g.InstallSetupWorld();
    if (SetupNewLand() != 1 || !TheLandGround().Loaded()) std::abort();
    w->path = (folder / "fuzz.sav").string();
    return w;
  }();
  return world;
}

}  // namespace

// The land is set up before the first input, so the inputs' coverage is their own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World* w = TheWorld();
  FILE* f = std::fopen(w->path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  int32_t before[kGlobalListCount + 1];
  for (int32_t list = 1; list <= kGlobalListCount; ++list) before[list] = w->game->lists.Count(list);
  const int32_t areas = w->game->areaCount;
  const size_t towns = w->game->people.towns.size();
  const int32_t homeless = w->game->people.homelessCount;
  // The running game comes back as new things: the temples are compared by
  // whether each player has one.
  const Citadel* temples[kPlayerCount];
  for (int32_t p = 0; p < kPlayerCount; ++p) temples[p] = w->game->temples.Of(p);
  const SaveGameResult r = LoadGameFile(*w->game, w->path.c_str());
  if (!r.ok) {
    if (r.error.empty()) std::abort();
    for (int32_t list = 1; list <= kGlobalListCount; ++list)
      if (before[list] != w->game->lists.Count(list)) std::abort();
    if (areas != w->game->areaCount) std::abort();
    if (towns != w->game->people.towns.size() || homeless != w->game->people.homelessCount) std::abort();
    for (int32_t p = 0; p < kPlayerCount; ++p)
      if ((temples[p] != nullptr) != (w->game->temples.Of(p) != nullptr)) std::abort();
  }
  std::remove(w->path.c_str());
  return 0;
}

// The game state's part of a session's start: what every machine (and a
// headless game) does alike before the first turn.
#include <cstdio>
#include <map>
#include <string>

#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/setup/gamesetupoptions.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/player/interfacecommands.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/dances/danceshapes.h"
#include "game/world/landload.h"
#include "game/world/onlinemaps.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_debug_printf.h"

void GameState::StartSession() {
  const GameWorldScope inWorld(*gameWorld_);
  flags &= ~(kGamePaused | kGamePhysicsWhilePaused);
  data.syncSeed = kSessionSeed;
  data.quickSeed = kSessionSeed;
  SetGameFloatMode();
}

void GameState::BindSessionPlayers(const char16_t* neutralName) {
  const GameWorldScope inWorld(*gameWorld_);
  TWSession* s = session;
  if (s == nullptr) return;
  // The game mode follows the session (a local-network game: 2) before the
  // players are bound, so every rule that asks for it sees the session's.
  gameMode = s->IsSinglePlayer() ? 0 : 2;
  neutralPlayer = kNeutralPlayer;
  players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, neutralName);
  // By network number, each entry binds its player (slot s: player s - 1;
  // slot 0: player 6) and the session-position table maps the number to it.
  const int32_t count = s->GetPlayerCount();
  sessionPlayers = static_cast<uint8_t>(count);
  std::map<int32_t, const TWPlayer*> ordered;
  for (int32_t i = 0; i < count; ++i) {
    const TWPlayer* entry = s->GetPlayer(i);
    if (entry == nullptr || entry->number < 0 || entry->number >= kNeutralPlayer) continue;
    ordered.emplace(entry->number, entry);
  }
  bool bound[kNeutralPlayer] = {};
  for (const auto& [number, entry] : ordered) {
    const int32_t slot = s->IsSinglePlayer() ? entry->number + 1 : entry->slot;
    const int32_t p = slot > 0 && slot <= kNeutralPlayer ? slot - 1 : 6;
    sessionPositions[number] = p;
    if (bound[p]) continue;
    bound[p] = true;
    // In a networked game the interface is driven by the session's player
    // (its id, its slot); only the machine whose player it is gives it a hand.
    if (s->IsSinglePlayer())
      players[p].Setup(kPlayerHuman, p, entry->name.c_str());
    else
      players[p].InitFromNetPlayer(*entry, p);
  }
  for (int32_t i = 0; i < kNeutralPlayer; ++i) {
    if (bound[i]) continue;
    char name[16];
    std::snprintf(name, sizeof name, "Player[%d]", static_cast<int>(i));
    players[i].Setup(kPlayerUnused, i, name);
  }
}

int GameState::SetupSessionLand() {
  const GameWorldScope inWorld(*gameWorld_);
  data.SetupDataTables();
  landNumber = 0;
  // The scripts run alike everywhere the plug-in is found (a game without
  // it runs none, headless or drawn).
  if (!script.HasMachine()) script.LoadScriptMachine();
  Context().Scripts().Reset();
  if (map.Init(kMapSide, kMapSide, 0) != 1) return 0;
  map.flags |= kMapGameSetUpFlag;
  townInfluenceMultiplier = 1.0f;
  playerInfluenceMultiplier = 1.0f;
  skirmish = 0;
  gameOver = 0;
  localPlayerFinished = 0;
  localTemple = 0;
  citadelSeen = 0;
  // The set-up lines carry the land's values into this object (see
  // GameSetupWorld); a session starts without any.
  landFile[0] = 0;
  landscapeFile[0] = 0;
  flyByFile[0] = 0;
  cameraStart = MapCoords{};
  cameraStartHeight = 0.0f;
  InstallSetupWorld();
  return 1;
}

bool GameState::SetupNetworkedLand() {
  const GameWorldScope inWorld(*gameWorld_);
  TWSession* s = session;
  if (s == nullptr || s->IsSinglePlayer()) return false;
  // Every machine of the session plays the map the set-up options name
  // (they travel whole from the host), the default map without one.
  const char* chosen = GetGameSetupOptions().OnlineMapName();
  const std::string name = chosen[0] != 0 ? chosen : kDefaultOnlineMap;
  std::string why;
  if (SetupOnlineMapLand(name, &why) == 1) return true;
  DebugPrintf("The online map %s could not be set up (%s): the start-up file is used\n", name.c_str(), why.c_str());
  return false;
}

void GameState::ReadSessionLand() {
  const GameWorldScope inWorld(*gameWorld_);
  if (!SetupNetworkedLand() && SetupNewLand() != 1)
    DebugPrintf("The start-up file %s could not be read\n", kSetupStartupFile);
  if (!SetupLastErrors().empty()) DebugPrintf("The map set-up files refused %zu lines\n", SetupLastErrors().size());
  // Every player's towns are refreshed now that the land is whole; then the
  // towns the set-up files left without a worship site belong to their
  // player's temple.
  for (GPlayer* p = GetNextPlayer(nullptr); p != nullptr; p = GetNextPlayer(p)) p->RefreshTownsAfterSetUp();
  GPlayer::LinkTownsToTemples();
  // Where creatures may explore, from the land as it now stands.
  CreatureGlobalExplorationMap::Build();
}

void GameState::UpdatePlayerTowns() {
  TownSystem& towns = Context().Towns();
  for (GPlayer* p = GetNextPlayer(nullptr); p != nullptr; p = GetNextPlayer(p))
    for (int32_t t = 0; t < towns.TownCount(*p); ++t) towns.TownStatisticsStep(*p, t);
}

void GameState::StartLandScripts() {
  const GameWorldScope inWorld(*gameWorld_);
  // The default land's story scripts (in the place of the land's map script
  // until the land set-up names its own).
  if (script.CompileScriptList("DefaultLand.txt") == 0) script.AutoStart();
  if (landNumber == 1) Context().Scripts().StartScript("LandControlAll");
}

void GameState::BeginPlay() {
  const GameWorldScope inWorld(*gameWorld_);
  // What the first turns would read from files on first use is read now
  // (the dance figures, the hand set's effect files): reading changes no
  // game state, and no turn pays for it.
  DanceShapes::Prepare();
  Context().Particles().BeginPlay();
  UpdateAllStatuses();
  // The turn count starts one past the game turn (a loaded game's too), on
  // every machine and headless alike.
  data.turnSteps = data.gameTurn + 1;
}

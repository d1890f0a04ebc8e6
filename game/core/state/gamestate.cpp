#include "game/core/state/gamestate.h"

#include <cmath>

#include "game/core/kernel/floatmode.h"
#include "game/core/local/debuglog.h"
#include "game/core/setup/mapsetup.h"
#include "game/world/landload.h"
#include "game/world/things/worldthings.h"

namespace {
GameState* g_state = nullptr;
}  // namespace

GameState* TheGameState() { return g_state; }
void SetTheGameState(GameState* state) { g_state = state; }

bool StatisticsStepDue(int32_t gameTurn, bool paused) { return gameTurn % (paused ? 5 : 10) == 0; }

GameState::GameState() {
  // The object comes zero-filled; these are the words that start otherwise.
  flags = 0x20;
  BindGameData(&data);
  services.script = &script;
  services.players = &players_;
  // Clearing the map empties the session's pending events.
  services.session = &events_;
  previousServices_ = InstallGameServices(&services);
  townInfluenceMultiplier = 1.0f;
  playerInfluenceMultiplier = 1.0f;
  flags |= kGameAutosave;
  inTurn = 1;
  fireflyParameter = 50;
  g_state = this;
}

GameState::~GameState() {
  // The set-up module must not keep a world that dies with this object.
  RemoveSetupWorld();
  if (GetGameData() == &data) BindGameData(nullptr);
  if (&Services() == &services) InstallGameServices(previousServices_);
  if (g_state == this) g_state = nullptr;
}

void GameState::Remove(bool) {
  CloseAllGameLogFiles();
  removed_ = true;
}

// ---- players ----

GPlayer* GameState::GetPlayer(int32_t n) { return n >= 0 && n < kPlayerCount ? &players[n] : nullptr; }

GPlayer* GameState::GetNextPlayer(GPlayer* previous) {
  const int32_t next = previous == nullptr ? 0 : static_cast<int32_t>(previous - players) + 1;
  return GetPlayer(next);
}

GPlayer* GameState::GetNextPlayerInUse(GPlayer* previous) {
  for (GPlayer* p = GetNextPlayer(previous); p != nullptr; p = GetNextPlayer(p))
    if (p - players == kNeutralPlayer || p->type != kPlayerUnused) return p;
  return nullptr;
}

GPlayer* GameState::GetNextGamePlayer(GPlayer* previous) {
  const int32_t next = previous == nullptr ? 0 : static_cast<int32_t>(previous - players) + 1;
  if (next > 6 || players[next].type == kPlayerNeutral) return nullptr;
  return &players[next];
}

GPlayer* GameState::GetNextGamePlayerInUse(GPlayer* previous) {
  for (GPlayer* p = GetNextGamePlayer(previous); p != nullptr; p = GetNextGamePlayer(p))
    if (p->type != kPlayerUnused) return p;
  return nullptr;
}

int32_t GameState::CountPlayersInGame() {
  int32_t n = 0;
  for (GPlayer* p = GetNextGamePlayerInUse(nullptr); p != nullptr; p = GetNextGamePlayerInUse(p))
    if (p->type != kPlayerUnused && p->state < 4) ++n;
  return n;
}

GPlayer* GameState::GetPlayerBySessionPosition(int32_t n) {
  if (n < 0 || n >= kPlayerCount) return nullptr;
  return GetPlayer(sessionPositions[n]);
}

int32_t GameState::CountHumanAndComputerPlayers() {
  int32_t n = 0;
  for (const GPlayer& p : players)
    if ((p.type == kPlayerHuman || p.type == kPlayerComputer) && p.inGame != 0 && p.state < 4) ++n;
  return n;
}

// ---- the session link ----

void GameState::AttachSession(TWSession* newSession) {
  session = newSession;
  sessionSink = SessionCommandSink(session);
  packet.SetSink(&sessionSink);
}

void GameState::DetachSession() {
  packet.Clear();
  packet.SetSink(nullptr);
  if (session != nullptr) session->DropPending();
  session = nullptr;
  sessionSink = SessionCommandSink(nullptr);
}

// ---- the game turn ----

void GameState::ReadCommands() { ReadSessionPackets(session, &dispatcher); }

void GameState::ProcessTurn() {
  BeginTurn();
  if (!IsPaused()) UpdateWorld();
  EndTurn();
}

void GameState::BeginTurn() {
  ++data.turnSteps;
  if (!IsPaused()) ++data.gameTurn;
}

void GameState::UpdateWorld() {
  for (GPlayer& p : players)
    if (p.type != kPlayerUnused) ++p.turnsProcessed;
  ProcessWorldThingLists();
  ProcessLivingThings();
  AddMobilePositionsToSyncCheck();
  ProcessDeferredDeletions(false);
  if ((flags & kGameResetting) == 0) services.script->ProcessTurn();
  UpdateInfluenceRings();
  if (scriptResetRequest != 0) {
    services.script->Reset();
    services.script->StartScript("KeepRunningControl");
    tutorial = 0;
    scriptResetRequest = 0;
  }
  LocalWorldTurn();
}

void GameState::EndTurn() {
  SetGameFloatMode();
  if ((flags & kGameFlagMapRefreshRequest) != 0) map.ApplyRefreshRequest(&flags);
  flags &= ~kGameClearedEachTurn;
  if (StatisticsStepDue(data.gameTurn, IsPaused())) ++statisticsSteps;
}

void GameState::RequestInfluenceRingUpdate(float a, float b) {
  if (std::fabs(a - b) > 0.01f) influenceUpdate = 1;
}

void GameState::UpdateInfluenceRings() {
  if (influenceUpdate == 0 || data.gameTurn % 10 != 0) return;
  // The renderer's ring list is rebuilt from the players' citadels and town
  // parts once those exist; the request is served either way.
  influenceUpdate = 0;
}

void GameState::SetGatheringFlag(bool on) {
  if (on) flags |= kGameGathering;
  else flags &= ~kGameGathering;
}

// ---- the land's set-up values ----

void GameState::InstallSetupWorld() {
  setupWorld.Clear();
  SetSetupWorld(&setupWorld);
}

void GameState::RemoveSetupWorld() {
  if (GetSetupWorld() != &setupWorld) return;
  SetSetupWorld(nullptr);
  setupWorld.Clear();
  UnloadLand();
}

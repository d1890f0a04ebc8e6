// STAND-INS for the per-turn steps of subsystems that are not built yet.
// The game turn (GameState::UpdateWorld, BeginTurn, EndTurn and the local
// game object's turn) calls every step of its fixed order; a step whose
// subsystem does not exist calls that subsystem's operation here, which does
// the least the turn needs (mostly nothing) and counts its calls so tests can
// see the step ran. Each is replaced by its subsystem's own operation when
// that subsystem lands (docs/ARCHITECTURE.md lists step, stand-in and
// subsystem, written by tools/ledger/ledger.py from the comment each
// declaration carries: "Stand-in (game state|local): <what it does>.
// Replaced by: <subsystem>.").
// Contract: main (game) thread. The steps marked GAME STATE will change the
// shared world once real and must then act alike on every machine; the local
// ones (help, sound, camera, display, database) never feed game state.
#pragma once

#include <cstdint>
#include <string>

class TWSession;

namespace turnstandin {

// How many times the stand-ins ran (one counter for all) and the name of the
// last one called ("" before any); tests read them.
int32_t Calls();
const char* LastCall();

// ---- the world's step (GameState::UpdateWorld) ----
// Stand-in (local): sun and sky light. Replaced by: engine world rendering (sky).
void UpdateSkyLighting(float hour, float step);
// Stand-in (local): the climate's page of the debug text (the weather under the hand, the climate's
// values). Replaced by: front end (debug text).
void ClimateDebugPage();
// Stand-in (local): the online database refresh. Replaced by: multiplayer.
void MultiplayerDatabaseTick(float step);

// ---- a saved game's load, between the fields of the game's record ----
// Stand-in (local): the ambient sound map at the camera. Replaced by: game sound.
void RestartAmbientSoundMap();
// Stand-in (local): the landscape's caches. Replaced by: engine world rendering.
void ResetLandscapeCaches();

// ---- the turn's start and end ----
// Stand-in (local): the debug text overlay's turn. Replaced by: front end.
void DebugTextTurnStep();
// Stand-in (local): the debug text's deferred frees. Replaced by: front end.
void FreeDebugTextDeferred();
// Stand-in (local): the help system's multiplayer word, cleared in a networked game (the help's record keeps
// no such word and nothing reads one). Replaced by: help.
void ClearHelpMultiplayerWord();
// Stand-in (game state): the global object table. Replaced by: world objects.
void ClearRemovedGlobalObjects();
// Stand-in (local): the session's debug step. Replaced by: multiplayer.
void SessionDebugStep();
// Stand-in (local): the statistics screens' step. Replaced by: front end.
void StatisticsStep();

// ---- the main loop (local) ----
// Stand-in (local): the network start step. Replaced by: multiplayer.
void NetworkStartStep();
// Stand-in (local): the "waiting for the players" screen. Replaced by: multiplayer.
void DrawSessionWaitScreen();
// Stand-in (local): the local player's frame step. Replaced by: player.
void LocalPlayerFrameStep(int32_t gameTurn);
// Stand-in (local): the temple rooms' frame step. Replaced by: temple rooms.
void TempleFrameStep();
// Stand-in (local): front-end pointer, main menu shown again. Replaced by: front end.
void ContinueShowsFrontEnd();
// Stand-in (local): the loading screen's step before play. Replaced by: game screens.
void LoadingStep();
// Stand-in (local): the first session's greeting, sample 160 over the logo screen. Replaced by: sound.
void FirstSessionGreeting(bool singlePlayer);
// Stand-in (local): the main menu box after "continue". Replaced by: front end.
void ReactivateMainMenu();
// Stand-in (local): the engine's step after a frame. Replaced by: world rendering.
void EnginePostFrameStep();
// ---- the network turn's neighbours ----
// Stand-in (game state): a leaving player's own step of its interface (the creature on the leaving
// hand's leash is let go before it, by the network's own rule). Replaced by: player, hand and interface.
void PlayerLeavingStep(int32_t player);
// Stand-in (local): the remote players' hand glow. Replaced by: engine world rendering.
void SetHandGlow(int32_t player, uint32_t colour, float size, int32_t mode);

}  // namespace turnstandin

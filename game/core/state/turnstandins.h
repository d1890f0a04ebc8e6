// STAND-INS for the per-turn steps of subsystems that are not built yet.
// The game turn (GameState::UpdateWorld, BeginTurn, EndTurn and the local
// game object's turn) calls every step of its fixed order; a step whose
// subsystem does not exist calls that subsystem's operation here, which does
// the least the turn needs (mostly nothing) and counts its calls so tests can
// see the step ran. Each is replaced by its subsystem's own operation when
// that subsystem lands (docs/ARCHITECTURE.md lists step, stand-in and
// subsystem).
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
void WhaleProcessAll();                  // GAME STATE: whales (features, animals)
void UpdateSkyLighting(float hour, float step);  // local: sun and sky light (engine world rendering)
// GAME STATE: the climate's packed wind, two signed bytes (features: climate).
void ClimatePackedWind(int8_t* x, int8_t* z);
void DanceProcessAll();                  // GAME STATE: dances (features, animals)
void GlobalGameListsProcessAll();        // GAME STATE: every game object's turn (world objects)
void ForestProcessAll();                 // GAME STATE: forests (features)
void FireEffectProcessAll();             // GAME STATE: fire spreading (features)
void BallProcessAll();                   // GAME STATE: balls (features)
void ReactionProcessAll();               // GAME STATE: reactions (magic)
void SpellProcessAll();                  // GAME STATE: spells (magic)
void FireFlyProcessAll(bool night);      // GAME STATE: fireflies (features)
void HelpProfileProcessTurn();           // local: the advisers (help)
void WeatherThingProcessAll();           // GAME STATE: weather things (features: weather)
void ScriptHighlightProcessAll();        // GAME STATE: script highlights (script host)
void ClimateUpdate();                    // GAME STATE: the climate (features: climate)
// GAME STATE: the game's current-climate reference dropped by the world's
// wipe (features: climate).
void ClearCurrentClimate();
void BeliefProcessAll();                 // GAME STATE: beliefs of the towns (creature mind)
// GAME STATE: every mobile object's position into the running sync check
// (world objects); answers the value added (0 while no mobile object exists).
void RewardProcessAll();                 // GAME STATE: rewards (magic)
void SpookyVoicesUpdate();               // local: spooky voices (features, sound)
void GuidanceUpdate();                   // local: spoken guidance (help)
void HelpSpritesGuidanceUpdate();        // local: the interface's guidance (help)
void ConfirmationUpdate();               // local: spoken confirmations (help)
void FragmentReleaseAll();               // GAME STATE: released fragments (features)
void MultiplayerDatabaseTick(float step);  // local: the online database refresh (multiplayer)

// ---- a saved game's load, between the fields of the game's record ----
void RefreshTerrainMaterialMap();        // GAME STATE: the terrain material map (features)
void RestartAmbientSoundMap();           // local: the ambient sound map at the camera (game sound)
void ResetLandscapeCaches();             // local: the landscape's caches (engine world rendering)
// After a load, once every thing's AfterLoad ran:
void RefreshSkyAfterLoad();              // local: the sky's refresh (the sky's game side)
void HelpAfterLoad();                    // local: the help system's after-load step (help)

// ---- the turn's start and end ----
void DebugTextTurnStep();                // local: the debug text overlay's turn (front end)
void FreeDebugTextDeferred();            // local: the debug text's deferred frees (front end)
void ClearHelpMultiplayerWord();         // local: the help system's multiplayer word (help)
void SoundMapTurnStep();                 // local: the sound map (game sound)
void SoundTagStep();                     // local: sound tags (game sound)
// local: atmospherics: the game's update when the turn counts, else the
// audio library's idle step (game sound).
void UpdateAtmos(bool running);
void ClearRemovedGlobalObjects();        // GAME STATE: the global object table (world objects)
void SessionDebugStep();                 // local: the session's debug step (multiplayer)
void StatisticsStep();                   // local: the statistics screens' step (front end)

// ---- the local game object's turn (RunOneTurn, ProcessQueuedInput) ----
void InternetWeatherTurn();              // local: the real-world weather service (multiplayer)
// ---- the main loop (local) ----
void NetworkStartStep();                 // local: the network start step (multiplayer)
void DrawSessionWaitScreen();            // local: the "waiting for the players" screen (multiplayer)
void LocalPlayerFrameStep(int32_t gameTurn);  // local: the local player's frame step (player)
void TempleFrameStep();                  // local: the temple rooms' frame step (temple rooms)
void ContinueShowsFrontEnd();            // local: front-end pointer, main menu shown again (front end)
void LoadingStep();                      // local: the loading screen's step before play (game screens)
// local: the first session's greeting, sample 160 over the logo screen (sound).
void FirstSessionGreeting(bool singlePlayer);
void ReactivateMainMenu();               // local: the main menu box after "continue" (front end)
void EnginePostFrameStep();              // local: the engine's step after a frame (world rendering)
// ---- the network turn's neighbours ----
// GAME STATE: a leaving player's own step (its hand, its creature's leash)
// (player, hand and interface, creature).
void PlayerLeavingStep(int32_t player);
// local: the remote players' hand glow (engine world rendering).
void SetHandGlow(int32_t player, uint32_t colour, float size, int32_t mode);

}  // namespace turnstandin

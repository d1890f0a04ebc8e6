#include "game/core/state/turnstandins.h"

#include "platform/net/session.h"

namespace turnstandin {
namespace {
int32_t g_calls = 0;
}  // namespace

int32_t Calls() { return g_calls; }

void WhaleProcessAll() { ++g_calls; }
void RefreshTerrainMaterialMap() { ++g_calls; }
void RestartAmbientSoundMap() { ++g_calls; }
void ResetLandscapeCaches() { ++g_calls; }
void RefreshSkyAfterLoad() { ++g_calls; }
void HelpAfterLoad() { ++g_calls; }
void UpdateSkyLighting(float, float) { ++g_calls; }
void ClimatePackedWind(int8_t* x, int8_t* z) {
  ++g_calls;
  // No climate: no wind.
  *x = 0;
  *z = 0;
}

void DanceProcessAll() { ++g_calls; }
void GlobalGameListsProcessAll() { ++g_calls; }
void ForestProcessAll() { ++g_calls; }
void FireEffectProcessAll() { ++g_calls; }
void BallProcessAll() { ++g_calls; }
void ReactionProcessAll() { ++g_calls; }
void SpellProcessAll() { ++g_calls; }
void FireFlyProcessAll(bool) { ++g_calls; }
void HelpProfileProcessTurn() { ++g_calls; }
void WeatherThingProcessAll() { ++g_calls; }
void BookmarkProcessAll() { ++g_calls; }
void ScriptHighlightProcessAll() { ++g_calls; }
void ClimateUpdate() { ++g_calls; }
void ClearCurrentClimate() { ++g_calls; }
void BeliefProcessAll() { ++g_calls; }
void HandProcessTurn() { ++g_calls; }

void RewardProcessAll() { ++g_calls; }
void SpookyVoicesUpdate() { ++g_calls; }
void GuidanceUpdate() { ++g_calls; }
void HelpSpritesGuidanceUpdate() { ++g_calls; }
void ConfirmationUpdate() { ++g_calls; }
void CameraPurgeModes() { ++g_calls; }
void FragmentReleaseAll() { ++g_calls; }
void MultiplayerDatabaseTick(float) { ++g_calls; }
void ClearScriptObjectSlots() { ++g_calls; }
void ResetScriptInteraction() { ++g_calls; }
void DebugTextTurnStep() { ++g_calls; }
void FreeDebugTextDeferred() { ++g_calls; }
void ClearHelpMultiplayerWord() { ++g_calls; }
void SoundMapTurnStep() { ++g_calls; }
void SoundTagStep() { ++g_calls; }
void UpdateAtmos(bool) { ++g_calls; }
void ClearRemovedGlobalObjects() { ++g_calls; }

void SessionDebugStep() { ++g_calls; }
void StatisticsStep() { ++g_calls; }
void InternetWeatherTurn() { ++g_calls; }
void SetHandGlow(int32_t, uint32_t, float, int32_t) { ++g_calls; }
void NetworkStartStep() { ++g_calls; }
void DrawSessionWaitScreen() { ++g_calls; }
void ContinueShowsFrontEnd() { ++g_calls; }
void LoadingStep() { ++g_calls; }
void FirstSessionGreeting(bool) { ++g_calls; }
void ReactivateMainMenu() { ++g_calls; }
void EnginePostFrameStep() { ++g_calls; }
void LocalPlayerFrameStep(int32_t) { ++g_calls; }
void TempleFrameStep() { ++g_calls; }
void PlayerLeavingStep(int32_t) { ++g_calls; }
}  // namespace turnstandin

/*
 * Each step ignores its arguments and passes its own name to Note, which raises a counter and
 * stores the name in the record reached through kPerGame. Calls and LastCall read that same record
 * back.
 */
#include "game/core/state/turnstandins.h"
#include "game/core/kernel/gameworldstate.h"

#include "platform/net/session.h"

namespace turnstandin {
namespace {
struct StandInCallState {
  int32_t calls = 0;
  // Points at text owned elsewhere; nothing here copies or frees it.
  const char* last = "";
};
// The const covers this accessor, not the record behind it, which Note still changes.
const PerGame<StandInCallState> kPerGame;

// Keeps the pointer itself, so name must outlive the record; the string literals passed below last
// for the whole run.
void Note(const char* name) {
  auto& own = *kPerGame;
  ++own.calls;
  own.last = name;
}
}  // namespace

int32_t Calls() { return kPerGame->calls; }
const char* LastCall() { return kPerGame->last; }

void RestartAmbientSoundMap() { Note("RestartAmbientSoundMap"); }
void ResetLandscapeCaches() { Note("ResetLandscapeCaches"); }
void UpdateSkyLighting(float, float) { Note("UpdateSkyLighting"); }

void ClimateDebugPage() { Note("ClimateDebugPage"); }

void MultiplayerDatabaseTick(float) { Note("MultiplayerDatabaseTick"); }
void DebugTextTurnStep() { Note("DebugTextTurnStep"); }
void FreeDebugTextDeferred() { Note("FreeDebugTextDeferred"); }
void ClearHelpMultiplayerWord() { Note("ClearHelpMultiplayerWord"); }
void ClearRemovedGlobalObjects() { Note("ClearRemovedGlobalObjects"); }

void SessionDebugStep() { Note("SessionDebugStep"); }
void StatisticsStep() { Note("StatisticsStep"); }
void SetHandGlow(int32_t, uint32_t, float, int32_t) { Note("SetHandGlow"); }
void NetworkStartStep() { Note("NetworkStartStep"); }
void DrawSessionWaitScreen() { Note("DrawSessionWaitScreen"); }
void ContinueShowsFrontEnd() { Note("ContinueShowsFrontEnd"); }
void LoadingStep() { Note("LoadingStep"); }
void FirstSessionGreeting(bool) { Note("FirstSessionGreeting"); }
void ReactivateMainMenu() { Note("ReactivateMainMenu"); }
void EnginePostFrameStep() { Note("EnginePostFrameStep"); }
void LocalPlayerFrameStep(int32_t) { Note("LocalPlayerFrameStep"); }
void TempleFrameStep() { Note("TempleFrameStep"); }
void PlayerLeavingStep(int32_t) { Note("PlayerLeavingStep"); }
}  // namespace turnstandin

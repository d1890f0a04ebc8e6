/*
 * Runs the once-a-turn work that belongs to this machine from a table of named steps. Small
 * adapter functions give the jobs one signature, so RunLocalTurnSteps can walk the table in order
 * and call them alike. Each row carries a flag that says whether it also runs after a paused turn.
 * A new step needs an adapter and a row, and the row's position decides what has already run
 * before it.
 */
#include "game/boot/localturn.h"

#include "game/boot/game.h"
#include "game/boot/helpprofilelink.h"
#include "game/core/balance/gamedate.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/state/turnstandins.h"

namespace {

GameState& S(GGame& game) { return game.State(); }

// A game turn lasts 100 ms.
constexpr int32_t kTurnMilliseconds = 100;

void DebugText(GGame&) {
  turnstandin::DebugTextTurnStep();
  turnstandin::FreeDebugTextDeferred();
}
void HelpMultiplayerWord(GGame& game) {
  if (S(game).IsMultiplayer()) turnstandin::ClearHelpMultiplayerWord();
}
// 0.1 is the turn's 100 ms in seconds.
void SkyLighting(GGame&) { turnstandin::UpdateSkyLighting(GetTimeOfDay(), 0.1f); }
void Help(GGame& game) { S(game).Context().Help().ProcessTurn(); }
void Advisers(GGame& game) { HelpProfileTurn(game); }
void Bookmarks(GGame& game) { S(game).Context().Camera().ProcessBookmarks(); }
void LocalHand(GGame& game) { game.ProcessLocalHand(); }
void RemoteHandGlows(GGame& game) { game.UpdateRemoteHandGlows(); }
void SpookyVoices(GGame& game) { SpookyVoicesTurn(game); }
void Guidance(GGame& game) { GuidanceTurn(game); }
void Confirmations(GGame& game) { game.help.ConfirmationTurn(); }
void Camera(GGame& game) { S(game).Context().Camera().ProcessTurn(); }
void MultiplayerDatabase(GGame&) { turnstandin::MultiplayerDatabaseTick(0.1f); }
void LowMemoryRule(GGame& game) { game.ApplyLowMemoryRule(); }
void Sounds(GGame& game) {
  SetGameFloatMode();
  game.gameAudio.ProcessSoundMap();
  // The first argument is true only in play and from turn 6 on; turn 5 or a paused turn gives
  // false, but the call is still made.
  game.gameAudio.TurnEnds(!S(game).IsPaused() && S(game).data.gameTurn > 5, kTurnMilliseconds);
}
void SessionDebug(GGame&) { turnstandin::SessionDebugStep(); }
void StatisticsScreens(GGame& game) {
  if (StatisticsStepDue(S(game).data.gameTurn, S(game).IsPaused())) turnstandin::StatisticsStep();
}

// In the order they held inside the turn.
const LocalTurnStep kLocalSteps[] = {
    {"debug text", &DebugText, true},
    {"help multiplayer word", &HelpMultiplayerWord, true},
    {"sky lighting", &SkyLighting, false},
    {"help", &Help, false},
    {"advisers", &Advisers, false},
    {"bookmarks", &Bookmarks, false},
    {"local hand", &LocalHand, false},
    {"remote hand glows", &RemoteHandGlows, false},
    {"spooky voices", &SpookyVoices, false},
    {"guidance", &Guidance, false},
    {"confirmations", &Confirmations, false},
    {"camera", &Camera, false},
    {"multiplayer database", &MultiplayerDatabase, false},
    {"low-memory rule", &LowMemoryRule, false},
    {"sounds", &Sounds, true},
    {"session debug", &SessionDebug, true},
    {"statistics screens", &StatisticsScreens, true},
};

}  // namespace

// The table is static, so the pointer stays valid. The count comes from the array's size and
// follows when a row is added.
const LocalTurnStep* LocalTurnSteps(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kLocalSteps / sizeof kLocalSteps[0]);
  return kLocalSteps;
}

void RunLocalTurnSteps(GGame& game) {
  // Read once before the loop, so a step that changes the pause cannot alter which later steps
  // this pass selects.
  const bool paused = game.State().IsPaused();
  for (const LocalTurnStep& step : kLocalSteps)
    if (!paused || step.whilePaused) step.run(game);
}

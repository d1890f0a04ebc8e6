/*
 * Passes start-up, frame, turn and video events on to one optional observer held in a file-wide
 * pointer; while that is null the events are dropped. `LoadingStage` does more: it also writes a
 * debugger line and then steps the loading screen.
 */
#include "game/boot/bootstage.h"

#include "game/boot/loadingscreen.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {
// Not owned: setting another observer just replaces the pointer, so an observer must be unset
// before it is destroyed.
GameObserver* g_observer = nullptr;
}

void SetGameObserver(GameObserver* observer) { g_observer = observer; }

void NotifyFrame(GGame& game) {
  if (g_observer != nullptr) g_observer->OnFrame(game);
}

void NotifyFrameDrawn(GGame& game) {
  if (g_observer != nullptr) g_observer->OnFrameDrawn(game);
}

void NotifyTurn(GGame& game, const TurnCommands& commands) {
  if (g_observer != nullptr) g_observer->OnTurn(game, commands);
}

void NotifyVideoFrame(const char* file, int frame) {
  if (g_observer != nullptr) g_observer->OnVideoFrame(file, frame);
}

void NotifyVideo(const char* file, int framesShown) {
  if (g_observer != nullptr) g_observer->OnVideo(file, framesShown);
}

void NotifyLogoScreenFrame(float t) {
  if (g_observer != nullptr) g_observer->OnLogoScreenFrame(t);
}

void NoteStage(const char* name) {
  if (g_observer != nullptr) g_observer->OnStage(name);
}

void LoadingStage(const char* name) {
  DebugPrintf("%s\n", name);
  NoteStage(name);
  LoadingStageStep(name);
}

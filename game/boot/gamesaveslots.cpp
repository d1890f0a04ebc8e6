// The local game object's saved games: the reset before a load, the clock
// after it, the quick slot (commands 97 and 98) and the continue slot.
#include "game/boot/game.h"
#include "game/boot/helpprofilelink.h"
#include "game/boot/messageboxes.h"
#include "game/boot/texttable.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/command/commandcodes.h"
#include "game/core/local/global.h"
#include "game/core/state/savegame.h"
#include "game/control/forcefeedback.h"
#include "game/world/display/skydisplay.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kQuickSlot = 19;

// Commands 97 and 98 run on every machine; a networked game refuses both
// alike (its machines do not share the files).
void OnSlotCommand(const CheckedCommand& command, void* context) {
  auto* game = static_cast<GGame*>(context);
  if (game->State().IsMultiplayer()) return;
  game->pendingSlotCommand = command.code;
}

// Before and after a save: a main camera on top that is locked on a fight
// is reset keeping its lock, so the input it gathered while the save ran
// does not drag the view afterwards.
void ReadyCameraForSave() {
  GCamera* camera = TheCamera();
  CameraMode* top = camera != nullptr ? camera->Top() : nullptr;
  if (top == nullptr || top->Type() != CameraModeType::Main) return;
  auto* main = static_cast<CameraModeNew3*>(top);
  if (main->locked != 0) main->Reset(true);
}

void OnSaveEvent(SaveEvent event, void* context) {
  auto* game = static_cast<GGame*>(context);
  switch (event) {
    case SaveEvent::Started:
      ReadyCameraForSave();
      StopAllForceEffects(game->GetLocalController());
      break;
    case SaveEvent::Ended: game->OnGameSaved(); break;
    case SaveEvent::Failed: game->OnSaveFailed(); break;
  }
}

}  // namespace

void GGame::InstallSlotCommands() {
  state_.dispatcher.SetHandler(kCmdSaveQuickSlot, &OnSlotCommand, this);
  state_.dispatcher.SetHandler(kCmdLoadQuickSlot, &OnSlotCommand, this);
  SetSaveObserver(&OnSaveEvent, this);
}

void GGame::ResetForLoad() {
  Reset();
  // A loaded game starts with no stroke drawn.
  gestureTrail.Reset();
}

void GGame::OnGameLoaded() {
  lastFrameClock = state_.data.gameTurn * kTurnLength;
  frameElapsed = 0;
  fraction = 0;
  turnFraction = 0.0f;
  ResyncGameClock();
  // The view the loaded camera holds, at once: the pointer's first picks
  // after the load look from it, not from the last frame of the game that went.
  if (GCamera* view = TheCamera()) TW3DCamera::SetLookAt(view->EyeValue(), view->FocusValue());
  if (InterfaceController* local = GetLocalController()) local->AfterGameLoaded();
  RefreshSkyAfterLoad();
  ReadHelpStats(*this);
}

void GGame::OnGameSaved() {
  // Input given while the save ran is not carried out after it: the mouse
  // buttons are let go, and the pending key and the key buffer emptied.
  TWWin::Keyboard().ClearState();
  TWMouse& mouse = TWWin::Mouse();
  mouse.OnButtonEvent(TWMouseLeftUp);
  mouse.OnButtonEvent(TWMouseRightUp);
  mouse.OnButtonEvent(TWMouseMiddleUp);
  keyBuffer.Clear();
  ReadyCameraForSave();
  WriteHelpStats(*this);
}

void GGame::OnSaveFailed() { ShowGameMessageOk(GameText(kSaveFailedText)); }

void GGame::RunSlotCommand() {
  const int32_t code = pendingSlotCommand;
  pendingSlotCommand = 0;
  if (code == kCmdSaveQuickSlot) {
    const SaveGameResult saved = SaveToSlot(state_, kQuickSlot);
    if (!saved.ok) {
      AddScreenMessage(localPlayer, saved.error.c_str());
      return;
    }
    // The low-memory rule reloads what it just saved.
    if (lowMemoryState == 1) {
      lowMemoryState = 2;
      loadRequestTurn = state_.data.gameTurn;
    }
  } else if (code == kCmdLoadQuickSlot) {
    const SaveGameResult loaded = LoadGameFile(state_, SaveSlotPath(kQuickSlot).c_str());
    if (!loaded.ok) {
      DebugPrintf("%s\n", loaded.error.c_str());
      AddScreenMessage(localPlayer, loaded.error.c_str());
    }
  }
}

bool GGame::HasContinueSlot() { return IsSavedGameFile(SaveSlotPath(kContinueSlot).c_str()); }

void GGame::SaveContinueSlot() {
  const SaveGameResult saved = SaveToSlot(state_, kContinueSlot);
  if (!saved.ok) DebugPrintf("%s\n", saved.error.c_str());
}

bool GGame::LoadContinueSlot() {
  const std::string path = SaveSlotPath(kContinueSlot);
  // No slot (a first game, or one started anew) is nothing to tell; any file
  // there is read, so one whose header does not read is refused, and told,
  // like every other damaged slot. The new game is already set up.
  uint32_t attributes = 0;
  if (!platform::FileGetAttributes(path.c_str(), &attributes)) return false;
  const SaveGameResult loaded = LoadGameFile(state_, path.c_str());
  if (!loaded.ok) DebugPrintf("%s; a new game starts\n", loaded.refusal.c_str());
  return loaded.ok;
}

#include "game/boot/standin/frontend.h"

#include "game/boot/game.h"
#include "game/core/command/commandcodes.h"
#include "platform/net/profiles.h"

bool MakeDefaultProfile() {
  if (!TWNetCheckProfileExists(kDefaultProfileName) && TWNetCreateDefaultProfile(kDefaultProfileName) != TW_OK)
    return false;
  return TWNetUseProfile(kDefaultProfileName) == TW_OK;
}


void CloseAllGameBoxes() {
  CloseAllSetupBoxes();
  TheGameMessageBox().shown = false;
}

GameMessageBox& TheGameMessageBox() {
  static GameMessageBox box;
  return box;
}

void QuickSlotSaveRoom::SaveChosenSlot() {
  if (roomConfirm) {
    auto confirm = std::move(roomConfirm);
    roomConfirm = nullptr;
    confirm(description_);
    return;
  }
  // Between turns, as the quick-save command does (a networked game saves nothing).
  if (GGame* game = TheGame(); game != nullptr && !game->State().IsMultiplayer()) game->pendingSlotCommand = kCmdSaveQuickSlot;
}

QuickSlotSaveRoom& TheQuickSlotSaveRoom() {
  static QuickSlotSaveRoom room;
  return room;
}

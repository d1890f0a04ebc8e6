#include "game/boot/standin/frontend.h"

#include "platform/net/profiles.h"

namespace {
bool g_dialogs = false;
}

bool RunNewProfileBox() {
  if (!TWNetCheckProfileExists(kDefaultProfileName) && TWNetCreateDefaultProfile(kDefaultProfileName) != TW_OK)
    return false;
  return TWNetUseProfile(kDefaultProfileName) == TW_OK;
}

void CreateFrontEndDialogs() { g_dialogs = true; }
void DestroyFrontEndDialogs() { g_dialogs = false; }
bool FrontEndDialogsExist() { return g_dialogs; }
void CloseAllSetupBoxes() { TheGameMessageBox().shown = false; }

GameMessageBox& TheGameMessageBox() {
  static GameMessageBox box;
  return box;
}

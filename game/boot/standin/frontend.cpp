/*
 * Creates the default profile only when its name does not exist yet, then selects it, and owns the
 * single message box shared by all callers.
 */
#include "game/boot/standin/frontend.h"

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


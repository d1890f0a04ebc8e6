// GameState::WriteSetup: the game's own lines at the head of a land set-up file.
// Each line takes its format from the set-up reader's own command table, so
// what is written is what the reader takes back.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "game/core/balance/gamedate.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"

namespace {

void WriteCommand(std::FILE* file, int32_t command, ...) {
  const std::string format = GetSetupText(command);
  std::va_list args;
  va_start(args, command);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vfprintf(file, format.c_str(), args);
#pragma GCC diagnostic pop
  va_end(args);
}

}  // namespace

int GameState::WriteSetup(std::FILE* file, int /*flag*/) {
  if (file == nullptr) return 1;
  WriteCommand(file, kLandSetLandNumber, landNumber);
  if (landscapeFile[0] != 0) WriteCommand(file, kLandLoadLandscape, outOfSyncReplay == 1 ? "oos.lnd" : landscapeFile);
  char position[64];
  // ToText writes the position with its quotes, as an A argument stands.
  WriteCommand(file, kLandStartCameraPos, cameraStart.ToText(position, sizeof position));
  // The land balance lines (with `flag`) join here once the land's balance
  // values exist.
  if (flyByFile[0] != 0) WriteCommand(file, kLandFlyByFile, flyByFile);
  WriteCommand(file, kLandSetTownInfluenceMultiplier, static_cast<double>(townInfluenceMultiplier));
  WriteCommand(file, kLandSetPlayerInfluenceMultiplier, static_cast<double>(playerInfluenceMultiplier));
  const GGameInfo& date = GetGameDate();
  WriteCommand(file, kLandSetNighttime, static_cast<double>(date.dayLength),
               static_cast<double>(date.firstLightFraction), static_cast<double>(date.secondLightFraction));
  return 1;
}

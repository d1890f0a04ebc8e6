#include "game/core/state/gamesetupworld.h"

#include <cstdio>

#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// A name that does not fit is dropped whole: a cut name would name another file.
template <std::size_t N>
void CopyName(char (&to)[N], const std::string& from) {
  if (from.size() >= N) {
    DebugPrintf("Set-up name too long for the game (%zu characters): %s\n", from.size(), from.c_str());
    to[0] = 0;
    return;
  }
  std::snprintf(to, N, "%s", from.c_str());
}

}  // namespace

void GameSetupWorld::Apply(const SetupRequest& request) {
  const SetupArgs& a = request.args;
  switch (request.command) {
    case kLandSetLandNumber: game_.landNumber = a.number[0]; break;
    // The start-up file may name the landscape too; the later line wins.
    case kLandLoadLandscape:
    case kStartupRequestBase + kStartLoadLandscape: CopyName(game_.landscapeFile, a.text[0]); break;
    case kLandStartCameraPos:
      game_.cameraStart = request.pos;
      game_.cameraStartHeight = request.pos.height;
      break;
    case kLandFlyByFile: CopyName(game_.flyByFile, a.text[0]); break;
    case kLandSetTownInfluenceMultiplier: game_.townInfluenceMultiplier = a.real[0]; break;
    case kLandSetPlayerInfluenceMultiplier: game_.playerInfluenceMultiplier = a.real[0]; break;
    default: break;
  }
  recorder_.Apply(request);
}

void GameSetupWorld::AfterLandFile() {
  CopyName(game_.landFile, SetupLandPath());
  recorder_.AfterLandFile();
}

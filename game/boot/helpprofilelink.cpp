#include "game/boot/helpprofilelink.h"

#include <cmath>
#include <string>

#include "game/boot/game.h"
#include "game/boot/keycommands.h"
#include "game/camera/camerahelp.h"
#include "game/camera/cameramaths.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/frontend/dialogboxbase.h"
#include "game/player/player.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/camera/camera.h"

void HelpProfileTurn(GGame& game) {
  HelpCameraView view;
  view.mainMode = game.State().Context().Camera().MainCameraOnTop();
  view.pitch = GetViewPitch();
  // The main mode looks at the land unless it looks up.
  view.focusedOnLand = view.pitch >= 0.0f;
  const TW3DCamera& c = TW3DCamera::Get();
  const float dx = c.target.x - c.eye.x, dy = c.target.y - c.eye.y, dz = c.target.z - c.eye.z;
  view.focusDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Nothing moves while a script holds widescreen or an in-game dialog box
  // is current: the clock stands and no use is counted again.
  const bool blocked = game.State().Context().Widescreen().FullyOn() || CurrentDialog() != nullptr;
  game.helpProfile.ProcessTurn(view, blocked);
  // The camera controls' counters count one use a turn, as the profile's do.
  if (!blocked) ClearControlUseFlags();
}

void ReadHelpStats(GGame& game) {
  std::string why;
  if (!game.helpProfile.ReadStats(ProfileDirectory(), &why)) DebugPrintf("The help stats are kept: %s\n", why.c_str());
}

void WriteHelpStats(const GGame& game) {
  std::string why;
  if (!game.helpProfile.WriteStats(ProfileDirectory(), &why)) DebugPrintf("%s\n", why.c_str());
}

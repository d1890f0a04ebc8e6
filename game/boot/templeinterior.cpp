// The temple interior's side of the game: its rooms with what they ask of
// the game (the help system, the front end's modal boxes, the frame time),
// its light from the land, and the frame's pointer events given to it.
#include <algorithm>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/renderlink.h"
#include "game/boot/frontenddialogs.h"
#include "game/temple/templerooms.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

void GGame::InstallInteriorRooms() {
  InstallTempleRooms(interior, interiorShared);
  TempleRoomServices& s = interiorShared.services;
  s.modal = [] { return SetupBoxesHoldPointer(); };
  s.helpExists = [this] { return state_.Context().Help().Exists(); };
  s.helpBusy = [this] { return state_.Context().Help().HoldsInput(); };
  s.frameSeconds = [] { return static_cast<float>(std::max(0, RenderFrameTime())) * 0.001f; };
  interiorShared.cameraServices.tickCount = [] { return GameTickNow(); };
  interiorShared.cameraServices.actionHeld = [this](int32_t action) { return keyBindings.IsActionActive(action); };
}

float GGame::InteriorHost::LandAlignment() {
  // The local player's lean (-1 evil .. 1 good) as the land's 0 .. 2.
  const GPlayer* local = game->GetLocalPlayer();
  return local != nullptr ? std::clamp(local->GetAlignment(), -1.0f, 1.0f) + 1.0f : 1.0f;
}

uint32_t GGame::InteriorHost::TickCount() { return GameTickNow(); }

void GGame::TempleMouseStep() {
  TWMouse& mouse = TWWin::Mouse();
  const uint8_t events = mouse.Events;
  int32_t kind = kTempleNoButton;
  if ((events & TWMouseLeftDown) != 0) kind = kTemplePress;
  else if ((events & TWMouseLeftUp) != 0) kind = kTempleRelease;
  else if ((events & TWMouseRightDown) != 0) kind = kTemplePress2;
  else if ((events & TWMouseRightUp) != 0) kind = kTempleRelease2;
  interior.HandleMouse(mouse.X, mouse.Y, kind);
}

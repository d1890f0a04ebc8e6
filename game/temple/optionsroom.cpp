/*
 * Runs the options room as a shell around the options dialog: once the camera has settled it opens
 * the dialog, waits for it to close, then sends the player to the hub. dialogOpen_ carries that
 * progress from one Tick to the next.
 */
#include "game/temple/optionsroom.h"

#include "game/temple/templemanager.h"

namespace {
constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\options";
}  // namespace

GameOptionsRoom::GameOptionsRoom(TempleRoomShared& shared, OptionsRoomServices services)
    : PictureRoomBase("Game Options Room", shared), services_(std::move(services)) {
  helpScript_ = "CitadelWorldRoomHelp";
  const std::string base = kRoomFiles;
  mainMesh_ = base + ".t3d";
  glowFile_ = base + ".glw";
  cameraPath_ = base + ".cam";
  domeMesh_ = base + "dome.t3d";
  centre_ = {87.0f, 0.0f, 87.0f};
  exitSector_ = 1;
  maximumHeight_ = 30.0f;
  lowEye_ = {0, -7, 20};
  highEye_ = {0, 7, 20};
  lowTarget_ = {0, 6, -4};
  highTarget_ = {0, -6, -4};
}

// A multiplayer or saved game is ready at once; otherwise the session value must be 1 and the hub
// visited. A service that isn't set counts as no.
bool GameOptionsRoom::IsReady() {
  const auto yes = [](const std::function<bool()>& f) { return f && f(); };
  if (yes(services_.multiplayer) || yes(services_.startedFromSave)) return true;
  return services_.sessionValue && services_.sessionValue() == 1 && yes(services_.hubVisited);
}

void GameOptionsRoom::Load() {
  if (Loaded()) return;
  LoadPictureRoom();
  dialogOpen_ = false;
}

// While a modal box is up neither branch runs, so closing is noticed only afterwards.
void GameOptionsRoom::Tick(float seconds) {
  PictureRoomBase::Tick(seconds);
  const TempleRoomServices& s = Shared().services;
  if ((s.modal && s.modal()) || Camera() == nullptr || Camera()->state != InnerCamera::kSettled) return;
  if (!dialogOpen_) {
    if (!services_.thisRoomCurrent || !services_.thisRoomCurrent()) return;
    if (services_.frontEndPointer) services_.frontEndPointer(true);
    if (services_.showOptions) services_.showOptions();
    dialogOpen_ = true;
  } else if (!services_.optionsActive || !services_.optionsActive()) {
    // The pointer is given back and the flag cleared before leaving, so the next visit opens the
    // dialog again.
    if (services_.frontEndPointer) services_.frontEndPointer(false);
    dialogOpen_ = false;
    if (services_.goToRoom) services_.goToRoom(kTempleHub);
  }
}

/*
 * Runs the multiplayer room on top of the picture room's loading, ticking and drawing. Tick
 * decides, from the camera's state and the front end's, whether the room waits with its message or
 * sends the temple to the hub; DrawScene fades the message in while waiting_ is set. An unset
 * yes-or-no hook counts as no.
 */
#include "game/temple/universeroom.h"

#include <algorithm>

#include "game/temple/templemanager.h"

namespace {
constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\multi";
bool Yes(const std::function<bool()>& f) { return f && f(); }
}  // namespace

UniverseRoom::UniverseRoom(TempleRoomShared& shared, UniverseRoomServices services)
    : PictureRoomBase("Universe Room", shared), services_(std::move(services)) {
  const std::string base = kRoomFiles;
  mainMesh_ = base + ".t3d";
  glowFile_ = base + ".glw";
  cameraPath_ = base + ".cam";
  domeMesh_ = base + "dome.t3d";
  centre_ = {-87.0f, 0.0f, 87.0f};
  exitSector_ = 3;
  maximumHeight_ = 30.0f;
  lowEye_ = {0, -7, 20};
  highEye_ = {0, 7, 20};
  lowTarget_ = {0, 6, -4};
  highTarget_ = {0, -6, -4};
}

bool UniverseRoom::IsReady() {
  return Yes(services_.skirmish) || Yes(services_.hubVisited) ||
         (services_.entryMode && services_.entryMode() == kTempleVisitMultiplayer);
}

void UniverseRoom::Load() {
  // A room that is still loaded keeps its flags and its fade time.
  if (Loaded()) return;
  LoadPictureRoom();
  hosted_ = waiting_ = false;
  waitingTime_ = 0.0f;
}

void UniverseRoom::Tick(float seconds) {
  PictureRoomBase::Tick(seconds);
  InnerCamera* camera = Camera();
  if (camera == nullptr) return;
  if (camera->state == InnerCamera::kPath) waitingTime_ = 0.0f;
  const TempleRoomServices& s = Shared().services;
  if ((s.modal && s.modal()) || camera->state != InnerCamera::kSettled) return;
  const bool current = Yes(services_.thisRoomCurrent);
  // Waiting starts only in a current room that is not hosted; a hosted room, or one that is not
  // current, goes to the hub instead once the front end is not running.
  if (!hosted_ && current) {
    if (!Yes(services_.frontEndRunning)) waiting_ = true;
  } else if (!Yes(services_.frontEndRunning)) {
    if (services_.frontEndPointer) services_.frontEndPointer(false);
    if (services_.goToRoom) services_.goToRoom(kTempleHub);
    hosted_ = waiting_ = false;
  }
}

int32_t UniverseRoom::DrawScene() {
  const int32_t picked = PictureRoomBase::DrawScene();
  // The room's people pass: the message over the settled room.
  if (waiting_) {
    const float dt = Shared().services.frameSeconds ? Shared().services.frameSeconds() : 0.0f;
    waitingTime_ += dt;
    // 64 steps a second, held at 128: 32 after half a second, 128 from two seconds on.
    if (services_.interfaceAlpha) services_.interfaceAlpha(std::min(128, static_cast<int32_t>(waitingTime_ * 64.0f)));
    if (Camera() != nullptr && Camera()->state == InnerCamera::kSettled && services_.drawMessage) services_.drawMessage();
  }
  return picked;
}

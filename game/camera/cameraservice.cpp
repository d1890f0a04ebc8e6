#include "game/camera/cameraservice.h"

#include "game/camera/bookmarks.h"
#include "game/camera/camerahelp.h"
#include "game/camera/cameraicons.h"
#include "game/camera/camerainput.h"
#include "game/camera/cameratrack.h"
#include "game/camera/camerazones.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/systems/localdisplay.h"

PlayerCamera::~PlayerCamera() { Stop(); }

void PlayerCamera::Start() {
  Stop();
  turns = updates = 0;
  ClearAllBookmarks();
  RemovePersistentCameraZones();
  ResetCameraZones(kZoneOwnerGame);
  camera_ = std::make_unique<GCamera>(start_);
  SetTheCamera(camera_.get());
  camera_->Update();
  if (CameraModeNew3* main = camera_->TopMain()) main->ShowPlace(show_.x, show_.z, 130.0f, 0.785398f, false);
}

void PlayerCamera::Stop() {
  if (!camera_) return;
  if (TheCamera() == camera_.get()) SetTheCamera(nullptr);
  camera_.reset();
  FreeBookmarkMarkers();
  // The icons, wall and help pictures are made again by the next session's camera.
  FreeCameraIcons();
  CloseCameraFile();
}

void PlayerCamera::ProcessTurn() {
  if (!camera_) return;
  ++turns;
  camera_->PurgeModes();
  camera_->UpdateModesTurn();
  ClearControlUseFlags();
}

void PlayerCamera::ProcessBookmarks() {
  if (camera_) UpdateBookmarksTurn();
}

void PlayerCamera::FrameUpdate() {
  if (!camera_) return;
  ++updates;
  camera_->Update();
  UpdateBookmarkPulse(CurrentGame().Display().LastFrameMilliseconds());
}

void PlayerCamera::DrawMarkers() {
  if (!camera_) return;
  DrawForceFieldWall(CurrentGame().Display().LastFrameMilliseconds());
  DrawBookmarkMarkers();
  // The interface's frame drawing asks for the fighters' status; until the
  // interface exists the camera's own frame drawing does.
  if (CameraModeNew3* main = camera_->TopMain()) main->DrawFightStatus();
}

void PlayerCamera::FrameInput(uint32_t flags) {
  if (!camera_) return;
  if (CameraMode* top = camera_->Top()) top->HandleInput(flags);
}

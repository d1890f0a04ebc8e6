/*
 * Runs a session's camera from Start to Stop and answers the hand's questions about the view.
 * Start clears the previous session's bookmarks and zones, makes the camera and puts it in force;
 * the turn and frame steps then drive it and do nothing while there is none. Those steps use the
 * owned camera_, whereas the view queries ask TheCamera(), the one in force, which may be a
 * different camera or null.
 */
#include "game/camera/cameraservice.h"

#include <cmath>

#include "game/camera/bookmarks.h"
#include "game/camera/cameraicons.h"
#include "game/camera/camerainput.h"
#include "game/camera/cameratrack.h"
#include "game/camera/camerazones.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/world/display/landdisplay.h"
#include "tw3dlib/camera/camera.h"

PlayerCamera::~PlayerCamera() { Stop(); }

void PlayerCamera::Start() {
  // Ends a session that is still running, so its camera, dances and file are released before new
  // ones are made.
  Stop();
  turns = updates = 0;
  ClearAllBookmarks();
  RemovePersistentCameraZones();
  ResetCameraZones(kZoneOwnerGame);
  camera_ = std::make_unique<GCamera>(start_);
  // Put in force before the first Update, so that code asking for TheCamera() during it finds this
  // camera.
  SetTheCamera(camera_.get());
  camera_->Update();
  if (CameraModeNew3* main = camera_->TopMain()) main->ShowPlace(show_.x, show_.z, 130.0f, 0.785398f, false);
}

void PlayerCamera::Stop() {
  if (!camera_) return;
  // Cleared before the camera is destroyed, so the global pointer cannot dangle; if another camera
  // has been put in force, that one is left alone.
  if (TheCamera() == camera_.get()) SetTheCamera(nullptr);
  camera_.reset();
  dances_.Clear();
  FreeBookmarkMarkers();
  // The icons, wall and help pictures are made again by the next session's camera.
  FreeCameraIcons();
  CloseCameraFile();
}

void PlayerCamera::ProcessTurn() {
  if (!camera_) return;
  ++turns;
  // Purging comes first, so the dances are pruned and the turn update is run against the modes
  // that remain.
  camera_->PurgeModes();
  dances_.Prune(camera_.get());
  camera_->UpdateModesTurn();
}

// Before Start and after Stop the camera handed on here is null.
void PlayerCamera::DanceCameraCue(const GameThing* dance) { dances_.Cue(camera_.get(), dance); }

void PlayerCamera::DanceCameraReleased(const GameThing* dance) { dances_.Released(dance); }

void PlayerCamera::DanceCameraEnded(const GameThing* dance) { dances_.Ended(dance); }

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

// ---------------------------------------------------------------- the hand's view

TW3DVector PlayerCamera::Eye() { return TheCamera() != nullptr ? TheCamera()->EyeValue() : NoCamera::Eye(); }
TW3DVector PlayerCamera::Focus() { return TheCamera() != nullptr ? TheCamera()->FocusValue() : NoCamera::Focus(); }

// Takes the world point 1000 units along the pixel's ray and subtracts the eye to get a unit
// direction: a difference of (0, 0, 500) gives (0, 0, 1). Fractions of a pixel are dropped.
TW3DVector PlayerCamera::PointerRay(float x, float y) {
  TW3DVector far{};
  TW3DCamera::ScreenToWorldRay(static_cast<int32_t>(x), static_cast<int32_t>(y), far, 1000.0f);
  const TW3DVector eye = Eye();
  TW3DVector ray{far.x - eye.x, far.y - eye.y, far.z - eye.z};
  const float length = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
  // A zero length would divide by zero below, so the base class's ray is used instead.
  if (length <= 0.0f) return NoCamera::PointerRay(x, y);
  return TW3DVector{ray.x / length, ray.y / length, ray.z / length};
}

bool PlayerCamera::ProjectToScreen(const TW3DVector& point, float* x, float* y) {
  float depth = 0.0f;
  return TW3DCamera::ProjectToScreenF(point, x, y, &depth) != 0;
}

bool PlayerCamera::MainCameraOnTop() {
  return TheCamera() != nullptr && TheCamera()->Top() != nullptr &&
         TheCamera()->Top()->Type() == CameraModeType::Main;
}
// Gives 0 as well when there is no camera or TopMain finds no main mode.
int32_t PlayerCamera::HandManipulation() {
  CameraModeNew3* main = TheCamera() != nullptr ? TheCamera()->TopMain() : nullptr;
  return main != nullptr ? main->dragMode : 0;
}
int32_t PlayerCamera::DragState() {
  CameraModeNew3* main = TheCamera() != nullptr ? TheCamera()->TopMain() : nullptr;
  return main != nullptr ? main->dragState : 0;
}
float PlayerCamera::HandViewBlend() { return ::CameraHandViewBlend(); }
int32_t PlayerCamera::IconFlags() { return static_cast<int32_t>(CameraModeNew3::IconFlags()); }

bool PlayerCamera::ScreenToLand(float x, float y, TW3DVector* point) {
  float depth = 0.0f;
  return ::ScreenToLand(static_cast<int32_t>(x), static_cast<int32_t>(y), point, &depth) != 0;
}

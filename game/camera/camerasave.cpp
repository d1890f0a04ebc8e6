#include "game/camera/camerasave.h"

#include "game/camera/bookmarks.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/gameosfile.h"

bool PlayerCameraSaveLink::HasCamera() { return TheCamera() != nullptr; }

void PlayerCameraSaveLink::SaveCameraRecord(GameOSFile* file) {
  if (TheCamera() != nullptr && TheCamera()->Save(file) == 0) GameOSFile::writeOk = 0;
}

bool PlayerCameraSaveLink::LoadCameraRecord(GameOSFile* file) {
  if (TheCamera() != nullptr) return TheCamera()->Load(file) != 0;
  // No camera here: the record is read whole and goes with the scratch.
  GCamera* running = TheCamera();
  bool ok = false;
  {
    GCamera scratch(MapCoords{});
    ok = scratch.Load(file) != 0;
  }
  SetTheCamera(running);
  return ok;
}

void PlayerCameraSaveLink::SaveCameraData(GameOSFile* file) {
  SaveCameraZones(file);
  file->Save4(CameraControlFlags);
}

bool PlayerCameraSaveLink::LoadCameraData(GameOSFile* file) {
  LoadCameraZonesFromSave(file);
  uint32_t flags = 0;
  file->Load4(&flags);
  if (GameOSFile::readOk == 0) return false;
  loadedControlFlags_ = flags;
  haveControlFlags_ = true;
  return true;
}

void PlayerCameraSaveLink::SaveBookmarks(GameOSFile* file) { ::SaveBookmarks(file); }

bool PlayerCameraSaveLink::LoadBookmarks(GameOSFile* file) {
  ::LoadBookmarks(file);
  return GameOSFile::readOk != 0;
}

// The fixed pitch and height go with bit 0x40 of the control word (one
// script call sets all three), so they are put in force together with it,
// whether or not a camera runs here.
void PlayerCameraSaveLink::SaveCameraSettings(GameOSFile* file) {
  file->SaveFloat(CameraFixedPitch);
  file->SaveFloat(CameraFixedHeight);
}

bool PlayerCameraSaveLink::LoadCameraSettings(GameOSFile* file) {
  if (!LoadCameraSettingValues(file, &loadedFixedPitch_, &loadedFixedHeight_)) return false;
  haveSettings_ = true;
  return true;
}

void PlayerCameraSaveLink::AfterLoad() {
  if (haveControlFlags_) CameraControlFlags = loadedControlFlags_;
  if (haveSettings_) {
    CameraFixedPitch = loadedFixedPitch_;
    CameraFixedHeight = loadedFixedHeight_;
  }
  haveControlFlags_ = false;
  haveSettings_ = false;
}

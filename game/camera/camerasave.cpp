#include "game/camera/camerasave.h"

#include "game/camera/bookmarks.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/gamearchive.h"

bool PlayerCameraSaveLink::HasCamera() { return TheCamera() != nullptr; }

bool PlayerCameraSaveLink::ArchiveCameraRecord(GameArchive& ar) {
  if (TheCamera() != nullptr) {
    TheCamera()->Archive(ar);
    return ar.Ok();
  }
  if (!ar.Reading()) return ar.Ok();
  // No camera here: the record is read whole and goes with the scratch.
  GCamera* running = TheCamera();
  {
    GCamera scratch(MapCoords{});
    scratch.Archive(ar);
  }
  SetTheCamera(running);
  return ar.Ok();
}

bool PlayerCameraSaveLink::ArchiveCameraData(GameArchive& ar) {
  ArchiveCameraZones(ar);
  uint32_t flags = CameraControlFlags;
  ar.Field(flags);
  if (!ar.Ok()) return false;
  if (ar.Reading()) {
    loadedControlFlags_ = flags;
    haveControlFlags_ = true;
  }
  return true;
}

bool PlayerCameraSaveLink::ArchiveBookmarks(GameArchive& ar) {
  ::ArchiveBookmarks(ar);
  return ar.Ok();
}

// The fixed pitch and height go with bit 0x40 of the control word (one
// script call sets all three), so they are put in force together with it,
// whether or not a camera runs here.
bool PlayerCameraSaveLink::ArchiveCameraSettings(GameArchive& ar) {
  float pitch = CameraFixedPitch, height = CameraFixedHeight;
  if (!ArchiveCameraSettingValues(ar, &pitch, &height)) return false;
  if (ar.Reading()) {
    loadedFixedPitch_ = pitch;
    loadedFixedHeight_ = height;
    haveSettings_ = true;
  }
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

/*
 * Keeps one record per dance and lends the address of its link to the dance camera mode. Cue makes
 * the mode, Released and Ended mark the link, and Prune, run after the camera's purge, drops
 * records that no mode on the stack points at.
 */
#include "game/camera/dancecamera.h"

#include "game/camera/gcamera.h"

DanceCameras::Entry* DanceCameras::Find(const void* dance) {
  for (Entry& e : entries_)
    if (e.dance == dance && !e.gone) return &e;
  return nullptr;
}

const DanceCameraLink* DanceCameras::LinkOf(const void* dance) const {
  for (const Entry& e : entries_)
    if (e.dance == dance && !e.gone) return &e.link;
  return nullptr;
}

bool DanceCameras::InUse(GCamera* camera, const DanceCameraLink* link) {
  if (camera == nullptr) return false;
  for (int i = 0; i < camera->ModeCount(); ++i) {
    auto* mode = dynamic_cast<CameraModeDance*>(camera->ModeAt(i));
    if (mode != nullptr && mode->dance == link) return true;
  }
  return false;
}

bool DanceCameras::Cue(GCamera* camera, const void* dance) {
  if (camera == nullptr || dance == nullptr) return false;
  Entry* e = Find(dance);
  if (e == nullptr) {
    entries_.push_back(Entry{});
    e = &entries_.back();
    e->dance = dance;
  }
  e->link.heldObject = dance;
  e->link.active = 1;
  // A mode the whole stack's reset took leaves its started mark behind.
  if (e->link.cameraStarted != 0 && !InUse(camera, &e->link)) e->link.cameraStarted = 0;
  if (e->link.cameraStarted != 0) return false;
  // On failure the record stays with cameraStarted at 0, so a later cue tries again.
  if (CameraModeDance::Create(camera, &e->link) == nullptr) return false;
  e->link.cameraStarted = 1;
  return true;
}

void DanceCameras::Released(const void* dance) {
  if (Entry* e = Find(dance)) e->link.heldObject = nullptr;
}

void DanceCameras::Ended(const void* dance) {
  if (Entry* e = Find(dance)) {
    // Hides the record from Find, so a new dance at the same address gets a record of its own.
    e->gone = true;
    e->link.ended = 1;
    e->link.active = 0;
  }
}

void DanceCameras::Prune(GCamera* camera) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool done = it->gone || it->link.heldObject == nullptr;
    // Erasing a link still in use would leave the mode with a dangling pointer.
    if (done && !InUse(camera, &it->link)) it = entries_.erase(it);
    else ++it;
  }
}

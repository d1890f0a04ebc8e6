/*
 * Writes the controller's messages to a file as fixed-size records and later feeds them back
 * through DispatchMessage, in time with the clock. RecordMessage stores the pointer as a fraction
 * of the view, together with the camera, the hand's motion and a description of the target.
 * ReadDueRecords undoes this for the current view and looks the target up again in the world,
 * since an object pointer means nothing in a later run. StartPlayback opens the file and runs the
 * first record to set the time base; after that, ReadDueRecords(false) has to be called repeatedly
 * to run what has come due.
 */
#include "game/control/interfacecontroller.h"

#include <cmath>
#include <cstdio>

#include "game/control/interfacerecord.h"
#include "game/player/handops.h"
#include "game/player/player.h"
#include "game/world/mapsearch.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"

// ---------------------------------------------------------------- recording and playback

bool InterfaceController::StartRecording(const char* path) {
  // Closes a running recording first, so a null path simply ends it and returns false.
  StopRecording();
  if (path == nullptr) return false;
  if (link_ != nullptr) {
    // Speed and widescreen are set before the file is opened, so they stay changed even if the
    // open fails.
    link_->NormalGameSpeed();
    link_->WidescreenOn();
  }
  recordFile_ = std::fopen(path, "wb");
  recordedButtons_ = 0;
  return recordFile_ != nullptr;
}

// May be called with no recording running; clearing the pointer is what turns RecordMessage off.
void InterfaceController::StopRecording() {
  if (recordFile_ != nullptr) std::fclose(recordFile_);
  recordFile_ = nullptr;
}

void InterfaceController::RecordMessage(const InterfaceQueuedMessage& message) {
  if (recordFile_ == nullptr || link_ == nullptr) return;
  platform::CriticalSectionLock lock(inputSection_);
  InterfaceRecord r;
  r.kind = message.kind;
  r.motion = HandMotion();
  int32_t width = 0, height = 0, bar = 0;
  link_->ViewSize(&width, &height, &bar);
  // A pointer message carries its own position; other kinds use the controller's current one.
  const int32_t x = message.kind == kMsgPointer ? message.a : pointerX;
  const int32_t y = message.kind == kMsgPointer ? message.b : pointerY;
  r.pointerX = width > 0 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f;
  // The bars above and below the picture are taken out: with height 600 and bar 60, y 300 gives
  // 240 / 480 = 0.5. Playback turns this back into 60 + 0.5 * 480 = 300, and a view of another
  // size gets the matching place.
  r.pointerY = height - 2 * bar > 0 ? static_cast<float>(y - bar) / static_cast<float>(height - 2 * bar) : 0.0f;
  link_->CameraView(&r.eye, &r.focus);
  link_->CameraIcons(&r.iconFlags, &r.iconTurn);
  const int32_t buttons = held;
  // Buttons are written only in the record where they change: held values 0, 1, 1, 0 are stored as
  // 0, 1, 0, 0. Playback calls HoldPlayback on a value that is not 0, so a long press does so
  // once.
  r.buttons = buttons != recordedButtons_ ? buttons : 0;
  recordedButtons_ = buttons;
  r.time = static_cast<int32_t>(Now());
  const bool action = message.kind == kMsgActionPress || message.kind == kMsgActionRelease ||
                      message.kind == kMsgActionDouble;
  if (action && message.pick.target != nullptr) {
    Object* t = message.pick.target;
    // An unmeasured distance is stored as 0, and playback hands that 0 on as the target's
    // distance.
    r.targetDistance = message.pick.targetDistance < kNoPickDistance ? message.pick.targetDistance : 0.0f;
    r.targetX = t->position.x;
    r.targetZ = t->position.z;
    r.targetHeight = t->position.height;
    r.targetType = t->GetObjectType();
    r.targetSubType = link_->ThingSubType(t);
  }
  uint8_t bytes[kInterfaceRecordSize];
  r.Write(bytes);
  std::fwrite(bytes, 1, sizeof bytes, recordFile_);
}

// Returns true only if the file is still open after its first record. A refused name or a failed
// open returns false after the hand, widescreen and active state have already been changed.
bool InterfaceController::StartPlayback(const char* fileName, int32_t id, bool resume) {
  const char* name = fileName == nullptr ? kInterfaceRecordFile : CheckedRecordFileName(fileName);
  if (link_ == nullptr) return false;
  // The demonstration starts from an empty hand: nothing held, no spell
  // charging from this status and no leash left hanging on the creature.
  if (!resume) {
    DropHeldGently();
    if (GPlayer* player = GetPlayer(); player != nullptr) player->ReleaseStatus(Status());
    CurrentGame().Leash().ReleaseEmptyLeash(Status());
  }
  // Must come before the id and active state are set, because stopping a running playback clears
  // the id and may make the controller inactive.
  StopPlayback();
  link_->NormalGameSpeed();
  playbackId_ = id;
  link_->WidescreenOn();
  SetActive(true);
  if (name == nullptr) return false;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fseek(file, 0, SEEK_END);
  playbackSize_ = std::ftell(file);
  std::rewind(file);
  playbackRead_ = 0;
  playFile_ = file;
  playbackId_ = id;
  // The first record is dispatched at once; its time starts the playback.
  playbackStartTime_ = Now();
  // The single read returns the record's time, the zero point for later records. An empty or
  // unreadable file is closed inside this call, which is why playFile_ is tested again afterwards.
  playbackFirstTime_ = ReadDueRecords(true);
  if (playFile_ != nullptr) link_->PlaybackRuns(true);
  return playFile_ != nullptr;
}

// Does nothing when no file is open. The controller is made inactive only if widescreen is fully
// on at that moment.
void InterfaceController::StopPlayback() {
  if (playFile_ == nullptr) return;
  if (link_ != nullptr && link_->WidescreenFullyOn()) SetActive(false);
  std::fclose(playFile_);
  playFile_ = nullptr;
  playbackId_ = 0;
  playbackRead_ = playbackSize_ = 0;
  if (link_ != nullptr) {
    link_->PlaybackRuns(false);
    link_->ClearPlaybackHold();
  }
}

namespace {

// What a recorded target is looked for by: its type and sub-type, within 3
// world units of where it was.
struct RecordedTarget {
  InterfaceLocalLink* link;
  MapCoords at;
  int32_t type, subType;
};

// Type and distance are compared first, so the link is asked for a sub-type only for things that
// already match.
int IsRecordedTarget(Object* o, void* a, void*) {
  const RecordedTarget& r = *static_cast<const RecordedTarget*>(a);
  return o->GetObjectType() == r.type && r.at.Distance(o->position) <= 3.0f && r.link->ThingSubType(o) == r.subType
             ? 1
             : 0;
}

}  // namespace

// Returns the nearest match, or null if the thing has gone or moved more than 3 units. The search
// data lives on this stack frame for the length of the call.
Object* InterfaceController::FindRecordedTarget(const MapCoords& at, int32_t type, int32_t subType) {
  RecordedTarget r{link_, at, type, subType};
  return FindNearestObjectInRadius(at, &IsRecordedTarget, &r, nullptr, 3.0f);
}

// With single set it runs one record regardless of the clock and returns that record's time;
// otherwise it runs the records that are due and returns the combined dispatch results.
int InterfaceController::ReadDueRecords(bool single) {
  int ran = 0;
  int32_t lastTime = 0;
  bool first = true;
  while (playFile_ != nullptr) {
    uint8_t bytes[kInterfaceRecordSize];
    InterfaceRecord r;
    if (std::fread(bytes, 1, sizeof bytes, playFile_) != sizeof bytes || !r.Read(bytes)) {
      // The end, a cut record or a record of no known kind.
      StopPlayback();
      break;
    }
    playbackRead_ += static_cast<long>(kInterfaceRecordSize);
    if (single && first) playbackFirstTime_ = r.time;
    // With a first time of 5000 and a start at 20000, a record of time 5400 is due from 20400. At
    // 20300 it has 300 < 400, so the file and the byte count both step back and the record is read
    // again on a later call.
    if (!single && static_cast<int64_t>(Now() - playbackStartTime_) < static_cast<int64_t>(r.time) - playbackFirstTime_) {
      std::fseek(playFile_, -static_cast<long>(kInterfaceRecordSize), SEEK_CUR);
      playbackRead_ -= static_cast<long>(kInterfaceRecordSize);
      break;
    }
    if (link_->PlaybackHeld()) {
      // Held by the script: the timing resumes where it paused.
      playbackStartTime_ = static_cast<uint32_t>(static_cast<int64_t>(playbackFirstTime_) + Now() - r.time);
      std::fseek(playFile_, -static_cast<long>(kInterfaceRecordSize), SEEK_CUR);
      playbackRead_ -= static_cast<long>(kInterfaceRecordSize);
      break;
    }
    first = false;
    lastTime = r.time;
    int32_t width = 0, height = 0, bar = 0;
    link_->ViewSize(&width, &height, &bar);
    const int32_t x = static_cast<int32_t>(std::lround(r.pointerX * static_cast<float>(width)));
    const int32_t y = bar + static_cast<int32_t>(std::lround(r.pointerY * static_cast<float>(height - 2 * bar)));
    // Pointer records move the cursor and the other kinds set the hand's motion, so the motion
    // stored with a pointer message is not played.
    if (r.kind != kMsgPointer) {
      HandMotion() = r.motion;
    } else {
      link_->WarpCursor(x, y);
    }
    // The icons as recorded, but none lit in the first and last 20 records.
    const long index = playbackRead_ / static_cast<long>(kInterfaceRecordSize);
    const long count = playbackSize_ / static_cast<long>(kInterfaceRecordSize);
    // The index already counts this record, so it starts at 1: of 100 records, 1 to 20 and 81 to
    // 100 show no icons.
    link_->SetCameraIcons(index <= 20 || index > count - 20 ? 0 : r.iconFlags, r.iconTurn);
    link_->PlaceCamera(r.eye, r.focus);
    if (r.buttons != 0) link_->HoldPlayback();
    InterfaceQueuedMessage m;
    m.kind = r.kind;
    m.a = x;
    m.b = y;
    // Starts from the live pick; the action branches below change this copy and leave pick_ alone.
    m.pick = pick_;
    const bool action = r.kind == kMsgActionPress || r.kind == kMsgActionRelease || r.kind == kMsgActionDouble;
    if (action && r.targetType != 0) {
      const MapCoords at(r.targetX, r.targetZ, r.targetHeight);
      // The live target is kept if it has the recorded type and sub-type and stands less than 3
      // from the recorded place, which allows for small drift between runs.
      Object* current = m.pick.target;
      if (current == nullptr || current->GetObjectType() != r.targetType ||
          link_->ThingSubType(current) != r.targetSubType || current->position.Distance(at) >= 3.0f) {
        // The pointer is not on the recorded thing: look for it where it was;
        // a thing that cannot be found is dropped from the message.
        Object* t = FindRecordedTarget(at, r.targetType, r.targetSubType);
        if (t != nullptr && HandIsActive(t) != 0) {
          m.pick.SetTarget(t, r.targetDistance);
          // The land point and second target belong to where the pointer is now, not to the thing
          // just found, so they are cleared from the message.
          m.pick.land = MapCoords();
          m.pick.landDistance = kNoPickDistance;
          m.pick.second = nullptr;
          m.pick.secondDistance = kNoPickDistance;
        } else {
          m.pick.ClearTarget();
        }
      }
    } else if (action) {
      // The action was recorded without a target, so whatever now happens to be under the pointer
      // must not receive it.
      m.pick.ClearTarget();
    }
    if (clickMode == 0) ClearClickWord();
    ran |= DispatchMessage(m);
    if (single) break;
  }
  return single ? lastTime : ran;
}

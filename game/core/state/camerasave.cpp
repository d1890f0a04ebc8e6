#include "game/core/state/camerasave.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/kernel/gamearchive.h"

namespace {

constexpr int32_t kCameraRecordType = 119;
constexpr uint32_t kZoneBlockFormat = 1;

CameraSaveLink g_fresh;
CameraSaveLink* g_link = nullptr;

}  // namespace

CameraSaveLink& CameraSaveLinkInForce() { return g_link != nullptr ? *g_link : g_fresh; }
void SetCameraSaveLink(CameraSaveLink* link) { g_link = link; }

// With no camera here the record is read past field by field in the shape
// the camera writes it (its fixed fields, the mode's kind and that mode's
// fields), so a cut record, a mode of no kind and a followed thing that is
// no earlier record refuse the file as the camera's own read does.
bool CameraSaveLink::ArchiveCameraRecord(GameArchive& ar) {
  if (!ar.Reading()) return ar.Ok();
  ar.CheckValue();
  ar.Constant(int32_t{0});  // state word
  ar.Constant(uint8_t{0});  // flags
  for (int k = 0; k < 3; ++k) ar.Constant(int32_t{0});  // place: x, z, height
  ar.Constant(uint16_t{0});                             // map flags
  // The ground point under the view (three floats), the mode's time, the
  // frame step, the script lock, the moved flag and the two eye colours.
  for (int k = 0; k < 9; ++k) ar.Constant(int32_t{0});
  uint8_t smooth[kSavedCameraSmoothSize];
  for (int k = 0; k < kSavedCameraSmoothCount && ar.Ok(); ++k) ar.Bytes(smooth, sizeof smooth);
  ar.Constant(uint8_t{0});  // ground lift override
  int32_t kind = 0;
  ar.Field(kind);
  if (!ar.Ok()) return false;
  int32_t words = 0;  // the mode's four-byte fields before and after its followed thing
  int32_t after = 0;
  bool follows = false;
  if (kind == kSavedCameraModeFollow) {
    words = 12;  // yaw, pitch, distance, ease, heading-relative, offset mode, two offsets
    follows = true;
    after = 1;  // orbit allowed
  } else if (kind == kSavedCameraModeFollowHeading) {
    words = 4;  // spin, pitch, distance, spin rate
    follows = true;
  } else if (kind == kSavedCameraModeFree) {
    words = 4;  // speed, two inputs, input flags
  } else if (kind != 0) {
    ar.Fail("the camera's record holds a mode of an unknown kind");
    return false;
  }
  for (int32_t k = 0; k < words; ++k) ar.Constant(int32_t{0});
  if (follows) ReadCameraThingRef(ar.File());
  for (int32_t k = 0; k < after; ++k) ar.Constant(int32_t{0});
  return ar.Ok();
}

bool CameraSaveLink::ArchiveCameraData(GameArchive& ar) {
  // The zone block of a camera with no zones and no force field: its
  // format, zones on, force field, absolute and ground height limits off,
  // the two limits.
  for (const uint32_t word : {kZoneBlockFormat, uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{0}})
    ar.Constant(word);
  ar.Constant(500.0f);
  ar.Constant(500.0f);
  int32_t points = 0;
  ar.Count(points, kSavedForceFieldPointLimit, "the camera's force field");
  for (int32_t i = 0; i < points && ar.Ok(); ++i) {
    uint8_t p[12] = {};
    ar.Bytes(p, sizeof p);
  }
  int32_t zones = 0;
  ar.Count(zones, ar.EntryLimit(4), "the camera's zone count");
  ar.Constant(kSavedCameraZoneSize);  // the record size
  for (int32_t i = 0; i < zones && ar.Ok(); ++i) {
    GameOSFile* file = ar.File();
    int32_t length = 0;
    ar.Count(length, static_cast<int32_t>(file->ImageSize() - file->ImagePosition()), "a camera zone's record");
    std::vector<uint8_t> block(static_cast<size_t>(length));
    if (length > 0) ar.Bytes(block.data(), static_cast<uint32_t>(length));
  }
  ar.Constant(kFreshCameraControlFlags);  // the control word
  return ar.Ok();
}

bool CameraSaveLink::ArchiveBookmarks(GameArchive& ar) {
  for (int32_t i = 0; i < kSavedBookmarkCount && ar.Ok(); ++i) {
    ar.Constant(uint8_t{0});
    for (int k = 0; k < 3; ++k) ar.Constant(0.0f);
    GameThing* tracked = nullptr;  // none
    ArchiveCameraThingRef(ar, tracked);
    for (int k = 0; k < 3; ++k) ar.Constant(int32_t{0});
    for (int k = 0; k < 3; ++k) ar.Constant(0.0f);
  }
  ar.Constant(int32_t{-1});  // followed
  ar.Constant(int32_t{0});   // last used
  ar.Constant(int32_t{1});   // enabled
  return ar.Ok();
}

bool CameraSaveLink::ArchiveCameraSettings(GameArchive& ar) {
  float pitch = kFreshCameraFixedPitch, height = kFreshCameraFixedHeight;
  return ArchiveCameraSettingValues(ar, &pitch, &height);
}

bool ArchiveCameraSettingValues(GameArchive& ar, float* pitch, float* height) {
  ar.Field(*pitch);
  ar.Field(*height);
  if (!ar.Ok()) return false;
  if (ar.Reading() && (!std::isfinite(*pitch) || !std::isfinite(*height))) {
    ar.Fail("the camera's fixed pitch or fixed height is not a finite number");
    return false;
  }
  return true;
}

void WriteCameraThingRef(GameOSFile* file, const GameThing* thing) {
  int32_t k = 0;
  if (thing != nullptr) {
    for (size_t i = 0; i < file->things.size(); ++i) {
      if (file->things[i] == thing) {
        k = static_cast<int32_t>(i + 1);
        break;
      }
    }
  }
  file->Save4(k);
}

GameThing* ReadCameraThingRef(GameOSFile* file) {
  int32_t k = 0;
  file->Load4(&k);
  if (GameOSFile::readOk == 0 || k == 0) return nullptr;
  if (k < 0 || static_cast<size_t>(k) > file->things.size()) {
    file->Fail("a camera item names a thing that is not an earlier record");
    return nullptr;
  }
  return file->things[static_cast<size_t>(k - 1)];
}

void ArchiveCameraThingRef(GameArchive& ar, GameThing*& thing) {
  if (ar.Writing()) {
    WriteCameraThingRef(ar.File(), thing);
  } else if (ar.Reading()) {
    thing = ReadCameraThingRef(ar.File());
  } else {
    ar.HashThing(thing);
  }
}

bool ArchiveCameraItem(GameArchive& ar) {
  CameraSaveLink& link = CameraSaveLinkInForce();
  GameOSFile* file = ar.File();
  if (ar.Writing()) {
    if (!link.HasCamera()) {
      file->Save4(int32_t{0});
      return ar.Ok();
    }
    // The camera takes a place in the reference table like any new record;
    // it is no game thing, so the place holds nothing.
    file->things.push_back(nullptr);
    file->Save4(static_cast<int32_t>(file->things.size()));
    link.ArchiveCameraRecord(ar);
    return ar.Ok();
  }
  if (!ar.Reading()) return true;  // the camera is this machine's: never hashed
  int32_t k = 0;
  file->Load4(&k);
  if (GameOSFile::readOk == 0) return false;
  if (k == 0) return true;
  if (static_cast<size_t>(k) != file->things.size() + 1) {
    ar.Fail("the game's camera reference is not a new record");
    return false;
  }
  int32_t type = 0, index = 0;
  file->Load4(&type);
  file->Load4(&index);
  if (GameOSFile::readOk == 0) return false;
  if (type != kCameraRecordType || index != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "the game's camera record has save type %d instance %d", type, index);
    ar.Fail(text);
    return false;
  }
  file->things.push_back(nullptr);
  return link.ArchiveCameraRecord(ar) && ar.Ok();
}

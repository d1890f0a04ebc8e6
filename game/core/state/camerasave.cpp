#include "game/core/state/camerasave.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/kernel/gameosfile.h"

namespace {

constexpr int32_t kCameraRecordType = 119;
constexpr uint32_t kZoneBlockFormat = 1;

CameraSaveLink g_fresh;
CameraSaveLink* g_link = nullptr;

}  // namespace

CameraSaveLink& CameraSaveLinkInForce() { return g_link != nullptr ? *g_link : g_fresh; }
void SetCameraSaveLink(CameraSaveLink* link) { g_link = link; }

bool CameraSaveLink::LoadCameraRecord(GameOSFile* file) {
  file->Fail("the saved game holds a camera record and this program has no camera to read it");
  return false;
}

void CameraSaveLink::SaveCameraData(GameOSFile* file) {
  // The zone block of a camera with no zones and no force field.
  file->Save4(kZoneBlockFormat);
  file->Save4(uint32_t{1});  // zones on
  file->Save4(uint32_t{0});  // force field on
  file->Save4(uint32_t{0});  // absolute height limit on
  file->Save4(uint32_t{0});  // ground height limit on
  file->SaveFloat(500.0f);
  file->SaveFloat(500.0f);
  file->Save4(uint32_t{0});  // force-field points
  file->Save4(uint32_t{0});  // persistent zones
  file->Save4(kSavedCameraZoneSize);
  file->Save4(kFreshCameraControlFlags);
}

bool CameraSaveLink::LoadCameraData(GameOSFile* file) {
  uint32_t word = 0;
  float value = 0.0f;
  for (int i = 0; i < 5; ++i) file->Load4(&word);
  file->LoadFloat(&value);
  file->LoadFloat(&value);
  const int32_t points = file->LoadCount(kSavedForceFieldPointLimit, "the camera's force field");
  for (int32_t i = 0; i < points && GameOSFile::readOk != 0; ++i) {
    uint8_t p[12];
    file->LoadBytes(p, sizeof p);
  }
  const int32_t zones = file->LoadCount(static_cast<int32_t>(file->ImageSize() / 4), "the camera's zones");
  file->Load4(&word);  // the record size
  for (int32_t i = 0; i < zones && GameOSFile::readOk != 0; ++i) {
    const int32_t length = file->LoadCount(static_cast<int32_t>(file->ImageSize() - file->ImagePosition()),
                                           "a camera zone's record");
    std::vector<uint8_t> block(static_cast<size_t>(length));
    if (length > 0) file->LoadBytes(block.data(), static_cast<uint32_t>(length));
  }
  file->Load4(&word);  // the control word
  return GameOSFile::readOk != 0;
}

void CameraSaveLink::SaveBookmarks(GameOSFile* file) {
  for (int32_t i = 0; i < kSavedBookmarkCount; ++i) {
    file->Save1(0);
    for (int k = 0; k < 3; ++k) file->SaveFloat(0.0f);
    file->Save4(int32_t{0});  // no tracked thing
    for (int k = 0; k < 3; ++k) file->Save4(int32_t{0});
    for (int k = 0; k < 3; ++k) file->SaveFloat(0.0f);
  }
  file->Save4(int32_t{-1});  // followed
  file->Save4(int32_t{0});   // last used
  file->Save4(int32_t{1});   // enabled
}

bool CameraSaveLink::LoadBookmarks(GameOSFile* file) {
  for (int32_t i = 0; i < kSavedBookmarkCount && GameOSFile::readOk != 0; ++i) {
    uint8_t flags = 0;
    uint32_t word = 0;
    file->Load1(&flags);
    for (int k = 0; k < 3; ++k) file->Load4(&word);
    ReadCameraThingRef(file);
    for (int k = 0; k < 6; ++k) file->Load4(&word);
  }
  uint32_t word = 0;
  for (int k = 0; k < 3; ++k) file->Load4(&word);
  return GameOSFile::readOk != 0;
}

void CameraSaveLink::SaveCameraSettings(GameOSFile* file) {
  file->SaveFloat(kFreshCameraFixedPitch);
  file->SaveFloat(kFreshCameraFixedHeight);
}

bool CameraSaveLink::LoadCameraSettings(GameOSFile* file) {
  float pitch = 0.0f, height = 0.0f;
  return LoadCameraSettingValues(file, &pitch, &height);
}

bool LoadCameraSettingValues(GameOSFile* file, float* pitch, float* height) {
  file->LoadFloat(pitch);
  file->LoadFloat(height);
  if (GameOSFile::readOk == 0) return false;
  if (!std::isfinite(*pitch) || !std::isfinite(*height)) {
    file->Fail("the camera's fixed pitch or fixed height is not a finite number");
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

void SaveCameraItem(GameOSFile* file) {
  CameraSaveLink& link = CameraSaveLinkInForce();
  if (!link.HasCamera()) {
    file->Save4(int32_t{0});
    return;
  }
  // The camera takes a place in the reference table like any new record;
  // it is no game thing, so the place holds nothing.
  file->things.push_back(nullptr);
  file->Save4(static_cast<int32_t>(file->things.size()));
  link.SaveCameraRecord(file);
}

bool LoadCameraItem(GameOSFile* file) {
  int32_t k = 0;
  file->Load4(&k);
  if (GameOSFile::readOk == 0) return false;
  if (k == 0) return true;
  if (static_cast<size_t>(k) != file->things.size() + 1) {
    file->Fail("the game's camera reference is not a new record");
    return false;
  }
  int32_t type = 0, index = 0;
  file->Load4(&type);
  file->Load4(&index);
  if (GameOSFile::readOk == 0) return false;
  if (type != kCameraRecordType || index != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "the game's camera record has save type %d instance %d", type, index);
    file->Fail(text);
    return false;
  }
  file->things.push_back(nullptr);
  return CameraSaveLinkInForce().LoadCameraRecord(file) && GameOSFile::readOk != 0;
}

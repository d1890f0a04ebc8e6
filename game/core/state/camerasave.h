// The saved game's camera items: the camera's own record (a reference of
// save type 119 whose record follows at once), the camera data (the zone
// block and the control word) and the bookmarks. The camera is this
// machine's view and lives outside the game heap, so the game's record
// reaches it only through the link the local game installs. Without a link
// (or without a camera) a fresh camera's values are written, and loading
// reads the items, the camera's record too, checks their shape and drops
// them, so a file loads on every machine.
// Contract: main (game) thread, inside a save or load. LOCAL-ONLY: nothing
// read here changes game state; a thing named by a camera item must be a
// record already in the file (camera items never carry a thing's record).
#pragma once

#include <cstdint>

class GameArchive;
class GameOSFile;
class GameThing;

class CameraSaveLink {
 public:
  virtual ~CameraSaveLink() = default;
  // Whether a camera exists to write its record.
  virtual bool HasCamera() { return false; }
  // Each item's body (game/core/kernel/gamearchive.h), false once the
  // stream failed or the item was refused. The camera's record from its
  // save type on (a read gets it after the save type and instance words):
  // without a camera nothing is written, and the default reads a saved one
  // past in the camera's shape (refusing a cut or misshapen record). Camera data, bookmarks and settings: the defaults
  // write a fresh camera's values and read past what was saved (checked
  // like every field). The settings are the main mode's fixed pitch and
  // fixed height (two floats after the hand's timing word); a value that is
  // not finite refuses the file.
  virtual bool ArchiveCameraRecord(GameArchive& ar);
  virtual bool ArchiveCameraData(GameArchive& ar);
  virtual bool ArchiveBookmarks(GameArchive& ar);
  virtual bool ArchiveCameraSettings(GameArchive& ar);
  // After a load was accepted: what was read is put in force.
  virtual void AfterLoad() {}
};

// The link in force (never null: the fresh-values default when none is set).
CameraSaveLink& CameraSaveLinkInForce();
void SetCameraSaveLink(CameraSaveLink* link);

// The camera's item as the game's record holds it: 0, or a new record's
// reference and the camera's record.
bool ArchiveCameraItem(GameArchive& ar);

// A thing reference inside a camera item: the thing's number when it is
// already in the file, else 0 (a camera item never carries a record).
// Reading refuses a reference that is not an earlier record.
void WriteCameraThingRef(GameOSFile* file, const GameThing* thing);
GameThing* ReadCameraThingRef(GameOSFile* file);
void ArchiveCameraThingRef(GameArchive& ar, GameThing*& thing);

// The two camera settings; a read refuses values that are not finite.
bool ArchiveCameraSettingValues(GameArchive& ar, float* pitch, float* height);

// The fresh camera's values written by the defaults.
inline constexpr uint32_t kFreshCameraControlFlags = 0x1BF;
inline constexpr float kFreshCameraFixedPitch = 0.5235988f;
inline constexpr float kFreshCameraFixedHeight = 75.0f;
inline constexpr int32_t kSavedBookmarkCount = 11;
inline constexpr int32_t kSavedForceFieldPointLimit = 1024;
inline constexpr uint32_t kSavedCameraZoneSize = 40;
// The camera record's shape as read past where no camera runs: its smoothed
// values (focus, eye, field of view; each one saved block) and the save
// kinds of the modes a camera writes.
inline constexpr int32_t kSavedCameraSmoothCount = 7;
inline constexpr uint32_t kSavedCameraSmoothSize = 48;
inline constexpr int32_t kSavedCameraModeFollow = 70;
inline constexpr int32_t kSavedCameraModeFollowHeading = 72;
inline constexpr int32_t kSavedCameraModeFree = 101;

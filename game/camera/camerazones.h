// Camera exclusion zones (vertical ellipsoids and infinitely tall cylinders
// the eye keeps out of) and the force field (a polygon on the map the eye may
// not leave), with the two height limits. Zones come from a level's zone
// file ("cameraexc" segment of ".\Data\Zones\<name>"), from the game's own
// code (temple hearts, creature bodies) and from saved games.
// Contract: main (game) thread; module-wide state, owned here (the list owns
// its zones). LOCAL-ONLY, except that the force-field test is also read by
// the influence rule, which every machine applies alike from the same
// level file. File and save layouts are little-endian, field by field: a
// zone record is 40 bytes (next, near link, owner tag, centre x y z,
// radius, height, kind, persistent).
#pragma once

#include <cstdint>
#include <string>

#include "tw3dlib/maths/vector.h"

class GameArchive;
class GameOSFile;
class TWFile;

inline constexpr float kCameraSize = 3.0f;
inline constexpr int32_t kMaxForceFieldPoints = 1024;
inline constexpr uint32_t kCameraZoneRecordSize = 40;

enum CameraZoneOwner : int32_t { kZoneOwnerGame = 0, kZoneOwnerScript = 1, kZoneOwnerTemple = 2, kZoneOwnerCreature = 3 };
enum CameraZoneKind : int32_t { kZoneEllipsoid = 0, kZoneCylinder = 1 };

struct CameraZone {
  CameraZone* next = nullptr;
  CameraZone* nearNext = nullptr;
  int32_t owner = 0;
  TW3DVector centre{};
  float radius = 0.0f;
  float height = 0.0f;
  int32_t kind = kZoneEllipsoid;
  int32_t persistent = 1;

  void Set(const TW3DVector& c, float r, float h);
  // The 40-byte record (link words written as 0).
  void ToBytes(uint8_t out[kCameraZoneRecordSize]) const;
  void FromBytes(const uint8_t in[kCameraZoneRecordSize]);
};

struct CameraZoneSettings {
  int32_t zonesOn = 1;
  int32_t forceFieldOn = 0;
  int32_t absoluteLimitOn = 0;
  int32_t groundLimitOn = 0;
  float absoluteLimit = 500.0f;
  float groundLimit = 500.0f;
  int32_t pointCount = 0;
  TW3DVector points[kMaxForceFieldPoints] = {};
};

CameraZoneSettings& ZoneSettings();
CameraZone* FirstCameraZone();

CameraZone* AddCameraZone(int32_t owner, const TW3DVector& centre, float radius, float height);
void RemoveCameraZone(CameraZone* zone);
void RemoveCameraZonesOfOwner(int32_t owner);
void RemovePersistentCameraZones();
void ResetCameraZones(int32_t owner);
int32_t CameraZoneCount();

// Reads the "cameraexc" segment of an open segmented file (null: only the
// reset). A damaged segment (too short for what it declares, more than 1024
// points) is refused: false, with the zones of the tag removed and the
// settings reset, and `error` says why.
bool LoadCameraZones(TWFile* file, int32_t owner, std::string* error = nullptr);
// The script command: resets tag 1, opens ".\Data\Zones\<name>"; when it
// opens, loads it and turns zones and the force field on.
bool LoadCameraZoneFile(const char* name);
// The segment's bytes for the settings and zones given (the tools' writer).
std::string BuildCameraZoneSegment(const CameraZoneSettings& settings, const CameraZone* zones, int32_t count);

void ArchiveCameraZones(GameArchive& ar);

int IsInCameraZone(float x, float y, float z);
// 1 when o is inside the force field (or it is off or has fewer than three
// points); the boundary point and edge normal found on the way when asked.
int ForceFieldContains(const TW3DVector& o, const TW3DVector& d, TW3DVector* boundary, TW3DVector* normal);

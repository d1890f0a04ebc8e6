// The camera data writer: reads a text source of camera positions, camera
// tracks and camera zone files and writes the segmented files the game
// reads: ".\Data\camera.edt" ("Cam%d" 32-byte positions, "Track%d" eye and
// focus spline paths) and each zone file's "cameraexc" segment.
//
// Source lines ('#' starts a comment; numbers in world units):
//   CAM <n> <eye x y z> <focus x y z>
//   TRACK <n> [<default speed>]     then KEY lines, then END
//   KEY <eye x y z> <focus x y z> [<speed>]
//   ZONEFILE <name> <zones on> <force field on>   then POINT/ZONE lines, then END
//   LIMITS <absolute on> <absolute> <ground on> <ground>   (inside a ZONEFILE)
//   POINT <x> <y> <z>
//   ZONE <ellipsoid|cylinder> <x y z> <radius> <height>
//
// Contract: a tool (any thread, no game state). Errors name the line.
#pragma once

#include <cstdint>
#include <array>
#include <map>
#include <string>
#include <vector>

struct CameraSourceKey {
  float eye[3];
  float focus[3];
  float speed;  // <= 0: the track's default, else 100
};
struct CameraSourceTrack {
  float defaultSpeed = 0.0f;
  std::vector<CameraSourceKey> keys;
};
struct CameraSourceZone {
  int32_t kind = 0;  // 0 ellipsoid, 1 cylinder
  float centre[3] = {};
  float radius = 0.0f;
  float height = 0.0f;
};
struct CameraSourceZoneFile {
  int32_t zonesOn = 1;
  int32_t forceFieldOn = 1;
  int32_t absoluteOn = 0;
  float absolute = 500.0f;
  int32_t groundOn = 0;
  float ground = 500.0f;
  std::vector<std::array<float, 3>> points;
  std::vector<CameraSourceZone> zones;
};

struct CameraSource {
  std::map<int32_t, std::array<float, 6>> positions;
  std::map<int32_t, CameraSourceTrack> tracks;
  std::map<std::string, CameraSourceZoneFile> zoneFiles;
};

bool ParseCameraSource(const std::string& text, CameraSource* out, std::string* error);
// A segmented file ("TaRnWiCk", then 32-byte name, 32-bit size, data).
std::vector<uint8_t> BuildSegmentedFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& segments);
// The bytes of one "Track%d" segment: a lead word 0, then the eye path and
// the focus path as stored spline paths (length word marked with 99).
std::vector<uint8_t> BuildTrackSegment(const CameraSourceTrack& track);
std::vector<uint8_t> BuildCameraFile(const CameraSource& source);
std::vector<uint8_t> BuildZoneSegment(const CameraSourceZoneFile& zones);
std::vector<uint8_t> BuildZoneFile(const CameraSourceZoneFile& zones);

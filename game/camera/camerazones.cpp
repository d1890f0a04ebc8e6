/*
 * Keeps a linked list of camera zones and one settings block, and answers whether a point lies in
 * a zone or inside the force-field polygon. Both are filled from a segmented zone file or a saved
 * game, and zones can also be added directly. Loaders clear old state first, then check the
 * declared counts against the bytes present before using them. Zones are added at the head, so the
 * list runs newest first, which the save code has to undo.
 */
#include "game/camera/camerazones.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twfile/tw_file.h"

namespace {
CameraZoneSettings g_settings;
CameraZone* g_zones = nullptr;

// Writes byte by byte, lowest first, so the layout does not depend on the machine's byte order or
// on alignment.
void PutU32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}
void PutF32(uint8_t* b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, v);
}
float GetF32(const uint8_t* b) {
  const uint32_t v = GetU32(b);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
float Clamp10000(float v) { return v < 0.0f ? 0.0f : (v > 10000.0f ? 10000.0f : v); }

void ResetSettings() {
  g_settings.zonesOn = 1;
  g_settings.forceFieldOn = 0;
  g_settings.absoluteLimitOn = 0;
  g_settings.groundLimitOn = 0;
  g_settings.absoluteLimit = 500.0f;
  g_settings.groundLimit = 500.0f;
  g_settings.pointCount = 0;
}

// Walks by the address of the link rather than by the zone, so removing the head needs no special
// case. After a removal the link stays put, because it already points at the following zone.
template <class Pred>
void RemoveIf(Pred pred) {
  CameraZone** link = &g_zones;
  while (*link) {
    CameraZone* z = *link;
    if (pred(z)) {
      *link = z->next;
      delete z;
    } else {
      link = &z->next;
    }
  }
}
}  // namespace

CameraZoneSettings& ZoneSettings() { return g_settings; }
CameraZone* FirstCameraZone() { return g_zones; }

void CameraZone::Set(const TW3DVector& c, float r, float h) {
  centre = c;
  radius = Clamp10000(r);
  height = Clamp10000(h);
}

void CameraZone::ToBytes(uint8_t out[kCameraZoneRecordSize]) const {
  PutU32(out, 0);
  PutU32(out + 4, 0);
  PutU32(out + 8, static_cast<uint32_t>(owner));
  PutF32(out + 12, centre.x);
  PutF32(out + 16, centre.y);
  PutF32(out + 20, centre.z);
  PutF32(out + 24, radius);
  PutF32(out + 28, height);
  PutU32(out + 32, static_cast<uint32_t>(kind));
  PutU32(out + 36, static_cast<uint32_t>(persistent));
}

void CameraZone::FromBytes(const uint8_t in[kCameraZoneRecordSize]) {
  owner = static_cast<int32_t>(GetU32(in + 8));
  centre.Set(GetF32(in + 12), GetF32(in + 16), GetF32(in + 20));
  radius = GetF32(in + 24);
  height = GetF32(in + 28);
  kind = static_cast<int32_t>(GetU32(in + 32));
  persistent = static_cast<int32_t>(GetU32(in + 36));
}

// The list owns the returned zone; free it through the Remove functions, not with delete. A height
// of 0 means "same as the radius", giving a sphere.
CameraZone* AddCameraZone(int32_t owner, const TW3DVector& centre, float radius, float height) {
  auto* z = new CameraZone;
  z->owner = owner;
  z->Set(centre, radius, height == 0.0f ? radius : height);
  z->kind = kZoneEllipsoid;
  z->persistent = 1;
  z->next = g_zones;
  g_zones = z;
  return z;
}

// Compares addresses only, so a pointer that is not in the list removes nothing.
void RemoveCameraZone(CameraZone* zone) {
  RemoveIf([zone](CameraZone* z) { return z == zone; });
}
void RemoveCameraZonesOfOwner(int32_t owner) {
  RemoveIf([owner](CameraZone* z) { return z->owner == owner; });
}
void RemovePersistentCameraZones() {
  RemoveIf([](CameraZone* z) { return z->persistent != 0; });
}
// Zones are removed for one owner, but the settings are shared: the force field and both limits go
// back to their defaults for all owners.
void ResetCameraZones(int32_t owner) {
  RemoveCameraZonesOfOwner(owner);
  ResetSettings();
}
int32_t CameraZoneCount() {
  int32_t n = 0;
  for (CameraZone* z = g_zones; z; z = z->next) ++n;
  return n;
}

// Layout: a 32-byte header, 12 bytes a point, the zone count and record size, then the records.
// Four points and two zones make 32 + 48 + 8 + 80 = 168 bytes. LoadCameraZones reads by these same
// offsets, so the two must change together.
std::string BuildCameraZoneSegment(const CameraZoneSettings& s, const CameraZone* zones, int32_t count) {
  std::string out;
  auto put = [&out](uint32_t v) {
    uint8_t b[4];
    PutU32(b, v);
    out.append(reinterpret_cast<char*>(b), 4);
  };
  auto putf = [&put](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put(v);
  };
  put(1);
  put(static_cast<uint32_t>(s.zonesOn));
  put(static_cast<uint32_t>(s.forceFieldOn));
  put(static_cast<uint32_t>(s.absoluteLimitOn));
  put(static_cast<uint32_t>(s.groundLimitOn));
  putf(s.absoluteLimit);
  putf(s.groundLimit);
  put(static_cast<uint32_t>(s.pointCount));
  for (int32_t i = 0; i < s.pointCount; ++i) {
    putf(s.points[i].x);
    putf(s.points[i].y);
    putf(s.points[i].z);
  }
  put(static_cast<uint32_t>(count));
  put(kCameraZoneRecordSize);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t rec[kCameraZoneRecordSize];
    zones[i].ToBytes(rec);
    out.append(reinterpret_cast<char*>(rec), sizeof rec);
  }
  return out;
}

// The size checks come before the settings are written, so a refused segment leaves the defaults
// from the reset. Loaded zones take the caller's owner tag, which lets a later reset by that tag
// find them.
bool LoadCameraZones(TWFile* file, int32_t owner, std::string* error) {
  ResetCameraZones(owner);
  if (!file) return true;
  TWFileSegmentInfo info;
  // Used once a segment is held: it also gives the segment buffer back, which the return for a
  // missing segment above has no need to do.
  auto fail = [&](const char* why) {
    ResetCameraZones(owner);
    file->FreeSegmentBuffer();
    if (error) *error = why;
    return false;
  };
  if (file->GetSegment("cameraexc", &info, 1) != TW_OK || info.Data == nullptr) {
    if (error) *error = "no \"cameraexc\" segment";
    return false;
  }
  const auto* b = static_cast<const uint8_t*>(info.Data);
  const uint32_t size = info.Size;
  if (size < 32) return fail("the zone segment is shorter than its header");
  const uint32_t n = GetU32(b + 28);
  if (n > static_cast<uint32_t>(kMaxForceFieldPoints)) return fail("the zone segment declares more than 1024 points");
  // Offset of the zone count. Four points give 32 + 48 = 80, so the count is at 80, the record
  // size at 84 and the first record at 88.
  const uint64_t afterPoints = 32ull + 12ull * n;
  if (size < afterPoints + 8) return fail("the zone segment is shorter than its points");
  const uint32_t m = GetU32(b + afterPoints);
  const uint32_t recordSize = GetU32(b + afterPoints + 4);
  // The product is taken in 64 bits because both factors come from the file; in 32 bits a huge
  // count could wrap to a small size and pass.
  if (size < afterPoints + 8 + static_cast<uint64_t>(recordSize) * m) return fail("the zone segment is shorter than its zones");
  g_settings.zonesOn = static_cast<int32_t>(GetU32(b + 4));
  g_settings.forceFieldOn = static_cast<int32_t>(GetU32(b + 8));
  g_settings.absoluteLimitOn = static_cast<int32_t>(GetU32(b + 12));
  g_settings.groundLimitOn = static_cast<int32_t>(GetU32(b + 16));
  g_settings.absoluteLimit = GetF32(b + 20);
  g_settings.groundLimit = GetF32(b + 24);
  g_settings.pointCount = static_cast<int32_t>(n);
  for (uint32_t i = 0; i < n; ++i)
    g_settings.points[i].Set(GetF32(b + 32 + 12 * i), GetF32(b + 36 + 12 * i), GetF32(b + 40 + 12 * i));
  // Another record size is not an error: the settings and points are kept, the zones are skipped
  // and the load succeeds.
  if (recordSize == kCameraZoneRecordSize) {
    const uint8_t* rec = b + afterPoints + 8;
    for (uint32_t i = 0; i < m; ++i, rec += kCameraZoneRecordSize) {
      CameraZone* z = AddCameraZone(owner, TW3DVector{0, 0, 0}, 0.0f, 0.0f);
      CameraZone* next = z->next;
      z->FromBytes(rec);
      z->next = next;
      // Replaces the tag FromBytes took from the record.
      z->owner = owner;
    }
  }
  // The records are read straight from the segment buffer, so it is released after the last of
  // them.
  file->FreeSegmentBuffer();
  return true;
}

// The reset comes before the name check, so a refused name or a file that will not open still
// removes the script's zones and restores the default settings.
bool LoadCameraZoneFile(const char* name) {
  ResetCameraZones(kZoneOwnerScript);
  // The name comes from a level's script: it names a file of the zones
  // folder and nothing else (no folders, no way out, no silent cut).
  const size_t length = std::strlen(name);
  // With at most 200 characters after the 13-character folder prefix, the path fits its 300-byte
  // buffer uncut.
  if (length == 0 || length > 200 || std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr) {
    DebugPrintf("Couldn't load zone file-%s (not a zone file name)\n", name);
    return false;
  }
  char path[300];
  std::snprintf(path, sizeof path, ".\\Data\\Zones\\%s", name);
  TWReleasedFile file;
  file.SetName(path);
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    char message[340];
    std::snprintf(message, sizeof message, "Couldn't load zone file-%s", path);
    DebugPrintf("%s\n", message);
    return false;
  }
  std::string error;
  const bool ok = LoadCameraZones(&file, kZoneOwnerScript, &error);
  file.Close();
  if (!ok) {
    DebugPrintf("Couldn't load zone file-%s (%s)\n", path, error.c_str());
    return false;
  }
  // Set after the load, so these override whatever the file says for the two switches.
  g_settings.zonesOn = 1;
  g_settings.forceFieldOn = 1;
  return true;
}

// One routine does both directions, so the order of the fields is the save format. On a load, the
// game's zones and all persistent zones go first, or the saved ones would be added beside them.
void ArchiveCameraZones(GameArchive& ar) {
  const bool reading = ar.Reading();
  if (reading) {
    ResetCameraZones(kZoneOwnerGame);
    RemovePersistentCameraZones();
  }
  ar.Constant(uint32_t{1});  // the block's format
  ar.Field(g_settings.zonesOn);
  ar.Field(g_settings.forceFieldOn);
  ar.Field(g_settings.absoluteLimitOn);
  ar.Field(g_settings.groundLimitOn);
  ar.Field(g_settings.absoluteLimit);
  ar.Field(g_settings.groundLimit);
  uint32_t n = static_cast<uint32_t>(g_settings.pointCount);
  ar.Field(n);
  if (!ar.Ok()) return;
  // Checked before pointCount is set, since the loop below indexes the fixed point table with this
  // number.
  if (reading && n > static_cast<uint32_t>(kMaxForceFieldPoints)) {
    // A damaged save: no force field rather than a table overrun.
    ar.Fail("the camera's force field has more points than it can hold");
    ResetSettings();
    return;
  }
  if (reading) g_settings.pointCount = static_cast<int32_t>(n);
  for (uint32_t i = 0; i < n; ++i) {
    TW3DVector& point = g_settings.points[i];
    uint8_t p[12] = {};
    PutF32(p, point.x);
    PutF32(p + 4, point.y);
    PutF32(p + 8, point.z);
    ar.Bytes(p, 12);
    if (reading) point.Set(GetF32(p), GetF32(p + 4), GetF32(p + 8));
  }
  // Persistent zones, oldest first, so a load rebuilds the list in order.
  std::vector<const CameraZone*> persistent;
  // The list is newest first and each insert goes to the front. A list C, B, A is written A, B, C,
  // and adding those at the head on load gives C, B, A again.
  if (!reading)
    for (CameraZone* z = g_zones; z; z = z->next)
      if (z->persistent) persistent.insert(persistent.begin(), z);
  uint32_t m = static_cast<uint32_t>(persistent.size());
  uint32_t recordSize = kCameraZoneRecordSize;
  ar.Field(m);
  ar.Field(recordSize);
  if (!reading) {
    for (const CameraZone* z : persistent) {
      uint8_t rec[kCameraZoneRecordSize];
      z->ToBytes(rec);
      // Each record is preceded by its length, which the reader takes back as "length" below.
      ar.Constant(kCameraZoneRecordSize);
      ar.Bytes(rec, sizeof rec);
    }
    return;
  }
  GameOSFile* file = ar.File();
  // Each record takes at least its 4-byte length word, so a 400-byte file cannot hold more than
  // 100; a larger count is refused before the loop starts.
  if (ar.Ok() && file->ImageSize() > 0 && m > file->ImageSize() / 4) {
    ar.Fail("the camera's zone count is more than the file holds");
    return;
  }
  for (uint32_t i = 0; i < m && ar.Ok(); ++i) {
    uint32_t length = 0;
    ar.Field(length);
    if (!ar.Ok()) return;
    // Checked before the buffer is made, so a damaged length cannot ask for a huge allocation.
    if (file->ImageSize() > 0 && length > file->ImageSize() - file->ImagePosition()) {
      ar.Fail("a camera zone's record is longer than the rest of the file");
      return;
    }
    std::vector<uint8_t> block(length);
    if (length) ar.Bytes(block.data(), length);
    if (!ar.Ok()) return;
    // Only whole 40-byte records are taken; a longer block is skipped whole.
    if (recordSize != kCameraZoneRecordSize || length != kCameraZoneRecordSize) continue;
    // The game tag is temporary: FromBytes puts back the saved owner, unlike LoadCameraZones,
    // which forces its own.
    CameraZone* z = AddCameraZone(kZoneOwnerGame, TW3DVector{0, 0, 0}, 0.0f, 0.0f);
    CameraZone* next = z->next;
    z->FromBytes(block.data());
    z->next = next;
  }
}

// Zones are widened by the camera's size of 3. A cylinder of radius 10 reaches 13, so a point 12
// away (144 < 169) is inside at any height. For an ellipsoid of radius 10 and height 7, a point 12
// across and 5 up gives 0.85 + 0.25 = 1.10 and is outside. The zonesOn switch is not read here.
int IsInCameraZone(float x, float y, float z) {
  for (CameraZone* zone = g_zones; zone; zone = zone->next) {
    const float r = zone->radius + kCameraSize;
    const float dx = x - zone->centre.x, dz = z - zone->centre.z;
    if (zone->kind == kZoneCylinder) {
      if (dx * dx + dz * dz < r * r) return 1;
    } else {
      const float hy = (y - zone->centre.y) / (kCameraSize + zone->height);
      if ((dx / r) * (dx / r) + hy * hy + (dz / r) * (dz / r) < 1.0f) return 1;
    }
  }
  return 0;
}

// Runs the line o + t d against each edge on the x-z plane and counts the hits ahead; an odd count
// means inside. In a square from (0,0) to (10,10), o = (5,5) with d = (1,0) meets one edge ahead
// at t = 5 and one behind at t = -5: one crossing, so inside. The direction need not be of unit
// length, but t is measured in multiples of it.
int ForceFieldContains(const TW3DVector& o, const TW3DVector& d, TW3DVector* boundary, TW3DVector* normal) {
  const CameraZoneSettings& s = g_settings;
  // This return comes before boundary is written, so a caller must give both outputs a usable
  // value beforehand.
  if (!s.forceFieldOn || s.pointCount < 3) return 1;
  TW3DVector bestAhead = o, bestBehind = o, normalAhead{}, normalBehind{};
  float tAhead = 0.0f, tBehind = 0.0f;
  bool haveAhead = false, haveBehind = false;
  int crossings = 0;
  // The early returns in the loop, for a point on a corner or an edge, leave boundary at o itself
  // and normal unwritten.
  if (boundary) *boundary = o;
  for (int32_t i = 0; i < s.pointCount; ++i) {
    const TW3DVector& p = s.points[i];
    // The first point pairs with the last, which closes the polygon.
    const TW3DVector& q = s.points[i == 0 ? s.pointCount - 1 : i - 1];
    const float ox = o.x - p.x, oz = o.z - p.z;
    if (ox * ox + oz * oz < 1e-8f) return 1;
    const float ex = q.x - p.x, ez = q.z - p.z;
    if (std::sqrt(ex * ex + ez * ez) <= 0.0001f) continue;
    const float denom = d.x * ez - d.z * ex;
    // An edge parallel to d has no single crossing, and dividing by this value would blow up.
    if (std::fabs(denom) <= 0.0001f) continue;
    // o + t d = p + s e
    const float t = (ex * oz - ez * ox) / denom;
    const float sAlong = (d.x * oz - d.z * ox) / denom;
    // Half open, so a corner shared by two edges is counted by one of them; counting it twice
    // would flip the odd-even result.
    if (!(sAlong >= 0.0f && sAlong < 1.0f)) continue;
    if (std::fabs(t) < 0.0001f) return 1;
    const TW3DVector hit{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
    // The edge turned a quarter turn, not normalised: it is as long as the edge, and the side it
    // faces depends on the order of the points.
    const TW3DVector edgeNormal{q.z - p.z, 0.0f, p.x - q.x};
    if (t > 0.0f) {
      ++crossings;
      if (!haveAhead || t < tAhead) {
        haveAhead = true;
        tAhead = t;
        bestAhead = hit;
        normalAhead = edgeNormal;
      }
    } else if (!haveBehind || -t < tBehind) {
      haveBehind = true;
      tBehind = -t;
      bestBehind = hit;
      normalBehind = edgeNormal;
    }
  }
  // Prefers the nearest hit ahead, then the nearest behind, and then takes any corner that is
  // closer still. The normal stays that of the edge hit, even when a corner wins; with no hit it
  // is left unwritten.
  if (boundary) {
    const bool have = haveAhead || haveBehind;
    TW3DVector found = haveAhead ? bestAhead : bestBehind;
    if (have && normal) *normal = haveAhead ? normalAhead : normalBehind;
    float bestD2 = 0.0f;
    if (have) {
      const float fx = found.x - o.x, fz = found.z - o.z;
      bestD2 = fx * fx + fz * fz;
    }
    // With no hit there is no distance to beat, so the first corner is taken as it comes.
    bool first = !have;
    for (int32_t i = 0; i < s.pointCount; ++i) {
      const float cx = s.points[i].x - o.x, cz = s.points[i].z - o.z;
      const float d2 = cx * cx + cz * cz;
      if (first || d2 < bestD2) {
        first = false;
        bestD2 = d2;
        found = s.points[i];
      }
    }
    *boundary = found;
  }
  return (crossings & 1) ? 1 : 0;
}

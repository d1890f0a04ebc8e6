#include "game/world/landload.h"

#include <cstring>

#include "game/core/kernel/landscapequery.h"
#include "game/world/gmap.h"
#include "game/world/landground.h"
#include "game/world/routeplan.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/object.h"
#include "twfile/tw_os_file.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/landdisplay.h"

namespace {

std::string g_landName;
float g_centreX = kDefaultLandCentre;
float g_centreZ = kDefaultLandCentre;
float g_balance[kGlobalLandBalanceCount] = {1, 1, 1, 1, 1, 1, 1, 1};
float g_beliefScale = 1.0f;
LandGround g_ground;
std::string g_loadError;
bool g_saveOk = true;
bool g_loadOk = true;

constexpr float kBlockSize = 160.0f;

}  // namespace

void ComputeLandCentre(float* x, float* z) {
  float minX = 5120.0f, maxX = 0.0f, minZ = 5120.0f, maxZ = 0.0f;
  bool any = false;
  for (int bx = 0; bx < TW3DGround::kBlocksPerSide; ++bx) {
    for (int bz = 0; bz < TW3DGround::kBlocksPerSide; ++bz) {
      if (g_ground.BlockIndex(bx, bz) == 0) continue;
      const float ox = static_cast<float>(bx) * kBlockSize;
      const float oz = static_cast<float>(bz) * kBlockSize;
      if (ox < minX) minX = ox;
      if (ox > maxX) maxX = ox;
      if (oz < minZ) minZ = oz;
      if (oz > maxZ) maxZ = oz;
      any = true;
    }
  }
  if (!any) {
    *x = kDefaultLandCentre;
    *z = kDefaultLandCentre;
    return;
  }
  *x = (minX + maxX) / 2.0f;
  *z = (minZ + maxZ) / 2.0f;
}

int LoadLand(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > kLandFileNameMax) return 0;
  g_landName = name;
  g_loadError.clear();
  const bool loaded = g_ground.Load(name, &g_loadError);
  if (loaded) {
    SetLandscapeQuery(&g_ground);
    ComputeLandCentre(&g_centreX, &g_centreZ);
    CreateMapSectors();
    RoutePlan::ClearReachabilityBuilt();
    RoutePlan::BuildReachabilityMap();
  } else {
    if (LandscapeQueryInstalled() == &g_ground) SetLandscapeQuery(nullptr);
    g_centreX = kDefaultLandCentre;
    g_centreZ = kDefaultLandCentre;
  }
  CurrentGame().LandDisplay().AfterLandLoad();
  return loaded ? 1 : 0;
}

void UnloadLand() {
  CurrentGame().LandDisplay().BeforeLandUnload();
  DestroyMapSectors();
  if (LandscapeQueryInstalled() == &g_ground) SetLandscapeQuery(nullptr);
  g_ground.Clear();
}

const std::string& GetLandFileName() { return g_landName; }
const std::string& LandLoadError() { return g_loadError; }
const LandGround& TheLandGround() { return g_ground; }

void GetLandCentre(TW3DVector* out) {
  out->x = g_centreX;
  out->y = 0.0f;
  out->z = g_centreZ;
}

LandCellRange BlockWalkRange(int32_t blockX, int32_t blockZ) {
  const int32_t c = ((blockX % 32) + 32) % 32;
  const int32_t r = ((blockZ % 32) + 32) % 32;
  auto clamp = [](int32_t v) { return v < 0 ? 0 : (v > 511 ? 511 : v); };
  return {clamp(16 * c - 4), clamp(16 * c + 20), clamp(16 * r - 4), clamp(16 * r + 20)};
}

namespace {

struct BlockWalk {
  LandCellRange range;
  int32_t x = 0, z = 0;
  Object* object = nullptr;
  int state = 3;  // 0 cell start, 1 fixed list, 2 mobile list, 3 done
};
BlockWalk g_walk;

}  // namespace

MapCell* BlockWalkStart(int32_t blockX, int32_t blockZ) {
  g_walk = BlockWalk();
  g_walk.range = BlockWalkRange(blockX, blockZ);
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  g_walk.x = g_walk.range.firstX;
  g_walk.z = g_walk.range.firstZ;
  g_walk.state = 0;
  return map->GetCellAt(static_cast<uint32_t>(g_walk.x), static_cast<uint32_t>(g_walk.z));
}

DisplayObject* BlockWalkNext() {
  GMap* map = TheGameMap();
  while (map != nullptr && g_walk.state != 3) {
    MapCell* cell = map->GetCellAt(static_cast<uint32_t>(g_walk.x), static_cast<uint32_t>(g_walk.z));
    if (g_walk.state == 0) {
      g_walk.object = cell != nullptr ? cell->fixedHead : nullptr;
      g_walk.state = 1;
    }
    if (g_walk.state == 1) {
      while (g_walk.object != nullptr && (g_walk.object->flags & kThingRemoved) == 0) {
        Object* o = g_walk.object;
        g_walk.object = o->GetNextInCell(cell);
        if (DisplayObject* d = o->GetDisplayObject()) return d;
      }
      g_walk.object = cell != nullptr ? cell->mobileHead : nullptr;
      g_walk.state = 2;
    }
    while (g_walk.object != nullptr) {
      Object* o = g_walk.object;
      g_walk.object = o->GetNextInCell(cell);
      if (DisplayObject* d = o->GetDisplayObject()) return d;
    }
    // The next cell, z fastest.
    g_walk.state = 0;
    if (++g_walk.z > g_walk.range.lastZ) {
      g_walk.z = g_walk.range.firstZ;
      if (++g_walk.x > g_walk.range.lastX) g_walk.state = 3;
    }
  }
  return nullptr;
}

int IntersectGroundPlane(const TW3DVector& p, const TW3DVector& q, TW3DVector* out) {
  if (q.y >= p.y) return 0;
  const float t = -p.y / (q.y - p.y);
  out->x = p.x + t * (q.x - p.x);
  out->y = 0.0f;
  out->z = p.z + t * (q.z - p.z);
  return 1;
}

void CellCornerToWorld(int32_t x, int32_t z, TW3DVector* out) {
  out->x = static_cast<float>(x) * 10.0f;
  out->z = static_cast<float>(z) * 10.0f;
  LandscapeCell cell;
  out->y = x >= 0 && z >= 0 && LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell)
               ? static_cast<float>(cell.altitude) * kLandHeightScale
               : 0.0f;
}

float CameraNearDistance(float h, bool closeViews) {
  if (closeViews) return 0.1f;
  if (h <= 0.0f) return 0.3f;
  if (h <= 20.0f) return 0.3f + 0.16f * h;
  return 3.5f;
}

int SetGlobalLandBalance(int32_t index, float value) {
  if (index < 0 || index >= kGlobalLandBalanceCount) return 0;
  g_balance[index] = value;
  return 1;
}

float GetGlobalLandBalance(int32_t index) {
  return index >= 0 && index < kGlobalLandBalanceCount ? g_balance[index] : 0.0f;
}

void ResetGlobalLandBalance() {
  for (float& v : g_balance) v = 1.0f;
  g_beliefScale = 1.0f;
}

void ReapplyGlobalLandBalance() {
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) SetGlobalLandBalance(i, g_balance[i]);
}

float GetBeliefScale() { return g_beliefScale; }

namespace {

void PutLE32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetLE32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
std::uint32_t BitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

int SaveGlobalLandBalance(TWOSFile* file, uint32_t* check) {
  if (!g_saveOk) return 0;
  std::uint8_t block[32];
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) PutLE32(block + 4 * i, BitsOf(g_balance[i]));
  std::uint32_t done = 0;
  if (file == nullptr || file->Write(block, 32, &done) != TW_OK || done != 32) {
    g_saveOk = false;
    return 0;
  }
  if (check != nullptr) *check += (BitsOf(g_balance[0]) & 0xFF) + 32;
  return 1;
}

int LoadGlobalLandBalance(TWOSFile* file, uint32_t* check) {
  if (!g_loadOk) return 0;
  std::uint8_t block[32];
  std::uint32_t done = 0;
  if (file == nullptr || file->Read(block, 32, &done) != TW_OK || done != 32) {
    g_loadOk = false;
    return 0;
  }
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) {
    const std::uint32_t bits = GetLE32(block + 4 * i);
    std::memcpy(&g_balance[i], &bits, 4);
  }
  if (check != nullptr) *check += (BitsOf(g_balance[0]) & 0xFF) + 32;
  return 1;
}

void ResetGlobalLandBalanceFileFlags() {
  g_saveOk = true;
  g_loadOk = true;
}

/*
 * Brings a land in and out of the game and keeps what belongs to it: file name, ground, centre,
 * last load error and balance values. LoadLand fills the ground, installs it as the landscape
 * query and builds the centre, map sectors and reachability from it; UnloadLand takes the query
 * down before emptying the ground. The block walk keeps its own state between calls, so
 * BlockWalkStart must come before BlockWalkNext. The balance values live apart from the land and
 * go to and from files as one block, guarded by a flag for each direction.
 */
#include "game/world/landload.h"

#include <cstring>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/world/gmap.h"
#include "game/world/landground.h"
#include "game/world/routeplan.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/object.h"
#include "twfile/tw_os_file.h"

namespace {

struct LandLoadState {
  std::string landName;
  float centreX = kDefaultLandCentre;
  float centreZ = kDefaultLandCentre;
  float balance[kGlobalLandBalanceCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  float beliefScale = 1.0f;
  LandGround ground;
  std::string loadError;
  // Once false, each of these makes its own direction skip the balance block until
  // ResetGlobalLandBalanceFileFlags.
  bool saveOk = true;
  bool loadOk = true;
};
const PerGame<LandLoadState> kPerGame;

constexpr float kBlockSize = 160.0f;

}  // namespace

void ComputeLandCentre(float* x, float* z) {
  // The minima start at 32 x 160 = 5120, past the largest block origin (31 x 160 = 4960), so the
  // first block found replaces them.
  float minX = 5120.0f, maxX = 0.0f, minZ = 5120.0f, maxZ = 0.0f;
  bool any = false;
  for (int bx = 0; bx < TW3DGround::kBlocksPerSide; ++bx) {
    for (int bz = 0; bz < TW3DGround::kBlocksPerSide; ++bz) {
      // Index 0 marks a block position without land. Blocks 8 to 23 on an axis have origins 1280
      // to 3680 and give a centre of 2480.
      if (kPerGame->ground.BlockIndex(bx, bz) == 0) continue;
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
  auto& own = *kPerGame;
  // Refused before anything is touched, so the land already loaded stays in place.
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > kLandFileNameMax) return 0;
  // The name is stored before the load, so it remains even when the file then fails.
  own.landName = name;
  own.loadError.clear();
  const bool loaded = own.ground.Load(name, &own.loadError);
  if (loaded) {
    SetLandscapeQuery(&own.ground);
    ComputeLandCentre(&own.centreX, &own.centreZ);
    CreateMapSectors();
    RoutePlan::ClearReachabilityBuilt();
    RoutePlan::BuildReachabilityMap();
  } else {
    // The failed load has already emptied this ground, so it must not stay installed. A query set
    // by someone else is left alone.
    if (LandscapeQueryInstalled() == &own.ground) SetLandscapeQuery(nullptr);
    own.centreX = kDefaultLandCentre;
    own.centreZ = kDefaultLandCentre;
  }
  // The hook runs after a failed load as well, so it can't take a land for granted.
  CurrentGame().LandDisplay().AfterLandLoad();
  return loaded ? 1 : 0;
}

void UnloadLand() {
  auto& own = *kPerGame;
  // The display is told first, while the ground and the map sectors still exist.
  CurrentGame().LandDisplay().BeforeLandUnload();
  DestroyMapSectors();
  // The query goes before the ground is emptied. The file name and centre keep their last values.
  if (LandscapeQueryInstalled() == &own.ground) SetLandscapeQuery(nullptr);
  own.ground.Clear();
}

bool SetLandCornerHeight(int x, int z, int height) {
  // Checked before the narrowing cast, which would turn 256 into 0.
  if (height < 0 || height > 255) return false;
  return kPerGame->ground.SetCornerHeight(x, z, static_cast<uint8_t>(height));
}

const std::string& GetLandFileName() { return kPerGame->landName; }
const std::string& LandLoadError() { return kPerGame->loadError; }
const LandGround& TheLandGround() { return kPerGame->ground; }
LandGround& TheLandGroundToEdit() { return kPerGame->ground; }

void GetLandCentre(TW3DVector* out) {
  auto& own = *kPerGame;
  out->x = own.centreX;
  out->y = 0.0f;
  out->z = own.centreZ;
}

LandCellRange BlockWalkRange(int32_t blockX, int32_t blockZ) {
  // The remainder of a negative number is negative in C++, so 32 is added and the remainder taken
  // again: -1 becomes 31.
  const int32_t c = ((blockX % 32) + 32) % 32;
  const int32_t r = ((blockZ % 32) + 32) % 32;
  auto clamp = [](int32_t v) { return v < 0 ? 0 : (v > 511 ? 511 : v); };
  // Both ends are inclusive: block 1 covers cells 12 to 36, block 0 is cut to 0 to 20 and block 31
  // to 492 to 511.
  return {clamp(16 * c - 4), clamp(16 * c + 20), clamp(16 * r - 4), clamp(16 * r + 20)};
}

namespace {

struct BlockWalk {
  LandCellRange range;
  int32_t x = 0, z = 0;
  Object* object = nullptr;
  int state = 3;  // 0 cell start, 1 fixed list, 2 mobile list, 3 done
};
struct BlockWalkState {
  BlockWalk walk;
};
const PerGame<BlockWalkState> kBlockWalk;

}  // namespace

MapCell* BlockWalkStart(int32_t blockX, int32_t blockZ) {
  // A fresh walk is in state 3 (done), so if there is no map the function returns with
  // BlockWalkNext answering null at once.
  kBlockWalk->walk = BlockWalk();
  kBlockWalk->walk.range = BlockWalkRange(blockX, blockZ);
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  kBlockWalk->walk.x = kBlockWalk->walk.range.firstX;
  kBlockWalk->walk.z = kBlockWalk->walk.range.firstZ;
  kBlockWalk->walk.state = 0;
  return map->GetCellAt(static_cast<uint32_t>(kBlockWalk->walk.x), static_cast<uint32_t>(kBlockWalk->walk.z));
}

// Each call resumes where the last one returned: cell, list and next object are kept in the walk,
// and the loop runs on until it finds a display object or the range ends.
DisplayObject* BlockWalkNext() {
  GMap* map = TheGameMap();
  while (map != nullptr && kBlockWalk->walk.state != 3) {
    MapCell* cell = map->GetCellAt(static_cast<uint32_t>(kBlockWalk->walk.x), static_cast<uint32_t>(kBlockWalk->walk.z));
    if (kBlockWalk->walk.state == 0) {
      kBlockWalk->walk.object = cell != nullptr ? cell->fixedHead : nullptr;
      kBlockWalk->walk.state = 1;
    }
    if (kBlockWalk->walk.state == 1) {
      while (kBlockWalk->walk.object != nullptr && (kBlockWalk->walk.object->flags & kThingRemoved) == 0) {
        Object* o = kBlockWalk->walk.object;
        // The walk moves on before the object is handed out, so the next call does not start from
        // that object again.
        kBlockWalk->walk.object = o->GetNextInCell(cell);
        if (DisplayObject* d = o->GetDisplayObject()) return d;
      }
      // Reached at the end of the fixed list or at a removed object in it; either way the rest of
      // that list is skipped and the mobile list follows.
      kBlockWalk->walk.object = cell != nullptr ? cell->mobileHead : nullptr;
      kBlockWalk->walk.state = 2;
    }
    while (kBlockWalk->walk.object != nullptr) {
      Object* o = kBlockWalk->walk.object;
      kBlockWalk->walk.object = o->GetNextInCell(cell);
      if (DisplayObject* d = o->GetDisplayObject()) return d;
    }
    // The next cell, z fastest.
    kBlockWalk->walk.state = 0;
    if (++kBlockWalk->walk.z > kBlockWalk->walk.range.lastZ) {
      kBlockWalk->walk.z = kBlockWalk->walk.range.firstZ;
      if (++kBlockWalk->walk.x > kBlockWalk->walk.range.lastX) kBlockWalk->walk.state = 3;
    }
  }
  return nullptr;
}

int IntersectGroundPlane(const TW3DVector& p, const TW3DVector& q, TW3DVector* out) {
  // This also keeps the divisor below from being zero.
  if (q.y >= p.y) return 0;
  // The fraction of the way from p to q: heights 30 and -10 give 30 / 40 = 0.75. It is not limited
  // to 1, so with both ends above the plane the point lies beyond q.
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
  // The sign tests come before the casts to unsigned, and the cell is read only when the lookup
  // filled it. An altitude of 100 steps gives a height of 67.
  out->y = x >= 0 && z >= 0 && LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell)
               ? static_cast<float>(cell.altitude) * kLandHeightScale
               : 0.0f;
}

float CameraNearDistance(float h, bool closeViews) {
  if (closeViews) return 0.1f;
  if (h <= 0.0f) return 0.3f;
  // At 20 this reaches 0.3 + 3.2 = 3.5, so the distance does not jump where the constant takes
  // over.
  if (h <= 20.0f) return 0.3f + 0.16f * h;
  return 3.5f;
}

int SetGlobalLandBalance(int32_t index, float value) {
  if (index < 0 || index >= kGlobalLandBalanceCount) return 0;
  kPerGame->balance[index] = value;
  return 1;
}

float GetGlobalLandBalance(int32_t index) {
  return index >= 0 && index < kGlobalLandBalanceCount ? kPerGame->balance[index] : 0.0f;
}

void ResetGlobalLandBalance() {
  auto& own = *kPerGame;
  for (float& v : own.balance) v = 1.0f;
  own.beliefScale = 1.0f;
}

void ReapplyGlobalLandBalance() {
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) SetGlobalLandBalance(i, kPerGame->balance[i]);
}

float GetBeliefScale() { return kPerGame->beliefScale; }

namespace {

void PutLE32(std::uint8_t* at, std::uint32_t v) {
  // Shifting makes the byte order independent of the machine: 1.0f, bits 0x3F800000, is stored as
  // 00 00 80 3F.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetLE32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
std::uint32_t BitsOf(float f) {
  std::uint32_t bits = 0;
  // Copying the bytes reads the float's bits without breaking the aliasing rules.
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

int SaveGlobalLandBalance(TWOSFile* file, uint32_t* check) {
  auto& own = *kPerGame;
  if (!own.saveOk) return 0;
  std::uint8_t block[32];
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) PutLE32(block + 4 * i, BitsOf(own.balance[i]));
  std::uint32_t done = 0;
  // A short write counts as a failure, even when the call itself reports success.
  if (file == nullptr || file->Write(block, 32, &done) != TW_OK || done != 32) {
    own.saveOk = false;
    return 0;
  }
  // With a first value of 1.0 the low byte is 0, so the check grows by 32. LoadGlobalLandBalance
  // adds the same amount for the same value.
  if (check != nullptr) *check += (BitsOf(own.balance[0]) & 0xFF) + 32;
  return 1;
}

int LoadGlobalLandBalance(TWOSFile* file, uint32_t* check) {
  auto& own = *kPerGame;
  if (!own.loadOk) return 0;
  std::uint8_t block[32];
  std::uint32_t done = 0;
  if (file == nullptr || file->Read(block, 32, &done) != TW_OK || done != 32) {
    own.loadOk = false;
    return 0;
  }
  // Values are replaced only after all 32 bytes have arrived, so a failed read leaves the old
  // balance whole.
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) {
    const std::uint32_t bits = GetLE32(block + 4 * i);
    std::memcpy(&own.balance[i], &bits, 4);
  }
  if (check != nullptr) *check += (BitsOf(own.balance[0]) & 0xFF) + 32;
  return 1;
}

void ResetGlobalLandBalanceFileFlags() {
  auto& own = *kPerGame;
  own.saveOk = true;
  own.loadOk = true;
}

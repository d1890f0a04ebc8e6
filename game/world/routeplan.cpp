/*
 * Sorts the land's cells into one connected walkable region, its border and the rest, and answers
 * small ground-plane questions. The build classifies cells by their corner heights, floods outward
 * from a seed cell, turns the working values into final ones and lastly marks water inside the
 * region. Map, seed and built flag are kept per game, and a rebuild needs the flag cleared first.
 * The steepness test and the grid conversion do not use the map.
 */
#include "game/world/routeplan.h"

#include <cmath>
#include <vector>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/landground.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Working values of the build. They share a byte with the final values 0, 1, 2 and 6, so none may
// coincide with those.
constexpr uint8_t kWalkable = 4;
constexpr uint8_t kQueued = 3;
constexpr uint8_t kTouching = 5;
// Equal to 512 x 512, the number of cells: a cell is queued at most once, so the flood cannot
// outgrow it.
constexpr int32_t kStackRoom = 262144;

struct RoutePlanState {
  uint8_t map[kReachSize * kReachSize];
  int built = 0;
  int32_t seedX = 0;
  int32_t seedZ = 0;
};
const PerGame<RoutePlanState> kPerGame;

// A corner's raw height; 0 outside the map or in an absent block.
int32_t CornerHeight(int32_t x, int32_t z) {
  if (x < 0 || z < 0 || x >= kReachSize || z >= kReachSize) return 0;
  LandscapeCell corner;
  if (!LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &corner)) return 0;
  return corner.altitude;
}

}  // namespace

namespace RoutePlan {

void ClearReachabilityBuilt() { kPerGame->built = 0; }
bool IsReachabilityBuilt() { return kPerGame->built != 0; }

uint8_t Reachability(int32_t cellX, int32_t cellZ) {
  if (cellX < 0 || cellZ < 0 || cellX >= kReachSize || cellZ >= kReachSize) return kReachOther;
  return kPerGame->map[cellZ * kReachSize + cellX];
}

void LastSeed(int32_t* x, int32_t* z) {
  auto& own = *kPerGame;
  *x = own.seedX;
  *z = own.seedZ;
}

void BuildReachabilityMap() {
  auto& own = *kPerGame;
  if (own.built != 0) return;
  own.built = 1;
  int32_t seedX = 0, seedZ = 0;
  for (int32_t z = 0; z < kReachSize; ++z) {
    int32_t run = 0;
    for (int32_t x = 0; x < kReachSize; ++x) {
      const int32_t h[4] = {CornerHeight(x, z), CornerHeight(x, z + 1), CornerHeight(x + 1, z),
                            CornerHeight(x + 1, z + 1)};
      int32_t lo = h[0], hi = h[0];
      for (int32_t v : h) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      const bool flat = static_cast<float>(hi) * kLandHeightScale - static_cast<float>(lo) * kLandHeightScale <= 10.0f;
      // A cell whose highest corner is 0 is not walkable, however flat.
      const bool walkable = flat && hi != 0;
      own.map[z * kReachSize + x] = walkable ? kWalkable : kReachBorder;
      if (walkable) {
        ++run;
      } else {
        if (run > 0) {
          // The seed is the last cell of the last run that a blocked cell closes: with cells 3 to
          // 7 of a row walkable and 8 not, it is cell 7, until a later run replaces it. A run that
          // reaches the row's end sets no seed.
          seedX = x - 1;
          seedZ = z;
        }
        run = 0;
      }
    }
  }
  own.seedX = seedX;
  own.seedZ = seedZ;
  if (own.map[seedZ * kReachSize + seedX] == kWalkable) {
    std::vector<int32_t> stack;
    stack.reserve(4096);
    stack.push_back(seedZ * kReachSize + seedX);
    // Marked when pushed, not when popped, so that two neighbours cannot queue the same cell.
    own.map[seedZ * kReachSize + seedX] = kQueued;
    while (!stack.empty()) {
      const int32_t at = stack.back();
      stack.pop_back();
      const int32_t x = at % kReachSize, z = at / kReachSize;
      const int32_t next[4][2] = {{x - 1, z}, {x, z - 1}, {x + 1, z}, {x, z + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= kReachSize || n[1] >= kReachSize) continue;
        uint8_t& v = own.map[n[1] * kReachSize + n[0]];
        if (v == kReachBorder) {
          v = kTouching;
        } else if (v == kWalkable && static_cast<int32_t>(stack.size()) < kStackRoom) {
          v = kQueued;
          stack.push_back(n[1] * kReachSize + n[0]);
        }
      }
      own.map[at] = kReachRegion;
    }
    // One pass with an else: a touched border cell that has just become kReachBorder must not then
    // be taken for an untouched one.
    for (uint8_t& v : own.map) {
      if (v == kReachBorder || v == kWalkable) {
        v = kReachOther;
      } else if (v == kTouching) {
        v = kReachBorder;
      }
    }
  }
  for (int32_t z = 0; z < kReachSize; ++z) {
    for (int32_t x = 0; x < kReachSize; ++x) {
      uint8_t& v = own.map[z * kReachSize + x];
      if (v != kReachRegion) continue;
      LandscapeCell cell;
      // Water is marked after the flood, so it does not cut the region in two.
      if (!LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell) ||
          (cell.flags & kLandCellWater) != 0)
        v = kReachRegionWater;
    }
  }
}

float DistanceXZ(const TW3DVector& a, const TW3DVector& b) {
  const float dz = b.z - a.z, dx = b.x - a.x;
  return std::sqrt(dz * dz + dx * dx);
}
float LengthXZ(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float CrossXZ(const TW3DVector& a, const TW3DVector& b) { return a.z * b.x - b.z * a.x; }

}  // namespace RoutePlan

namespace GridNavigator {

int IsCellSteep(int32_t cellX, int32_t cellZ) {
  if (cellX < 0 || cellZ < 0 || cellX >= kReachSize || cellZ >= kReachSize) return 0;
  LandscapeCell own;
  if (!LandscapeCellAt(static_cast<uint32_t>(cellX), static_cast<uint32_t>(cellZ), &own)) return 0;
  const int32_t h[4] = {CornerHeight(cellX, cellZ), CornerHeight(cellX, cellZ + 1), CornerHeight(cellX + 1, cellZ),
                        CornerHeight(cellX + 1, cellZ + 1)};
  int32_t lo = h[0], hi = h[0];
  for (int32_t v : h) {
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  // Compares raw height steps, not world units as the map's flatness test does: corners of 20 and
  // 30 give 0, 20 and 31 give 1.
  return hi - lo > 10 ? 1 : 0;
}

uint32_t ToGrid(const MapCoords& position) {
  // The high 16 bits are the cell, the next three its eighths: x = 0x34000 is cell 3 and 2
  // eighths, so 3 x 8 + 2 = 26.
  const uint32_t gx = ((static_cast<uint32_t>(position.x) >> 16) * 8 + ((static_cast<uint32_t>(position.x) >> 13) & 7)) & 0xFFFF;
  const uint32_t gz = ((static_cast<uint32_t>(position.z) >> 16) * 8 + ((static_cast<uint32_t>(position.z) >> 13) & 7)) & 0xFFFF;
  return gx | (gz << 16);
}

}  // namespace GridNavigator

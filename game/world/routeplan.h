// Where on the land a walker can go: the reachability map (one byte per map
// cell: the one connected walkable region, its border, or neither), the
// steepness of a cell, grid coordinates of 1/8 cell and three ground-plane
// helpers on world vectors.
// Contract: main (game) thread only. GAME STATE: built from the landscape's
// corner heights and water flags alone, alike on every machine; readers
// index the map directly.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

struct TW3DVector;

inline constexpr int32_t kReachSize = 512;
// Final values of the reachability map.
inline constexpr uint8_t kReachRegion = 0;
inline constexpr uint8_t kReachBorder = 1;
inline constexpr uint8_t kReachOther = 2;
inline constexpr uint8_t kReachRegionWater = 6;

namespace RoutePlan {
// Builds the map unless it is built already (the land set-up clears the flag).
void BuildReachabilityMap();
void ClearReachabilityBuilt();
bool IsReachabilityBuilt();
// The map's value of a cell (z x 512 + x); kReachOther outside the map.
uint8_t Reachability(int32_t cellX, int32_t cellZ);
// The seed cell of the last build (x, z).
void LastSeed(int32_t* x, int32_t* z);
float DistanceXZ(const TW3DVector& a, const TW3DVector& b);
float LengthXZ(const TW3DVector& v);
float CrossXZ(const TW3DVector& a, const TW3DVector& b);
}  // namespace RoutePlan

namespace GridNavigator {
// 1 when the four corner height bytes span more than 10 steps; 0 for a cell
// outside the block grid or in an absent block.
int IsCellSteep(int32_t cellX, int32_t cellZ);
// (cell x 8 + top 3 bits of the fraction) for x (low half) and z (high half).
uint32_t ToGrid(const MapCoords& position);
}  // namespace GridNavigator

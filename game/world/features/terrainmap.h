// The terrain material map: the ground of every map cell has a material
// kind. GTerrainMap counts, for each block of 16 x 16 cells, how many cells
// hold each of the first 14 kinds (the ambient sound map and the help read
// it), and looks up the balance row of the terrain material under a point
// (its ambient sound set, help text, debris colour and forest kinds).
//
// Contract: main (game) thread. GAME STATE: the counts and the material
// come from the landscape alone, so every machine holds the same map; one
// per game (PerGame), rebuilt at a game's set-up, after a load and after a
// land set-up file, cleared when a game ends. Nothing of it is saved. The
// kinds come from the land's ground (game/world/landload.h); the material
// kinds (the country colours) only the drawn landscape holds: they come from
// a source the drawn game installs, so GetMaterialAt and the rows it names
// are this machine's, for local users only (the ambient sound, the help).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords_world.h"

inline constexpr int32_t kTerrainBlocks = 1024;
inline constexpr int32_t kTerrainMapKinds = TerrainMapInfo::kTypeCount;  // 14
// The material a deep snow cover shows, and the snow level that makes it.
inline constexpr int32_t kTerrainSnowMaterial = 27;
inline constexpr float kTerrainDeepSnow = 27.0f;

// The fields of a terrain material row (its balance record).
struct TerrainMaterial {
  int32_t soundSet = 3;  // 1..8; other values mean 3
  int32_t value = 0;
  float amount = 0.0f;
  int32_t helpText = 0;
  int32_t helpParam = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t forestKinds[4] = {};
};
TerrainMaterial ReadTerrainMaterial(const GTerrainMaterialInfo& row);

namespace GTerrainMap {

// The landscape kind of cell (x, z): 0..15; 1 outside 0..511 or without a block.
int32_t GetKindAtCell(int32_t x, int32_t z);
// The drawn landscape's material kinds (null: none, material 1 everywhere).
void SetMaterialSource(int32_t (*source)(int32_t x, int32_t z));
// The material kind at cell (x, z): 27 under deep snow, else the
// landscape's, or 1 when that is 0.
int32_t GetMaterialAt(int32_t x, int32_t z);
// The row of that material (row 0 for kinds outside 0..42); null before the
// balance tables are read.
GTerrainMaterialInfo* GetInfoAt(int32_t x, int32_t z);
int32_t GetIntAt(int32_t x, int32_t z);
float GetFloatAt(int32_t x, int32_t z);

void Rebuild();
void ClearAll();
// Block 0..1023's count of kind 0..13; any other block is the summary.
float Count(int32_t block, int32_t kind);

}  // namespace GTerrainMap

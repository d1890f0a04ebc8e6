/*
 * Counts the landscape kinds of the map in blocks and finds the balance row of the material under
 * a cell. Two separate paths run through it. Rebuild reads each cell with GetKindAtCell and fills
 * the per-game counts, which Count then answers from without touching the land. GetMaterialAt asks
 * the climate and the installed source afresh at each call, and GetInfoAt turns its answer into a
 * row that GetIntAt and GetFloatAt decode.
 */
#include "game/world/features/terrainmap.h"

#include <cmath>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/weather/climate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"

namespace {

constexpr int32_t kMapCells = 512;
constexpr int32_t kBlockCells = 16;
constexpr int32_t kBlocksPerSide = 32;

// The 1024 blocks' counts and the summary's (index 1024).
struct TerrainMapState {
  float counts[kTerrainBlocks + 1][kTerrainMapKinds] = {};
};
const PerGame<TerrainMapState> kMap;
// The drawn landscape's material kinds (this machine's renderer; null: none).
int32_t (*g_materialSource)(int32_t x, int32_t z) = nullptr;

void Clear(float (&counts)[kTerrainMapKinds]) {
  for (float& c : counts) c = 0.0f;
}

}  // namespace

TerrainMaterial ReadTerrainMaterial(const GTerrainMaterialInfo& row) {
  TerrainMaterial m;
  // The row: its name (32 bytes), then the sound set, the integer, the
  // float, the help text and its parameter, the debris colour and the four
  // forest kinds.
  m.soundSet = row.own.I32(32);
  // A sound set outside 1..8 falls back to 3, the same default the struct carries.
  if (m.soundSet < 1 || m.soundSet > 8) m.soundSet = 3;
  m.value = row.own.I32(36);
  m.amount = row.own.F32(40);
  m.helpText = row.own.I32(44);
  m.helpParam = row.own.I32(48);
  m.red = row.own.I32(52);
  m.green = row.own.I32(56);
  m.blue = row.own.I32(60);
  for (int i = 0; i < 4; ++i) m.forestKinds[i] = row.own.I32(64 + 4 * static_cast<uint32_t>(i));
  return m;
}

namespace GTerrainMap {

void SetMaterialSource(int32_t (*source)(int32_t x, int32_t z)) { g_materialSource = source; }

int32_t GetKindAtCell(int32_t x, int32_t z) {
  // Off-map cells answer kind 1 without asking the land, so callers may pass unchecked
  // coordinates.
  if (x < 0 || x >= kMapCells || z < 0 || z >= kMapCells) return 1;
  return TheLandGround().TerrainKind(x, z);
}

int32_t GetMaterialAt(int32_t x, int32_t z) {
  // Cells are 10 units wide and the snow is sampled at the middle: cell 3 gives 35.0.
  const TW3DVector centre{(static_cast<float>(x) + 0.5f) * 10.0f, 0.0f, (static_cast<float>(z) + 0.5f) * 10.0f};
  // Snow is tested first, so deep snow hides whatever the source would answer.
  if (GClimate::GetSnowAt(centre) >= kTerrainDeepSnow) return kTerrainSnowMaterial;
  const int32_t kind = g_materialSource != nullptr ? g_materialSource(x, z) : 0;
  return kind == 0 ? 1 : kind;
}

GTerrainMaterialInfo* GetInfoAt(int32_t x, int32_t z) {
  GTerrainMaterialInfo* table = TerrainMaterialInfoTable();
  if (table == nullptr) return nullptr;
  int32_t kind = GetMaterialAt(x, z);
  // An out-of-range kind uses row 0, which keeps the index inside the table whatever the source
  // returns.
  if (kind < 0 || kind >= kTerrainMaterialInfoCount) kind = 0;
  return &table[kind];
}

int32_t GetIntAt(int32_t x, int32_t z) {
  const GTerrainMaterialInfo* row = GetInfoAt(x, z);
  return row != nullptr ? ReadTerrainMaterial(*row).value : 0;
}

float GetFloatAt(int32_t x, int32_t z) {
  const GTerrainMaterialInfo* row = GetInfoAt(x, z);
  return row != nullptr ? ReadTerrainMaterial(*row).amount : 0.0f;
}

void Rebuild() {
  TerrainMapState& m = kMap.Get();
  for (int32_t i = 0; i < kTerrainBlocks; ++i) {
    float(&b)[kTerrainMapKinds] = m.counts[i];
    Clear(b);
    // The block index runs along z first: block 33 has 33 / 32 = 1 and 33 % 32 = 1, so it starts
    // at cell (16, 16), while block 1 starts at (0, 16).
    const int32_t x0 = kBlockCells * (i / kBlocksPerSide), z0 = kBlockCells * (i % kBlocksPerSide);
    for (int32_t x = x0; x < x0 + kBlockCells; ++x)
      for (int32_t z = z0; z < z0 + kBlockCells; ++z) {
        const int32_t kind = GetKindAtCell(x, z);
        // Kinds past the counted range are skipped, so a block's counts can add up to less than
        // its 256 cells.
        if (kind >= 0 && kind < kTerrainMapKinds) b[kind] += 1.0f;
      }
  }
  Clear(m.counts[kTerrainBlocks]);
  // The summary stands for a full block of 16 x 16 cells of kind 1, matching what GetKindAtCell
  // answers off the map.
  m.counts[kTerrainBlocks][1] = 256.0f;
}

void ClearAll() {
  // This clears the summary too, so Count gives 0 for every block until the next Rebuild.
  for (auto& b : kMap.Get().counts) Clear(b);
}

float Count(int32_t block, int32_t kind) {
  if (kind < 0 || kind >= kTerrainMapKinds) return 0.0f;
  // An out-of-range block reads the summary row, not zero; an out-of-range kind has already
  // returned 0.
  return kMap.Get().counts[block >= 0 && block < kTerrainBlocks ? block : kTerrainBlocks][kind];
}

}  // namespace GTerrainMap

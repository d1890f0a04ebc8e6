/*
 * Keeps the map's row count and row length for each game, 512 x 512 until SetMapExtent replaces
 * them.
 */
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/gameworldstate.h"

namespace {
struct MapExtentState {
  uint32_t rows = 512;
  uint32_t rowLength = 512;
};
const PerGame<MapExtentState> kPerGame;
constexpr int32_t kSubUnits = 8;
constexpr int32_t kSubUnitSize = 8192;
}  // namespace

uint32_t MapRowCount() { return kPerGame->rows; }
uint32_t MapRowLength() { return kPerGame->rowLength; }
// 4 x 8192 = 32768, half of a cell's 65536 map units.
int32_t MapCellCentreFraction() { return (kSubUnits / 2) * kSubUnitSize; }

void SetMapExtent(uint32_t rows, uint32_t rowLength) {
  auto& own = *kPerGame;
  own.rows = rows;
  own.rowLength = rowLength;
}

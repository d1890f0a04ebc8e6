#include "game/core/kernel/mapextent.h"

namespace {
uint32_t g_rows = 512;
uint32_t g_rowLength = 512;
constexpr int32_t kSubUnits = 8;
constexpr int32_t kSubUnitSize = 8192;
}  // namespace

uint32_t MapRowCount() { return g_rows; }
uint32_t MapRowLength() { return g_rowLength; }
int32_t MapCellCentreFraction() { return (kSubUnits / 2) * kSubUnitSize; }

void SetMapExtent(uint32_t rows, uint32_t rowLength) {
  g_rows = rows;
  g_rowLength = rowLength;
}

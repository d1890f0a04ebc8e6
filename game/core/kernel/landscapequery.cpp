#include "game/core/kernel/landscapequery.h"

namespace {
const LandscapeQuery* g_landscape = nullptr;
}  // namespace

void SetLandscapeQuery(const LandscapeQuery* landscape) { g_landscape = landscape; }
const LandscapeQuery* LandscapeQueryInstalled() { return g_landscape; }

float LandscapeHeightAt(int32_t x, int32_t z) { return g_landscape != nullptr ? g_landscape->GetHeight(x, z) : 0.0f; }

bool LandscapeCellAt(uint32_t row, uint32_t column, LandscapeCell* cell) {
  // The landscape holds 512 x 512 cells at most.
  if (g_landscape == nullptr || row > 511 || column > 511) return false;
  return g_landscape->GetCell(row, column, cell);
}

/*
 * Routes the game's height and cell questions to whichever landscape is installed, through one
 * shared pointer. With none installed, heights are 0 and cells are refused.
 */
#include "game/world/landscapequery.h"

#include "tw3dlib/landscape/landscape.h"

namespace {
const LandscapeQuery* g_landscape = nullptr;

class EngineLandscape final : public LandscapeQuery {
 public:
  float GetHeight(int32_t x, int32_t z) const override { return TW3DLandscape::GetHeight(x, z); }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(static_cast<int>(row), static_cast<int>(column));
    if (c == nullptr) return false;
    cell->flags = static_cast<uint8_t>(c->flags & 0xFF);
    cell->altitude = c->height;
    return true;
  }
};
}  // namespace

void UseEngineLandscape() {
  // Static, so the installed pointer stays valid after this returns.
  static const EngineLandscape engine;
  g_landscape = &engine;
}

// The pointer is not owned: whoever installs a landscape must take it down before destroying it.
void SetLandscapeQuery(const LandscapeQuery* landscape) { g_landscape = landscape; }

float LandscapeHeightAt(int32_t x, int32_t z) { return g_landscape != nullptr ? g_landscape->GetHeight(x, z) : 0.0f; }

bool LandscapeCellAt(uint32_t row, uint32_t column, LandscapeCell* cell) {
  // The landscape holds 512 x 512 cells at most.
  if (g_landscape == nullptr || row > 511 || column > 511) return false;
  return g_landscape->GetCell(row, column, cell);
}

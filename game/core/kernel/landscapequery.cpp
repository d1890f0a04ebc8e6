/*
 * Holds the ground installed for the current game and answers height and cell questions from it.
 * Callers need no null check of their own, since both lookups test for a missing landscape first.
 */
#include "game/core/kernel/landscapequery.h"

#include "game/core/kernel/gameworldstate.h"

namespace {
// The game's installed ground.
struct LandscapeQueryState {
  // Borrowed, not owned.
  const LandscapeQuery* landscape = nullptr;
};
const PerGame<LandscapeQueryState> kPerGame;
}  // namespace

void SetLandscapeQuery(const LandscapeQuery* landscape) { kPerGame->landscape = landscape; }
const LandscapeQuery* LandscapeQueryInstalled() { return kPerGame->landscape; }

float LandscapeHeightAt(int32_t x, int32_t z) {
  const LandscapeQuery* landscape = kPerGame->landscape;
  return landscape != nullptr ? landscape->GetHeight(x, z) : 0.0f;
}

bool LandscapeCellAt(uint32_t row, uint32_t column, LandscapeCell* cell) {
  // The landscape holds 512 x 512 cells at most.
  const LandscapeQuery* landscape = kPerGame->landscape;
  // On this path *cell is left unwritten, so callers must test the result first.
  if (landscape == nullptr || row > 511 || column > 511) return false;
  return landscape->GetCell(row, column, cell);
}

// A land that is all sea: every cell of the 512 x 512 map is water at height
// 0 and there is no cell of any other kind; for the tests of searches that
// must find no land, no hill and no shore.
#pragma once

#include <cstdint>

#include "game/core/kernel/landscapequery.h"

namespace testsupport {

class AllSeaLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = kLandCellWater;
    return true;
  }
};

}  // namespace testsupport

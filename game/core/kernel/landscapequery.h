// What the world map asks of the landscape: the ground height under a
// position and the flags and altitude of a landscape cell.
// Contract: main (game) thread only. GAME STATE: the answers feed the
// simulation and must come from the same landscape file on every machine.
// The landscape object is owned by whoever installs it and must outlive its
// installation; with none installed there is no ground (height 0) and no
// landscape cell anywhere.
//
// Land loading installs the land's ground (game/world/landground.h); the
// land's display can install the renderer's landscape instead
// (game/world/display/landdisplay.h); tests may install their own.
#pragma once

#include <cstdint>

// Landscape cell flags.
inline constexpr uint8_t kLandCellWater = 0x10;
inline constexpr uint8_t kLandCellCoast = 0x20;

struct LandscapeCell {
  uint8_t flags = 0;
  uint8_t altitude = 0;
};

class LandscapeQuery {
 public:
  virtual ~LandscapeQuery() = default;
  // Ground height in world units at a map position (x, z in map units).
  virtual float GetHeight(int32_t x, int32_t z) const = 0;
  // False when the cell has no landscape data (off the map or an empty block).
  virtual bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const = 0;
};

void SetLandscapeQuery(const LandscapeQuery* landscape);
// The installed landscape (null when none).
const LandscapeQuery* LandscapeQueryInstalled();
float LandscapeHeightAt(int32_t x, int32_t z);
bool LandscapeCellAt(uint32_t row, uint32_t column, LandscapeCell* cell);

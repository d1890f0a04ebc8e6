// The hub's land model reads the drawn landscape: its 32 x 32 block table,
// each block's texture shrunk to the model's 8 x 8 patch, and the height and
// light of the cell at each half-block point.
//
// Contract: main thread, the drawn game only; local-only (the drawn
// landscape, never the game's ground). Reads the landscape as it stands at
// each call; holds no landscape memory beyond one block's patch.
#pragma once

#include <array>
#include <cstdint>

#include "game/temple/landmodel.h"

class DrawnLandModelSource final : public LandModelSource {
 public:
  bool HasBlock(int32_t x, int32_t z) override;
  BlockTexture TextureOf(int32_t x, int32_t z) override;
  uint16_t Sample(int32_t x, int32_t z, int32_t px, int32_t py) override;
  uint8_t HeightAt(int32_t i, int32_t j) override;
  uint8_t ShadeAt(int32_t i, int32_t j) override;

 private:
  // The patch of the block TextureOf last read.
  int32_t patchX_ = -1, patchZ_ = -1;
  std::array<uint16_t, 64> patch_{};
};

// LandGround: the land's ground as the world map asks it (a LandscapeQuery),
// read straight from the landscape file through the engine's ground model
// (tw3dlib/landscape/landscape_ground.h) with no renderer, so a headless game
// or a dedicated server stands on the same ground as a drawing one.
// Contract: main (game) thread; the ground belongs to this object. GAME
// STATE: heights and cell flags come from the file alone and are identical on
// every machine; the height scale is the landscape's fixed 0.67 world units a
// step, never the renderer's (which a reflection pass may negate).
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/landscapequery.h"
#include "tw3dlib/landscape/landscape_ground.h"

inline constexpr float kLandHeightScale = 0.67f;

class LandGround final : public LandscapeQuery {
 public:
  // Reads and builds the ground of a landscape file; false, with the reason
  // in `error` and no ground, when the file is missing or refused.
  bool Load(const char* fileName, std::string* error);
  void Clear();
  bool Loaded() const { return loaded_; }

  float GetHeight(int32_t x, int32_t z) const override;
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override;

  // A corner's height in steps (a landscape vortex reshapes the ground):
  // false off the ground or without a land.
  bool SetCornerHeight(int x, int z, uint8_t height);

  // 1..255 for a block position (0..31 each) that holds land, else 0.
  int BlockIndex(int blockX, int blockZ) const;
  // The terrain kind of cell (x, z): bits 10 to 13 of its flags; 1 off the
  // map or without a block.
  int32_t TerrainKind(int x, int z) const;
  // Sets a cell's terrain kind (tests).
  void SetTerrainKind(int x, int z, int32_t kind);

 private:
  TW3DGround::Ground ground_;
  bool loaded_ = false;
};

// Internal to tw3dlib/landscape: the landscape module's state shared by its
// source files. Nothing outside this folder includes it.
#pragma once

#include <cstdint>
#include <string>

#include "tw3dlib/landscape/landscape.h"

namespace tw3dlandscape {

struct State {
  TW3DLandscapeBlock* blocks[TW3DLandscape::kMaxBlocks] = {};
  std::uint8_t index[TW3DLandscape::kBlocksPerSide * TW3DLandscape::kBlocksPerSide] = {};
  int blockCount = 1;
  int loaded = 0;
  int changed = 0;
  // Counts every change of the blocks or of a corner's height: what a traced
  // segment met is known again while it stands.
  std::uint32_t heightsVersion = 0;
  float heightScale = TW3DLandscape::kDefaultHeightScale;
  TW3DVector centre{2560.0f, 0.0f, 2560.0f};
  std::uint32_t fileFlags[2] = {0, 0};
  std::uint32_t greyRamp[256] = {};
  float edgeLength[256] = {};
  float rsqrt[1024] = {};
  TW3DLandscape::ImageLoader imageLoader = &TW3DLandscape::LoadImage;
  std::string lastError;
};

State& S();

// The three lookup tables (grey ramp, edge lengths, reciprocal square roots).
void BuildTables(State& s);

inline TW3DLandscapeBlock* BlockOfCell(int x, int z) {
  if (x < 0 || x >= TW3DLandscape::kCells || z < 0 || z >= TW3DLandscape::kCells) return nullptr;
  return S().blocks[S().index[(x >> 4) * TW3DLandscape::kBlocksPerSide + (z >> 4)]];
}

inline std::uint32_t CornerColour(const TW3DLandscapeCorner& c) {
  return 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

// The cell of a map coordinate: its high 16 bits, signed.
inline int MapCell(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) >> 16); }

}  // namespace tw3dlandscape

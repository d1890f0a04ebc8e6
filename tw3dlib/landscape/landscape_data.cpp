/*
 * Keeps the one shared landscape record and answers lookups into it. The record is created on
 * first use with its lookup tables already filled. InitData empties it through FreeData and leaves
 * a block count of 1, while FreeData alone leaves 0. A block is found from its position through a
 * byte index into the pointer table, where index 0 means no block.
 */
#include <cmath>
#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/landscape/snow_map.h"
#include "tw3dlib/options/settings.h"

namespace tw3dlandscape {

// BuildTables takes the record as an argument because calling S() from inside this initialiser
// would re-enter it.
State& S() {
  static State state;
  // The tables answer queries even before the first load.
  static const bool built = (BuildTables(state), true);
  (void)built;
  return state;
}

void BuildTables(State& s) {
  for (std::uint32_t i = 0; i < 256; ++i) s.greyRamp[i] = 0xFF000000u | i * 0x010101u;
  for (int i = 0; i < 256; ++i) {
    const float rise = static_cast<float>(i) * 0.67f;
    // A flat edge, i = 0, gives 1 / sqrt(100) = 0.1.
    s.edgeLength[i] = 1.0f / std::sqrt(rise * rise + 100.0f);
  }
  // Entry 0 is set by hand since the formula would divide by zero.
  s.rsqrt[0] = 1.0f;
  for (int k = 1; k < 1024; ++k) s.rsqrt[k] = 1.0f / std::sqrt(static_cast<float>(k) * 0.0009775171f);
}

}  // namespace tw3dlandscape

namespace TW3DLandscape {

using tw3dlandscape::S;

void SetFileName(const char* name) { TW3DSettings::SetLandscapeFile(name); }
const char* GetFileName() { return TW3DSettings::LandscapeFile(); }

int IsLoaded() { return S().loaded; }
int& Changed() { return S().changed; }
void SetImageLoader(ImageLoader loader) { S().imageLoader = loader; }
const char* LastLoadError() { return S().lastError.c_str(); }

int InitData() {
  // Must run before the memset of the blocks, which would otherwise wipe the pointers still needed
  // to free them.
  FreeData();
  S().changed = 1;
  ++S().heightsVersion;
  InitTextureTables();
  tw3dlandscape::BuildTables(S());
  auto& s = S();
  std::memset(s.blocks, 0, sizeof s.blocks);
  std::memset(s.index, 0, sizeof s.index);
  s.fileFlags[0] = s.fileFlags[1] = 0;
  s.blockCount = 1;
  return 1;
}

int FreeData() {
  auto& s = S();
  const int wasLoaded = s.loaded;
  ResetCaches();
  FreeRenderData();
  ForgetBuiltBlocks();
  s.loaded = 0;
  s.changed = 1;
  ++s.heightsVersion;
  // Everything is released even after a failed load, which leaves the
  // tables of InitData behind.
  FreeTextures();
  // Taken by reference so the null lands in the table itself and a repeated call finds nothing to
  // free.
  for (auto*& block : s.blocks) {
    if (block != nullptr) FreeBlock(block);
    block = nullptr;
  }
  std::memset(s.index, 0, sizeof s.index);
  s.blockCount = 0;
  return wasLoaded;
}

int BlockCount() { return S().blockCount; }

TW3DLandscapeBlock* GetBlock(int number) {
  if (number <= 0 || number >= kMaxBlocks) return nullptr;
  return S().blocks[number];
}

std::uint8_t BlockIndex(int blockX, int blockZ) {
  // Off the map gives 0, which BlockAt turns into the unused null entry.
  if (blockX < 0 || blockX >= kBlocksPerSide || blockZ < 0 || blockZ >= kBlocksPerSide) return 0;
  return S().index[blockX * kBlocksPerSide + blockZ];
}

TW3DLandscapeBlock* BlockAt(int blockX, int blockZ) { return S().blocks[BlockIndex(blockX, blockZ)]; }

TW3DLandscapeCorner* CellCorner(int x, int z) {
  TW3DLandscapeBlock* block = tw3dlandscape::BlockOfCell(x, z);
  // The masks stop at 15, so the +1, +17 and +18 neighbours stay inside the 17 x 17 records. Cell
  // (37, 50) reads row 5, column 2, record 87.
  return block != nullptr ? block->Corner(x & 15, z & 15) : nullptr;
}

float& HeightScale() { return S().heightScale; }
TW3DVector& CentrePoint() { return S().centre; }
std::uint32_t FileFlag(int which) { return which == 0 || which == 1 ? S().fileFlags[which] : 0; }
const std::uint32_t* GreyRamp() { return S().greyRamp; }
std::uint32_t* LightRamp() { return S().greyRamp; }
const float* EdgeLengthTable() { return S().edgeLength; }
const float* RsqrtTable() { return S().rsqrt; }

}  // namespace TW3DLandscape
